#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/sim/piles/pile.h"
#include "core/sim/scene.h"

namespace velta {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

OptionValues weather(WeatherKind kind, MascotPace pace = MascotPace::Normal, std::uint16_t intensity = 100) {
  OptionValues o;
  o.weather = kind;
  o.mascot_pace = pace;
  o.intensity = intensity;
  return o;
}

// A pile over a monitor of this width, fitted the way a scene build fits it.
Accumulation pile_over(float width, float scale = 1, std::uint64_t seed = 7) {
  Accumulation pile = make_pile(seed);
  fit_pile_to_monitor(pile, width, scale);
  return pile;
}

Accumulation full_pile(std::uint8_t kind, float width = 1920, float scale = 1) {
  Accumulation pile = pile_over(width, scale);
  pile.kind = kind;
  pile.fill = 1;
  accumulation_recompute(pile);
  return pile;
}

// Steps the pile until the predicate holds; the seconds that took, or -1 after the limit.
template <class Done>
float seconds_until(Accumulation& pile, const PileRate& rate, float limit, Done done) {
  float t = 0;
  while (t < limit) {
    step_pile(pile, rate, kFrame);
    t += kFrame;
    if (done(pile)) return t;
  }
  return -1;
}

float max_height(const Accumulation& pile) { return *std::max_element(pile.heights.begin(), pile.heights.end()); }

TEST(PileKindFor, WeatherPaceAndIntensityGiveKindAndRate) {
  struct Case {
    WeatherKind weather;
    MascotPace pace;
    std::uint16_t intensity;
    bool pile_on;
    std::uint8_t kind;
    float seconds_to_fill;  // 0: no filling
  };
  const Case cases[] = {
      {WeatherKind::Snow, MascotPace::Normal, 100, true, kPileSnow, 480},
      {WeatherKind::Snow, MascotPace::Calm, 100, true, kPileSnow, 1200},
      {WeatherKind::Snow, MascotPace::Lively, 100, true, kPileSnow, 180},
      {WeatherKind::Snow, MascotPace::Normal, 50, true, kPileSnow, 960},
      {WeatherKind::HeavyRain, MascotPace::Lively, 200, true, kPileWater, 90},
      {WeatherKind::LightRain, MascotPace::Normal, 100, true, kPileWater, 480 / 0.6f},
      {WeatherKind::Storm, MascotPace::Normal, 100, true, kPileWater, 480 / 1.3f},
      {WeatherKind::Autumn, MascotPace::Calm, 100, true, kPileLeaves, 1200 / 0.9f},
      {WeatherKind::Off, MascotPace::Normal, 100, true, kPileNone, 0},
      {WeatherKind::Starfall, MascotPace::Normal, 100, true, kPileNone, 0},
      {WeatherKind::Snow, MascotPace::Normal, 100, false, kPileNone, 0},
      {WeatherKind::HeavyRain, MascotPace::Lively, 200, false, kPileNone, 0},
  };
  for (const Case& c : cases) {
    OptionValues o = weather(c.weather, c.pace, c.intensity);
    o.pile_taskbar = c.pile_on;
    const PileRate r = pile_kind_for(o);
    EXPECT_EQ(r.kind, c.kind) << static_cast<int>(c.weather) << " " << c.pile_on;
    if (c.seconds_to_fill == 0) {
      EXPECT_EQ(r.rate, 0.0f);
    } else {
      EXPECT_NEAR(1.0f / r.rate, c.seconds_to_fill, c.seconds_to_fill * 1e-5f) << static_cast<int>(c.weather);
    }
  }
}

TEST(PileShape, FullPileHeightPerKindAndScale) {
  struct Case {
    std::uint8_t kind;
    float scale;
    float height;
  };
  const Case cases[] = {
      {kPileSnow, 1, 28}, {kPileWater, 1, 14}, {kPileLeaves, 1, 18}, {kPileNone, 1, 0},
      {kPileSnow, 1.5f, 42}, {kPileWater, 2, 28}, {kPileLeaves, 1.25f, 22.5f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pile_max_height(c.kind, c.scale), c.height);
    const Accumulation pile = full_pile(c.kind, 1920, c.scale);
    ASSERT_EQ(pile.heights.size(), static_cast<std::size_t>(std::ceil(1920 / (8 * c.scale))));
    // A full pile is flat whatever its noise.
    for (float h : pile.heights) ASSERT_EQ(h, c.height) << static_cast<int>(c.kind) << " " << c.scale;
    for (const PilePoint& p : pile.outline) ASSERT_EQ(p.height, c.height);
  }
}

TEST(PileShape, YoungSnowIsBumpyAndWaterFlat) {
  for (std::uint8_t kind : {kPileSnow, kPileLeaves, kPileWater}) {
    Accumulation pile = pile_over(1920);
    pile.kind = kind;
    pile.fill = 0.3f;
    accumulation_recompute(pile);
    const auto [lo, hi] = std::minmax_element(pile.heights.begin(), pile.heights.end());
    const float base = 0.3f * pile_max_height(kind, 1);
    EXPECT_LE(*hi, base + 1e-4f);
    if (kind == kPileWater) {
      EXPECT_EQ(*lo, *hi) << "water is flat";
    } else {
      EXPECT_LT(*lo, *hi) << "noise makes a young pile bumpy";
      EXPECT_GE(*lo, base * (1 - 0.7f * 0.5f) - 1e-4f) << "noise is at most 0.5";
    }
  }
}

TEST(PileShape, NoiseIsSmoothedWithinRangeAndRedrawnOnReset) {
  Accumulation pile = pile_over(3840);
  for (float v : pile.noise) {
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 0.5f);
  }
  // Smoothing with weights 1-2-1 of values in 0..0.5 moves neighbours at most 3/8 apart.
  for (std::size_t i = 1; i < pile.noise.size(); ++i) ASSERT_LE(std::fabs(pile.noise[i] - pile.noise[i - 1]), 0.375f);
  const std::vector<float> before = pile.noise;
  accumulation_reset(pile);
  EXPECT_NE(pile.noise, before);
}

