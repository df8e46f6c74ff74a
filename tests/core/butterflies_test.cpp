#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/canvas/recording_canvas.h"
#include "core/draw/creatures/butterfly_drawing.h"
#include "core/sim/creatures/butterflies.h"
#include "tests/core/smooth_motion.h"

namespace velta {
namespace {

constexpr float kDt = 1.0f / 60;
constexpr float kGround = 1032;

ButterflyScene scene(std::uint8_t density = 7, bool reduced = false, std::uint64_t seed = 42) {
  ButterflyScene s(seed);
  s.set_population(density, reduced);
  s.resize_scene(1920, 1080, kGround, 1);
  return s;
}

WindowRect window(std::uint64_t id, float x, float y, float w = 400, float h = 300) { return {id, x, y, w, h, 0}; }

// A butterfly resting at (x, y) on the perch given, staying a long while.
void rest(Butterfly& b, float x, float y, std::int64_t perch, float window_left = 0) {
  b.perched = true;
  b.has_perch = 1;
  b.perch_surface = perch;
  b.x = x;
  b.y = y;
  b.perch_dx = perch == kGroundPerch ? x : x - window_left;
  b.vx = b.vy = 0;
  b.timer = 100;
}

// A butterfly flying at (x, y) toward a far free point, in no hurry to change its mind.
void cruise(Butterfly& b, float x, float y) {
  b.perched = false;
  b.has_perch = 0;
  b.x = x;
  b.y = y;
  b.target_x = 100;
  b.target_y = 100;
  b.timer = 100;
  b.hover_time = 0;
}

TEST(Butterflies, KindsFollowTheirTableByIdAndSizesByKind) {
  const std::uint8_t kinds[] = {2, 0, 1, 4, 2, 3, 5, 0};
  for (std::uint32_t id = 0; id < 8; ++id) EXPECT_EQ(butterfly_kind(id), kinds[id]) << id;
  EXPECT_TRUE(is_hovering_kind(butterfly_kind(3)));
  EXPECT_TRUE(is_hovering_kind(butterfly_kind(6)));
  const ButterflyScene s = scene(15);
  ASSERT_EQ(s.butterflies.size(), 15u);
  for (const Butterfly& b : s.butterflies) {
    EXPECT_EQ(b.kind, butterfly_kind(b.id));
    EXPECT_EQ(b.facing_right, b.id % 2 == 1);
    EXPECT_EQ(b.vx, b.id % 2 == 1 ? 55 : -55);
    EXPECT_FLOAT_EQ(b.heading, b.id % 2 == 1 ? -0.15f : std::numbers::pi_v<float> + 0.15f);
    if (is_hovering_kind(b.kind)) {
      EXPECT_GE(b.size, 0.92f);
      EXPECT_LT(b.size, 1.18f);
      EXPECT_GE(b.hover_time, 0.2f);
    } else {
      EXPECT_GE(b.size, 0.86f);
      EXPECT_LT(b.size, 1.22f);
      EXPECT_EQ(b.hover_time, 0);
    }
  }
}

TEST(Butterflies, PopulationAndSurfaceAsTheSongbirds) {
  struct Case {
    std::uint8_t density;
    bool reduced;
    std::size_t count;
  };
  for (const Case c : {Case{1, false, 2}, Case{9, false, 9}, Case{99, false, 15}, Case{9, true, 4}, Case{3, true, 2}}) {
    EXPECT_EQ(scene(c.density, c.reduced).butterflies.size(), c.count) << int(c.density) << c.reduced;
  }
  ButterflyScene s = scene(5);
  butterflies_pointer(s, 500, 500, true, kDt);
  ASSERT_FALSE(s.dust.empty());
  s.resize_scene(63, 1080, kGround, 1);
  EXPECT_TRUE(s.butterflies.empty());
  EXPECT_TRUE(s.dust.empty());
  EXPECT_TRUE(s.blossoms.empty());
}

TEST(Butterflies, ClickBlossomsUpToTheCap) {
  for (const auto& [reduced, cap] : {std::pair{false, 6u}, {true, 3u}}) {
    ButterflyScene s = scene(4, reduced);
    std::vector<float> xs;
    for (int i = 0; i < int(cap) + 1; ++i) {
      butterflies_pointer(s, 300 + 100 * float(i), 400, true, kDt);
      xs.push_back(300 + 100 * float(i));
    }
    ASSERT_EQ(s.blossoms.size(), cap) << reduced;
    EXPECT_EQ(s.blossoms.front().x, xs[1]) << "the oldest went";
    EXPECT_EQ(s.blossoms.back().x, xs.back());
    for (const Blossom& b : s.blossoms) {
      EXPECT_LE(b.kind, 3);
      EXPECT_EQ(b.life, 14);
      EXPECT_EQ(b.fall_speed, 22);
    }
  }
  // The blossom stays off the edges and above the ground.
  ButterflyScene s = scene(2);
  butterflies_pointer(s, 1, 5000, true, kDt);
  EXPECT_EQ(s.blossoms[0].x, 24);
  EXPECT_EQ(s.blossoms[0].y, kGround - 4);
  EXPECT_TRUE(s.visit_flag);
}

TEST(Butterflies, AtMostTwoFlyToABlossomAndNoThirdPicksIt) {
  ButterflyScene s = scene(3);
  for (Butterfly& b : s.butterflies) cruise(b, 900, 500);
  butterflies_pointer(s, 1000, 500, true, kDt);
  int sent = 0;
  for (const Butterfly& b : s.butterflies)
    if (std::fabs(b.target_x - 1000) <= 14 && b.timer == 4.2f) ++sent;
  EXPECT_EQ(sent, 2);
  EXPECT_EQ(s.butterflies[2].target_x, 100);
  (void)step_butterflies(s, kDt, {});
  EXPECT_GT(std::fabs(s.butterflies[2].target_x - 1000), 24) << "two are visiting it already";
  EXPECT_EQ(s.butterflies[2].target_x, 100);
  // A lone butterfly near a blossom does come to it, and sips.
  ButterflyScene one = scene(2);
  one.butterflies.resize(1);
  cruise(one.butterflies[0], 1000, 800);
  one.blossoms.push_back({1, kGroundPerch, 1000, kGround - 2, 22, 14, 14, 0, true, 1});
  (void)step_butterflies(one, kDt, {});
  EXPECT_NEAR(one.butterflies[0].target_x, 1000, 12.01f);
  EXPECT_EQ(one.butterflies[0].target_y, kGround - 10);
  one.butterflies[0].x = 1000;
  one.butterflies[0].y = kGround - 10;
  one.butterflies[0].trail_timer = 0;
  one.dust.clear();
  (void)step_butterflies(one, kDt, {});
  EXPECT_GE(one.dust.size(), 1u);
  EXPECT_TRUE(step_butterflies(one, kDt, {}).visit);
}

TEST(Butterflies, BlossomsDriftDownAndSettleOnAWindowOrTheGround) {
  const std::vector<WindowRect> windows = {window(1, 400, 600, 600, 300)};
  for (const auto& [x, rest_y] : {std::pair{700.0f, 598.0f}, {1500.0f, kGround - 2}}) {
    ButterflyScene s = scene(2);
    s.butterflies.clear();
    butterflies_pointer(s, x, 400 + (x > 1000 ? 400.0f : 0.0f), true, kDt);
    for (int i = 0; i < 60 * 12 && !s.blossoms.front().landed; ++i) (void)step_butterflies(s, kDt, windows);
    ASSERT_TRUE(s.blossoms.front().landed) << x;
    EXPECT_EQ(s.blossoms.front().y, rest_y);
  }
  // A blossom on a window falls again when the window goes.
  ButterflyScene s = scene(2);
  s.butterflies.clear();
  (void)step_butterflies(s, kDt, windows);
  s.blossoms.push_back({1, 1, 700, 598, 22, 14, 14, 0, true, 0});
  (void)step_butterflies(s, kDt, windows);
  EXPECT_TRUE(s.blossoms[0].landed);
  (void)step_butterflies(s, kDt, {});
  EXPECT_FALSE(s.blossoms[0].landed);
  EXPECT_GT(s.blossoms[0].y, 598);
  for (int i = 0; i < 60 * 20; ++i) (void)step_butterflies(s, kDt, {});
  EXPECT_TRUE(s.blossoms.empty()) << "gone after 14 s";
}

TEST(Butterflies, AStillPointerDrawsOnlyTheNearFlutteringKindsAfterAWhile) {
  ButterflyScene s = scene(7);
  ASSERT_EQ(s.butterflies.size(), 7u);
  for (Butterfly& b : s.butterflies) cruise(b, 1000, 500);
  s.butterflies[6].x = 1300;  // farther than 195 px
  const auto drawn = [&] {
    return std::count_if(s.butterflies.begin(), s.butterflies.end(),
                         [](const Butterfly& b) { return b.target_x == 960 && b.target_y == 464; });
  };
  int frame = 0;
  for (; frame < 21; ++frame) butterflies_pointer(s, 960, 480, false, kDt);  // 0.333 s still after the first sample
  EXPECT_EQ(drawn(), 0);
  for (; frame < 30; ++frame) butterflies_pointer(s, 960, 480, false, kDt);
  for (const Butterfly& b : s.butterflies) {
    const bool near = std::hypot(b.x - 960, b.y - 480) < 195;
    EXPECT_EQ(b.target_x == 960, near && !is_hovering_kind(b.kind)) << int(b.kind) << " at " << b.x;
  }
  EXPECT_EQ(drawn(), 5) << "the kinds 0..3 among the six near ones";
  // A moving pointer starts the count again.
  butterflies_pointer(s, 1060, 480, false, kDt);
  EXPECT_EQ(s.still_time, 0);
}

TEST(Butterflies, AFastPointerScatters) {
  ButterflyScene s = scene(3);
  rest(s.butterflies[0], 1000, kGround, kGroundPerch);
  cruise(s.butterflies[1], 900, kGround - 20);
  cruise(s.butterflies[2], 1400, 500);
  butterflies_pointer(s, 940, kGround - 10, false, kDt);
  butterflies_pointer(s, 960, kGround - 10, false, kDt);  // 1,200 px/s
  EXPECT_FALSE(s.butterflies[0].perched);
  EXPECT_GT(s.butterflies[0].vx, 0);
  EXPECT_LT(s.butterflies[1].vx, 0);
  EXPECT_LT(s.butterflies[0].vy, -119);
  EXPECT_EQ(s.butterflies[0].target_y, kGround - 140);
  EXPECT_EQ(s.butterflies[2].target_x, 100) << "far away";
  EXPECT_EQ(s.dust.size(), 4u);
  EXPECT_TRUE(s.alarm_flag);
  EXPECT_EQ(s.alarm_cooldown, 0.5f);
}

TEST(Butterflies, TheyRestOnWindowTopsAndLeaveAShakenWindow) {
  ButterflyScene s = scene(15);
  std::vector<WindowRect> windows = {window(1, 200, 300, 1500, 500)};
  for (int i = 0; i < 60 * 40; ++i) (void)step_butterflies(s, kDt, windows);
  const auto resting = [&] {
    return std::count_if(s.butterflies.begin(), s.butterflies.end(),
                         [](const Butterfly& b) { return b.perched && b.perch_surface == 1; });
  };
  ASSERT_GT(resting(), 0);
  for (const Butterfly& b : s.butterflies) {
    if (b.perched && b.perch_surface == 1) {
      EXPECT_EQ(b.y, 300);
    }
  }
  windows[0].x += 30;  // 1,800 px/s
  (void)step_butterflies(s, kDt, windows);
  EXPECT_EQ(resting(), 0);
  EXPECT_TRUE(step_butterflies(s, kDt, windows).alarm);
}

TEST(Butterflies, ReducedModeLeavesNoTrailButSipsClicksAndVisitsStillSparkle) {
  for (const bool reduced : {false, true}) {
    ButterflyScene s = scene(4, reduced);
    for (Butterfly& b : s.butterflies) cruise(b, 600, 500);
    for (int i = 0; i < 60; ++i) (void)step_butterflies(s, kDt, {});
    EXPECT_EQ(s.dust.empty(), reduced) << "the trail";
    s.dust.clear();
    butterflies_pointer(s, 1500, 300, true, kDt);
    EXPECT_EQ(s.dust.size(), reduced ? 2u : 5u) << "the click";
    s.dust.clear();
    s.butterflies[0].x = 1000;
    s.butterflies[0].y = kGround - 60;
    ASSERT_TRUE(butterflies_visit_mascot(s, 1000, kGround).reacted);
    EXPECT_EQ(s.dust.size(), reduced ? 5u : 10u) << "the visit";
  }
}

TEST(Butterflies, TheNearestButterflyVisitsTheMascot) {
  ButterflyScene s = scene(3);
  cruise(s.butterflies[0], 1300, kGround - 30);  // beyond 240 px
  cruise(s.butterflies[1], 1100, kGround - 100);
  cruise(s.butterflies[2], 1050, kGround - 200);  // score 50 + 140 = 190 against 100 + 70 = 170
  const MascotReaction v = butterflies_visit_mascot(s, 1000, kGround);
  ASSERT_TRUE(v.reacted);
  EXPECT_EQ(v.x, 1050);
  EXPECT_EQ(v.y, kGround - 100);
  const Butterfly& b = s.butterflies[1];
  EXPECT_NEAR(b.target_x, 1000, 10);
  EXPECT_EQ(b.target_y, kGround - 54);
  EXPECT_EQ(b.timer, 3.2f);
  EXPECT_EQ(s.butterflies[2].target_x, 100);
  EXPECT_TRUE(s.visit_flag);
  EXPECT_EQ(s.mascot_cooldown, 3.8f);
  EXPECT_FALSE(butterflies_visit_mascot(s, 1000, kGround).reacted);
}

TEST(Butterflies, TargetsLieOnTheSurfaceAndPerchesAreNotCrowded) {
  ButterflyScene s = scene(2);
  const std::vector<WindowRect> windows = {window(1, 200, 300, 60, 200)};
  (void)step_butterflies(s, kDt, windows);
  rest(s.butterflies[0], 230, 300, 1, 200);  // all the room on the narrow window
  int on_window = 0, ground = 0, free = 0;
  for (int i = 0; i < 2000; ++i) {
    const PerchTarget t = butterfly_choose_target(s, &s.butterflies[1]);
    if (t.has_perch && t.perch_surface == 1) {
      ++on_window;
    } else if (t.has_perch) {
      ++ground;
      EXPECT_EQ(t.y, kGround);
    } else {
      ++free;
      EXPECT_GE(t.y, 42);
      EXPECT_LE(t.y, kGround - 44);
    }
    EXPECT_GE(t.x, 28);
    EXPECT_LE(t.x, 1892);
  }
  EXPECT_EQ(on_window, 0) << "the window's top is taken";
  EXPECT_GT(ground, 200);
  EXPECT_GT(free, 1000);
}

TEST(Butterflies, BadStepsOnlyHandOverTheFlagsAndLongRunsStayOnTheSurface) {
  ButterflyScene s = scene(15);
  s.alarm_flag = true;
  for (float dt : {0.0f, -1.0f, NAN}) (void)step_butterflies(s, dt, {});
  EXPECT_FALSE(s.alarm_flag);
  EXPECT_EQ(s.clock, 0);
  const std::vector<WindowRect> windows = {window(1, 200, 300, 800, 400), window(2, 900, 500, 700, 400)};
  for (int i = 0; i < 60 * 60; ++i) {
    if (i % 90 == 0) butterflies_pointer(s, float(200 + i % 1500), 600, true, kDt);
    (void)step_butterflies(s, 0.05f, windows);
  }
  for (const Butterfly& b : s.butterflies) {
    ASSERT_TRUE(std::isfinite(b.x) && std::isfinite(b.y));
    EXPECT_GE(b.x, 14);
    EXPECT_LE(b.x, 1906);
    EXPECT_GE(b.y, 18);
    EXPECT_LE(b.y, kGround);
  }
  EXPECT_LE(s.dust.size(), kMaxDustMotes);
}

TEST(Butterflies, AMothsWingsBreatheOnAfterAnHourAndAfterWeeks) {
  const auto run = [](double start) {
    ButterflyScene s = scene(2);
    s.butterflies.resize(1);
    Butterfly& b = s.butterflies[0];
    b.kind = 4;  // a hovering moth: its resting wings follow the scene clock
    rest(b, 900, kGround, kGroundPerch);
    s.clock = start;
    std::vector<float> open;
    for (int frame = 0; frame < 120; ++frame) {
      (void)step_butterflies(s, kDt, {});
      open.push_back(b.wing_open);
    }
    return open;
  };
  testing::expect_smooth_from_every_start(run, "wings");
}

TEST(Butterflies, ALandedBlossomTurnsWithoutAJump) {
  ButterflyScene s = scene(2);
  s.butterflies.clear();
  butterflies_pointer(s, 900, kGround, true, kDt);  // dropped just above the ground
  for (int i = 0; i < 30; ++i) (void)step_butterflies(s, kDt, {});
  ASSERT_EQ(s.blossoms.size(), 1u);
  ASSERT_TRUE(s.blossoms[0].landed);
  s.dust.clear();
  // The petals turn at a quarter of 2.4 radians a second, their tips some 8 px from the middle: less than
  // 0.1 px a frame.
  const testing::DrawingMotion motion = testing::drawing_motion(
      8 * 60 - 1, [&] { (void)step_butterflies(s, kDt, {}); },  // three turns of the phase
      [&](RecordingCanvas& c) { draw_butterflies(c, s, 1); });
  EXPECT_LE(motion.largest.position, 0.1f);
}

}  // namespace
}  // namespace velta
