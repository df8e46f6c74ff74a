#include "core/audio/message.h"

#include <algorithm>

namespace velta {

AudioMessage settings_message(const AudioSettings& s) {
  AudioMessage m;
  m.bytes = {static_cast<std::uint8_t>(s.intensity & 0xFF), static_cast<std::uint8_t>(s.intensity >> 8),
             s.volume, s.weather_volume, s.lofi_volume, s.weather_sound, s.animal, s.lofi_track, s.wind,
             s.thunder_mode, s.active, static_cast<std::uint8_t>(s.lofi_on != 0 ? 1 : 0)};
  return m;
}

AudioSettings settings_of(const AudioMessage& m) {
  const auto& b = m.bytes;
  AudioSettings s;
  s.intensity = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
  s.volume = b[2];
  s.weather_volume = b[3];
  s.lofi_volume = b[4];
  s.weather_sound = b[5];
  s.animal = b[6];
  s.lofi_track = b[7];
  s.wind = b[8];
  s.thunder_mode = b[9];
  s.active = b[10];
  s.lofi_on = b[11];
  return s;
}

AudioMessage event_message(SoundEvent event, std::uint8_t payload) {
  AudioMessage m;
  if (event == SoundEvent::ShedLedge) m.bytes[0] = payload != 0 ? 1 : 0;
  m.bytes[11] = static_cast<std::uint8_t>(event);
  return m;
}

AudioSettings build_audio_settings(const OptionValues& o, const AudioRunState& run) {
  AudioSettings s;
  const bool mixed = o.sound_mode == SoundMode::RainLofi || o.sound_mode == SoundMode::SnowLofi;
  s.intensity = o.intensity;
  s.volume = o.volume;
  s.weather_volume = mixed ? std::min<std::uint8_t>(o.volume_weather, 100) : 100;
  s.lofi_volume = mixed ? std::min<std::uint8_t>(o.volume_lofi, 100) : 100;
  const auto weather = static_cast<std::uint8_t>(o.weather);
  switch (o.sound_mode) {
    case SoundMode::Weather: s.weather_sound = weather; break;
    case SoundMode::Rain:
    case SoundMode::RainLofi:
      s.weather_sound = (o.weather == WeatherKind::HeavyRain || o.weather == WeatherKind::Storm)
                            ? weather
                            : static_cast<std::uint8_t>(WeatherKind::LightRain);
      break;
    case SoundMode::Snow:
    case SoundMode::SnowLofi: s.weather_sound = static_cast<std::uint8_t>(WeatherKind::Snow); break;
    case SoundMode::Lofi: s.weather_sound = 0; break;
  }
  s.animal = static_cast<std::uint8_t>(o.animals);
  s.lofi_track = static_cast<std::uint8_t>(o.lofi_track);
  s.wind = static_cast<std::uint8_t>(o.wind);
  s.thunder_mode = (s.weather_sound == static_cast<std::uint8_t>(WeatherKind::Storm) && o.lightning)
                       ? static_cast<std::uint8_t>(2 - static_cast<std::uint8_t>(o.style))
                       : 0;
  s.lofi_on = static_cast<std::uint8_t>(o.sound_mode) >= static_cast<std::uint8_t>(SoundMode::Lofi) ? 1 : 0;

  const bool running = run.session_active && !run.program_paused && run.pause_state == 2;
  const bool covered = run.fullscreen_covered && o.pause_fullscreen;
  const bool enabled = o.sound_on && o.volume > 0;
  const bool lofi_audible = s.lofi_on != 0 && s.lofi_volume > 0;
  const bool audible = (s.weather_sound == 0 && s.animal == 0) ? lofi_audible
                                                              : (lofi_audible || s.weather_volume > 0);
  s.active = (running && !covered && enabled && audible) ? 1 : 0;
  return s;
}

}  // namespace velta
