#pragma once
// What the main thread tells the audio thread: 12-byte messages whose last byte is the tag. Tags 0 and 1
// carry the complete sound settings (the tag is then their lo-fi switch); tags 2..22 one sound event.
#include <array>
#include <cstdint>

#include "core/settings/options.h"

namespace velta {

// The sound events a frame raises. Only ShedLedge carries a payload (1 leaves, 0 snow).
enum class SoundEvent : std::uint8_t {
  Thunder = 2,
  SnowScooped = 3,
  SnowballHitMascot = 4,
  SnowballBurst = 5,
  MascotPoked = 6,
  LeafCaught = 7,
  ShedLedge = 8,
  KoiFoodDropped = 9,
  KoiAte = 10,
  KoiScattered = 11,
  JellyfishPulse = 12,
  JellyfishStartled = 13,
  SongbirdSings = 14,
  SongbirdsFlee = 15,
  ButterfliesFlee = 16,
  Blossom = 17,
  KittenMeow = 18,
  KittenPurr = 19,
  FrogCroak = 20,
  FishFeed = 21,
  FishStartled = 22,
};
constexpr std::uint8_t kFirstEventTag = 2;
constexpr std::uint8_t kLastEventTag = 22;

// The whole sound configuration; always sent complete.
struct AudioSettings {
  std::uint16_t intensity = 100;     // clima.intensidade as stored
  std::uint8_t volume = 0;           // som.volume 0..100
  std::uint8_t weather_volume = 100;
  std::uint8_t lofi_volume = 100;
  std::uint8_t weather_sound = 0;    // 0 none, 1 light rain, 2 heavy rain, 3 storm, 4 snow, 5 autumn, 6 starfall
  std::uint8_t animal = 0;           // animais.tipo
  std::uint8_t lofi_track = 0;       // 0 sequence, 1..3 one clip
  std::uint8_t wind = 0;             // 0 calm, 1 breeze, 2 strong
  std::uint8_t thunder_mode = 0;     // 0 none, 1 follows the drawn bolts, 2 automatic
  std::uint8_t active = 0;           // 1 when sound is wanted now
  std::uint8_t lofi_on = 0;          // 1 with a lo-fi sound mode

  bool operator==(const AudioSettings&) const = default;
};

struct AudioMessage {
  std::array<std::uint8_t, 12> bytes{};
  std::uint8_t tag() const { return bytes[11]; }
};

AudioMessage settings_message(const AudioSettings& s);
AudioSettings settings_of(const AudioMessage& m);
AudioMessage event_message(SoundEvent event, std::uint8_t payload = 0);
inline bool is_settings_message(const AudioMessage& m) { return m.tag() <= 1; }

// The run state that decides whether sound is wanted now (simple values from the application core).
struct AudioRunState {
  bool session_active = true;
  bool program_paused = false;        // the user's or the error pause
  std::uint8_t pause_state = 2;       // 0 paused, 1 muted, 2 running
  bool fullscreen_covered = false;    // at least one monitor is covered by a full-screen window
};

// Derives the sound settings from the settings record and the run state.
AudioSettings build_audio_settings(const OptionValues& o, const AudioRunState& run);

}  // namespace velta