TEST(PileStep, SnowFillsAtItsRate) {
  struct Case {
    OptionValues settings;
    float seconds;
  };
  const Case cases[] = {
      {weather(WeatherKind::Snow), 480},
      {weather(WeatherKind::HeavyRain, MascotPace::Lively, 200), 90},
      {weather(WeatherKind::Autumn, MascotPace::Lively), 200},
  };
  for (const Case& c : cases) {
    const PileRate rate = pile_kind_for(c.settings);
    Accumulation pile = pile_over(1920);
    const float half = seconds_until(pile, rate, c.seconds, [](const Accumulation& p) { return p.fill >= 0.5f; });
    EXPECT_NEAR(half, c.seconds / 2, 0.05f + c.seconds * 1e-3f);
    EXPECT_EQ(pile.kind, rate.kind);
    const float full = seconds_until(pile, rate, c.seconds, [](const Accumulation& p) { return p.fill >= 1; });
    EXPECT_NEAR(half + full, c.seconds, 0.05f + c.seconds * 2e-3f);
    EXPECT_EQ(pile.fill, 1.0f);
    EXPECT_EQ(max_height(pile), pile_max_height(rate.kind, 1));
    // A full pile is left alone: no recompute, no phase step.
    const std::uint32_t revision = pile.revision;
    const float phase = pile.phase;
    for (int i = 0; i < 120; ++i) step_pile(pile, rate, kFrame);
    EXPECT_EQ(pile.revision, revision);
    EXPECT_EQ(pile.phase, phase);
  }
}

TEST(PileStep, FillingRecomputesTwiceASecondAndStepsThePhase) {
  const PileRate rate = pile_kind_for(weather(WeatherKind::Snow));
  Accumulation pile = pile_over(1920);
  std::vector<int> recompute_frames;
  std::uint32_t revision = pile.revision;
  for (int frame = 1; frame <= 100; ++frame) {
    step_pile(pile, rate, kFrame);
    if (pile.revision != revision) recompute_frames.push_back(frame);
    revision = pile.revision;
  }
  ASSERT_EQ(recompute_frames.size(), 3u);
  for (std::size_t i = 0; i < recompute_frames.size(); ++i) {
    const int since = recompute_frames[i] - (i == 0 ? 0 : recompute_frames[i - 1]);
    EXPECT_TRUE(since == 30 || since == 31) << since;
  }
  EXPECT_NEAR(pile.phase, 3 * 0.35f, 1e-6f);
  // The phase wraps at 2 pi.
  pile.phase = 6.2f;
  for (int i = 0; i < 31; ++i) step_pile(pile, rate, kFrame);
  EXPECT_NEAR(pile.phase, 6.2f + 0.35f - 2 * 3.14159265f, 1e-5f);
}

