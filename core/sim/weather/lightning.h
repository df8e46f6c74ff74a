#pragma once
// Lightning during a storm: each scene waits a random time, throws a jagged bolt with a few side
// branches, and lets it fade out over a third of a second. The state lives in the scene's WeatherSim
// (weather.h); the frame driver steps it right after the precipitation of the same scene.
#include <cstdint>
#include <vector>

#include "core/util/rng.h"

namespace velta {

struct WeatherSim;

struct LightningSegment {
  float x0 = 0;
  float y0 = 0;
  float x1 = 0;
  float y1 = 0;

  bool operator==(const LightningSegment&) const = default;
};

// The segments of one bolt in scene pixels, y downward: the main channel top to bottom first, then each
// branch in order. The list keeps its capacity from bolt to bolt.
struct LightningBolt {
  std::vector<LightningSegment> segments;
};

// How long a bolt shows, seconds.
inline constexpr float kBoltSeconds = 0.33f;
// The most segments a bolt can have: 14 in the main channel and 4 branches of 5.
inline constexpr std::size_t kMaxBoltSegments = 34;

// Replaces the bolt's segments with a new bolt for a scene of width w and height h.
void build_lightning_bolt(Rng& rng, float w, float h, LightningBolt& bolt);

// One frame of the lightning cycle with the clamped time step: ages a shown bolt (dropping it after
// kBoltSeconds), else with lightning on counts the wait down and strikes when it runs out. True when a
// bolt struck in this frame.
bool step_lightning(WeatherSim& sim, float dt);

}  // namespace velta
