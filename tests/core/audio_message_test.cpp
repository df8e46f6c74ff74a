#include <gtest/gtest.h>

#include "core/audio/message.h"

namespace velta {
namespace {

OptionValues sound_on() {
  OptionValues o;
  o.sound_on = true;
  o.volume = 60;
  return o;
}

TEST(AudioSettingsBuilder, SoundModes) {
  struct Case {
    const char* name;
    SoundMode mode;
    WeatherKind weather;
    std::uint8_t volume_weather, volume_lofi;
    std::uint8_t weather_sound, weather_volume, lofi_volume, lofi_on, active;
  };
  const Case cases[] = {
      {"weather as shown", SoundMode::Weather, WeatherKind::Autumn, 30, 30, 5, 100, 100, 0, 1},
      {"rain over snow is light rain", SoundMode::Rain, WeatherKind::Snow, 30, 30, 1, 100, 100, 0, 1},
      {"rain keeps a storm", SoundMode::Rain, WeatherKind::Storm, 30, 30, 3, 100, 100, 0, 1},
      {"rain keeps heavy rain", SoundMode::RainLofi, WeatherKind::HeavyRain, 30, 40, 2, 30, 40, 1, 1},
      {"snow whatever the weather", SoundMode::SnowLofi, WeatherKind::Storm, 70, 20, 4, 70, 20, 1, 1},
      {"lo-fi alone ignores its volume", SoundMode::Lofi, WeatherKind::Storm, 0, 0, 0, 100, 100, 1, 1},
      {"rain and lo-fi both at 0 is inaudible", SoundMode::RainLofi, WeatherKind::LightRain, 0, 0, 1, 0, 0, 1, 0},
      {"no weather, no animal", SoundMode::Weather, WeatherKind::Off, 100, 100, 0, 100, 100, 0, 0},
  };
  for (const Case& c : cases) {
    OptionValues o = sound_on();
    o.sound_mode = c.mode;
    o.weather = c.weather;
    o.volume_weather = c.volume_weather;
    o.volume_lofi = c.volume_lofi;
    const AudioSettings s = build_audio_settings(o, {});
    EXPECT_EQ(s.weather_sound, c.weather_sound) << c.name;
    EXPECT_EQ(s.weather_volume, c.weather_volume) << c.name;
    EXPECT_EQ(s.lofi_volume, c.lofi_volume) << c.name;
    EXPECT_EQ(s.lofi_on, c.lofi_on) << c.name;
    EXPECT_EQ(s.active, c.active) << c.name;
    EXPECT_EQ(s.volume, 60) << c.name;
  }
}

TEST(AudioSettingsBuilder, ThunderMode) {
  struct Case {
    SoundMode mode;
    WeatherKind weather;
    bool lightning;
    VisualStyle style;
    std::uint8_t thunder;
  };
  const Case cases[] = {
      {SoundMode::Weather, WeatherKind::Storm, true, VisualStyle::Realistic, 1},
      {SoundMode::Weather, WeatherKind::Storm, true, VisualStyle::Economy, 2},
      {SoundMode::Weather, WeatherKind::Storm, false, VisualStyle::Realistic, 0},
      {SoundMode::Rain, WeatherKind::Storm, true, VisualStyle::Realistic, 1},
      {SoundMode::Snow, WeatherKind::Storm, true, VisualStyle::Realistic, 0},
      {SoundMode::Weather, WeatherKind::HeavyRain, true, VisualStyle::Realistic, 0},
  };
  for (const Case& c : cases) {
    OptionValues o = sound_on();
    o.sound_mode = c.mode;
    o.weather = c.weather;
    o.lightning = c.lightning;
    o.style = c.style;
    EXPECT_EQ(build_audio_settings(o, {}).thunder_mode, c.thunder);
  }
}

TEST(AudioSettingsBuilder, WhenSoundIsWanted) {
  struct Case {
    const char* name;
    bool sound_on;
    std::uint8_t volume;
    AudioRunState run;
    bool pause_fullscreen;
    AnimalKind animal;
    WeatherKind weather;
    std::uint8_t active;
  };
  const AudioRunState running;
  AudioRunState inactive, paused, muted, covered;
  inactive.session_active = false;
  paused.program_paused = true;
  muted.pause_state = 1;
  covered.fullscreen_covered = true;
  const Case cases[] = {
      {"on", true, 50, running, true, AnimalKind::Off, WeatherKind::LightRain, 1},
      {"switched off", false, 50, running, true, AnimalKind::Off, WeatherKind::LightRain, 0},
      {"volume 0", true, 0, running, true, AnimalKind::Off, WeatherKind::LightRain, 0},
      {"session inactive", true, 50, inactive, true, AnimalKind::Off, WeatherKind::LightRain, 0},
      {"paused", true, 50, paused, true, AnimalKind::Off, WeatherKind::LightRain, 0},
      {"muted", true, 50, muted, true, AnimalKind::Off, WeatherKind::LightRain, 0},
      {"covered, pausing", true, 50, covered, true, AnimalKind::Off, WeatherKind::LightRain, 0},
      {"covered, not pausing", true, 50, covered, false, AnimalKind::Off, WeatherKind::LightRain, 1},
      {"only an animal", true, 50, running, true, AnimalKind::Koi, WeatherKind::Off, 1},
  };
  for (const Case& c : cases) {
    OptionValues o;
    o.sound_on = c.sound_on;
    o.volume = c.volume;
    o.pause_fullscreen = c.pause_fullscreen;
    o.animals = c.animal;
    o.weather = c.weather;
    EXPECT_EQ(build_audio_settings(o, c.run).active, c.active) << c.name;
  }
}

TEST(AudioMessage, TwelveBytesWithTheTagLast) {
  static_assert(sizeof(AudioMessage) == 12);
  AudioSettings s;
  s.intensity = 0x01A4;
  s.volume = 61, s.weather_volume = 62, s.lofi_volume = 63, s.weather_sound = 3, s.animal = 5, s.lofi_track = 2;
  s.wind = 1, s.thunder_mode = 2, s.active = 1, s.lofi_on = 1;
  const AudioMessage m = settings_message(s);
  const std::array<std::uint8_t, 12> bytes = {0xA4, 0x01, 61, 62, 63, 3, 5, 2, 1, 2, 1, 1};
  EXPECT_EQ(m.bytes, bytes);
  EXPECT_TRUE(is_settings_message(m));
  EXPECT_EQ(settings_of(m), s);
  s.lofi_on = 0;
  EXPECT_EQ(settings_message(s).tag(), 0);

  EXPECT_EQ(event_message(SoundEvent::ShedLedge, 1).bytes, (std::array<std::uint8_t, 12>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8}));
  EXPECT_EQ(event_message(SoundEvent::KoiAte, 1).bytes, (std::array<std::uint8_t, 12>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10}));
  EXPECT_FALSE(is_settings_message(event_message(SoundEvent::Thunder)));
}

TEST(AudioSettingsBuilder, CopiesTheRest) {
  OptionValues o = sound_on();
  o.intensity = 180;
  o.animals = AnimalKind::NeonSchool;
  o.lofi_track = LofiTrack::Lofi3;
  o.wind = Wind::Strong;
  const AudioSettings s = build_audio_settings(o, {});
  EXPECT_EQ(s.intensity, 180);
  EXPECT_EQ(s.animal, 6);
  EXPECT_EQ(s.lofi_track, 3);
  EXPECT_EQ(s.wind, 2);
}

}  // namespace
}  // namespace velta
