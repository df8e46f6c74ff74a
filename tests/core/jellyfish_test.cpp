#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <numbers>
#include <vector>

#include "core/sim/creatures/jellyfish.h"

namespace velta {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDt = 1.0f / 60;

JellyfishScene scene(float width, float height, std::uint8_t density = 7, bool reduced = false,
                     std::uint64_t seed = 42) {
  JellyfishScene s(seed);
  s.set_population(density, reduced);
  s.resize_scene(width, height, 1);
  return s;
}

// A jellyfish at rest at (x, y): no pulse under way, no glow, no dash, its wandering far off.
void place(Jelly& j, float x, float y) {
  j.x = x;
  j.y = y;
  j.vx = j.vy = 0;
  j.glow = 0;
  j.dash = 0;
  j.wander_timer = 100;
}

TEST(Jellyfish, PopulationIsClampedAndHalvedInTheReducedStyle) {
  struct Case {
    std::uint8_t density;
    bool reduced;
    std::size_t jellies;
  };
  for (const Case c : {Case{0, false, 2}, Case{7, false, 7}, Case{20, false, 15}, Case{5, true, 2},
                       Case{6, true, 3}, Case{15, true, 7}, Case{2, true, 2}}) {
    const JellyfishScene s = scene(800, 600, c.density, c.reduced);
    EXPECT_EQ(s.jellies.size(), c.jellies) << int(c.density) << (c.reduced ? " reduced" : "");
    EXPECT_EQ(s.target, c.jellies);
  }
}

TEST(Jellyfish, TheSameDensityAndStyleTwiceSpawnsNothingNew) {
  JellyfishScene s = scene(800, 600, 6);
  const std::uint32_t next = s.next_id;
  const std::uint64_t state = s.rng.state;
  s.set_population(6, false);
  s.resize_scene(800, 600, 1);
  EXPECT_EQ(s.next_id, next);
  EXPECT_EQ(s.rng.state, state);
  // Dropping a jellyfish by hand: set_population with the same values does not bring it back, a resize does.
  s.jellies.pop_back();
  s.set_population(6, false);
  EXPECT_EQ(s.jellies.size(), 5u);
  s.resize_scene(800, 600, 1);
  EXPECT_EQ(s.jellies.size(), 6u);
}

TEST(Jellyfish, ColoursRunThreeThenZeroOneTwoThree) {
  const JellyfishScene s = scene(800, 600, 6);
  std::vector<int> colours;
  for (const Jelly& j : s.jellies) colours.push_back(j.colour);
  EXPECT_EQ(colours, (std::vector<int>{3, 0, 1, 2, 3, 0}));
  EXPECT_EQ(s.jellies[0].id, 0u);
  EXPECT_EQ(s.jellies[5].id, 5u);
}

TEST(Jellyfish, SurfacesBelowSixtyFourPixelsHoldNothing) {
  JellyfishScene s = scene(800, 600);
  emit_jelly_glow(s, 10, 10, 5, 0, 1);
  emit_jelly_bubble(s, 10, 10, 50, 0);
  s.resize_scene(63, 500, 1);
  EXPECT_TRUE(s.jellies.empty());
  EXPECT_TRUE(s.sparks.empty());
  EXPECT_TRUE(s.rings.empty());
  EXPECT_EQ(s.width, 63);
  // A new count does not bring them onto the small surface either.
  s.set_population(9, false);
  EXPECT_TRUE(s.jellies.empty());
  s.resize_scene(64, 64, 1);
  EXPECT_EQ(s.jellies.size(), 9u);
  // Negative and not-a-number sizes are floored at 0.
  s.resize_scene(-5, std::nanf(""), 1);
  EXPECT_EQ(s.width, 0);
  EXPECT_EQ(s.height, 0);
  EXPECT_TRUE(s.jellies.empty());
}

TEST(Jellyfish, ScaleIsClamped) {
  for (const auto& [given, kept] : {std::pair{0.2f, 0.5f}, {2.5f, 2.5f}, {9.0f, 4.0f}, {std::nanf(""), 1.0f}}) {
    JellyfishScene s(1);
    s.resize_scene(500, 500, given);
    EXPECT_EQ(s.scale, kept) << given;
  }
}

TEST(Jellyfish, SpawnDrawsInTheListedOrder) {
  const JellyfishScene s = scene(1000, 700, 2);
  Rng r(42);
  const Jelly& j = s.jellies[0];
  EXPECT_EQ(j.size, 0.76f + 0.56f * rand_f32(r));
  EXPECT_EQ(j.bell_radius, 22 * j.size);
  const float e = std::max(2 * j.bell_radius, 120.0f), c = std::max(2.5f * j.bell_radius, 98.0f);
  EXPECT_EQ(j.x, rand_range(r, e, 1000 - e));
  EXPECT_EQ(j.y, rand_range(r, c, 700 - c));
  EXPECT_EQ(j.heading, 1.1f * rand_f32(r) - 0.55f - kPi / 2);
  EXPECT_EQ(j.target_heading, j.heading);
  EXPECT_EQ(j.pulse_phase, 2 * kPi * rand_f32(r));
  EXPECT_EQ(j.pulse_rate, 2.15f + 0.8f * rand_f32(r));
  EXPECT_EQ(j.glow, 0.05f + 0.2f * rand_f32(r));
  EXPECT_EQ(j.wander_timer, 1.2f + 2.8f * rand_f32(r));
  EXPECT_EQ(j.contraction, 0);
  EXPECT_FLOAT_EQ(std::hypot(j.vx, j.vy), 14);
  // Straight tentacles hanging behind the bell, 8.4 x size between points.
  for (const auto& t : j.tentacles)
    for (std::size_t p = 1; p < t.size(); ++p)
      EXPECT_NEAR(std::hypot(t[p].x - t[p - 1].x, t[p].y - t[p - 1].y), 8.4f * j.size, 1e-3f);
  EXPECT_GT(j.tentacles[0][7].y, j.y);  // upward bell, tentacles below
}

TEST(Jellyfish, ANarrowSurfacePutsEveryoneAtTheCentre) {
  // Twice the smallest bell's margin (2 x 2 x 22 x 0.76 = 66.9) exceeds 64 px; vertically 2.5 bells.
  const JellyfishScene s = scene(64, 800, 10);
  ASSERT_EQ(s.jellies.size(), 10u);
  for (const Jelly& j : s.jellies) EXPECT_EQ(j.x, 32);
  const JellyfishScene flat = scene(900, 80, 10);
  for (const Jelly& j : flat.jellies) EXPECT_EQ(j.y, 40);
}

TEST(Jellyfish, RingAndSparkListsKeepTheirCaps) {
  for (const auto& [reduced, sparks] : {std::pair{false, 64u}, {true, 24u}}) {
    JellyfishScene s = scene(800, 600, 7, reduced);
    for (int i = 0; i < 30; ++i) emit_jelly_bubble(s, float(i), 0, 40, 1);
    ASSERT_EQ(s.rings.size(), 18u);
    EXPECT_EQ(s.rings.front().x, 12);  // the oldest went first
    EXPECT_EQ(s.rings.back().radius, 6);
    EXPECT_EQ(s.rings.back().life, 1);
    emit_jelly_glow(s, 100, 100, 100, 2, 1);
    EXPECT_EQ(s.sparks.size(), sparks);
    // Clicks and startles all along never overflow them.
    for (int f = 0; f < 120; ++f) {
      jellyfish_pointer(s, 400, 300, f % 3 == 0, kDt);
      (void)step_jellyfish(s, kDt, {});
      EXPECT_LE(s.rings.size(), 18u);
      EXPECT_LE(s.sparks.size(), sparks);
    }
  }
}

TEST(Jellyfish, GlowSparksDrawTheirNumbersInOrder) {
  JellyfishScene s = scene(800, 600, 2);
  Rng r = s.rng;
  emit_jelly_glow(s, 200, 100, 1, 3, 0.5f);
  const EffectMote& g = s.sparks.back();
  const float a = 2 * kPi * rand_f32(r);
  const float speed = (12 + 46 * rand_f32(r)) * 0.5f;
  EXPECT_EQ(g.max_life, 1.1f + 1.3f * rand_f32(r));
  EXPECT_EQ(g.life, g.max_life);
  EXPECT_EQ(g.x, 200 + (20 * rand_f32(r) - 10));
  EXPECT_EQ(g.y, 100 + (16 * rand_f32(r) - 8));
  EXPECT_EQ(g.size, 1.5f + 1.8f * rand_f32(r));
  EXPECT_FLOAT_EQ(g.vx, std::cos(a) * speed);
  EXPECT_FLOAT_EQ(g.vy, std::sin(a) * speed - 10);
  EXPECT_EQ(g.colour, 3);
}

TEST(Jellyfish, WrapAngle) {
  for (const auto& [in, out] : {std::pair{0.0f, 0.0f}, {4.0f, 4 - 2 * kPi}, {-4.0f, 2 * kPi - 4},
                                {std::nanf(""), -kPi / 2}, {INFINITY, -kPi / 2}}) {
    EXPECT_NEAR(wrap_jelly_angle(in), out, 1e-5f) << in;
  }
}

TEST(Jellyfish, PulseContractsQuicklyAndReleasesSlowly) {
  JellyfishScene s = scene(1200, 900, 2);
  s.jellies.resize(1);
  Jelly& j = s.jellies[0];
  place(j, 600, 450);
  j.heading = j.target_heading = -kPi / 2;
  j.pulse_rate = 2 * kPi;  // one pulse a second
  j.pulse_phase = 0;
  std::vector<float> shape;
  float lowest = j.y;
  for (int f = 0; f < 60; ++f) {
    (void)step_jellyfish(s, kDt, {});
    shape.push_back(j.contraction);
    lowest = std::min(lowest, j.y);
  }
  // The contraction peaks at 0.28 of the turn and falls to 0 by its end.
  const auto peak = std::max_element(shape.begin(), shape.end()) - shape.begin();
  EXPECT_NEAR(double(peak), 16, 1);
  EXPECT_GT(shape[16], 0.99f);
  EXPECT_LT(shape[58], 0.01f);
  EXPECT_LT(lowest, 450 - 5);  // the pulse pushed it up
}

TEST(Jellyfish, ANewPulseLightsItAndTheEndOfTheContractionShedsASpark) {
  JellyfishScene s = scene(1200, 900, 2);
  s.jellies.resize(1);
  Jelly& j = s.jellies[0];
  place(j, 600, 450);
  j.pulse_rate = 2 * kPi;
  j.pulse_phase = 2 * kPi * 0.99f;
  (void)step_jellyfish(s, kDt, {});
  EXPECT_NEAR(j.glow, 0.24f - 0.58f * kDt, 1e-5f);
  std::size_t sparks = 0;
  for (int f = 0; f < 20; ++f) {
    (void)step_jellyfish(s, kDt, {});
    sparks = std::max(sparks, s.sparks.size());
  }
  EXPECT_EQ(sparks, 1u);
}

TEST(Jellyfish, BoundsKeepThemInsideAndEdgesTurnThemBack) {
  JellyfishScene s = scene(1000, 700, 15, false, 5);
  for (int f = 0; f < 60 * 60; ++f) (void)step_jellyfish(s, kDt, {});
  for (const Jelly& j : s.jellies) {
    EXPECT_GE(j.x, 42);
    EXPECT_LE(j.x, 1000 - 42);
    EXPECT_GE(j.y, 48);
    EXPECT_LE(j.y, 700 - 56);
  }
  // Near the top the target points down, near the left edge to the right.
  JellyfishScene t = scene(1000, 700, 2);
  place(t.jellies[0], 500, 60);
  place(t.jellies[1], 60, 350);
  (void)step_jellyfish(t, kDt, {});
  EXPECT_GT(t.jellies[0].target_heading, 0.3f);
  EXPECT_LT(t.jellies[0].target_heading, kPi - 0.3f);
  EXPECT_GE(t.jellies[1].target_heading, -0.9f);
  EXPECT_LE(t.jellies[1].target_heading, 0.45f);
}

TEST(Jellyfish, WindowsPushThemAway) {
  JellyfishScene s = scene(1200, 900, 2);
  s.jellies.resize(1);
  place(s.jellies[0], 600, 450);
  const std::vector<WindowRect> windows = {{1, 500, 460, 200, 100}};  // its centre below the jellyfish
  (void)step_jellyfish(s, kDt, windows);
  EXPECT_NEAR(s.jellies[0].target_heading, -kPi / 2, 1e-5f);
  EXPECT_LT(s.jellies[0].vy, 0);
}

TEST(Jellyfish, AStepThatCannotRunStillTakesTheFlags) {
  for (const auto& [dt, w] : {std::pair{0.0f, 800.0f}, {std::nanf(""), 800.0f}, {kDt, 31.0f}}) {
    JellyfishScene s = scene(w, 600);
    s.pulse_flag = s.touch_flag = true;
    const JellySounds heard = step_jellyfish(s, dt, {});
    EXPECT_TRUE(heard.pulse);
    EXPECT_TRUE(heard.touch);
    EXPECT_FALSE(s.pulse_flag);
    EXPECT_EQ(s.clock, 0);
    EXPECT_EQ(s.sound_cooldown, 0);  // step 8 was skipped too
  }
  JellyfishScene s = scene(800, 600);
  s.touch_flag = true;
  (void)step_jellyfish(s, kDt, {});
  EXPECT_EQ(s.sound_cooldown, 0.35f);
}

TEST(Jellyfish, AClickMakesTheNearOnesFleeGlowing) {
  JellyfishScene s = scene(1600, 900, 3);
  place(s.jellies[0], 800, 450);  // under the pointer
  place(s.jellies[1], 900, 450);  // 100 px away
  place(s.jellies[2], 1300, 450);  // out of reach
  jellyfish_pointer(s, 810, 450, true, kDt);
  const Jelly& a = s.jellies[0];
  const Jelly& b = s.jellies[1];
  EXPECT_NEAR(a.glow, 0.65f + 0.35f * (1 - 10.0f / 210), 1e-5f);
  EXPECT_NEAR(b.glow, 0.65f + 0.35f * (1 - 90.0f / 210), 1e-5f);
  EXPECT_EQ(s.jellies[2].glow, 0);
  EXPECT_NEAR(a.dash, 48 * (1 - 10.0f / 210 + 0.35f), 1e-4f);
  EXPECT_EQ(a.pulse_phase, 0.08f);
  EXPECT_NEAR(a.target_heading, kPi, 1e-5f);  // away from the pointer
  EXPECT_NEAR(b.target_heading, 0, 1e-5f);
  EXPECT_EQ(s.jellies[2].dash, 0);
  // A ring of the nearest one's colour at the pointer; 5 sparks there and 3 at each one reached.
  ASSERT_EQ(s.rings.size(), 1u);
  EXPECT_EQ(s.rings[0].colour, a.colour);
  EXPECT_EQ(s.rings[0].max_radius, 92);
  EXPECT_EQ(s.sparks.size(), 5u + 3u + 3u);
  EXPECT_TRUE(s.pulse_flag);
  EXPECT_TRUE(s.touch_flag);
}

TEST(Jellyfish, AClickFarFromEveryoneOnlyPulses) {
  JellyfishScene s = scene(1600, 900, 2);
  place(s.jellies[0], 100, 100);
  place(s.jellies[1], 200, 100);
  jellyfish_pointer(s, 5000, 800, true, kDt);  // clamped to the right edge
  EXPECT_TRUE(s.pulse_flag);
  EXPECT_FALSE(s.touch_flag);
  ASSERT_EQ(s.rings.size(), 1u);
  EXPECT_EQ(s.rings[0].x, 1600);
  EXPECT_EQ(s.rings[0].colour, s.jellies[1].colour);  // the nearer one
  // No jellyfish at all: colour 0.
  JellyfishScene empty = scene(1600, 900, 2);
  empty.jellies.clear();
  jellyfish_pointer(empty, 50, 50, true, kDt);
  EXPECT_EQ(empty.rings[0].colour, 0);
}

TEST(Jellyfish, PointerSpeedStartlesBrightensOrLeavesThem) {
  struct Case {
    float move;  // px in a step of 1/16 s
    bool startled;
    float glow;  // afterwards, from 0.1
  };
  // 620 px/s is 38.75 px in 1/16 s, 140 px/s is 8.75 px.
  for (const Case c : {Case{50, true, 1}, Case{38.75f, false, 0.18f}, Case{20, false, 0.18f},
                       Case{8.75f, false, 0.1f}, Case{2, false, 0.1f}}) {
    JellyfishScene s = scene(1600, 900, 2);
    place(s.jellies[0], 800, 450);
    place(s.jellies[1], 1400, 450);
    s.jellies[0].glow = 0.1f;
    jellyfish_pointer(s, 760, 420, false, 0.0625);
    jellyfish_pointer(s, 760 + c.move, 420, false, 0.0625);
    EXPECT_FLOAT_EQ(s.jellies[0].glow, c.glow) << c.move;
    EXPECT_EQ(s.touch_flag, c.startled) << c.move;
    EXPECT_EQ(s.jellies[0].dash > 0, c.startled) << c.move;
    EXPECT_EQ(s.sparks.size(), c.startled ? 3u : 0u) << c.move;
    EXPECT_EQ(s.jellies[1].glow, 0) << c.move;  // too far
  }
}

TEST(Jellyfish, BrighteningCapsAtThreeQuartersAndNeverDims) {
  JellyfishScene s = scene(1600, 900, 2);
  place(s.jellies[0], 800, 450);
  jellyfish_pointer(s, 780, 450, false, kDt);
  for (int f = 0; f < 20; ++f) jellyfish_pointer(s, 780 + 4 * float(f % 2), 450, false, kDt);  // 240 px/s
  EXPECT_FLOAT_EQ(s.jellies[0].glow, 0.75f);
  s.jellies[0].glow = 0.9f;
  jellyfish_pointer(s, 784, 450, false, kDt);
  EXPECT_EQ(s.jellies[0].glow, 0.9f);
}

TEST(Jellyfish, AStartleSoundsOnlyAfterItsCooldown) {
  JellyfishScene s = scene(1600, 900, 2);
  place(s.jellies[0], 800, 450);
  jellyfish_pointer(s, 700, 450, false, kDt);
  jellyfish_pointer(s, 760, 450, false, kDt);
  EXPECT_TRUE(s.touch_flag);
  EXPECT_EQ(s.sound_cooldown, 0.65f);
  (void)step_jellyfish(s, kDt, {});
  s.jellies[0].glow = 0;
  jellyfish_pointer(s, 700, 450, false, kDt);
  EXPECT_FALSE(s.touch_flag);
  EXPECT_EQ(s.jellies[0].glow, 1);  // startled all the same, silently
}

TEST(Jellyfish, PointerSampleNeedsAUsableStep) {
  JellyfishScene s = scene(1600, 900, 2);
  jellyfish_pointer(s, 100, 100, false, 0.0001);
  EXPECT_EQ(s.pointer_seen, 0u);
  jellyfish_pointer(s, 100, 100, false, std::nan(""));
  EXPECT_EQ(s.pointer_seen, 0u);
  jellyfish_pointer(s, 120, 100, false, kDt);
  EXPECT_EQ(s.pointer_seen, 1u);
  EXPECT_EQ(s.pointer_x, 120);
}

TEST(Jellyfish, MascotTouchesTheBestPlacedOneAboveTheTaskbar) {
  JellyfishScene s = scene(1920, 1080, 4);
  const float T = 1032;
  place(s.jellies[0], 900, T - 100);  // counts: score 60 + 50
  place(s.jellies[1], 960, T - 150);  // better: 0 + 75
  place(s.jellies[2], 960, T - 211);  // too high
  place(s.jellies[3], 960 + 186, T - 10);  // too far aside
  const MascotReaction touch = jellyfish_mascot_touch(s, 960, T, false);
  ASSERT_TRUE(touch.reacted);
  // Both that improved the best were touched; the sparkles go between him and the last.
  EXPECT_EQ(s.jellies[0].glow, 1);
  EXPECT_EQ(s.jellies[1].glow, 1);
  EXPECT_EQ(s.jellies[2].glow, 0);
  EXPECT_EQ(s.jellies[3].glow, 0);
  EXPECT_EQ(s.jellies[1].pulse_phase, 0.1f);
  EXPECT_EQ(s.jellies[1].dash, 42);
  EXPECT_EQ(touch.x, 960);
  EXPECT_EQ(touch.y, std::min(T - 38, (T - 150 + T) / 2));
  ASSERT_EQ(s.rings.size(), 1u);
  EXPECT_EQ(s.rings[0].x, 960);
  EXPECT_EQ(s.rings[0].max_radius, 78);
  EXPECT_EQ(s.sparks.size(), 4u);
  EXPECT_EQ(s.mascot_cooldown, 3.8f);
  EXPECT_TRUE(s.touch_flag);
  EXPECT_FALSE(jellyfish_mascot_touch(s, 960, T, false).reacted);  // the cooldown

  // While he performs: six sparks and a shorter wait. Dash is capped at 75.
  JellyfishScene p = scene(1920, 1080, 2);
  place(p.jellies[0], 960, T - 50);
  p.jellies[0].dash = 70;
  place(p.jellies[1], 100, 100);
  ASSERT_TRUE(jellyfish_mascot_touch(p, 960, T, true).reacted);
  EXPECT_EQ(p.sparks.size(), 6u);
  EXPECT_EQ(p.mascot_cooldown, 2.8f);
  EXPECT_EQ(p.jellies[0].dash, 75);
  // Not a place, or nobody near: nothing.
  EXPECT_FALSE(jellyfish_mascot_touch(p, std::nanf(""), T, false).reacted);
}

TEST(Jellyfish, SeededMinuteIsReproducibleAndTentaclesKeepTheirLength) {
  JellyfishScene a = scene(1600, 900, 12, false, 9);
  JellyfishScene b = scene(1600, 900, 12, false, 9);
  const std::vector<WindowRect> windows = {{1, 300, 200, 600, 400}};
  for (int f = 0; f < 3600; ++f) {
    if (f % 400 == 0) {
      jellyfish_pointer(a, 800, 450, true, kDt);
      jellyfish_pointer(b, 800, 450, true, kDt);
    }
    (void)step_jellyfish(a, kDt, windows);
    (void)step_jellyfish(b, kDt, windows);
  }
  for (std::size_t i = 0; i < a.jellies.size(); ++i) {
    EXPECT_EQ(a.jellies[i].x, b.jellies[i].x);
    EXPECT_EQ(a.jellies[i].heading, b.jellies[i].heading);
    const Jelly& j = a.jellies[i];
    for (const auto& t : j.tentacles)
      for (std::size_t p = 1; p < t.size(); ++p)
        EXPECT_NEAR(std::hypot(t[p].x - t[p - 1].x, t[p].y - t[p - 1].y), 8.4f * j.size, 1e-2f);
    EXPECT_GE(j.pulse_phase, 0);
    EXPECT_LT(j.pulse_phase, 2 * kPi);
    EXPECT_GE(j.glow, 0);
    EXPECT_LE(j.glow, 1);
  }
  EXPECT_EQ(a.rng.state, b.rng.state);
#ifndef _WIN32
  // The exact course of the first jellyfish (glibc's sin, exp and pow).
  EXPECT_FLOAT_EQ(a.jellies[0].x, 57.7205505f);
  EXPECT_FLOAT_EQ(a.jellies[0].y, 495.282104f);
  EXPECT_FLOAT_EQ(a.jellies[0].heading, -0.34625864f);
#endif
}

// Turned down at the top they keep wandering down until the bottom turns them up: over five minutes
// every band of the screen is swum, down to the taskbar where the mascot meets them.
TEST(Jellyfish, TheyRoamTheWholeHeight) {
  JellyfishScene s = scene(1920, 1080, 12, false, 3);
  std::array<int, 5> bands{};
  for (int f = 0; f < 60 * 300; ++f) {
    (void)step_jellyfish(s, kDt, {});
    if (f >= 60 * 60 && f % 30 == 0)
      for (const Jelly& j : s.jellies) ++bands[std::min<std::size_t>(4, std::size_t(j.y / 216))];
  }
  const int total = bands[0] + bands[1] + bands[2] + bands[3] + bands[4];
  for (std::size_t b = 0; b < bands.size(); ++b) EXPECT_GT(bands[b], total / 20) << "band " << b;
}

TEST(Jellyfish, SwayAndTentaclesKeepMovingAfterDaysOfRunning) {
  JellyfishScene s = scene(800, 600, 2);
  s.clock = 10.0 * 24 * 3600;
  const float tip = s.jellies[0].tentacles[0][7].x;
  for (int f = 0; f < 30; ++f) (void)step_jellyfish(s, kDt, {});
  EXPECT_NE(s.jellies[0].tentacles[0][7].x, tip);
  EXPECT_GT(s.clock, 10.0 * 24 * 3600 + 0.49);
}

}  // namespace
}  // namespace velta
