#pragma once
// Tobbo, the mascot: now and then he crosses the primary monitor along the taskbar in one of ten costumes
// chosen by the weather, and when the taskbar pile is full he comes at once to clear it. His walk lives in
// AppState and is advanced once per frame on the primary scene; the drawing takes his pose.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/settings/options.h"
#include "core/sim/mascot/atlas.h"
#include "core/sim/piles/pile.h"
#include "core/util/rng.h"

namespace velta {

// TobboWalk::phase
enum MascotPhase : std::uint8_t { kPhaseEntry = 0, kPhaseCycle = 1, kPhaseExit = 2 };
// TobboWalk::state
enum MascotWalkState : std::uint8_t { kMascotWalking = 0, kMascotClearing = 1, kMascotHidden = 2 };

inline constexpr std::uint64_t kTobboSeed = 0x5EED27F6;
inline constexpr std::uint64_t kSpraySeed = 0x5EEDF10C;

// The drawn sprite's height at scale 1.
inline constexpr float kMascotHeight = 72;

struct TobboWalk {
  std::array<AtlasAnimation, kAnimationCount> animations;  // from the atlas description
  std::uint16_t cell_width = 0;                            // 0 until the description is given
  std::uint16_t cell_height = 0;
  std::uint16_t columns = 1;  // cells to a row of the sheet
  bool next_action_armed = false;
  float next_action_delay = 0;  // seconds
  std::uint32_t frame_index = 0;
  float direction = 1;  // -1 or +1
  float x = 0;          // the sprite's centre, pixels from the monitor's left edge
  float frame_timer = 0;
  float surface_width = 0;
  float scale = 1;
  float last_sweep_x = 0;
  float lift = 0;            // the pile's height factor
  float height = 0;          // above the ground, pixels
  float vertical_speed = 0;  // pixels per second, up positive
  float squash_timer = 0;
  float shake_timer = 0;
  float autumn_hop_timer = 0;
  AnimationKind kind = AnimationKind::None;
  std::uint8_t phase = kPhaseCycle;
  std::uint8_t state = kMascotHidden;
  Rng rng{kTobboSeed};
  float idle_clock = 0;
  bool animations_on = true;  // copy of tobbo.animacoes
  MascotPace pace = MascotPace::Normal;  // copy of tobbo.ritmo
};

// A piece of snow, water or leaves the mascot throws up while he clears the pile.
struct MascotParticle {
  float x = 0;
  float height = 0;  // above the ground
  float life = 0;
  float vx = 0;
  float vy = 0;
};

struct MascotSpray {
  std::vector<MascotParticle> particles;
  float accumulator = 0;
  Rng rng{kSpraySeed};
};

// An animation asked for on the command line ("--tobbo"), shown once its delay has run out.
struct MascotRequest {
  AnimationKind kind = AnimationKind::None;
  float delay = 2;  // seconds
};

// What the walk takes of the primary scene each frame.
struct MascotContext {
  float width = 0;  // the monitor's width
  float scale = 1;
  WeatherKind weather = WeatherKind::Off;
  AnimalKind animals = AnimalKind::Off;
  std::uint8_t pile_kind = kPileNone;  // none while the pile's fill is 0
  float pile_fill = 0;                 // mean column height over the maximum height, 0..1
  bool pile_full = false;              // fill 1 and not melting
  bool can_show = false;               // a renderer, the monitor animates, the sheet has not failed
};

// The walk with the animations of the description, hidden, and the two settings it copies.
void init_tobbo_walk(TobboWalk& walk, const AtlasDescription& atlas, const OptionValues& settings);

// The drawn sprite's width and half width.
float mascot_drawn_width(const TobboWalk& walk, float scale);

// The pile height factor (28, 14, 18; 0 for none) that sets how deep he digs.
float pile_lift(std::uint8_t pile_kind);

// Starts a crossing of that kind from a random edge: the animation-started event.
MascotPileEvent start_tobbo_walk(TobboWalk& walk, AnimationKind kind, const MascotContext& context);

// The costume for the weather and pile, or none; in pile mode only the clearing costumes.
AnimationKind choose_tobbo_animation(const MascotContext& context, bool pile_mode, float r);

// The costume a poke changes him into (the same kind when nothing changes).
AnimationKind poked_animation(AnimationKind current, WeatherKind weather);

// A hop at speed (pixels per second at scale 1) when he stands, and a shake either way; nothing while hidden.
void tobbo_hop(TobboWalk& walk, float speed);

// Where he pushes the pile: none unless he is clearing.
SweepFootprint tobbo_sweep_metrics(const TobboWalk& walk);

struct MascotPose {
  std::uint16_t cell = 0;
  float x = 0;
  float pes = 0;
  float height = 0;  // above the ground
  float scale_x = 1;
  float scale_y = 1;
  float wobble = 0;  // radians
  bool facing_left = false;
};

// Nothing while hidden or when the phase has no cells.
std::optional<MascotPose> tobbo_current_frame(const TobboWalk& walk);

struct HitBox {
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;

  bool contains(float x, float y) const { return x >= left && x <= left + width && y >= top && y <= top + height; }
};

// Where a click or a snowball meets him, with the taskbar top as the ground line; nothing while hidden.
std::optional<HitBox> mascot_hit_box(const TobboWalk& walk, float ground);

// One frame of the walk: the requested animation, the crossing, hops and the choice of the next crossing.
// dt is clamped to 0.1 s, raw_dt the measured frame time. Gives the frame's pile event.
MascotPileEvent step_tobbo_walk(TobboWalk& walk, MascotRequest& request, const MascotContext& context, float dt,
                                double raw_dt, bool dt_valid);

// The spray of one frame: moves the particles, and while he clears a pile that has a kind, throws new ones
// at the footprint (at most 4 in the economy style, 12 otherwise).
void step_mascot_spray(MascotSpray& spray, const TobboWalk& walk, std::uint8_t pile_kind, bool economy, float dt);

}  // namespace velta
