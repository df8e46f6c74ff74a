#include "core/sim/weather/weather.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velta {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

struct KindRow {
  ParticleKind kind;
  float rate_realistic, rate_economy;
  float speed_min, speed_max;
  float size_min_realistic, size_max_realistic;
  float size_min_economy, size_max_economy;
  float sway;
  std::uint8_t layers_realistic;
};

// Indexed by WeatherKind - 1 (LightRain .. Starfall).
constexpr KindRow kKinds[] = {
    {kRain, 160, 40, 900, 1300, 14, 22, 14, 22, 0, 3},     // chuva-leve
    {kRain, 290, 72, 1300, 1800, 18, 30, 18, 30, 0, 3},    // chuva-pesada
    {kRain, 360, 90, 1500, 2100, 20, 34, 20, 34, 0, 3},    // tempestade
    {kSnow, 200, 50, 60, 160, 2, 14, 2, 5, 20, 4},         // neve
    {kLeaves, 65, 22, 48, 128, 8, 18, 8, 14, 42, 4},       // outono
    {kStars, 38, 14, 240, 560, 18, 44, 14, 30, 0, 3},      // chuva-de-estrelas
};

// Wind angles in degrees for calm, breeze and strong wind.
constexpr float kRainWind[] = {0, 8, 22};
constexpr float kDriftWind[] = {0, 26, 52};  // snow and leaves
constexpr float kStarWind[] = {28, 36, 48};
constexpr float kStormExtraWind = 10;

constexpr float kParticleSizeFactor[] = {0.72f, 1.0f, 1.38f};  // delicado, padrao, chamativo

// Layer caps and sprite bases by particle kind.
constexpr std::uint8_t kLayerCap[] = {3, 4, 4, 3};
constexpr std::uint8_t kSpriteBase[] = {kSpriteRain, kSpriteSnow, kSpriteLeaves, kSpriteStars};

// The wind as used for drift and margins: non-finite counts as calm, the angle stays within 60 degrees.
float clamped_wind_degrees(float wind) {
  if (!std::isfinite(wind)) return 0;
  return std::clamp(wind, -60.0f, 60.0f);
}

// x modulo 2 pi with the sign of x, as fmod gives it; the steps here move angles by less than 2 pi, so
// one subtraction (exact there) nearly always does.
float wrap_two_pi(float x) {
  if (x >= kTwoPi) {
    x -= kTwoPi;
    if (x >= kTwoPi) x = std::fmod(x, kTwoPi);
  } else if (x <= -kTwoPi) {
    x += kTwoPi;
    if (x <= -kTwoPi) x = std::fmod(x, kTwoPi);
  }
  return x;
}

float non_negative(float v) { return v > 0 ? v : 0; }

void swap_remove(WeatherSim& sim, std::size_t i) {
  sim.sprites[i] = sim.sprites.back();
  sim.sprites.pop_back();
  sim.motions[i] = sim.motions.back();
  sim.motions.pop_back();
}

}  // namespace

WeatherSim make_weather_sim(std::uint64_t seed, float width, float height) {
  WeatherSim sim;
  sim.rng = Rng(seed);
  sim.width = width;
  sim.height = height;
  sim.bolt.segments.reserve(kMaxBoltSegments);
  recompute_spawn_margins(sim);
  return sim;
}

