#pragma once
// The kitten scene: one to three kittens walk the ground line (the taskbar top), sit, knead, stretch,
// jump onto the top edges of windows and ride them, chase yarn balls and the pointer and purr when
// petted; frogs sit on lily pads floating at the ground line (or on the ground with the pads off), croak,
// hop between pads and catch glowflies with their tongues. A click throws a yarn ball and, near the
// water, lets a glowfly go. Each MonitorScene owns one KittenScene; the frame driver steps it only while
// it is the chosen creature scene, and the drawing (core/draw/creatures/kitten_drawing.h) reads the whole
// record.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/geometry/desktop_geometry.h"
#include "core/sim/creatures/creature_common.h"
#include "core/sim/creatures/perches.h"
#include "core/util/rng.h"

namespace velta {

inline constexpr std::size_t kKittenTailPoints = 6;
// A surface narrower or lower than this spawns nothing.
inline constexpr float kMinKittenSurface = 64;

enum KittenState : std::uint8_t {
  kKittenWalk = 0,
  kKittenSit = 1,
  kKittenKnead = 2,
  kKittenStretch = 3,
  kKittenChase = 4,
  kKittenAir = 5,
};
enum FrogPhase : std::uint8_t { kFrogSitting = 0, kFrogHopping = 1, kFrogTongue = 2 };

struct KittenPoint {
  float x = 0;
  float y = 0;
};

struct Kitten {
  std::uint64_t perched = 1;  // standing on the ground or a window; 0 in the air
  std::int64_t surface = kGroundPerch;  // the window id it stands on, or the ground line
  std::array<KittenPoint, kKittenTailPoints> tail{};  // point 0 at the body
  std::uint32_t id = 0;
  float x = 0;  // feet
  float y = 0;
  float vx = 0;
  float vy = 0;
  float size = 1;  // 0.94..1.08
  float walk_phase = 0;
  float idle_phase = 0;
  float timer = 0;  // seconds left in the state
  float blink = 0;  // seconds the eyes stay closed
  float next_blink = 0;
  float affection = 0;  // after being petted or clicked; kneading needs it at 0
  float paw_timer = 0;  // to the next sleepy Z while kneading
  float home_x = 0;
  float target_x = 0;
  bool facing_right = true;
  std::uint8_t coat = 0;  // 0..3
  std::uint8_t state = kKittenWalk;
};

struct Frog {
  std::uint64_t grounded = 1;
  std::int64_t surface = kGroundPerch;
  std::uint32_t on_pad = 0;
  std::uint32_t pad_id = 0;
  std::uint32_t id = 0;
  float x = 0;
  float y = 0;
  float vx = 0;
  float vy = 0;
  float size = 1;  // 0.92..1.12
  float home_x = 0;
  float home_y = 0;  // the landing line of the current hop
  float croak = 0;   // throat pulse 0..1
  float croak_timer = 0;
  float tongue = 0;  // 0..1
  float tongue_x = 0;
  float tongue_y = 0;
  float hop_timer = 0;
  float blink_timer = 0;  // eyes closed while below 0
  bool facing_right = true;
  bool retracting = false;
  std::uint8_t colour = 0;  // index mod 3
  std::uint8_t phase = kFrogSitting;
};

struct FrogPad {
  std::uint32_t id = 0;
  float x = 0;
  float y = 0;
  float home_x = 0;
  float home_y = 0;
  float radius = 0;
  float rotation = 0;
  float drift_phase = 0;
  float dip = 0;
  bool flower = false;
};

struct Glowfly {
  float x = 0;
  float y = 0;
  float vx = 0;
  float vy = 0;
  float phase = 0;
  float life = 0;
  float max_life = 0;
  std::uint8_t colour = 0;  // 0..2
};

struct YarnBall {
  float x = 0;
  float y = 0;
  float vx = 0;
  float vy = 0;
  float spin = 0;
  float radius = 0;
  float life = 0;
  float max_life = 0;
  std::uint8_t colour = 0;  // 0..3
};

enum KittenMarkKind : std::uint8_t { kMarkHeart = 0, kMarkSleepy = 1 };
struct KittenMark {
  float x = 0;
  float y = 0;
  float vx = 0;
  float vy = 0;
  float life = 0;
  float max_life = 0;
  std::uint8_t kind = kMarkHeart;
};

// A span a kitten can walk: its ends, its height and how its window moves.
struct KittenSpan {
  float left = 0;
  float right = 0;
  float top = 0;
  float vy = 0;
  bool shaken = false;
};

struct KittenSounds {
  bool meow = false;  // event 18
  bool purr = false;  // event 19
  bool frog = false;  // event 20
};

struct KittenScene : CreatureSceneBase {
  std::vector<Kitten> kittens;
  std::vector<Frog> frogs;
  std::vector<FrogPad> pads;  // empty while lily pads are off
  std::vector<Glowfly> glowflies;  // at most 6 (economy 3)
  std::vector<YarnBall> yarn;  // at most 4 (economy 2)
  std::vector<EffectRing> rings;  // at most 18 (economy 8)
  std::vector<KittenMark> marks;  // at most 24 (economy 10)
  // The windows whose top edge a kitten can stand on, rebuilt every frame by the kittens' own rule: free
  // parts within the surface, at least 34 x scale wide, of windows at least 50 px wide.
  PerchMap perch_map;
  float ground = 0;  // the taskbar top, or the height
  float still_time = 0;  // seconds the pointer moved slower than 50 x scale
  float mascot_cooldown = 0;
  float meow_cooldown = 0;
  float purr_cooldown = 0;
  float frog_cooldown = 0;
  float glowfly_timer = 0;
  bool pads_on = true;
  bool economy = false;
  bool meow_sound = false;
  bool purr_sound = false;
  bool frog_sound = false;
  std::uint8_t density = 2;

  KittenScene() : KittenScene(0) {}
  explicit KittenScene(std::uint64_t seed);

  void set_population(std::uint8_t density, bool pads_on, bool economy);
  void resize_scene(float width, float height, float ground_line, float scale);
  void spawn_missing();
};

// How many kittens and frogs a density gives.
struct KittenCounts {
  std::size_t kittens = 0;
  std::size_t frogs = 0;
};
KittenCounts kitten_counts(bool economy, std::uint8_t density);

void lay_out_lily_pads(KittenScene& scene);
// A glowfly at the point (or at a random place over the water without one).
void spawn_glowfly(KittenScene& scene, const KittenPoint* at = nullptr);
void emit_kitten_marks(KittenScene& scene, float x, float y, std::uint8_t kind, int count);
void add_water_ring(KittenScene& scene, float x, float y, float max_radius);
// The span a kitten on that surface walks; false when the window is gone or has no span.
bool widest_visible_span(const KittenScene& scene, std::int64_t surface, KittenSpan& out);

// One frame with dt clamped to 0.08 s; the windows are the monitor's window rectangles, topmost first.
KittenSounds step_kitten_scene(KittenScene& scene, float dt, std::span<const WindowRect> windows);

// The pointer on the primary monitor: a click pets a kitten or throws yarn (and near the water lets a
// glowfly go); a resting pointer pets, a fast one makes kittens chase and frogs leap away.
void kitten_pointer(KittenScene& scene, float x, float y, bool click, double raw_dt);

// The mascot calls the kittens and frogs near him; gives the point for the caller's sparkles (the caller
// raises event 18 and makes him hop) when any reacted.
MascotReaction kitten_mascot_call(KittenScene& scene, float mascot_x, float taskbar_top);

}  // namespace velta