TEST(PileStep, WeatherOffMeltsAFullPileLinearlyInAMinute) {
  Accumulation pile = full_pile(kPileSnow);
  const PileRate off = pile_kind_for(weather(WeatherKind::Off));
  step_pile(pile, off, kFrame);
  ASSERT_TRUE(pile.melting);
  EXPECT_EQ(pile.melt_total, 60.0f);
  float t = 0;
  while (t < 30 - kFrame / 2) {
    step_pile(pile, off, kFrame);
    t += kFrame;
  }
  EXPECT_NEAR(max_height(pile), 14.0f, 0.05f) << "half way, half the height";
  const float empty = seconds_until(pile, off, 40, [](const Accumulation& p) { return !p.melting; });
  EXPECT_NEAR(t + empty, 60.0f, 0.1f);
  EXPECT_EQ(pile.fill, 0.0f);
  EXPECT_EQ(pile.kind, kPileNone);
  EXPECT_EQ(max_height(pile), 0.0f);
}

TEST(PileStep, SwitchingThePileOffMeltsInAMinute) {
  OptionValues o = weather(WeatherKind::Snow);
  o.pile_taskbar = false;
  Accumulation pile = full_pile(kPileSnow);
  pile.fill = 0.4f;
  const float t = seconds_until(pile, pile_kind_for(o), 70, [](const Accumulation& p) { return p.kind == kPileNone; });
  EXPECT_NEAR(t, 60.0f + kFrame, 0.1f);
}

TEST(PileStep, ChangedKindMeltsThenStartsAgainFromNothing) {
  Accumulation pile = full_pile(kPileSnow);
  const PileRate rain = pile_kind_for(weather(WeatherKind::LightRain));
  step_pile(pile, rain, kFrame);
  ASSERT_TRUE(pile.melting);
  EXPECT_EQ(pile.melt_total, 20.0f);
  EXPECT_EQ(pile.kind, kPileSnow) << "still snow while it melts";
  const float t = seconds_until(pile, rain, 25, [](const Accumulation& p) { return !p.melting; });
  EXPECT_NEAR(t, 20.0f, 0.05f);
  EXPECT_EQ(pile.fill, 0.0f);
  step_pile(pile, rain, kFrame);
  EXPECT_EQ(pile.kind, kPileWater);
  EXPECT_NEAR(pile.fill, rain.rate * kFrame, 1e-9f);
}

TEST(PileStep, PileWithoutColumnsIsLeftAlone) {
  Accumulation pile = pile_over(0);
  ASSERT_TRUE(pile.heights.empty());
  step_pile(pile, pile_kind_for(weather(WeatherKind::Snow)), kFrame);
  EXPECT_EQ(pile.fill, 0.0f);
  EXPECT_EQ(pile.kind, kPileNone);
}

TEST(PileClearing, ClearedColumnKeepsAThinLayerThatFades) {
  const float scale = 1.5f;
  Accumulation pile = full_pile(kPileSnow, 1920, scale);
  const float w = 8 * scale;
  accumulation_clear_range(pile, 0, 10 * w);  // columns 0..9
  EXPECT_TRUE(pile.clearing);
  for (std::size_t i = 0; i < pile.heights.size(); ++i) {
    if (i < 10) {
      ASSERT_EQ(pile.cleared[i].flag, 1u);
      ASSERT_LE(pile.heights[i], 2 * scale) << i;
      ASSERT_GT(pile.heights[i], 0.0f) << i;
    } else {
      ASSERT_EQ(pile.cleared[i].flag, 0u);
      ASSERT_EQ(pile.heights[i], 28 * scale);
    }
  }
  const PileRate snow = pile_kind_for(weather(WeatherKind::Snow));
  const float gone = seconds_until(pile, snow, 3, [](const Accumulation& p) { return p.heights[0] == 0; });
  EXPECT_NEAR(gone, 1.5f, 0.02f);
  const float stopped = seconds_until(pile, snow, 3, [](const Accumulation& p) { return !p.clearing; });
  EXPECT_LT(stopped, 0.05f);
  // Cleared columns stay marked until the pile is reset.
  EXPECT_EQ(pile.cleared[0].flag, 1u);
  EXPECT_EQ(pile.heights[0], 0.0f);
}

TEST(PileClearing, RangeTakesColumnCentresHalfOpen) {
  Accumulation pile = full_pile(kPileSnow);
  // Centres at 4, 12, 20...: [4, 20) takes columns 0 and 1.
  accumulation_clear_range(pile, 4, 20);
  EXPECT_EQ(pile.cleared[0].flag, 1u);
  EXPECT_EQ(pile.cleared[1].flag, 1u);
  EXPECT_EQ(pile.cleared[2].flag, 0u);
  const std::uint32_t revision = pile.revision;
  accumulation_clear_range(pile, 4, 20);
  EXPECT_EQ(pile.revision, revision) << "nothing new cleared, nothing recomputed";
  accumulation_clear_range(pile, 30, 30);
  EXPECT_EQ(pile.revision, revision) << "an empty range";
}