WeatherParams weather_params(const OptionValues& settings, bool on_battery) {
  WeatherParams p;
  if (settings.weather == WeatherKind::Off) {
    p.tag = kWeatherNone;
    return p;
  }
  const auto kind_index = static_cast<std::size_t>(settings.weather) - 1;
  if (kind_index >= std::size(kKinds)) {
    p.tag = kWeatherNone;
    return p;
  }
  const KindRow& row = kKinds[kind_index];
  const bool realistic = settings.style == VisualStyle::Realistic;
  const float i = static_cast<float>(settings.intensity) / 100.0f;
  const auto wind_index = std::min<std::size_t>(static_cast<std::size_t>(settings.wind), 2);
  const bool strong = settings.wind == Wind::Strong;
  const bool storm = settings.weather == WeatherKind::Storm;

  p.kind = row.kind;
  p.rate = (realistic ? row.rate_realistic : row.rate_economy) * i;
  if (on_battery && settings.reduce_on_battery) p.rate *= 0.5f;

  switch (row.kind) {
    case kRain: p.wind = kRainWind[wind_index] + (storm ? kStormExtraWind : 0); break;
    case kSnow:
    case kLeaves: p.wind = kDriftWind[wind_index]; break;
    case kStars: p.wind = kStarWind[wind_index]; break;
  }

  float speed_factor = 1;
  if (strong && (row.kind == kSnow || row.kind == kLeaves)) speed_factor = 1.35f;
  if (strong && row.kind == kStars) speed_factor = 1.25f;
  p.speed_min = row.speed_min * speed_factor;
  p.speed_max = row.speed_max * speed_factor;

  const auto size_index = std::min<std::size_t>(static_cast<std::size_t>(settings.particle_size), 2);
  const float size_factor = kParticleSizeFactor[size_index];
  p.size_min = (realistic ? row.size_min_realistic : row.size_min_economy) * size_factor;
  p.size_max = (realistic ? row.size_max_realistic : row.size_max_economy) * size_factor;
  p.sway = row.sway;
  p.layers = realistic ? row.layers_realistic : 1;

  if (storm && realistic && settings.lightning) {
    p.tag = kWeatherLightning;
    p.lightning_min = 6 / i;
    p.lightning_max = 20 / i;
  } else {
    p.tag = kWeatherPlain;
  }
  return p;
}

void sim_apply_weather(WeatherSim& sim, const WeatherParams& params) {
  sim.params = params;
  // Room for the budget and for what shaken window tops throw back (at most 56 pieces from each of the
  // 24 topmost windows), so that the frames that fill and run the weather allocate nothing.
  constexpr std::size_t kShedRoom = 24 * 56;
  const std::size_t room = std::size_t{precipitation_budget(params, sim.width, sim.height)} + kShedRoom;
  sim.sprites.reserve(room);
  sim.motions.reserve(room);
  if (params.tag == kWeatherNone) {
    // Without new particles these would never leave the screen.
    for (std::size_t i = 0; i < sim.sprites.size();) {
      const ParticleSprite& s = sim.sprites[i];
      const ParticleMotion& m = sim.motions[i];
      const bool stuck = !std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(m.vx) ||
                         !(std::isfinite(m.vy) && m.vy > 0);
      if (stuck) {
        swap_remove(sim, i);
      } else {
        ++i;
      }
    }
  }
  if (params.tag != kWeatherLightning) {
    sim.has_bolt = false;
    sim.countdown_armed = false;
  }
  recompute_spawn_margins(sim);
}

void recompute_spawn_margins(WeatherSim& sim) {
  if (sim.params.tag == kWeatherNone) return;
  const float a = clamped_wind_degrees(sim.params.wind);
  const float c = std::fabs(std::tan(a * kDegToRad)) * sim.height;
  const float base = non_negative(sim.params.sway) + 40;
  sim.left_margin = a > 0 ? base + c : base;
  sim.right_margin = a < 0 ? base + c : base;
}

