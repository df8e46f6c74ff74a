// The neon fish school: its population, spawning and surfaces, the flocking forces one at a time
// (pellets, the lure, windows, edges), the pointer, the mascot, the effects and their caps, seeded.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/sim/creatures/fish_school.h"
#include "tests/core/smooth_motion.h"

namespace velta {
namespace {

constexpr float kDt = 1.0f / 60;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A school at scale 1 on a 1600 x 900 monitor with its taskbar top at 852.
FishSchool school(std::uint8_t density = 7, bool economy = false, std::uint64_t seed = 42) {
  FishSchool f(seed);
  f.set_population(density, economy);
  f.resize_scene(1600, 900, 852, 1);
  return f;
}

float speed(const NeonFish& n) { return std::hypot(n.vx, n.vy); }

// One fish alone, far from the edges, swimming right at its base speed.
FishSchool lone_fish(float x, float y) {
  FishSchool f = school(2);
  f.fish.resize(1);
  NeonFish& n = f.fish[0];
  n.x = x;
  n.y = y;
  n.base_speed = 100;
  n.vx = 100;
  n.vy = 0;
  n.heading = 0;
  n.glow = 0.25f;
  f.glint_cooldown = 100;  // no random glint
  return f;
}

TEST(FishSchool, PopulationFollowsTheDensityAndTheEconomyStyle) {
  struct Case {
    std::uint8_t density;
    bool economy;
    std::size_t fish;
  };
  for (const Case c : {Case{15, false, 36}, {15, true, 15}, {2, false, 6}, {2, true, 4}, {7, false, 21}, {7, true, 10},
                       {0, false, 6}, {200, false, 36}, {12, true, 15}}) {
    FishSchool f = school(c.density, c.economy);
    EXPECT_EQ(f.fish.size(), c.fish) << int(c.density) << c.economy;
  }
  // Fewer: the last ones go, the first keep where they are.
  FishSchool f = school(10);
  const float x = f.fish[0].x;
  f.set_population(3, false);
  ASSERT_EQ(f.fish.size(), 9u);
  EXPECT_EQ(f.fish[0].x, x);
  EXPECT_EQ(f.fish.back().id, 9u);
}

TEST(FishSchool, FishSpawnInTheirLayersColoursAndRanges) {
  const FishSchool f = school(15);
  for (std::size_t i = 0; i < f.fish.size(); ++i) {
    const NeonFish& n = f.fish[i];
    EXPECT_EQ(n.id, i + 1);
    EXPECT_EQ(n.layer, i % 3);
    EXPECT_EQ(n.colour, i % 5);
    EXPECT_EQ(n.glow, i % 4 == 3 ? 0.8f : 0.25f);
    EXPECT_GE(n.size, 0.86f);
    EXPECT_LT(n.size, 1.18f);
    EXPECT_GE(n.base_speed, 82);
    EXPECT_LT(n.base_speed, 118);
    EXPECT_NEAR(speed(n), n.base_speed, 1e-3f);
    EXPECT_GE(n.x, 24);
    EXPECT_LE(n.x, 1600 - 24);
    EXPECT_GE(n.y, 32);
    EXPECT_LE(n.y, 852 - 26);
  }
  // The same seed gives the same school; another seed another one.
  EXPECT_EQ(school(15).fish[7].x, f.fish[7].x);
  EXPECT_NE(school(15, false, 43).fish[7].x, f.fish[7].x);
}

TEST(FishSchool, SmallOrBrokenSurfacesGetNoFishAndNoStep) {
  FishSchool f(1);
  f.set_population(7, false);
  EXPECT_TRUE(f.fish.empty()) << "no surface yet";
  f.resize_scene(800, 31, 20, 1);
  EXPECT_TRUE(f.fish.empty());
  (void)step_fish_school(f, kDt, {});
  EXPECT_EQ(f.clock, 0);
  f.resize_scene(kNaN, 600, 560, 1);
  f.resize_scene(800, std::numeric_limits<float>::infinity(), 560, 1);
  EXPECT_TRUE(f.fish.empty());
  EXPECT_EQ(f.width, 0);
  fish_pointer(f, 100, 100, true, kDt);
  EXPECT_TRUE(f.pellets.empty()) << "no pellets without water";

  // A usable surface: the ground is the taskbar top only when it lies inside and above 40 px.
  struct Case {
    float taskbar_top;
    float ground;
  };
  for (const Case c : {Case{560, 560}, {600, 600}, {640, 600}, {40, 600}, {41, 41}, {kNaN, 600}, {0, 600}}) {
    f.resize_scene(800, 600, c.taskbar_top, 1);
    EXPECT_EQ(f.ground, c.ground) << c.taskbar_top;
  }
  f.resize_scene(800, 600, 560, kNaN);
  EXPECT_EQ(f.scale, 1);
  f.resize_scene(800, 600, 560, 9);
  EXPECT_EQ(f.scale, 3);
  f.resize_scene(800, 600, 560, 0.1f);
  EXPECT_EQ(f.scale, 0.4f);
  EXPECT_EQ(f.fish.size(), 21u);
}

TEST(FishSchool, AResizeKeepsTheFishInsideTheNewWater) {
  FishSchool f = school(15);
  f.resize_scene(400, 300, 260, 1);
  ASSERT_EQ(f.fish.size(), 36u);
  for (const NeonFish& n : f.fish) {
    EXPECT_GE(n.x, 20);
    EXPECT_LE(n.x, 380);
    EXPECT_GE(n.y, 28);
    EXPECT_LE(n.y, 242);
  }
}

TEST(FishSchool, ANonPositiveOrBrokenStepChangesNothing) {
  for (const float dt : {0.0f, -0.1f, kNaN, std::numeric_limits<float>::infinity()}) {
    FishSchool f = school();
    const float x = f.fish[0].x;
    (void)step_fish_school(f, dt, {});
    EXPECT_EQ(f.clock, 0) << dt;
    EXPECT_EQ(f.fish[0].x, x) << dt;
  }
}

TEST(FishSchool, FishNeverLeaveTheWater) {
  // A small pond, the pointer sweeping and clicking, a window moving through.
  FishSchool f(7);
  f.set_population(15, false);
  f.resize_scene(500, 400, 360, 1.5f);
  float px = 250, py = 200;
  for (int i = 0; i < 3000; ++i) {
    px = 250 + 240 * std::cos(0.07f * float(i));
    py = 200 + 190 * std::sin(0.11f * float(i));
    fish_pointer(f, px, py, i % 50 == 0, kDt);
    const WindowRect window{3, float(i % 400) - 100, 120, 160, 100, 0};
    (void)step_fish_school(f, kDt, {&window, 1});
    if (i % 200 == 0) (void)fish_mascot_call(f, 250, 360, true);
    for (const NeonFish& n : f.fish) {
      ASSERT_GE(n.x, 12) << i;
      ASSERT_LE(n.x, 500 - 12) << i;
      ASSERT_GE(n.y, 18) << i;
      ASSERT_LE(n.y, 360 - 14 * 1.5f) << i;
      ASSERT_TRUE(std::isfinite(n.vx) && std::isfinite(n.vy)) << i;
      ASSERT_GE(n.glow, 0.18f);
      ASSERT_LE(n.glow, 1);
    }
    ASSERT_LE(f.pellets.size(), 6u);
    ASSERT_LE(f.rings.size(), 14u);
    ASSERT_LE(f.bubbles.size(), 28u);
    ASSERT_LE(f.sparkles.size(), 42u);
  }
  EXPECT_GT(f.sparkles.size() + f.rings.size() + f.bubbles.size(), 0u);
}

TEST(FishSchool, SpeedsStayWithinTheirRange) {
  FishSchool f = school(15);
  for (int i = 0; i < 600; ++i) {
    (void)step_fish_school(f, kDt, {});
    for (const NeonFish& n : f.fish) {
      ASSERT_GE(speed(n), 0.58f * n.base_speed - 0.01f) << i;
      ASSERT_LE(speed(n), n.base_speed * (1.35f + 0.9f * (n.excitement + 1.4f * kDt)) + 0.01f) << i;
    }
  }
}

TEST(FishSchool, AClickDropsAPelletWithARingAndBubblesAndExcitesTheFishNearIt) {
  FishSchool f = school();
  f.fish[0].x = 600;
  f.fish[0].y = 400;
  f.fish[0].glow = 0.25f;
  f.fish[1].x = 900;
  f.fish[1].y = 400;
  f.fish[1].glow = 0.25f;
  fish_pointer(f, 700, 400, true, kDt);
  ASSERT_EQ(f.pellets.size(), 1u);
  const GlowPellet& p = f.pellets[0];
  EXPECT_EQ(p.x, 700);
  EXPECT_EQ(p.y, 400);
  EXPECT_EQ(p.vy, -4);
  EXPECT_EQ(p.radius, 6);
  EXPECT_GE(p.life, 5.5f);
  EXPECT_LT(p.life, 8.5f);
  EXPECT_EQ(p.life, p.max_life);
  ASSERT_EQ(f.rings.size(), 1u);
  EXPECT_EQ(f.rings[0].max_radius, 46);
  EXPECT_EQ(f.rings[0].colour, p.colour);
  EXPECT_EQ(f.bubbles.size(), 3u);
  EXPECT_EQ(f.fish[0].glow, 1);
  EXPECT_EQ(f.fish[0].excitement, 0.55f);
  EXPECT_EQ(f.fish[1].glow, 0.25f) << "200 px away";
  EXPECT_TRUE(f.feed_sound);
  EXPECT_EQ(f.feed_cooldown, 0.5f);

  // The sound is handed to the step once; a second click within the wait raises none.
  EXPECT_TRUE(step_fish_school(f, kDt, {}).feed);
  fish_pointer(f, 700, 400, true, kDt);
  EXPECT_FALSE(step_fish_school(f, kDt, {}).feed);

  // A click at the edge or below the water drops the pellet just inside.
  fish_pointer(f, -50, 2000, true, kDt);
  EXPECT_EQ(f.pellets.back().x, 24);
  EXPECT_EQ(f.pellets.back().y, 852 - 20);
}

TEST(FishSchool, ASeventhPelletReplacesTheOldestAndAnUneatenOneFades) {
  for (const auto& [economy, cap] : {std::pair{false, 6u}, {true, 3u}}) {
    FishSchool f = school(7, economy);
    f.fish.clear();  // nobody eats
    for (int i = 0; i < 7; ++i) fish_pointer(f, 100 + 100 * float(i), 300, true, 0);
    ASSERT_EQ(f.pellets.size(), cap);
    EXPECT_EQ(f.pellets.front().x, 100 + 100 * float(7 - cap));
    EXPECT_EQ(f.pellets.back().x, 700);
    EXPECT_EQ(f.rings.size(), economy ? 6u : 7u);
    EXPECT_EQ(f.bubbles.size(), economy ? 10u : 21u);
  }
  FishSchool f = school();
  f.fish.clear();
  fish_pointer(f, 500, 500, true, 0);
  const float life = f.pellets[0].max_life;
  int frames = 0;
  while (!f.pellets.empty() && frames < 1000) {
    (void)step_fish_school(f, kDt, {});
    ++frames;
  }
  EXPECT_NEAR(float(frames) * kDt, life, 2 * kDt);
  EXPECT_GE(life, 5.5f);
  EXPECT_LT(life, 8.5f);
}

TEST(FishSchool, PelletsDriftUpButStayInTheWater) {
  FishSchool f = school();
  f.fish.clear();
  fish_pointer(f, 500, 500, true, 0);
  fish_pointer(f, 600, 30, true, 0);
  for (int i = 0; i < 240; ++i) (void)step_fish_school(f, kDt, {});
  EXPECT_LT(f.pellets[0].y, 490) << "4 px/s up, bobbing by less than 4 px";
  EXPECT_GE(f.pellets[1].y, 24);
}

TEST(FishSchool, AFishEatsTheNearestPelletOnePerFrame) {
  FishSchool f = lone_fish(500, 400);
  f.fish.push_back(f.fish[0]);
  f.fish[1].x = 900;
  f.fish[1].id = 2;
  fish_pointer(f, 505, 400, true, 0);
  fish_pointer(f, 905, 400, true, 0);
  f.rings.clear();
  f.feed_sound = false;
  f.feed_cooldown = 0;
  f.fish[0].glow = f.fish[1].glow = 0.25f;
  const std::uint8_t colour = f.pellets[0].colour;
  const FishSounds heard = step_fish_school(f, kDt, {});
  ASSERT_EQ(f.pellets.size(), 1u) << "one pellet a frame";
  EXPECT_EQ(f.pellets[0].x, 905);
  EXPECT_EQ(f.fish[0].glow, 1);
  ASSERT_EQ(f.rings.size(), 1u);
  EXPECT_EQ(f.rings[0].max_radius, 44);
  EXPECT_EQ(f.rings[0].colour, colour);
  EXPECT_TRUE(heard.feed);
  EXPECT_EQ(f.feed_cooldown, 0.45f);
  // The other fish eats the second pellet in the next frame, within the sound's wait.
  EXPECT_FALSE(step_fish_school(f, kDt, {}).feed);
  EXPECT_TRUE(f.pellets.empty());
}

TEST(FishSchool, APelletWithinReachDrawsTheFish) {
  // The pellet straight below the fish: it turns down toward it.
  FishSchool near = lone_fish(500, 300);
  fish_pointer(near, 500, 500, true, 0);
  FishSchool far = lone_fish(500, 300);
  (void)step_fish_school(near, kDt, {});
  (void)step_fish_school(far, kDt, {});
  EXPECT_GT(near.fish[0].vy, far.fish[0].vy + 2);
}

TEST(FishSchool, AFastSweepSendsTheNearFishOffAndStartlesOncePerWait) {
  FishSchool f = school();
  for (NeonFish& n : f.fish) {
    n.x = 1400;
    n.y = 700;
  }
  f.fish[0].x = 700;
  f.fish[0].y = 400;
  f.fish[1].x = 600;
  f.fish[1].y = 420;
  fish_pointer(f, 300, 400, false, kDt);
  fish_pointer(f, 650, 400, false, kDt);  // 21,000 px/s
  for (const int i : {0, 1}) {
    const NeonFish& n = f.fish[std::size_t(i)];
    EXPECT_NEAR(speed(n), 2.15f * n.base_speed, 1e-3f) << i;
    EXPECT_EQ(n.excitement, 1.8f);
    EXPECT_EQ(n.glow, 1);
  }
  EXPECT_GT(f.fish[0].vx, 0) << "away from the pointer";
  EXPECT_LT(f.fish[1].vx, 0);
  EXPECT_EQ(f.fish[2].excitement, 0) << "out of reach";
  ASSERT_EQ(f.rings.size(), 1u);
  EXPECT_EQ(f.rings[0].x, 650);
  EXPECT_EQ(f.rings[0].max_radius, 52);
  EXPECT_EQ(f.rings[0].colour, f.fish[1].colour) << "the last one that fled";
  EXPECT_EQ(f.bubbles.size(), 2u);
  EXPECT_TRUE(step_fish_school(f, kDt, {}).startle);

  // Sweeping back and forth: one startle sound per 0.7 s.
  int sounds = 0;
  for (int i = 0; i < 100; ++i) {  // 1.67 s
    for (NeonFish& n : f.fish) n.x = 650;
    fish_pointer(f, i % 2 ? 600 : 700, 400, false, kDt);
    sounds += step_fish_school(f, kDt, {}).startle ? 1 : 0;
  }
  EXPECT_EQ(sounds, 2);
}

TEST(FishSchool, ASlowPointerLuresTheSchoolForAMoment) {
  FishSchool f = lone_fish(500, 400);
  FishSchool plain = lone_fish(500, 400);
  fish_pointer(f, 500, 500, false, kDt);
  fish_pointer(f, 500, 501, false, kDt);  // 60 px/s
  EXPECT_EQ(f.lure_on, 1u);
  EXPECT_EQ(f.lure_timer, 0.35f);
  (void)step_fish_school(f, kDt, {});
  (void)step_fish_school(plain, kDt, {});
  EXPECT_NEAR(f.fish[0].vy - plain.fish[0].vy, 145 * kDt, 0.05f);
  for (int i = 0; i < 20; ++i) (void)step_fish_school(f, kDt, {});
  EXPECT_EQ(f.lure_on, 0u) << "after 0.35 s";
  // Too close or too far: no pull.
  FishSchool close = lone_fish(500, 400), control = lone_fish(500, 400);
  fish_pointer(close, 500, 410, false, kDt);
  (void)step_fish_school(close, kDt, {});
  (void)step_fish_school(control, kDt, {});
  EXPECT_EQ(close.fish[0].vy, control.fish[0].vy);
}

TEST(FishSchool, WindowsPushFishOutThroughTheirNearestEdgeAndAFastOneHarder) {
  // A window 300 x 200 at (600, 300); the fish just inside each grown edge.
  struct Case {
    float x;
    float y;
    float dvx;  // the push at scale 1, per second
    float dvy;
  };
  const float left = 600 - 16, right = 900 + 16, top = 300 - 16, bottom = 500 + 16;
  for (const bool fast : {false, true}) {
    const float F = fast ? 520 : 290;
    for (const Case c : {Case{left + 5, 400, -F, 0}, {right - 5, 400, F, 0}, {750, top + 5, 0, -F},
                         {750, bottom - 5, 0, F}, {left + 10, top + 10.3f, -F, 0}, {left + 10.6f, top + 10, 0, -F}}) {
      FishSchool f = lone_fish(c.x, c.y), plain = lone_fish(c.x, c.y);
      WindowRect window{9, 600, 300, 300, 200, 0};
      if (fast) {
        f.window_positions = {{9, 580, 300}};  // 20 px in one frame: 1,200 px/s
      }
      const FishSounds heard = step_fish_school(f, kDt, {&window, 1});
      (void)step_fish_school(plain, kDt, {});
      EXPECT_NEAR(f.fish[0].vx - plain.fish[0].vx, c.dvx * kDt, 0.02f) << c.x << "," << c.y << " " << fast;
      EXPECT_NEAR(f.fish[0].vy - plain.fish[0].vy, c.dvy * kDt, 0.02f) << c.x << "," << c.y << " " << fast;
      EXPECT_EQ(f.fish[0].glow == 1, fast);
      EXPECT_EQ(heard.startle, fast);
      EXPECT_EQ(f.startle_cooldown, fast ? 0.7f : 0);
      ASSERT_EQ(f.window_positions.size(), 1u);
      EXPECT_EQ(f.window_positions[0].x, 600);
    }
  }
  // Icons, small windows and windows far away push nothing; a window gone is forgotten.
  for (const WindowRect w : {WindowRect{1, 600, 300, 300, 200, 1}, {2, 600, 380, 39, 200, 0}, {3, 580, 390, 300, 23, 0}}) {
    FishSchool f = lone_fish(590, 400), plain = lone_fish(590, 400);
    (void)step_fish_school(f, kDt, {&w, 1});
    (void)step_fish_school(plain, kDt, {});
    EXPECT_EQ(f.fish[0].vx, plain.fish[0].vx) << w.id;
    EXPECT_TRUE(f.window_positions.empty()) << w.id;
  }
  FishSchool f = lone_fish(100, 100);
  const WindowRect w{5, 600, 300, 300, 200, 0};
  (void)step_fish_school(f, kDt, {&w, 1});
  EXPECT_EQ(f.window_positions.size(), 1u);
  (void)step_fish_school(f, kDt, {});
  EXPECT_TRUE(f.window_positions.empty());
}

TEST(FishSchool, TheEdgesTurnTheFishBack) {
  struct Case {
    float x;
    float y;
    float dvx;
    float dvy;
  };
  // 17 px inside the 34 px margin: half the edge push.
  for (const Case c : {Case{17, 400, 140, 0}, {1600 - 17, 400, -140, 0}, {800, 17, 0, 140}, {800, 852 - 17, 0, -150}}) {
    FishSchool f = lone_fish(c.x, c.y);
    (void)step_fish_school(f, kDt, {});
    // Beside the edge's push, the layer's home point pulls the fish.
    const float home_x = 0.38f * (0.5f * 1600 + std::sin(0.34f * kDt) * 0.32f * 1600 - c.x);
    const float h = 852 - 34;
    const float home_y = 0.38f * (0.52f * h + std::cos(0.52f * kDt) * 0.28f * h - c.y);
    EXPECT_NEAR(f.fish[0].vx - 100, (home_x + c.dvx) * kDt, 0.05f) << c.x << "," << c.y;
    EXPECT_NEAR(f.fish[0].vy, (home_y + c.dvy) * kDt, 0.05f) << c.x << "," << c.y;
  }
}

TEST(FishSchool, TheRandomGlintFlashesOneFishAtMostEvery4Point2Seconds) {
  FishSchool f = school(5);
  std::vector<int> glints;
  for (int i = 0; i < 60 * 120; ++i) {
    const float cooldown = f.glint_cooldown;
    (void)step_fish_school(f, kDt, {});
    if (f.glint_cooldown > cooldown) glints.push_back(i);
  }
  ASSERT_GE(glints.size(), 10u);
  for (std::size_t i = 1; i < glints.size(); ++i) EXPECT_GE(float(glints[i] - glints[i - 1]) * kDt, 4.2f - kDt);
}

TEST(FishSchool, GlowingFishShedSparklesThatFade) {
  FishSchool f = lone_fish(800, 400);
  f.fish[0].glow = 1;
  int frames = 0;
  while (f.sparkles.empty() && frames < 200) {
    f.fish[0].glow = 1;
    (void)step_fish_school(f, kDt, {});
    ++frames;
  }
  ASSERT_EQ(f.sparkles.size(), 1u);
  const EffectMote t = f.sparkles[0];
  EXPECT_LT(t.x, f.fish[0].x) << "behind a fish swimming right";
  EXPECT_GE(t.max_life, 0.45f);
  EXPECT_LT(t.max_life, 0.9f);
  f.fish.clear();
  for (int i = 0; i < 60; ++i) (void)step_fish_school(f, kDt, {});
  EXPECT_TRUE(f.sparkles.empty());
  // Dim fish shed none.
  FishSchool dim = lone_fish(800, 400);
  for (int i = 0; i < 100; ++i) (void)step_fish_school(dim, kDt, {});
  EXPECT_TRUE(dim.sparkles.empty());
  EXPECT_EQ(dim.fish[0].glow, 0.18f) << "faded to its floor";
}

TEST(FishSchool, RingsGrowAndBubblesRiseUntilTheyEnd) {
  FishSchool f = school();
  f.fish.clear();
  add_school_ring(f, 300, 300, 44, 2);
  add_school_bubble(f, 300, 300);
  ASSERT_EQ(f.rings.size(), 1u);
  EXPECT_EQ(f.rings[0].radius, 5);
  EXPECT_EQ(f.rings[0].max_radius, 44);
  const float y = f.bubbles[0].y;
  for (int i = 0; i < 25; ++i) (void)step_fish_school(f, kDt, {});
  EXPECT_GT(f.rings[0].radius, 5 + 0.4f * 39);
  EXPECT_LT(f.bubbles[0].y, y);
  for (int i = 0; i < 30; ++i) (void)step_fish_school(f, kDt, {});
  EXPECT_TRUE(f.rings.empty()) << "after 0.85 s";
  // A bubble reaching the top of the monitor ends there.
  add_school_bubble(f, 300, 12);
  for (int i = 0; i < 10; ++i) (void)step_fish_school(f, kDt, {});
  for (const SchoolBubble& b : f.bubbles) EXPECT_GT(b.y, 10);
  // The caps hold in both styles.
  for (const bool economy : {false, true}) {
    FishSchool g = school(7, economy);
    for (int i = 0; i < 40; ++i) {
      add_school_ring(g, 10, 10, 20, 0);
      add_school_bubble(g, 10, 500);
    }
    EXPECT_EQ(g.rings.size(), economy ? 6u : 14u);
    EXPECT_EQ(g.bubbles.size(), economy ? 10u : 28u);
  }
}

TEST(FishSchool, TheMascotCallsTheSchoolToHim) {
  FishSchool f = school();
  for (NeonFish& n : f.fish) {
    n.x = 1500;
    n.y = 100;
    n.glow = 0.25f;
  }
  f.fish[4].x = 800;
  f.fish[4].y = 700;
  const MascotReaction call = fish_mascot_call(f, 800, 852, true);
  ASSERT_TRUE(call.reacted);
  EXPECT_EQ(call.x, 800);
  EXPECT_EQ(call.y, 852 - 44);
  const NeonFish& n = f.fish[4];
  EXPECT_GT(n.vy, 0) << "down toward him";
  EXPECT_NEAR(n.vy, 1.25f * n.base_speed, 1e-3f);
  EXPECT_NEAR(n.vx, -28, 1e-3f) << "with a swirl";
  EXPECT_EQ(n.glow, 1);
  EXPECT_EQ(n.excitement, 0.9f);
  EXPECT_EQ(f.fish[0].glow, 0.25f) << "out of reach";
  EXPECT_EQ(f.bubbles.size(), 1u);
  ASSERT_EQ(f.rings.size(), 1u);
  EXPECT_EQ(f.rings[0].max_radius, 58);
  EXPECT_EQ(f.rings[0].colour, 0);
  EXPECT_EQ(f.mascot_cooldown, 2.6f);
  EXPECT_TRUE(f.feed_sound);
  EXPECT_EQ(f.feed_cooldown, 0.8f);
  EXPECT_FALSE(fish_mascot_call(f, 800, 852, true).reacted) << "waits 2.6 s";

  // Nobody within reach: the first three come over.
  FishSchool g = school();
  for (NeonFish& k : g.fish) {
    k.x = 1500;
    k.y = 100;
    k.glow = 0.25f;
  }
  const MascotReaction far = fish_mascot_call(g, 200, 852, false);
  ASSERT_TRUE(far.reacted);
  EXPECT_EQ(far.y, 852 - 36);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(g.fish[i].glow, 1);
    EXPECT_NEAR(speed(g.fish[i]), 1.15f * g.fish[i].base_speed, 1e-3f);
    EXPECT_LT(g.fish[i].vx, 0);
  }
  EXPECT_EQ(g.fish[3].glow, 0.25f);
  EXPECT_TRUE(g.bubbles.empty());
  // A taskbar near the top keeps the point 40 px down; no fish, no call.
  FishSchool high = school();
  EXPECT_EQ(fish_mascot_call(high, 200, 50, true).y, 40);
  g.fish.clear();
  g.mascot_cooldown = 0;
  EXPECT_FALSE(fish_mascot_call(g, 200, 852, true).reacted);
}

TEST(FishSchool, HomePointsCircleOnWithoutAJumpAfterAnHourAndAfterWeeks) {
  FishSchool reference = school();
  const float W = reference.width, h_home = reference.ground - 34;
  // At most 0.32 W x 0.34 px/s across and 0.28 h x 0.52 px/s up and down.
  const float across = 0.32f * W * 0.34f * kDt, down = 0.28f * h_home * 0.52f * kDt;
  for (const double start : testing::kLongRunStarts) {
    for (const std::uint8_t layer : {0, 1, 2}) {
      FishSchool f = school();
      f.clock = start;
      std::vector<float> xs, ys;
      for (int frame = 0; frame < 120; ++frame) {
        (void)step_fish_school(f, kDt, {});
        const SchoolPoint home = fish_layer_home(f, layer);
        xs.push_back(home.x);
        ys.push_back(home.y);
      }
      const testing::Steps x = testing::steps_of(xs), y = testing::steps_of(ys);
      EXPECT_LE(x.largest, across * 1.01f) << start;
      EXPECT_LE(y.largest, down * 1.01f) << start;
      EXPECT_GT(x.total + y.total, 0.1f * (across + down) * 120) << "still moving from " << start;
    }
  }
}

}  // namespace
}  // namespace velta
