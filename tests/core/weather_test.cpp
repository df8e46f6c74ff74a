#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/sim/weather/weather.h"

namespace velta {

// How a failed comparison shows the parameters (found by argument-dependent lookup).
static void PrintTo(const WeatherParams& p, std::ostream* os) {
  *os << "{tag " << p.tag << ", lightning " << p.lightning_min << ".." << p.lightning_max << ", rate " << p.rate
      << ", speed " << p.speed_min << ".." << p.speed_max << ", wind " << p.wind << ", size " << p.size_min << ".."
      << p.size_max << ", sway " << p.sway << ", kind " << int(p.kind) << ", layers " << int(p.layers) << "}";
}

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

OptionValues weather_settings(WeatherKind kind, VisualStyle style) {
  OptionValues o;
  o.weather = kind;
  o.style = style;
  o.wind = Wind::Breeze;
  o.particle_size = ParticleSize::Standard;
  o.intensity = 100;
  o.lightning = true;
  return o;
}

WeatherParams expected(std::int32_t tag, float lmin, float lmax, float rate, float smin, float smax, float wind,
                       float zmin, float zmax, float sway, std::uint8_t kind, std::uint8_t layers) {
  WeatherParams p;
  p.tag = tag;
  p.lightning_min = lmin;
  p.lightning_max = lmax;
  p.rate = rate;
  p.speed_min = smin;
  p.speed_max = smax;
  p.wind = wind;
  p.size_min = zmin;
  p.size_max = zmax;
  p.sway = sway;
  p.kind = kind;
  p.layers = layers;
  return p;
}


TEST(WeatherParams, EveryKindInBothStylesWithABreeze) {
  using WK = WeatherKind;
  using VS = VisualStyle;
  struct Case {
    WK kind;
    VS style;
    WeatherParams want;
  };
  const Case cases[] = {
      {WK::LightRain, VS::Realistic, expected(0, 0, 0, 160, 900, 1300, 8, 14, 22, 0, kRain, 3)},
      {WK::LightRain, VS::Economy, expected(0, 0, 0, 40, 900, 1300, 8, 14, 22, 0, kRain, 1)},
      {WK::HeavyRain, VS::Realistic, expected(0, 0, 0, 290, 1300, 1800, 8, 18, 30, 0, kRain, 3)},
      {WK::HeavyRain, VS::Economy, expected(0, 0, 0, 72, 1300, 1800, 8, 18, 30, 0, kRain, 1)},
      {WK::Storm, VS::Realistic, expected(1, 6, 20, 360, 1500, 2100, 18, 20, 34, 0, kRain, 3)},
      {WK::Storm, VS::Economy, expected(0, 0, 0, 90, 1500, 2100, 18, 20, 34, 0, kRain, 1)},
      {WK::Snow, VS::Realistic, expected(0, 0, 0, 200, 60, 160, 26, 2, 14, 20, kSnow, 4)},
      {WK::Snow, VS::Economy, expected(0, 0, 0, 50, 60, 160, 26, 2, 5, 20, kSnow, 1)},
      {WK::Autumn, VS::Realistic, expected(0, 0, 0, 65, 48, 128, 26, 8, 18, 42, kLeaves, 4)},
      {WK::Autumn, VS::Economy, expected(0, 0, 0, 22, 48, 128, 26, 8, 14, 42, kLeaves, 1)},
      {WK::Starfall, VS::Realistic, expected(0, 0, 0, 38, 240, 560, 36, 18, 44, 0, kStars, 3)},
      {WK::Starfall, VS::Economy, expected(0, 0, 0, 14, 240, 560, 36, 14, 30, 0, kStars, 1)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(weather_params(weather_settings(c.kind, c.style), false), c.want)
        << "kind " << int(c.kind) << " style " << int(c.style);
  }
}

TEST(WeatherParams, OffIsTagTwo) {
  for (VisualStyle style : {VisualStyle::Economy, VisualStyle::Realistic})
    EXPECT_EQ(weather_params(weather_settings(WeatherKind::Off, style), false).tag, kWeatherNone);
}

TEST(WeatherParams, WindAnglesAndStrongWindSpeeds) {
  struct Case {
    WeatherKind kind;
    Wind wind;
    float angle;
    float speed_min;
    float speed_max;
  };
  using WK = WeatherKind;
  const Case cases[] = {
      {WK::LightRain, Wind::Calm, 0, 900, 1300},     {WK::LightRain, Wind::Strong, 22, 900, 1300},
      {WK::Storm, Wind::Calm, 10, 1500, 2100},       {WK::Storm, Wind::Strong, 32, 1500, 2100},
      {WK::Snow, Wind::Calm, 0, 60, 160},            {WK::Snow, Wind::Strong, 52, 60 * 1.35f, 160 * 1.35f},
      {WK::Autumn, Wind::Strong, 52, 48 * 1.35f, 128 * 1.35f},
      {WK::Starfall, Wind::Calm, 28, 240, 560},      {WK::Starfall, Wind::Strong, 48, 240 * 1.25f, 560 * 1.25f},
  };
  for (const Case& c : cases) {
    OptionValues o = weather_settings(c.kind, VisualStyle::Realistic);
    o.wind = c.wind;
    const WeatherParams p = weather_params(o, false);
    EXPECT_EQ(p.wind, c.angle) << int(c.kind) << " wind " << int(c.wind);
    EXPECT_EQ(p.speed_min, c.speed_min) << int(c.kind) << " wind " << int(c.wind);
    EXPECT_EQ(p.speed_max, c.speed_max) << int(c.kind) << " wind " << int(c.wind);
  }
}

TEST(WeatherParams, ParticleSizeIntensityBatteryAndLightning) {
  OptionValues o = weather_settings(WeatherKind::Storm, VisualStyle::Realistic);
  o.particle_size = ParticleSize::Delicate;
  WeatherParams p = weather_params(o, false);
  EXPECT_EQ(p.size_min, 20 * 0.72f);
  EXPECT_EQ(p.size_max, 34 * 0.72f);
  o.particle_size = ParticleSize::Bold;
  p = weather_params(o, false);
  EXPECT_EQ(p.size_min, 20 * 1.38f);
  EXPECT_EQ(p.size_max, 34 * 1.38f);

  struct Case {
    std::uint16_t intensity;
    float lmin, lmax, rate;
  };
  for (const Case& c : {Case{100, 6, 20, 360}, Case{200, 3, 10, 720}, Case{10, 60, 200, 36}}) {
    o.intensity = c.intensity;
    p = weather_params(o, false);
    EXPECT_EQ(p.tag, kWeatherLightning);
    EXPECT_FLOAT_EQ(p.lightning_min, c.lmin) << c.intensity;
    EXPECT_FLOAT_EQ(p.lightning_max, c.lmax) << c.intensity;
    EXPECT_FLOAT_EQ(p.rate, c.rate) << c.intensity;
  }

  // Intensity 200 on battery with the reduction on gives the rate of 100 on mains power.
  o.intensity = 200;
  EXPECT_EQ(weather_params(o, true).rate, 360);
  o.reduce_on_battery = false;
  EXPECT_EQ(weather_params(o, true).rate, 720);

  o.lightning = false;
  EXPECT_EQ(weather_params(o, false).tag, kWeatherPlain);
}

TEST(Precipitation, BudgetFollowsTheScreenArea) {
  OptionValues o = weather_settings(WeatherKind::HeavyRain, VisualStyle::Realistic);
  // 2,073,600 pixels x 290 / 10^6 = 601.3.
  EXPECT_EQ(precipitation_budget(weather_params(o, false), 1920, 1080), 601u);
  o.weather = WeatherKind::Storm;
  o.intensity = 200;
  EXPECT_EQ(precipitation_budget(weather_params(o, false), 3840, 2160), 5972u);
  // A huge virtual monitor holds at most 200,000.
  EXPECT_EQ(precipitation_budget(weather_params(o, false), 100000, 100000), kMaxParticles);

  WeatherParams p = weather_params(o, false);
  p.rate = -5;
  EXPECT_EQ(precipitation_budget(p, 1920, 1080), 0u);
  p.rate = std::nanf("");
  EXPECT_EQ(precipitation_budget(p, 1920, 1080), 0u);
  p.rate = 290;
  p.tag = kWeatherNone;
  EXPECT_EQ(precipitation_budget(p, 1920, 1080), 0u);
}

WeatherSim sim_with(const OptionValues& o, float w = 1920, float h = 1080, std::uint64_t seed = 11) {
  WeatherSim sim = make_weather_sim(seed, w, h);
  sim_apply_weather(sim, weather_params(o, false));
  return sim;
}

TEST(Precipitation, SpawnMargins) {
  OptionValues o = weather_settings(WeatherKind::Snow, VisualStyle::Realistic);
  o.wind = Wind::Calm;
  WeatherSim snow = sim_with(o);
  EXPECT_EQ(snow.left_margin, 60);
  EXPECT_EQ(snow.right_margin, 60);

  // Starfall drifts even when calm: the upwind (left) side grows by tan 28 degrees x height.
  o.weather = WeatherKind::Starfall;
  WeatherSim stars = sim_with(o);
  EXPECT_NEAR(stars.left_margin, 40 + std::tan(28 * kDeg) * 1080, 1e-3);
  EXPECT_EQ(stars.right_margin, 40);

  // A wind from the other side widens the right margin; beyond 60 degrees it counts as 60; not a number
  // counts as calm.
  WeatherParams p = stars.params;
  p.wind = -30;
  sim_apply_weather(stars, p);
  EXPECT_EQ(stars.left_margin, 40);
  EXPECT_NEAR(stars.right_margin, 40 + std::tan(30 * kDeg) * 1080, 1e-3);
  p.wind = 85;
  sim_apply_weather(stars, p);
  EXPECT_NEAR(stars.left_margin, 40 + std::tan(60 * kDeg) * 1080, 1e-2);
  p.wind = std::nanf("");
  sim_apply_weather(stars, p);
  EXPECT_EQ(stars.left_margin, 40);
  EXPECT_EQ(stars.right_margin, 40);

  // With the weather off the margins stay.
  WeatherParams off;
  off.tag = kWeatherNone;
  p.wind = 30;
  sim_apply_weather(stars, p);
  const float left = stars.left_margin;
  sim_apply_weather(stars, off);
  EXPECT_EQ(stars.left_margin, left);
}

// The draws of one particle, in their order, from a copy of the generator.
TEST(Precipitation, SnowflakeDrawsInOrder) {
  OptionValues o = weather_settings(WeatherKind::Snow, VisualStyle::Realistic);
  WeatherSim sim = sim_with(o);
  const WeatherParams& p = sim.params;
  Rng r = sim.rng;
  const float r_layer = rand_f32(r), r_speed = rand_f32(r), r_size = rand_f32(r), r_x = rand_f32(r),
              r_y = rand_f32(r), r_angle = rand_f32(r), r_spin = rand_f32(r), r_sway = rand_f32(r),
              r_phase = rand_f32(r);

  const SpawnedParticle s = spawn_precipitation_particle(sim, /*anywhere=*/true);
  const auto g = std::min(3u, static_cast<unsigned>(std::floor(4 * r_layer)));
  const float depth = static_cast<float>(g) / 3 * 0.5f + 0.5f;
  const float size = (p.size_min + r_size * (p.size_max - p.size_min)) * depth;
  EXPECT_EQ(s.sprite.kind, kSpriteSnow + g);
  EXPECT_EQ(s.sprite.alpha, static_cast<float>(g) / 3 * 0.65f + 0.35f);
  EXPECT_EQ(s.sprite.size, size);
  EXPECT_EQ(s.sprite.x, -sim.left_margin + r_x * (1920 + sim.right_margin + sim.left_margin));
  EXPECT_EQ(s.sprite.y, -size + r_y * (1080 + size));
  EXPECT_EQ(s.sprite.angle, kTwoPi * r_angle);
  EXPECT_EQ(s.motion.spin, r_spin - 0.5f);
  EXPECT_EQ(s.motion.sway_amplitude, 20 * depth);
  EXPECT_EQ(s.motion.sway_speed, r_sway + 0.5f);
  EXPECT_EQ(s.motion.sway_phase, kTwoPi * r_phase);
  (void)r_speed;  // the velocity checks below run natively only
#ifndef _WIN32
  const float speed = p.speed_min + r_speed * (p.speed_max - p.speed_min);
  volatile float w = 26 * kDeg;  // computed at run time, like the code's
  EXPECT_EQ(s.motion.vx, std::sin(w) * speed * depth);
  EXPECT_EQ(s.motion.vy, std::cos(w) * speed * depth);
#endif
  EXPECT_EQ(sim.rng.state, r.state) << "exactly nine draws";
}

TEST(Precipitation, RaindropAboveTheTopAndLeafDraws) {
  OptionValues o = weather_settings(WeatherKind::Storm, VisualStyle::Realistic);
  WeatherSim rain = sim_with(o);
  Rng r = rain.rng;
  const float r_layer = rand_f32(r);
  rand_f32(r);  // speed
  const float r_size = rand_f32(r);
  rand_f32(r);  // x
  const float r_y = rand_f32(r);
  const SpawnedParticle drop = spawn_precipitation_particle(rain, /*anywhere=*/false);
  const auto g = std::min(2u, static_cast<unsigned>(std::floor(3 * r_layer)));
  const float depth = static_cast<float>(g) / 2 * 0.5f + 0.5f;
  const float size = (20 + r_size * (34 - 20)) * depth;
  EXPECT_EQ(drop.sprite.y, -size - 20 * r_y);
  EXPECT_EQ(drop.sprite.angle, 18 * kDeg);  // the wind angle, not a random one
  EXPECT_EQ(drop.motion.spin, 0);
  EXPECT_EQ(drop.motion.sway_amplitude, 0);
  EXPECT_EQ(rain.rng.state, r.state) << "five draws";

  o.weather = WeatherKind::Autumn;
  WeatherSim leaves = sim_with(o);
  Rng l = leaves.rng;
  for (int i = 0; i < 5; ++i) rand_f32(l);
  const float r_angle = rand_f32(l), r_spin = rand_f32(l), r_sway = rand_f32(l), r_phase = rand_f32(l);
  const SpawnedParticle leaf = spawn_precipitation_particle(leaves, true);
  EXPECT_EQ(leaf.sprite.angle, kTwoPi * r_angle);
  EXPECT_EQ(leaf.motion.spin, 2.8f * r_spin - 1.4f);
  EXPECT_EQ(leaf.motion.sway_speed, 0.8f + r_sway);
  EXPECT_EQ(leaf.motion.sway_phase, kTwoPi * r_phase);
  EXPECT_GE(leaf.sprite.kind, kSpriteLeaves);
  EXPECT_LE(leaf.sprite.kind, kSpriteLeaves + 3);
}

TEST(Precipitation, EconomyStormIsOneFlatLayerWithoutLightning) {
  WeatherSim sim = sim_with(weather_settings(WeatherKind::Storm, VisualStyle::Economy), 800, 600);
  for (int frame = 0; frame < 900; ++frame) {
    step_precipitation(sim, 0.1f);
    ASSERT_FALSE(step_lightning(sim, 0.1f));
  }
  ASSERT_FALSE(sim.sprites.empty());
  for (const ParticleSprite& s : sim.sprites) {
    ASSERT_EQ(s.kind, kSpriteRain);
    ASSERT_EQ(s.alpha, 1.0f);
  }
}

TEST(Precipitation, FirstStepFillsTheWholeScreen) {
  WeatherSim sim = sim_with(weather_settings(WeatherKind::HeavyRain, VisualStyle::Realistic));
  step_precipitation(sim, 1.0f / 60);
  ASSERT_EQ(sim.sprites.size(), 601u);
  ASSERT_EQ(sim.motions.size(), 601u);
  int lower_half = 0;
  for (const ParticleSprite& s : sim.sprites) lower_half += s.y > 540;
  EXPECT_GT(lower_half, 200) << "spread over the screen, not waiting at the top";
}

TEST(Precipitation, ParticlesThatLeaveAreBornAgainAtTheTop) {
  WeatherSim sim = sim_with(weather_settings(WeatherKind::HeavyRain, VisualStyle::Realistic));
  step_precipitation(sim, 0.01f);
  sim.sprites[5].y = 5000;
  sim.sprites[9].x = 1920 + sim.right_margin + 31;
  step_precipitation(sim, 0.001f);
  EXPECT_EQ(sim.sprites.size(), 601u);
  EXPECT_LE(sim.sprites[5].y, -sim.sprites[5].size);
  EXPECT_GE(sim.sprites[5].y, -sim.sprites[5].size - 20);
  EXPECT_LE(sim.sprites[9].y, 0);
}

TEST(Precipitation, PopulationFollowsALowerBudgetAndTheWeatherOff) {
  OptionValues o = weather_settings(WeatherKind::HeavyRain, VisualStyle::Realistic);
  WeatherSim sim = sim_with(o);
  step_precipitation(sim, 0.01f);
  o.intensity = 50;
  sim_apply_weather(sim, weather_params(o, false));
  const std::uint32_t budget = precipitation_budget(sim.params, 1920, 1080);
  for (int i = 0; i < 100; ++i) {
    step_precipitation(sim, 0.1f);
    ASSERT_GE(sim.sprites.size(), budget);
  }
  EXPECT_EQ(sim.sprites.size(), budget);

  o.weather = WeatherKind::Off;
  sim_apply_weather(sim, weather_params(o, false));
  for (int i = 0; i < 100; ++i) step_precipitation(sim, 0.1f);
  EXPECT_TRUE(sim.sprites.empty());
  EXPECT_TRUE(sim.motions.empty());
}

TEST(Precipitation, SwayAndSpinWrapLikeFmod) {
  WeatherSim sim = make_weather_sim(3, 1000, 1000);
  WeatherParams p;
  p.tag = kWeatherPlain;  // rate 0: nothing is added
  sim_apply_weather(sim, p);
  ParticleSprite s;
  s.x = 500;
  s.y = 100;
  s.size = 4;
  s.angle = -6.25f;
  ParticleMotion m;
  m.vx = 3;
  m.vy = 50;
  m.spin = -0.5f;
  m.sway_amplitude = 10;
  m.sway_speed = 1;
  m.sway_phase = 6.2f;
  sim.sprites.push_back(s);
  sim.motions.push_back(m);

  step_precipitation(sim, 0.1f);
  ASSERT_EQ(sim.sprites.size(), 1u);
  volatile float phase = 6.2f;  // computed at run time, like the code's
  const float vx = 3 + 10 * 1 * std::cos(phase);
  EXPECT_EQ(sim.sprites[0].x, 500 + 0.1f * vx);
  EXPECT_EQ(sim.sprites[0].y, 100 + 0.1f * 50);
  EXPECT_EQ(sim.motions[0].sway_phase, std::fmod(6.2f + 0.1f * 1, kTwoPi));
  EXPECT_EQ(sim.sprites[0].angle, std::fmod(-6.25f + 0.1f * -0.5f, kTwoPi));
  EXPECT_LT(sim.motions[0].sway_phase, 0.1f);
  EXPECT_GT(sim.sprites[0].angle, -0.1f);
}

TEST(Precipitation, NothingMovesWithoutAValidStepOrSize) {
  WeatherSim sim = sim_with(weather_settings(WeatherKind::Snow, VisualStyle::Realistic));
  step_precipitation(sim, 0.01f);
  const std::vector<ParticleSprite> before = sim.sprites;
  for (float dt : {0.0f, -0.1f, std::nanf(""), INFINITY}) {
    step_precipitation(sim, dt);
    ASSERT_EQ(sim.sprites.size(), before.size());
    EXPECT_EQ(sim.sprites[0].y, before[0].y) << dt;
  }
  WeatherSim empty = sim_with(weather_settings(WeatherKind::Snow, VisualStyle::Realistic), 0, 0);
  step_precipitation(empty, 0.1f);
  EXPECT_TRUE(empty.sprites.empty());
}

TEST(Precipitation, SwitchingOffDropsOnlyParticlesThatCannotLeave) {
  WeatherSim sim = sim_with(weather_settings(WeatherKind::Storm, VisualStyle::Realistic));
  step_precipitation(sim, 0.01f);
  sim.has_bolt = true;
  sim.countdown_armed = true;
  const std::size_t n = sim.sprites.size();
  sim.motions[0].vy = 0;
  sim.motions[1].vy = -3;
  sim.sprites[2].x = std::nanf("");
  sim.motions[3].vx = INFINITY;
  sim.motions[4].vy = INFINITY;

  WeatherParams plain = sim.params;
  plain.tag = kWeatherPlain;
  WeatherSim kept = sim;
  sim_apply_weather(kept, plain);
  EXPECT_EQ(kept.sprites.size(), n) << "only the weather off removes";
  EXPECT_FALSE(kept.has_bolt) << "no lightning drops the bolt";
  EXPECT_FALSE(kept.countdown_armed);

  WeatherParams off;
  off.tag = kWeatherNone;
  sim_apply_weather(sim, off);
  EXPECT_EQ(sim.sprites.size(), n - 5);
  EXPECT_EQ(sim.motions.size(), n - 5);
  for (std::size_t i = 0; i < sim.sprites.size(); ++i) {
    EXPECT_TRUE(std::isfinite(sim.sprites[i].x));
    EXPECT_GT(sim.motions[i].vy, 0);
    EXPECT_TRUE(std::isfinite(sim.motions[i].vy));
  }
}

}  // namespace
}  // namespace velta
