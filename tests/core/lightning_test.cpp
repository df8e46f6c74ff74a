#include <gtest/gtest.h>

#include <cmath>

#include "core/sim/weather/lightning.h"
#include "core/sim/weather/weather.h"

namespace velta {
namespace {

WeatherSim storm_sim(std::uint16_t intensity, std::uint64_t seed, float w = 1920, float h = 1080) {
  OptionValues o;
  o.weather = WeatherKind::Storm;
  o.style = VisualStyle::Realistic;
  o.lightning = true;
  o.intensity = intensity;
  WeatherSim sim = make_weather_sim(seed, w, h);
  sim_apply_weather(sim, weather_params(o, false));
  return sim;
}

TEST(Lightning, FirstWaitIsDrawnFromTheInterval) {
  WeatherSim sim = storm_sim(100, 21);
  Rng r = sim.rng;
  const float wait = 6 + rand_f32(r) * (20 - 6);
  EXPECT_FALSE(step_lightning(sim, 0.1f));
  EXPECT_TRUE(sim.countdown_armed);
  EXPECT_EQ(sim.countdown_remaining, wait - 0.1f);
  // The armed wait counts down without new draws.
  EXPECT_FALSE(step_lightning(sim, 0.05f));
  EXPECT_EQ(sim.countdown_remaining, wait - 0.1f - 0.05f);
  EXPECT_EQ(sim.rng.state, r.state);
}

TEST(Lightning, WaitsScaleWithIntensity) {
  struct Case {
    std::uint16_t intensity;
    float lo, hi;
  };
  for (const Case& c : {Case{100, 6, 20}, Case{200, 3, 10}, Case{10, 60, 200}}) {
    float lo = 1e9f, hi = 0;
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
      WeatherSim sim = storm_sim(c.intensity, seed);
      step_lightning(sim, 0.001f);
      const float wait = sim.countdown_remaining + 0.001f;
      lo = std::min(lo, wait);
      hi = std::max(hi, wait);
    }
    EXPECT_GE(lo, c.lo * 0.999f) << c.intensity;
    EXPECT_LE(hi, c.hi * 1.001f) << c.intensity;
    EXPECT_LT(lo, c.lo + (c.hi - c.lo) * 0.05f) << "the range is used from its bottom " << c.intensity;
    EXPECT_GT(hi, c.hi - (c.hi - c.lo) * 0.05f) << "to its top " << c.intensity;
  }
}

TEST(Lightning, StrikeFlashesAndFadesForAThirdOfASecond) {
  WeatherSim sim = storm_sim(100, 5);
  step_lightning(sim, 0.1f);
  sim.countdown_remaining = 0.05f;
  EXPECT_TRUE(step_lightning(sim, 0.1f));
  EXPECT_TRUE(sim.has_bolt);
  EXPECT_FALSE(sim.countdown_armed);
  EXPECT_EQ(sim.brightness, 1);
  EXPECT_EQ(sim.bolt_age, 0);

  EXPECT_FALSE(step_lightning(sim, 0.1f));
  EXPECT_FLOAT_EQ(sim.brightness, 1 - 0.1f / 0.33f);
  EXPECT_FALSE(step_lightning(sim, 0.2f));
  EXPECT_TRUE(sim.has_bolt);
  EXPECT_FLOAT_EQ(sim.brightness, 1 - 0.3f / 0.33f);
  EXPECT_FALSE(step_lightning(sim, 0.05f));
  EXPECT_FALSE(sim.has_bolt) << "gone at 0.33 s";
  EXPECT_FALSE(sim.countdown_armed) << "the new wait starts the frame after";
  EXPECT_FALSE(step_lightning(sim, 0.01f));
  EXPECT_TRUE(sim.countdown_armed);
}

TEST(Lightning, NoBoltsWithoutLightningWeather) {
  WeatherSim sim = storm_sim(200, 8);
  WeatherParams p = sim.params;
  p.tag = kWeatherPlain;
  sim_apply_weather(sim, p);
  for (int i = 0; i < 2000; ++i) ASSERT_FALSE(step_lightning(sim, 0.1f));
  EXPECT_FALSE(sim.countdown_armed);
}

TEST(Lightning, BoltShapeStaysInItsBounds) {
  const float w = 1600, h = 900;
  for (std::uint64_t seed = 1; seed <= 500; ++seed) {
    Rng rng(seed);
    LightningBolt bolt;
    build_lightning_bolt(rng, w, h, bolt);
    const std::vector<LightningSegment>& s = bolt.segments;
    ASSERT_GE(s.size(), 14u);
    ASSERT_LE(s.size(), kMaxBoltSegments);

    // The main channel runs from the top edge down, each segment starting where the last ended.
    ASSERT_EQ(s[0].y0, 0);
    std::size_t main = 1;
    while (main < s.size() && s[main].x0 == s[main - 1].x1 && s[main].y0 == s[main - 1].y1 &&
           s[main].y1 > s[main].y0)
      ++main;
    ASSERT_GE(main, 8u) << seed;
    ASSERT_LE(main, 14u) << seed;
    for (const LightningSegment& seg : s) {
      for (float x : {seg.x0, seg.x1}) {
        ASSERT_GE(x, 0) << seed;
        ASSERT_LE(x, w) << seed;
      }
      for (float y : {seg.y0, seg.y1}) {
        ASSERT_GE(y, 0) << seed;
        ASSERT_LE(y, 0.6f * h) << seed;
      }
    }
  }
}

TEST(Lightning, MainChannelAndBranchCountsFromTheDraws) {
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    Rng draws(seed);
    const auto n = 8 + static_cast<std::size_t>(std::floor(7 * rand_f32(draws)));
    const float x0 = 0.1f * 1000 + rand_f32(draws) * (0.9f * 1000 - 0.1f * 1000);
    const float target = 800 * (0.35f + 0.25f * rand_f32(draws));
    for (std::size_t i = 0; i < n; ++i) rand_f32(draws);
    const auto branches = 2 + static_cast<std::size_t>(std::floor(3 * rand_f32(draws)));
    std::size_t branch_segments = 0;
    for (std::size_t b = 0; b < branches; ++b) {
      rand_f32(draws);
      rand_f32(draws);
      const auto count = 3 + static_cast<std::size_t>(std::floor(3 * rand_f32(draws)));
      for (std::size_t k = 0; k < 3 * count; ++k) rand_f32(draws);
      branch_segments += count;
    }

    Rng rng(seed);
    LightningBolt bolt;
    build_lightning_bolt(rng, 1000, 800, bolt);
    ASSERT_EQ(bolt.segments.size(), n + branch_segments) << seed;
    EXPECT_EQ(bolt.segments[0].x0, x0);
    EXPECT_EQ(bolt.segments[n - 1].y1, std::min(0.6f * 800, target)) << "ends at the target depth";
    EXPECT_EQ(rng.state, draws.state) << seed;
  }
}

TEST(Lightning, NewBoltReusesTheSegmentList) {
  Rng rng(3);
  LightningBolt bolt;
  bolt.segments.reserve(kMaxBoltSegments);
  const LightningSegment* storage = bolt.segments.data();
  for (int i = 0; i < 50; ++i) build_lightning_bolt(rng, 500, 500, bolt);
  EXPECT_EQ(bolt.segments.data(), storage);
}

}  // namespace
}  // namespace velta