SpawnedParticle spawn_precipitation_particle(WeatherSim& sim, bool anywhere) {
  const WeatherParams& p = sim.params;
  Rng& rng = sim.rng;
  const std::size_t kind = p.kind < std::size(kLayerCap) ? std::size_t{p.kind} : std::size_t{kRain};

  const std::uint32_t d = p.layers == 0 ? 1 : std::min<std::uint32_t>(p.layers, kLayerCap[kind]);
  const auto g = std::min<std::uint32_t>(d - 1, static_cast<std::uint32_t>(std::floor(d * rand_f32(rng))));
  float depth = 1;
  float alpha = 1;
  if (d > 1) {
    const float t = static_cast<float>(g) / static_cast<float>(d - 1);
    depth = t * 0.5f + 0.5f;
    alpha = t * 0.65f + 0.35f;
  }

  const float speed = rand_range(rng, p.speed_min, p.speed_max);
  const float size = std::max(rand_range(rng, p.size_min, p.size_max), 0.0f) * depth;

  SpawnedParticle out;
  ParticleSprite& s = out.sprite;
  ParticleMotion& m = out.motion;
  s.x = rand_range(rng, -sim.left_margin, sim.width + sim.right_margin);
  s.y = anywhere ? rand_range(rng, -size, sim.height) : -size - 20 * rand_f32(rng);
  s.size = size;
  s.alpha = alpha;

  if (kind == kSnow) {
    s.angle = kTwoPi * rand_f32(rng);
    m.spin = rand_f32(rng) - 0.5f;
    m.sway_amplitude = non_negative(p.sway) * depth;
    m.sway_speed = rand_f32(rng) + 0.5f;
    m.sway_phase = kTwoPi * rand_f32(rng);
  } else if (kind == kLeaves) {
    s.angle = kTwoPi * rand_f32(rng);
    m.spin = 2.8f * rand_f32(rng) - 1.4f;
    m.sway_amplitude = non_negative(p.sway) * depth;
    m.sway_speed = 0.8f + rand_f32(rng);
    m.sway_phase = kTwoPi * rand_f32(rng);
  } else {
    s.angle = p.wind * kDegToRad;
  }

  const float w = clamped_wind_degrees(p.wind) * kDegToRad;
  const float fall = std::max(speed, 0.0f);
  m.vx = std::sin(w) * fall * depth;
  m.vy = std::cos(w) * fall * depth;
  s.kind = static_cast<std::uint8_t>(kSpriteBase[kind] + g);
  return out;
}

std::uint32_t precipitation_budget(const WeatherParams& params, float width, float height) {
  if (params.tag == kWeatherNone) return 0;
  const double product = static_cast<double>(params.rate) * width * height / 1e6;
  if (!std::isfinite(product) || !(product > 0)) return 0;
  const double rounded = std::round(product);
  return rounded >= kMaxParticles ? kMaxParticles : static_cast<std::uint32_t>(rounded);
}

void step_precipitation(WeatherSim& sim, float dt) {
  if (!(dt > 0) || !std::isfinite(dt) || !(sim.width > 0) || !(sim.height > 0)) return;
  const std::uint32_t budget = precipitation_budget(sim.params, sim.width, sim.height);
  while (sim.sprites.size() < budget) {
    const SpawnedParticle p = spawn_precipitation_particle(sim, true);
    sim.sprites.push_back(p.sprite);
    sim.motions.push_back(p.motion);
  }

  const bool spawning = sim.params.tag != kWeatherNone;
  const float right_limit = sim.width + sim.right_margin + 30;
  const float left_limit = -sim.left_margin - 30;
  for (std::size_t i = 0; i < sim.sprites.size();) {
    ParticleSprite& s = sim.sprites[i];
    ParticleMotion& m = sim.motions[i];
    float vx = m.vx;
    if (m.sway_amplitude != 0) {
      vx += m.sway_amplitude * m.sway_speed * std::cos(m.sway_phase);
      m.sway_phase = wrap_two_pi(m.sway_phase + dt * m.sway_speed);
    }
    s.x += dt * vx;
    s.y += dt * m.vy;
    if (m.spin != 0) s.angle = wrap_two_pi(s.angle + dt * m.spin);

    const bool out = s.x > right_limit || s.y > sim.height + s.size || s.x < left_limit;
    if (!out) {
      ++i;
    } else if (spawning && sim.sprites.size() <= budget) {
      const SpawnedParticle p = spawn_precipitation_particle(sim, false);
      sim.sprites[i] = p.sprite;
      sim.motions[i] = p.motion;
      ++i;
    } else {
      // The last particle moves into this index and is examined next.
      swap_remove(sim, i);
    }
  }
}

}  // namespace velta
