#include "core/sim/weather/lightning.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/sim/weather/weather.h"

namespace velta {
namespace {

struct BoltPoint {
  float x = 0;
  float y = 0;
};

constexpr std::size_t kMaxMainSegments = 14;

std::uint32_t floor_index(float v) { return static_cast<std::uint32_t>(std::floor(v)); }

// Into 0..w (w is the scene width; a negative width gives w rather than undefined behaviour).
float clamp_to_width(float x, float w) { return std::min(std::max(x, 0.0f), w); }

}  // namespace

void build_lightning_bolt(Rng& rng, float w, float h, LightningBolt& bolt) {
  bolt.segments.clear();
  const float max_depth = 0.6f * h;
  const std::uint32_t n = 8 + floor_index(7 * rand_f32(rng));
  const float x0 = rand_range(rng, 0.1f * w, 0.9f * w);
  const float target = h * (0.35f + 0.25f * rand_f32(rng));
  const float end_depth = std::min(max_depth, target);
  const float dy = end_depth / static_cast<float>(n);
  const float jitter = 0.04f * h;

  std::array<BoltPoint, kMaxMainSegments + 1> points;
  points[0] = {x0, 0};
  for (std::uint32_t i = 1; i <= n; ++i) {
    const BoltPoint prev = points[i - 1];
    const float x = clamp_to_width(prev.x + rand_range(rng, -jitter, jitter), w);
    const float y = i == n ? end_depth : std::min(static_cast<float>(i) * dy, max_depth);
    bolt.segments.push_back({prev.x, prev.y, x, y});
    points[i] = {x, y};
  }

  const std::uint32_t branches = 2 + floor_index(3 * rand_f32(rng));
  const float step = 0.8f * dy;
  for (std::uint32_t b = 0; b < branches; ++b) {
    // Never the top point, never the end point.
    const std::uint32_t start = std::min(1 + floor_index(static_cast<float>(n - 1) * rand_f32(rng)), n - 1);
    const float direction = rand_f32(rng) < 0.5f ? -1.0f : 1.0f;
    const std::uint32_t count = 3 + floor_index(3 * rand_f32(rng));
    BoltPoint p = points[start];
    for (std::uint32_t k = 0; k < count; ++k) {
      const float r1 = rand_f32(rng);
      const float r2 = rand_f32(rng);
      const float r3 = rand_f32(rng);
      const float x = clamp_to_width(p.x + step * direction * (0.4f + 0.8f * r1) + step * (0.6f * r2 - 0.3f), w);
      const float y = std::min(p.y + step * (0.5f + 0.5f * r3), max_depth);
      bolt.segments.push_back({p.x, p.y, x, y});
      p = {x, y};
    }
  }
}

bool step_lightning(WeatherSim& sim, float dt) {
  if (sim.has_bolt) {
    sim.bolt_age += dt;
    if (sim.bolt_age >= kBoltSeconds) {
      sim.has_bolt = false;
      sim.countdown_armed = false;
      sim.brightness = 0;
    } else {
      sim.brightness = 1 - sim.bolt_age / kBoltSeconds;
    }
    return false;
  }
  if (sim.params.tag != kWeatherLightning) return false;

  float wait = sim.countdown_remaining;
  if (!sim.countdown_armed) {
    const float lo = sim.params.lightning_min;
    const float hi = sim.params.lightning_max;
    wait = rand_range(sim.rng, std::max(std::min(lo, hi), 0.0f), std::max(std::max(lo, hi), 0.0f));
  }
  const float left = wait - dt;
  if (left > 0) {
    sim.countdown_remaining = left;
    sim.countdown_armed = true;
    return false;
  }
  build_lightning_bolt(sim.rng, sim.width, sim.height, sim.bolt);
  sim.has_bolt = true;
  sim.brightness = 1;
  sim.bolt_age = 0;
  sim.countdown_armed = false;
  return true;
}

}  // namespace velta