TEST(PileClearing, ClearingEveryColumnResetsThePile) {
  Accumulation pile = full_pile(kPileLeaves);
  accumulation_clear_range(pile, -1, 1000);
  EXPECT_EQ(pile.fill, 1.0f);
  accumulation_clear_range(pile, 1000, 5000);
  EXPECT_EQ(pile.fill, 0.0f);
  EXPECT_EQ(pile.kind, kPileNone);
  for (const ClearedColumn& c : pile.cleared) ASSERT_EQ(c.flag, 0u);
  EXPECT_FALSE(pile.clearing);
}

SweepFootprint footprint(float x, float direction, float depth = 28, float width = 61.6f) {
  return {x, direction, depth, width, 0};
}

TEST(PileFootprint, PushesThePileAheadAndLeavesNothingBehind) {
  Accumulation pile = full_pile(kPileSnow);
  accumulation_set_footprint(pile, footprint(960, 1));
  const float cap = 1.25f * 28;
  for (std::size_t i = 0; i < pile.heights.size(); ++i) {
    const float centre = (i + 0.5f) * 8;
    if (centre < 960) {
      ASSERT_EQ(pile.heights[i], 0.0f) << i;
    }
    ASSERT_LE(pile.heights[i], cap);
  }
  // Far ahead the pile is untouched; just ahead the heap rises above it.
  EXPECT_EQ(pile.heights.back(), 28.0f);
  EXPECT_GT(max_height(pile), 28.0f);
  // Walking left mirrors it.
  accumulation_set_footprint(pile, footprint(960, -1));
  EXPECT_EQ(pile.heights.back(), 0.0f);
  EXPECT_EQ(pile.heights.front(), 28.0f);
}

TEST(PileFootprint, SameFootprintChangesNothing) {
  Accumulation pile = full_pile(kPileSnow);
  const std::uint32_t r0 = pile.revision;
  accumulation_set_footprint(pile, SweepFootprint{});
  EXPECT_EQ(pile.revision, r0) << "none equals none";
  SweepFootprint none_elsewhere;
  none_elsewhere.x = 300;
  accumulation_set_footprint(pile, none_elsewhere);
  EXPECT_EQ(pile.revision, r0) << "two nones are equal whatever their fields";
  accumulation_set_footprint(pile, footprint(500, 1));
  EXPECT_EQ(pile.revision, r0 + 1);
  accumulation_set_footprint(pile, footprint(500, 1));
  EXPECT_EQ(pile.revision, r0 + 1);
  accumulation_set_footprint(pile, footprint(501, 1));
  EXPECT_EQ(pile.revision, r0 + 2);
  accumulation_set_footprint(pile, SweepFootprint{});
  EXPECT_EQ(pile.revision, r0 + 3);
}

TEST(PileFootprint, OutlinePointsAroundTheMascot) {
  struct Case {
    const char* what;
    float fill;
    SweepFootprint foot;
    std::size_t points;  // 240 columns
  };
  const Case cases[] = {
      {"no footprint", 1, SweepFootprint{}, 240},
      {"in the middle", 1, footprint(963, 1), 244},
      {"walking left", 1, footprint(963, -1), 244},
      {"on a column centre: the point at distance 0 merges", 1, footprint(964, 1), 243},
      {"empty pile: the heap has no height, four distances collapse to two", 0, footprint(963, 1), 242},
      {"off the left edge, walking in: only points inside count", 1, footprint(-20, 1, 28, 61.6f), 241},
      {"beyond the right edge", 1, footprint(1930, 1), 240},
  };
  for (const Case& c : cases) {
    Accumulation pile = pile_over(1920);
    pile.kind = kPileSnow;
    pile.fill = c.fill;
    pile.footprint = c.foot;
    accumulation_recompute(pile);
    EXPECT_EQ(pile.outline.size(), c.points) << c.what;
    EXPECT_TRUE(std::is_sorted(pile.outline.begin(), pile.outline.end(),
                               [](const PilePoint& a, const PilePoint& b) { return a.x < b.x; }))
        << c.what;
    EXPECT_LE(pile.outline.size(), pile.outline.capacity());
    for (const PilePoint& p : pile.outline) {
      ASSERT_GT(p.x, 0.0f) << c.what;
      ASSERT_LT(p.x, 1920.0f) << c.what;
    }
  }
}

