#pragma once
// Jellyfish: they drift upward by pulsing their bell, sink slowly between pulses, sway sideways, trail six
// tentacles, glow when touched and shed small glow sparks and expanding rings. A click makes the nearby
// ones flee with a glow, a fast pointer startles them, and the mascot touches the nearest one when it
// rises to the taskbar. Each MonitorScene owns one JellyfishScene; the frame driver steps it only while
// the jellyfish are the chosen creature scene, and the drawing (core/draw/creatures/jellyfish_drawing.h)
// reads the whole record.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/geometry/desktop_geometry.h"
#include "core/sim/creatures/creature_common.h"
#include "core/util/rng.h"

namespace velta {

inline constexpr std::size_t kMaxJellies = 15;
inline constexpr std::size_t kJellyTentacles = 6;
inline constexpr std::size_t kJellyTentaclePoints = 8;
inline constexpr std::size_t kMaxJellySparks = 64;
inline constexpr std::size_t kMaxJellySparksReduced = 24;
inline constexpr std::size_t kMaxJellyRings = 18;
inline constexpr float kJellySegment = 8.4f;  // x size, between tentacle points
// A surface smaller than this either way holds no jellyfish.
inline constexpr float kMinJellySurface = 64;

struct JellyPoint {
  float x = 0;
  float y = 0;
};

struct Jelly {
  std::uint32_t id = 0;
  float x = 0;  // bell centre
  float y = 0;
  float vx = 0;  // px/s
  float vy = 0;
  float size = 1;         // scale x (0.76 .. 1.32)
  float bell_radius = 0;  // 22 x size
  float heading = 0;      // the bell's top points this way
  float target_heading = 0;
  float pulse_phase = 0;  // 0..2 pi
  float pulse_rate = 0;   // rad/s
  float contraction = 0;  // 0..1, this frame's pulse shape
  float glow = 0;         // 0..1
  float dash = 0;         // extra propulsion, px/s
  float wander_timer = 0;
  std::array<std::array<JellyPoint, kJellyTentaclePoints>, kJellyTentacles> tentacles{};  // point 0 the root
  std::uint8_t colour = 0;  // 0..3: (id - 1) mod 4
};

// The sound events of one step.
struct JellySounds {
  bool pulse = false;  // a click made them pulse (event 12)
  bool touch = false;  // touched or startled (event 13)
};

struct JellyfishScene : CreatureSceneBase {
  std::vector<Jelly> jellies;  // in spawn order
  std::vector<EffectMote> sparks;  // at most 24 (reduced) or 64
  std::vector<EffectRing> rings;   // at most 18
  std::uint64_t target = 0;  // wanted count, already halved when reduced
  std::uint32_t next_id = 0;
  // Seconds of scene time for the sway and the tentacle waves; a double so that it keeps advancing
  // after days of running.
  double clock = 0;
  float mascot_cooldown = 0;
  float sound_cooldown = 0;  // before the pointer may raise the touch sound again
  bool reduced = false;
  bool pulse_flag = false;  // event 12 pending
  bool touch_flag = false;  // event 13 pending

  JellyfishScene() : JellyfishScene(0) {}
  explicit JellyfishScene(std::uint64_t seed);

  // Density clamped to 2..15, halved (at least 2) when reduced. Nothing happens when neither the count
  // nor the reduced flag changed; otherwise the missing jellyfish are spawned on a surface big enough.
  void set_population(std::uint8_t density, bool reduced);
  // A new surface size (floored at 0) and scale (0.5..4). Below 64 px either way every jellyfish, spark
  // and ring goes; otherwise the missing ones are spawned.
  void resize_scene(float width, float height, float scale);
  // Appends jellyfish up to the target, drops extra ones from the end.
  void spawn_missing();
};

// A non-finite angle gives -pi/2 (upward); otherwise the angle brought into [-pi, pi].
float wrap_jelly_angle(float a);

// count glow sparks around (x, y), the oldest dropped while the list is full; k scales their speed.
void emit_jelly_glow(JellyfishScene& scene, float x, float y, int count, std::uint8_t colour, float k);

// An expanding ring at (x, y), the oldest dropped while the list is full.
void emit_jelly_bubble(JellyfishScene& scene, float x, float y, float max_radius, std::uint8_t colour);

// One frame with dt clamped to 0.05 s. The obstacles are the monitor's window rectangles while the scene
// is above all windows, none otherwise.
JellySounds step_jellyfish(JellyfishScene& scene, float dt, std::span<const WindowRect> obstacles);

// The pointer on the primary monitor (relative to its top-left corner): a click makes the jellyfish near
// it flee with a glow, then a pointer faster than 620 x scale px/s startles the ones near it and a slower
// one above 140 x scale px/s brightens them. raw_dt is the measured frame time.
void jellyfish_pointer(JellyfishScene& scene, float x, float y, bool click, double raw_dt);

// The mascot on the taskbar touches the nearest jellyfish above him, at most every 3.8 s (2.8 s while he
// plays an animation of his own). Gives the point for the caller's sparkles (the caller raises event 13
// and makes him hop) when one was touched.
MascotReaction jellyfish_mascot_touch(JellyfishScene& scene, float mascot_x, float taskbar_top, bool performing);

}  // namespace velta
