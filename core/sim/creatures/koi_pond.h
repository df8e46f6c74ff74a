#pragma once
// The koi pond: koi with a twelve-point body that bends as they turn swim over the whole monitor, lily
// pads drift in place, a click drops food pellets the koi chase and eat, a fast pointer scares them off,
// and the mascot throws food when a koi swims past him near the taskbar. Each MonitorScene owns one
// KoiPond; the frame driver steps it only while the koi are the chosen creature scene, and the drawing
// (core/draw/creatures/koi_drawing.h) reads the whole record.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/geometry/desktop_geometry.h"
#include "core/sim/creatures/creature_common.h"
#include "core/util/rng.h"

namespace velta {

inline constexpr std::size_t kKoiSpinePoints = 12;
inline constexpr std::size_t kMaxKoi = 15;
inline constexpr std::size_t kMaxKoiPads = 4;
inline constexpr std::size_t kMaxPondRipples = 40;
inline constexpr std::size_t kMaxPondRipplesReduced = 18;
inline constexpr std::size_t kMaxFoodPellets = 32;

// Half-widths of the body along the spine, head first, as shares of 10.5 x size.
inline constexpr std::array<float, kKoiSpinePoints> kKoiProfile = {0.72f, 0.92f, 1.0f,  0.96f, 0.88f, 0.76f,
                                                                   0.62f, 0.48f, 0.35f, 0.24f, 0.16f, 0.10f};
inline constexpr float kKoiBodyWidth = 10.5f;    // x size x profile
inline constexpr float kKoiSegmentLength = 8.2f;  // x size, between spine points

struct KoiSpinePoint {
  float x = 0;
  float y = 0;
  float angle = 0;   // the direction the point faces, radians
  float radius = 0;  // half-width of the body there
};

struct Koi {
  std::uint32_t id = 0;  // its value mod 5 is the colour pattern
  float size = 1;        // pixels per body unit, scale included
  std::array<KoiSpinePoint, kKoiSpinePoints> spine{};  // 0 the head, 11 the tail
  float heading = 0;         // direction of travel, [-pi, pi]
  float target_heading = 0;  // the direction it turns toward
  float speed = 0;           // px/s
  float base_speed = 0;      // px/s at scale 1
  float swim_phase = 0;      // radians, kept in [0, 2 pi)
  float wander_timer = 0;    // seconds to the next change of mind
  float ripple_distance = 0;  // swum since the last wake ripple
  float boost = 0;            // fright, decays by 0.9 per second
  std::uint8_t pattern = 0;   // id mod 5
};

struct LilyPad {
  float x = 0;  // current centre
  float y = 0;
  float home_x = 0;  // rest centre
  float home_y = 0;
  float radius = 0;
  float turn_phase = 0;   // 0..2 pi: the notch points to turn_phase + pi
  float drift_phase = 0;  // 0..2 pi
  std::uint8_t flower = 0;  // 1 on the first and third pad
};

struct FoodPellet {
  float x = 0;
  float y = 0;
  float life = 0;  // seconds, starts at 12
};

// The sound events of one pond step.
struct KoiSounds {
  bool fed = false;        // food was dropped (event 9)
  bool ate = false;        // a pellet was eaten (event 10)
  bool scattered = false;  // the pointer scared the koi (event 11)
};

struct KoiPond : CreatureSceneBase {
  std::vector<Koi> koi;  // in spawn order
  std::vector<LilyPad> pads;  // empty while lily pads are off
  std::vector<EffectRing> ripples;  // at most 18 (reduced) or 40
  std::vector<FoodPellet> pellets;  // at most 32
  std::uint64_t target = 0;  // wanted koi, 2..15 before the reduced rule
  std::uint32_t next_id = 0;
  // Seconds of pond time for the pads' drift. A double: a float stops taking 60 Hz steps after a few
  // days of running, which would freeze the pads.
  double clock = 0;
  float mascot_feed_cooldown = 0;
  float scatter_cooldown = 0;
  bool pads_on = false;
  bool reduced = false;
  bool fed_flag = false;      // set by koi_feed, taken by the next step
  bool scatter_flag = false;  // set by the pointer scare, taken by the next step

  KoiPond() : KoiPond(0) {}
  explicit KoiPond(std::uint64_t seed);

  // Density clamped to 2..15; lily pads off drop the pads, on lay them out when there are none; then the
  // missing koi are spawned. Nothing changes when nothing changed.
  void set_population(std::uint8_t density, bool pads_on, bool reduced);
  // A new surface size and scale (0.5..3); a width or height that is not finite or is at most 1 is
  // ignored. A change of more than 8 px lays the pads out again; the heads are kept 24 px inside.
  void resize_scene(float width, float height, float scale);
  // Appends koi up to the wanted count (in the reduced style max(target / 2, 2)), drops extra ones from
  // the end. Nothing on a surface of 1 px or less.
  void spawn_missing();
  // The koi wanted now.
  std::size_t wanted_count() const;
};

// A non-finite angle gives 0; otherwise the angle brought into [-pi, pi].
float wrap_angle(float a);

// 3 pads, or 4 on a surface at least 1200 px wide, around fixed spots; the list is laid out anew.
void lay_out_koi_lily_pads(KoiPond& pond);

// Appends a ripple, first dropping the oldest while the list is full.
void add_ripple(KoiPond& pond, float x, float y, float max_radius, float lifetime);

// Three pellets scattered around (x, y), the oldest dropped while the list is full, a ripple, and the
// fed flag. Nothing for a point that is not finite or on a surface of 1 px or less.
void koi_feed(KoiPond& pond, float x, float y);

// One frame of the pond with dt clamped to 0.08 s. The obstacles are the monitor's window rectangles while
// the scene is above all windows (only the first six count), none otherwise.
KoiSounds step_koi_pond(KoiPond& pond, float dt, std::span<const WindowRect> obstacles);

// The pointer on the primary monitor (relative to its top-left corner): a click drops food, then a
// pointer moving faster than 240 x scale px/s scares the koi near it. raw_dt is the measured frame time.
void koi_pointer(KoiPond& pond, float x, float y, bool click, double raw_dt);

// The mascot throws food to the first koi passing within 220 x scale of him horizontally near the
// taskbar, at most every 5.5 s. Gives the feed point when he did (the caller bursts sparkles there,
// raises event 9 and makes him hop).
MascotReaction koi_mascot_feed(KoiPond& pond, float mascot_x, float taskbar_top);

}  // namespace velta