// Scenes with piles, the first one primary.
std::vector<MonitorScene> scenes_with_piles(int n) {
  std::vector<MonitorScene> scenes(n);
  for (int i = 0; i < n; ++i) {
    scenes[i].primary = i == 0;
    scenes[i].pile = full_pile(kPileSnow);
  }
  return scenes;
}

TEST(MascotEvents, ClearRangeActsOnThePrimaryPileOnly) {
  std::vector<MonitorScene> scenes = scenes_with_piles(2);
  apply_mascot_event(scenes, {kMascotClearRange, 1, 0, 80}, 0);
  EXPECT_EQ(scenes[0].pile.cleared[9].flag, 1u);
  EXPECT_EQ(scenes[0].pile.cleared[10].flag, 0u);
  for (const ClearedColumn& c : scenes[1].pile.cleared) ASSERT_EQ(c.flag, 0u);
  // Without a primary scene the event does nothing.
  apply_mascot_event(scenes, {kMascotClearRange, 1, 80, 800}, std::nullopt);
  EXPECT_EQ(scenes[0].pile.cleared[10].flag, 0u);
}

TEST(MascotEvents, LeavingWhileClearingClearsThePrimaryAndMeltsTheOthers) {
  std::vector<MonitorScene> scenes = scenes_with_piles(3);
  scenes[2].pile.fill = 0;
  apply_mascot_event(scenes, {kMascotLeft, 1, 0, 0}, 0);
  EXPECT_EQ(scenes[0].pile.fill, 0.0f) << "every column cleared: reset";
  EXPECT_EQ(scenes[0].pile.kind, kPileNone);
  EXPECT_TRUE(scenes[1].pile.melting);
  EXPECT_EQ(scenes[1].pile.melt_total, 3.0f);
  EXPECT_FALSE(scenes[2].pile.melting) << "an empty pile has nothing to melt";
}

TEST(MascotEvents, OtherEventsDoNothing) {
  const MascotPileEvent events[] = {
      {kMascotNothing, 1, 0, 2000}, {kMascotStarted, 1, 0, 2000}, {kMascotLeft, 0, 0, 2000}, {kMascotLeft, 2, 0, 0},
  };
  for (const MascotPileEvent& e : events) {
    std::vector<MonitorScene> scenes = scenes_with_piles(2);
    const std::uint32_t revision = scenes[0].pile.revision;
    apply_mascot_event(scenes, e, 0);
    EXPECT_EQ(scenes[0].pile.revision, revision) << static_cast<int>(e.kind);
    EXPECT_FALSE(scenes[1].pile.melting);
  }
}

// The mascot walking left to right across a full snow pile: each frame he reports the range between
// his last sweep and his front, and the piles follow.
TEST(MascotEvents, ColumnsHePassesAreClearedAndTheWholeCrossingResetsThePile) {
  std::vector<MonitorScene> scenes = scenes_with_piles(2);
  const PileRate snow = pile_kind_for(weather(WeatherKind::Snow));
  float last = 0;
  float x = -40;
  while (last < 1920) {
    x += 90 * kFrame;
    const float front = std::clamp(x + 30, 0.0f, 1920.0f);
    if (front > last) apply_mascot_event(scenes, {kMascotClearRange, 1, last, front}, 0);
    last = front;
    for (MonitorScene& s : scenes) step_pile(s.pile, snow, kFrame);
    if (last > 1000 && last < 1000 + 90 * kFrame) {
      const Accumulation& p = scenes[0].pile;
      for (std::size_t i = 0; i < p.heights.size(); ++i) {
        const float centre = (i + 0.5f) * 8;
        if (centre < last - 150) {
          ASSERT_EQ(p.heights[i], 0.0f) << "faded behind him " << i;
        } else if (centre >= last) {
          ASSERT_EQ(p.heights[i], 28.0f) << "untouched ahead " << i;
        }
      }
    }
  }
  EXPECT_EQ(scenes[0].pile.kind, kPileSnow);
  EXPECT_LT(scenes[0].pile.fill, 0.001f) << "the last column reset the pile, which starts again from nothing";
  EXPECT_EQ(scenes[0].pile.cleared.back().flag, 0u);
  EXPECT_EQ(scenes[1].pile.fill, 1.0f) << "other monitors keep theirs";
}

}  // namespace
}  // namespace velta
