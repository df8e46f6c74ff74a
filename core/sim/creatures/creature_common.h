#pragma once
// What the creature scenes share: the state every scene keeps besides its creatures, their rings and motes,
// what a reaction to the mascot gives, how many creatures a density gives, a random index, the size and
// scale a scene takes from its surface, and their bounded lists (filled to their count, the oldest entry
// dropped to make room for a new one).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

#include "core/util/rng.h"

namespace velta {

// What every creature scene keeps besides its creatures and effects: its own generator, the pointer as it
// last saw it (for the pointer's speed) and the size and DPI scale of the surface it is fitted to, which
// each scene limits in its resize_scene.
struct CreatureSceneBase {
  explicit CreatureSceneBase(std::uint64_t seed) : rng(seed) {}

  Rng rng;
  std::uint32_t pointer_seen = 0;  // 1 once a pointer sample was stored
  float pointer_x = 0;
  float pointer_y = 0;
  float width = 0;  // surface pixels, never negative
  float height = 0;
  float scale = 1;

  // The pointer's speed (px/s) from the stored sample to (x, y) over the measured frame time, taken as at
  // least 4 ms; 0 without a stored sample.
  float pointer_speed(float x, float y, double raw_dt) const {
    return pointer_seen ? std::hypot(x - pointer_x, y - pointer_y) / static_cast<float>(std::max(raw_dt, 0.004)) : 0;
  }
  // Stores (x, y) as the pointer's last sample.
  void remember_pointer(float x, float y) {
    pointer_seen = 1;
    pointer_x = x;
    pointer_y = y;
  }
};

// A ring spreading on the water or in the air: it grows to max_radius over its life (each scene has its
// own growth) and goes when the life is out.
struct EffectRing {
  float x = 0;
  float y = 0;
  float radius = 0;
  float max_radius = 0;
  float life = 0;           // seconds left
  float max_life = 0;       // seconds it started with
  std::uint8_t colour = 0;  // in the scenes whose rings have colours (jellyfish, neon fish)
};

// A small glowing mote that drifts and fades over its life: the butterflies' dust, the jellyfish's glow
// sparks, the neon fish's trail.
struct EffectMote {
  float x = 0;
  float y = 0;
  float vx = 0;  // px/s
  float vy = 0;
  float size = 0;
  float life = 0;      // seconds left
  float max_life = 0;  // seconds it started with
  std::uint8_t colour = 0;
};

// What a scene's reaction to the mascot gives the frame: whether the scene reacted (the caller then raises
// the scene's sound, bursts sparkles at the point and makes him hop) and where.
struct MascotReaction {
  bool reacted = false;
  float x = 0;  // where the sparkles burst
  float y = 0;
};

// The density (at least 2, at most the scene's cap), halved in the reduced style but never below 2.
inline std::uint64_t wanted_population(std::uint8_t density, std::uint64_t cap, bool reduced_style) {
  const std::uint64_t n = std::clamp<std::uint64_t>(density, 2, cap);
  return reduced_style ? std::max<std::uint64_t>(n / 2, 2) : n;
}

// The wanted count (`target`) and the `reduced` flag of a scene whose count follows the density alone (the
// jellyfish, the songbirds and the butterflies); true when either changed.
template <class Scene>
bool take_population(Scene& scene, std::uint8_t density, std::uint64_t cap, bool reduced_style) {
  const std::uint64_t wanted = wanted_population(density, cap, reduced_style);
  if (wanted == scene.target && reduced_style == scene.reduced) return false;
  scene.target = wanted;
  scene.reduced = reduced_style;
  return true;
}

// An index into a list of `count` (> 0) entries: floor(r x count), at most count - 1.
inline std::size_t pick_index(Rng& rng, std::size_t count) {
  return std::min(static_cast<std::size_t>(rand_f32(rng) * static_cast<float>(count)), count - 1);
}

// v limited to lo..hi; the upper end wins when the two cross.
inline float clampf(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

// The surface of a scene that takes any size (the jellyfish, the songbirds and the butterflies): `width`
// and `height` never negative (NaN gives 0), `scale` 0.5..4 (1 when not finite). True when both sides are
// at least min_side, so that the scene holds creatures.
template <class Scene>
bool fit_scene_surface(Scene& scene, float w, float h, float s, float min_side) {
  scene.width = w > 0 ? w : 0;
  scene.height = h > 0 ? h : 0;
  scene.scale = std::isfinite(s) ? clampf(s, 0.5f, 4.0f) : 1.0f;
  return scene.width >= min_side && scene.height >= min_side;
}

// The list filled up to `wanted` with what spawn() makes (in order), or cut to it from the end.
template <class T, class Spawn>
void fill_to(std::vector<T>& list, std::size_t wanted, Spawn&& spawn) {
  while (list.size() < wanted) list.push_back(spawn());
  if (list.size() > wanted) list.resize(wanted);
}

// Drops the oldest entries so that one more fits under the cap.
template <class T>
void make_room(std::vector<T>& list, std::size_t cap) {
  if (list.size() >= cap) list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - cap + 1));
}

// How a burst of motes leaves its point, each mote in a random direction: its speed, life and size are
// drawn between a minimum and the minimum plus a range; it starts in a box of spread_x x spread_y around
// the point and rises by `lift`. Speeds, spreads, lift and sizes are multiplied by the scene's scale.
struct MoteBurst {
  float speed_min = 0;  // px/s, times the burst's speed factor
  float speed_range = 0;
  float life_min = 0;  // seconds
  float life_range = 0;
  float spread_x = 0;  // px
  float spread_y = 0;
  float lift = 0;  // px/s upward
  float size_min = 0;
  float size_range = 0;
};

// count motes of the colour around (x, y), flying off at the speed factor k; the oldest is dropped while
// the list holds cap.
inline void emit_motes(std::vector<EffectMote>& motes, std::size_t cap, Rng& rng, const MoteBurst& burst, float x,
                       float y, std::uint8_t colour, int count, float k, float scale) {
  constexpr float kTurn = 2 * std::numbers::pi_v<float>;
  const float s = scale;
  for (int i = 0; i < count; ++i) {
    make_room(motes, cap);
    EffectMote m;
    const float a = kTurn * rand_f32(rng);
    const float speed = (burst.speed_min + burst.speed_range * rand_f32(rng)) * k * s;
    m.life = m.max_life = burst.life_min + burst.life_range * rand_f32(rng);
    m.x = x + (burst.spread_x * rand_f32(rng) - 0.5f * burst.spread_x) * s;
    m.y = y + (burst.spread_y * rand_f32(rng) - 0.5f * burst.spread_y) * s;
    m.vx = std::cos(a) * speed;
    m.vy = std::sin(a) * speed - burst.lift * s;
    m.size = (burst.size_min + burst.size_range * rand_f32(rng)) * s;
    m.colour = colour;
    motes.push_back(m);
  }
}

}  // namespace velta
