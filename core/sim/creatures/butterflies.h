#pragma once
// Butterflies: six kinds flutter between free points in the air, flowers on the ground line and perches
// on window tops; they rest with slowly opening wings, flee a fast pointer, come to a pointer held still,
// visit the blossoms a click drops, leave a trail of glittering dust and fly to the mascot. Kinds 4 and 5
// are hovering moths that flap fast, dart straight and pause in mid-air. Each MonitorScene owns one
// ButterflyScene; the frame driver steps it only while the butterflies are the chosen creature scene, and
// the drawing (core/draw/creatures/butterfly_drawing.h) reads the whole record.
#include <cstdint>
#include <span>
#include <vector>

#include "core/geometry/desktop_geometry.h"
#include "core/sim/creatures/creature_common.h"
#include "core/sim/creatures/perches.h"
#include "core/util/rng.h"

namespace velta {

inline constexpr std::size_t kMaxButterflies = 15;
inline constexpr std::size_t kMaxDustMotes = 32;
inline constexpr std::size_t kMaxDustMotesReduced = 12;
inline constexpr std::size_t kMaxBlossoms = 6;
inline constexpr std::size_t kMaxBlossomsReduced = 3;
inline constexpr std::uint8_t kButterflyKinds = 6;
inline constexpr std::uint8_t kBlossomKinds = 4;

// Kinds 4 and 5 hover.
constexpr bool is_hovering_kind(std::uint8_t kind) noexcept { return kind >= 4; }

// The kind of the butterfly with this id: 0, 1, 4, 2, 3, 5 by (id - 1) mod 6 in 64-bit arithmetic.
std::uint8_t butterfly_kind(std::uint32_t id) noexcept;

struct Butterfly {
  std::uint64_t has_perch = 0;
  std::int64_t perch_surface = kGroundPerch;
  std::uint32_t id = 0;
  float x = 0;  // body
  float y = 0;
  float vx = 0;  // px/s
  float vy = 0;
  float heading = 0;    // radians
  float size = 1;       // not yet multiplied by the scale
  float wing_phase = 0;  // 0..2 pi
  float wing_open = 0;   // 0..1
  float hover_time = 0;  // seconds of mid-air pause left (hovering kinds)
  float perch_dx = 0;
  float target_x = 0;
  float target_y = 0;
  float timer = 0;        // to the next target, or left on the perch
  float trail_timer = 0;  // to the next dust mote or sip
  bool perched = false;
  bool facing_right = false;
  std::uint8_t kind = 0;  // 0..5
};

struct Blossom {
  std::uint64_t on_perch = 0;
  std::int64_t perch_surface = kGroundPerch;
  float x = 0;
  float y = 0;
  float fall_speed = 0;
  float life = 0;
  float lifetime = 0;
  float phase = 0;
  bool landed = false;
  std::uint8_t kind = 0;  // 0..3
};

// The sound events of one step.
struct ButterflySounds {
  bool alarm = false;  // they fled or lost their perch (event 16)
  bool visit = false;  // a blossom dropped or sipped, or the mascot visited (event 17)
};

struct ButterflyScene : CreatureSceneBase {
  std::vector<Butterfly> butterflies;  // in spawn order
  std::vector<EffectMote> dust;        // at most 12 (reduced) or 32
  std::vector<Blossom> blossoms;       // at most 3 (reduced) or 6
  PerchMap perch_map;                  // rebuilt every frame
  std::uint64_t target = 0;            // wanted count, already halved when reduced
  float ground = 0;
  std::uint32_t next_id = 0;
  double clock = 0;  // seconds of scene time (core/util/periodic.h)
  float mascot_cooldown = 0;
  float alarm_cooldown = 0;
  float visit_cooldown = 0;
  float still_time = 0;  // seconds the pointer has moved slower than 35 x scale px/s
  bool reduced = false;
  bool alarm_flag = false;  // event 16 pending
  bool visit_flag = false;  // event 17 pending

  ButterflyScene() : ButterflyScene(0) {}
  explicit ButterflyScene(std::uint64_t seed);

  // As the songbirds': density clamped to 2..15, halved (at least 2) when reduced, nothing when unchanged.
  void set_population(std::uint8_t density, bool reduced);
  // Below 64 px either way every butterfly, mote and blossom goes; otherwise the missing ones are spawned.
  void resize_scene(float width, float height, float taskbar_top, float scale);
  void spawn_missing();
};

// count dust motes around (x, y) flying off at speed factor k, the oldest dropped while the list is full.
void emit_dust_trail(ButterflyScene& scene, float x, float y, std::uint8_t kind, int count, float k);

// A window-top perch now and then, else a ground flower or a free point in the air. `self` (may be null)
// is the butterfly choosing, which does not count as being in the way.
PerchTarget butterfly_choose_target(ButterflyScene& scene, const Butterfly* self);

// One frame with dt clamped to 0.05 s; the windows as for the songbirds.
ButterflySounds step_butterflies(ButterflyScene& scene, float dt, std::span<const WindowRect> windows);

// The pointer on the primary monitor: a click drops a blossom and sends up to two butterflies to it; a
// fast sweep scares the near ones, a pointer held still draws the kinds 0..3 to it.
void butterflies_pointer(ButterflyScene& scene, float x, float y, bool click, double raw_dt);

// The butterfly nearest the mascot on the taskbar flies to him, at most every 3.8 s. Gives the point for
// the caller's sparkles (the caller raises event 17 and makes him hop) when one was sent.
MascotReaction butterflies_visit_mascot(ButterflyScene& scene, float mascot_x, float taskbar_top);

}  // namespace velta
