#pragma once
// The neon fish school: small glowing fish flock in three depth layers, each layer drawn toward its own
// slowly wandering home point; they keep off the edges and the windows, flee from a fast pointer, follow
// a slow one, chase the glowing pellets a click drops, flash and shed sparkles when excited, and crowd
// round the mascot when he calls. Each MonitorScene owns one FishSchool; the frame driver steps it only
// while the school is the chosen creature scene, and the drawing (core/draw/creatures/fish_drawing.h)
// reads the whole record.
#include <cstdint>
#include <span>
#include <vector>

#include "core/geometry/desktop_geometry.h"
#include "core/sim/creatures/creature_common.h"
#include "core/util/rng.h"

namespace velta {

inline constexpr std::size_t kMaxFish = 36;
inline constexpr std::size_t kMaxFishReduced = 15;
// A surface smaller than this either way holds no fish and is not stepped.
inline constexpr float kMinSchoolSurface = 32;

struct NeonFish {
  std::uint32_t id = 0;  // 1 + its index at spawn
  float x = 0;
  float y = 0;
  float vx = 0;  // px/s
  float vy = 0;
  float heading = 0;     // the drawn direction, radians
  float size = 1;        // 0.86..1.18
  float base_speed = 0;  // px/s, scale included
  float excitement = 0;  // raised by a sweep or the mascot, falls 1.4 per second
  float tail_phase = 0;  // radians
  float glow = 0.25f;    // 0.18..1
  std::uint8_t layer = 0;   // depth layer 0..2: index mod 3
  std::uint8_t colour = 0;  // school palette colour 0..4: index mod 5
};

struct GlowPellet {
  float x = 0;
  float y = 0;
  float vy = 0;  // it drifts up
  float radius = 0;
  float life = 0;
  float max_life = 0;
  float phase = 0;
  std::uint8_t colour = 0;
};

// A small rising bubble.
struct SchoolBubble {
  float x = 0;
  float y = 0;
  float vy = 0;
  float size = 0;
  float life = 0;
  float max_life = 0;
  float phase = 0;
};

// A window's position in the previous frame, for its velocity.
struct SchoolWindow {
  std::uint64_t id = 0;
  float x = 0;
  float y = 0;
};

// The sound events of one step.
struct FishSounds {
  bool feed = false;     // a pellet dropped or eaten, the mascot called (event 21)
  bool startle = false;  // a sweep or a fast window scared them (event 22)
};

struct FishSchool : CreatureSceneBase {
  std::vector<NeonFish> fish;          // in spawn order
  std::vector<GlowPellet> pellets;     // at most 6 (reduced 3)
  std::vector<EffectRing> rings;       // at most 14 (reduced 6)
  std::vector<SchoolBubble> bubbles;   // at most 28 (reduced 10)
  std::vector<EffectMote> sparkles;    // at most 42 (reduced 16)
  std::uint32_t lure_on = 0;  // a slow pointer attracts the school
  float lure_x = 0;
  float lure_y = 0;
  float lure_timer = 0;  // seconds the attraction lasts
  std::vector<SchoolWindow> window_positions;  // each window's position in the previous frame
  float ground = 0;  // the lowest water line: the taskbar top, or the height
  double clock = 0;  // seconds since the scene began (core/util/periodic.h)
  float mascot_cooldown = 0;
  float startle_cooldown = 0;  // before event 22 may be raised again
  float feed_cooldown = 0;     // before event 21 may be raised again
  float glint_cooldown = 0;    // before the next random glint
  bool economy = false;
  bool feed_sound = false;     // event 21 pending
  bool startle_sound = false;  // event 22 pending
  std::uint8_t density = 2;    // animais.quantidade, 2..15

  FishSchool() : FishSchool(0) {}
  explicit FishSchool(std::uint64_t seed);

  // Density clamped to 2..15; the missing fish are spawned on a surface of at least 32 x 32 px.
  void set_population(std::uint8_t density, bool economy);
  // A new surface (ignored when a side is not finite or below 32 px), its taskbar top and scale
  // (0.4..3). The missing fish are spawned and every fish is clamped into the new water.
  void resize_scene(float width, float height, float ground_line, float scale);
  // Appends fish up to the wanted count, drops extra ones from the end.
  void spawn_missing();
  // The fish wanted now: 3 per density step, at most 36; reduced, half of that within 4..15.
  std::size_t wanted_count() const;
};

// An expanding ring at (x, y) growing to max_radius x scale, the oldest dropped while the list is full.
void add_school_ring(FishSchool& school, float x, float y, float max_radius, std::uint8_t colour);
// A bubble rising from near (x, y), the oldest dropped while the list is full.
void add_school_bubble(FishSchool& school, float x, float y);

// The point the fish of a depth layer are drawn to, circling slowly through the water with the clock.
struct SchoolPoint {
  float x = 0;
  float y = 0;
};
SchoolPoint fish_layer_home(const FishSchool& school, std::uint8_t layer);

// One frame with dt clamped to 0.08 s. The windows are the monitor's window rectangles while the scene is
// above all windows, none otherwise. Gives the sound events raised since the previous step.
FishSounds step_fish_school(FishSchool& school, float dt, std::span<const WindowRect> windows);

// The pointer on the primary monitor (relative to its top-left corner): a click drops a glowing pellet,
// then a sweep faster than 340 x scale px/s scatters the fish near it and a slower pointer lures the
// school. raw_dt is the measured frame time.
void fish_pointer(FishSchool& school, float x, float y, bool click, double raw_dt);

// The mascot calls the school to him above the taskbar, at most every 2.6 s. Gives the point for the
// caller's sparkles (the caller raises event 21 and makes him hop) when he did.
MascotReaction fish_mascot_call(FishSchool& school, float mascot_x, float taskbar_top, bool drawn);

}  // namespace velta
