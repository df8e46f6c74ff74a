#pragma once
// Window songbirds: small birds fly between perches on the tops of the visible windows and on the ground
// line (the taskbar top), sit, bob, hop, sing with rising note marks, peck at seeds a click drops, take
// flight when the pointer sweeps at them or their window is shaken, moved away or covered, and greet the
// mascot. Each MonitorScene owns one BirdFlock; the frame driver steps it only while the songbirds are
// the chosen creature scene, and the drawing (core/draw/creatures/songbird_drawing.h) reads the whole record.
#include <cstdint>
#include <span>
#include <vector>

#include "core/geometry/desktop_geometry.h"
#include "core/sim/creatures/creature_common.h"
#include "core/sim/creatures/perches.h"
#include "core/util/rng.h"

namespace velta {

inline constexpr std::size_t kMaxBirds = 15;
inline constexpr std::size_t kMaxBirdSeeds = 24;
inline constexpr std::size_t kMaxBirdSeedsReduced = 12;
inline constexpr std::size_t kMaxBirdNotes = 18;
inline constexpr std::size_t kMaxBirdNotesReduced = 8;
inline constexpr std::uint8_t kBirdColours = 5;

struct Songbird {
  std::uint64_t has_perch = 0;           // 0 or 1
  std::int64_t perch_surface = kGroundPerch;  // window id, or the ground line
  std::uint32_t id = 0;
  float x = 0;  // feet
  float y = 0;
  float vx = 0;  // px/s
  float vy = 0;
  float size = 1;        // scale x (0.88 .. 1.18)
  float head_tilt = 0;   // radians, decays
  float hop_offset = 0;  // <= 0
  float hop_speed = 0;
  float chirp = 0;       // 0..1, singing
  float wing_phase = 0;  // 0..2 pi
  float bob_phase = 0;
  float perch_dx = 0;  // perch x minus the perch window's left edge
  float target_x = 0;
  float target_y = 0;
  float timer = 0;       // flight give-up, or time left on the perch
  float song_timer = 0;
  bool perched = false;
  bool facing_right = false;
  std::uint8_t colour = 0;  // 0..4
};

struct BirdSeed {
  std::uint64_t on_perch = 0;
  std::int64_t perch_surface = kGroundPerch;
  float x = 0;
  float y = 0;
  float vy = 0;
  float life = 0;
  bool landed = false;
};

struct SongNote {
  float x = 0;
  float y = 0;
  float vx = 0;
  float vy = 0;
  float life = 0;
  float lifetime = 0;
  std::uint8_t colour = 0;
};

// The sound events of one step.
struct BirdSounds {
  bool song = false;   // a bird sang, pecked or greeted the mascot (event 14)
  bool alarm = false;  // birds took flight in alarm (event 15)
};

struct BirdFlock : CreatureSceneBase {
  std::vector<Songbird> birds;  // in spawn order
  std::vector<BirdSeed> seeds;  // at most 24, or 12 when reduced
  std::vector<SongNote> notes;  // at most 18, or 8 when reduced
  PerchMap perch_map;           // rebuilt every frame
  std::uint64_t target = 0;     // wanted count, already halved when reduced
  float ground = 0;  // the ground line
  std::uint32_t next_id = 0;
  double clock = 0;  // seconds of scene time (core/util/periodic.h)
  float mascot_cooldown = 0;
  float chirp_cooldown = 0;
  float alarm_cooldown = 0;
  bool reduced = false;
  bool song_flag = false;   // event 14 pending
  bool alarm_flag = false;  // event 15 pending

  BirdFlock() : BirdFlock(0) {}
  explicit BirdFlock(std::uint64_t seed);

  // Density clamped to 2..15, halved (at least 2) when reduced. Nothing happens when neither the count
  // nor the reduced flag changed; otherwise the missing birds are spawned on a surface big enough.
  void set_population(std::uint8_t density, bool reduced);
  // A new surface size (floored at 0), ground line from the taskbar top and scale (0.5..4). Below 64 px
  // either way every bird, seed and note goes; otherwise the missing birds are spawned.
  void resize_scene(float width, float height, float taskbar_top, float scale);
  // Appends birds up to the target, drops extra ones from the end.
  void spawn_missing();
};

// A rising note mark above (x, y), the oldest dropped while the list is full.
void emit_bird_note(BirdFlock& flock, float x, float y, std::uint8_t colour);

// Whether some bird (a flying one at its target, a perched one where it sits) is within 16 x scale
// vertically and 28 x scale horizontally of (x, y).
bool perch_is_taken(const BirdFlock& flock, float x, float y);

// A perch on a window top of this frame's map (most of the time) or on the ground line, away from the
// other birds when it can be.
PerchTarget bird_choose_perch(BirdFlock& flock);

// One frame with dt clamped to 0.05 s. The windows are the monitor's rectangles while the scene is above
// all windows and rest mode is off, none otherwise (the birds then perch on the ground line only).
BirdSounds step_songbirds(BirdFlock& flock, float dt, std::span<const WindowRect> windows);

// The pointer on the primary monitor (relative to its top-left corner): a click drops seeds and calls
// the near perched birds; a fast sweep near a perched bird makes it flee, a slower pointer is watched.
// raw_dt is the measured frame time.
void songbirds_pointer(BirdFlock& flock, float x, float y, bool click, double raw_dt);

// The mascot on the taskbar is greeted by the nearest bird, at most every 3.2 s. Gives the point for the
// caller's sparkles (the caller raises event 14 and makes him hop) when one greeted him.
MascotReaction songbirds_greet_mascot(BirdFlock& flock, float mascot_x, float taskbar_top);

}  // namespace velta
