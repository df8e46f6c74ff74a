#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/sim/creatures/koi_pond.h"

namespace velta {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDt = 1.0f / 60;

// A pond of that size at scale 1, seeded, with that many koi.
KoiPond pond(float width, float height, std::uint8_t density = 7, bool pads = true, bool reduced = false,
             std::uint64_t seed = 42) {
  KoiPond p(seed);
  p.set_population(density, pads, reduced);
  p.resize_scene(width, height, 1);
  return p;
}

float distance(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

// A koi heading along the angle with its head at (x, y), its body straight behind it.
void place(Koi& k, float x, float y, float heading) {
  k.heading = k.target_heading = heading;
  for (std::size_t i = 0; i < kKoiSpinePoints; ++i) {
    const float back = float(i) * kKoiSegmentLength * k.size;
    k.spine[i].x = x - back * std::cos(heading);
    k.spine[i].y = y - back * std::sin(heading);
  }
}

TEST(KoiPond, PopulationIsClampedAndHalvedInTheReducedStyle) {
  struct Case {
    std::uint8_t density;
    bool reduced;
    std::size_t koi;
  };
  for (const Case c : {Case{0, false, 2}, Case{1, false, 2}, Case{7, false, 7}, Case{15, false, 15},
                       Case{20, false, 15}, Case{255, false, 15}, Case{2, true, 2}, Case{5, true, 2},
                       Case{7, true, 3}, Case{15, true, 7}}) {
    const KoiPond p = pond(800, 600, c.density, true, c.reduced);
    EXPECT_EQ(p.koi.size(), c.koi) << int(c.density) << (c.reduced ? " reduced" : "");
    EXPECT_EQ(p.target, std::clamp<std::uint64_t>(c.density, 2, 15));
  }
}

TEST(KoiPond, LoweringTheCountDropsTheLastKoiAndRaisingItAppendsNewOnes) {
  KoiPond p = pond(800, 600, 9);
  const std::uint32_t first = p.koi.front().id;
  p.set_population(4, true, false);
  ASSERT_EQ(p.koi.size(), 4u);
  EXPECT_EQ(p.koi.front().id, first);
  EXPECT_EQ(p.koi.back().id, 3u);
  p.set_population(6, true, false);
  ASSERT_EQ(p.koi.size(), 6u);
  EXPECT_EQ(p.koi[4].id, 9u);  // ids are never given twice
  EXPECT_EQ(p.koi[5].id, 10u);

  // Unchanged settings change nothing, not even the generator.
  const std::uint64_t state = p.rng.state;
  p.set_population(6, true, false);
  p.resize_scene(800, 600, 1);
  EXPECT_EQ(p.rng.state, state);
}

TEST(KoiPond, ASurfaceOfOnePixelOrLessSpawnsNothing) {
  KoiPond p(1);
  p.set_population(7, true, false);
  EXPECT_TRUE(p.koi.empty());
  EXPECT_TRUE(p.pads.empty());
  for (float bad : {1.0f, 0.0f, -5.0f, std::nanf(""), INFINITY}) {
    p.resize_scene(bad, 600, 1);
    p.resize_scene(600, bad, 1);
    EXPECT_TRUE(p.koi.empty()) << bad;
    EXPECT_EQ(p.width, 0) << bad;
  }
  p.resize_scene(2, 2, 1);
  EXPECT_EQ(p.koi.size(), 7u);
}

TEST(KoiPond, ScaleIsClamped) {
  for (const auto& [given, kept] : {std::pair{0.1f, 0.5f}, {1.5f, 1.5f}, {9.0f, 3.0f}, {std::nanf(""), 1.0f}}) {
    KoiPond p(3);
    p.resize_scene(500, 500, given);
    EXPECT_EQ(p.scale, kept) << given;
  }
}

// The first koi takes its draws in the listed order; an independent generator from the same seed tells
// what each one must be.
TEST(KoiPond, SpawnDrawsInTheListedOrder) {
  const KoiPond p = pond(1000, 500, 2, false);
  Rng r(42);
  const Koi& k = p.koi.front();
  EXPECT_EQ(k.id, 0u);
  EXPECT_EQ(k.pattern, 0);
  EXPECT_EQ(k.size, 0.85f + 0.45f * rand_f32(r));
  const float hx = (0.14f + 0.72f * rand_f32(r)) * 1000;
  const float hy = (0.14f + 0.72f * rand_f32(r)) * 500;
  EXPECT_EQ(k.spine[0].x, hx);
  EXPECT_EQ(k.spine[0].y, hy);
  EXPECT_EQ(k.heading, 2 * kPi * rand_f32(r) - kPi);
  EXPECT_EQ(k.target_heading, k.heading);
  EXPECT_EQ(k.base_speed, 44 + 28 * rand_f32(r));
  EXPECT_EQ(k.speed, k.base_speed);
  EXPECT_EQ(k.swim_phase, 2 * kPi * rand_f32(r));
  EXPECT_EQ(k.wander_timer, 0.6f + 2.4f * rand_f32(r));
  EXPECT_EQ(p.koi[1].id, 1u);
  EXPECT_EQ(p.koi[1].pattern, 1);

  // It starts straight, its points 8.2 x size apart, with the body's profile.
  for (std::size_t i = 1; i < kKoiSpinePoints; ++i) {
    const KoiSpinePoint& a = k.spine[i - 1];
    const KoiSpinePoint& b = k.spine[i];
    EXPECT_NEAR(distance(a.x, a.y, b.x, b.y), 8.2f * k.size, 1e-3f) << i;
    EXPECT_EQ(b.angle, k.heading);
    EXPECT_FLOAT_EQ(b.radius, 10.5f * k.size * kKoiProfile[i]);
  }
}

TEST(KoiPond, LilyPadsByWidthWithFlowersOnTheFirstAndThird) {
  for (const auto& [width, pads] : {std::pair{1199.0f, 3u}, {1200.0f, 4u}, {3840.0f, 4u}, {300.0f, 3u}}) {
    const KoiPond p = pond(width, 700);
    ASSERT_EQ(p.pads.size(), pads) << width;
    for (std::size_t k = 0; k < p.pads.size(); ++k) {
      EXPECT_EQ(p.pads[k].flower, k % 2 == 0 ? 1 : 0) << k;
      EXPECT_GE(p.pads[k].radius, 26);
      EXPECT_LT(p.pads[k].radius, 40);
    }
  }
  // Off empties the list; on again lays them out anew.
  KoiPond p = pond(800, 600);
  p.set_population(7, false, false);
  EXPECT_TRUE(p.pads.empty());
  p.set_population(7, true, false);
  EXPECT_EQ(p.pads.size(), 3u);
}

TEST(KoiPond, PadsAreLaidOutAgainOnlyWhenTheSurfaceMovesMoreThanEightPixels) {
  KoiPond p = pond(1000, 700);
  const float x = p.pads[0].home_x;
  p.resize_scene(1008, 692, 1);
  EXPECT_EQ(p.pads[0].home_x, x);
  p.resize_scene(1017, 692, 1);  // 9 px wider than the last size
  EXPECT_NE(p.pads[0].home_x, x);
  EXPECT_EQ(p.width, 1017);
}

TEST(KoiPond, ResizeKeepsTheHeadsInside) {
  KoiPond p = pond(2000, 1500, 10);
  p.resize_scene(300, 200, 1);
  for (const Koi& k : p.koi) {
    EXPECT_GE(k.spine[0].x, 24);
    EXPECT_LE(k.spine[0].x, 276);
    EXPECT_GE(k.spine[0].y, 24);
    EXPECT_LE(k.spine[0].y, 176);
  }
  // A surface narrower than 48 px puts them at 24.
  p.resize_scene(30, 30, 1);
  for (const Koi& k : p.koi) EXPECT_EQ(k.spine[0].x, 24);
}

TEST(KoiPond, WrapAngle) {
  struct Case {
    float in;
    float out;
  };
  for (const Case c : {Case{0, 0}, Case{kPi, kPi}, Case{-kPi, -kPi}, Case{4, 4 - 2 * kPi}, Case{-4, -4 + 2 * kPi},
                       Case{7 * kPi + 0.5f, -kPi + 0.5f}, Case{1e9f, std::remainder(1e9f, 2 * kPi)},
                       Case{std::nanf(""), 0}, Case{INFINITY, 0}, Case{-INFINITY, 0}}) {
    const float w = wrap_angle(c.in);
    EXPECT_NEAR(w, c.out, 1e-3f) << c.in;
    EXPECT_LE(std::fabs(w), kPi) << c.in;
  }
}

TEST(KoiPond, FeedingDropsThreePelletsAndTheListNeverExceedsThirtyTwo) {
  KoiPond p = pond(800, 600);
  koi_feed(p, 400, 300);
  ASSERT_EQ(p.pellets.size(), 3u);
  EXPECT_TRUE(p.fed_flag);
  ASSERT_EQ(p.ripples.size(), 1u);
  EXPECT_EQ(p.ripples[0].max_radius, 56);
  EXPECT_EQ(p.ripples[0].max_life, 1.35f);
  for (const FoodPellet& f : p.pellets) {
    EXPECT_LE(std::fabs(f.x - 400), 13);
    EXPECT_LE(std::fabs(f.y - 300), 13);
    EXPECT_EQ(f.life, 12);
  }

  // Ten more batches: the oldest pellets go one by one.
  std::vector<float> order;
  for (const FoodPellet& f : p.pellets) order.push_back(f.x);
  for (int i = 0; i < 10; ++i) {
    koi_feed(p, 100 + 50 * float(i), 300);
    EXPECT_LE(p.pellets.size(), 32u);
  }
  EXPECT_EQ(p.pellets.size(), 32u);
  // 33 pellets were made, so only the very first is gone.
  EXPECT_EQ(p.pellets.front().x, order[1]);
  koi_feed(p, 700, 100);
  EXPECT_EQ(p.pellets.size(), 32u);
  EXPECT_NE(p.pellets.front().x, order[2]);  // three more gone
}

TEST(KoiPond, FoodStaysTwentyPixelsInsideAndAPointOutsideIsClamped) {
  KoiPond p = pond(800, 600);
  koi_feed(p, -500, 9000);
  for (const FoodPellet& f : p.pellets) {
    EXPECT_EQ(f.x, 20);
    EXPECT_EQ(f.y, 580);
  }
  // Not a point, or no surface: nothing.
  KoiPond q = pond(800, 600);
  koi_feed(q, std::nanf(""), 10);
  koi_feed(q, 10, INFINITY);
  EXPECT_TRUE(q.pellets.empty());
  EXPECT_FALSE(q.fed_flag);
  KoiPond none(1);
  koi_feed(none, 10, 10);
  EXPECT_TRUE(none.pellets.empty());
}

TEST(KoiPond, RippleCapsDropTheOldestFirst) {
  for (const auto& [reduced, cap] : {std::pair{false, 40u}, {true, 18u}}) {
    KoiPond p = pond(800, 600, 7, true, reduced);
    for (int i = 0; i < 45; ++i) add_ripple(p, float(i), 0, 20, 1);
    ASSERT_EQ(p.ripples.size(), cap);
    EXPECT_EQ(p.ripples.front().x, float(45 - cap));
    EXPECT_EQ(p.ripples.back().x, 44);
    EXPECT_EQ(p.ripples.back().radius, 4);
    EXPECT_EQ(p.ripples.back().life, 1);
  }
  // Turning the reduced style on trims a full list at the next ripple.
  KoiPond p = pond(800, 600);
  for (int i = 0; i < 40; ++i) add_ripple(p, float(i), 0, 20, 1);
  p.set_population(7, true, true);
  add_ripple(p, 99, 0, 20, 1);
  EXPECT_EQ(p.ripples.size(), 18u);
  EXPECT_EQ(p.ripples.back().x, 99);
}

TEST(KoiPond, RipplesGrowEasingOutAndExpire) {
  KoiPond p = pond(800, 600, 2, false);
  p.koi.clear();
  add_ripple(p, 100, 100, 44, 1);
  (void)step_koi_pond(p, 0.05f, {});
  // Progress 0.05: radius = 4 + 40 x (1 - 0.95^2).
  EXPECT_NEAR(p.ripples[0].radius, 4 + 40 * (1 - 0.95f * 0.95f), 1e-4f);
  for (int i = 0; i < 19; ++i) (void)step_koi_pond(p, 0.05f, {});
  EXPECT_TRUE(p.ripples.empty());
}

TEST(KoiPond, AStepThatCannotRunStillTakesTheFlags) {
  for (float dt : {0.0f, -0.01f, std::nanf(""), INFINITY}) {
    KoiPond p = pond(800, 600);
    koi_feed(p, 100, 100);
    p.scatter_flag = true;
    const float head = p.koi[0].spine[0].x;
    const KoiSounds s = step_koi_pond(p, dt, {});
    EXPECT_TRUE(s.fed) << dt;
    EXPECT_TRUE(s.scattered) << dt;
    EXPECT_FALSE(p.fed_flag);
    EXPECT_FALSE(p.scatter_flag);
    EXPECT_EQ(p.clock, 0) << dt;
    EXPECT_EQ(p.koi[0].spine[0].x, head) << dt;
    EXPECT_EQ(p.pellets[0].life, 12) << dt;
  }
  // The flags are raised once: the next frame hears nothing.
  KoiPond p = pond(800, 600);
  koi_feed(p, 100, 100);
  EXPECT_TRUE(step_koi_pond(p, kDt, {}).fed);
  EXPECT_FALSE(step_koi_pond(p, kDt, {}).fed);
}

TEST(KoiPond, AKoiChasesFoodAndEatsIt) {
  KoiPond p = pond(1200, 800, 2, false);
  p.koi.resize(1);
  Koi& k = p.koi[0];
  place(k, 600, 400, 0);
  // Food 200 px above it: it turns toward it and speeds up.
  p.pellets.push_back({600, 200, 12});
  (void)step_koi_pond(p, kDt, {});
  EXPECT_NEAR(k.target_heading, -kPi / 2, 1e-3f);
  EXPECT_LT(k.heading, 0);
  bool ate = false;
  int frames = 0;
  for (; frames < 600 && !ate; ++frames) ate = step_koi_pond(p, kDt, {}).ate;
  EXPECT_TRUE(ate);
  EXPECT_TRUE(p.pellets.empty());
  EXPECT_LT(frames, 300);  // about 200 px at 1.68 x its speed
  // A ripple where the pellet was eaten.
  ASSERT_FALSE(p.ripples.empty());
  EXPECT_EQ(p.ripples.back().max_radius, 28);
  EXPECT_EQ(p.ripples.back().max_life, 0.75f);
}

TEST(KoiPond, FoodOutOfReachIsIgnored) {
  KoiPond p = pond(2000, 1200, 2, false);
  p.koi.resize(1);
  place(p.koi[0], 1000, 600, 0);
  p.koi[0].wander_timer = 100;
  p.pellets.push_back({1000, 600 - 361, 12});
  (void)step_koi_pond(p, kDt, {});
  EXPECT_EQ(p.koi[0].target_heading, 0);
}

TEST(KoiPond, KoiTooCloseSteerApart) {
  KoiPond p = pond(1200, 800, 2, false);
  place(p.koi[0], 600, 400, 0);
  place(p.koi[1], 600, 420, 0);  // 20 px below, both heading right
  for (Koi& k : p.koi) k.wander_timer = 100;
  (void)step_koi_pond(p, kDt, {});
  EXPECT_LT(p.koi[0].target_heading, 0);  // the upper one turns up
  EXPECT_GT(p.koi[1].target_heading, 0);  // the lower one turns down
}

TEST(KoiPond, WindowsAndEdgesPushTheHead) {
  // A head inside a window grown by 28 px turns away from its centre; only the first six windows count.
  std::vector<WindowRect> windows(6, WindowRect{1, 2000, 2000, 10, 10});
  windows.push_back({9, 560, 380, 80, 80});  // the seventh, under the head
  KoiPond p = pond(1200, 800, 2, false);
  p.koi.resize(1);
  place(p.koi[0], 600, 400, kPi / 2);
  p.koi[0].wander_timer = 100;
  (void)step_koi_pond(p, kDt, windows);
  EXPECT_EQ(p.koi[0].target_heading, kPi / 2);

  windows[0] = {9, 560, 420, 80, 80};  // its centre 60 px below the head: the head is 28 px outside
  place(p.koi[0], 600, 400, 0);
  (void)step_koi_pond(p, kDt, windows);
  EXPECT_LT(p.koi[0].target_heading, 0);  // pushed up

  // The left edge's margin of 95 px pushes right.
  place(p.koi[0], 30, 400, kPi);
  (void)step_koi_pond(p, kDt, {});
  EXPECT_LT(std::fabs(p.koi[0].target_heading), kPi - 0.1f);
}

TEST(KoiPond, APointerFasterThan240PixelsASecondScatters) {
  struct Case {
    float move;  // px in one frame of 1/60 s
    bool scared;
  };
  // 240 px/s is 4 px a frame.
  for (const Case c : {Case{3.5f, false}, Case{4.5f, true}, Case{40, true}}) {
    KoiPond p = pond(1200, 800, 2, false);
    p.koi.resize(1);
    Koi& k = p.koi[0];
    place(k, 600, 400, 0);  // heading straight at the pointer
    koi_pointer(p, 660, 400, false, kDt);
    EXPECT_EQ(k.boost, 0);
    koi_pointer(p, 660 - c.move, 400, false, kDt);
    EXPECT_EQ(k.boost > 0, c.scared) << c.move;
    EXPECT_EQ(p.scatter_flag, c.scared) << c.move;
    if (!c.scared) {
      EXPECT_EQ(k.target_heading, 0);
      EXPECT_TRUE(p.ripples.empty());
      continue;
    }
    EXPECT_EQ(k.boost, 0.85f);
    EXPECT_NEAR(std::fabs(k.target_heading), kPi, 1e-5f);  // straight away from the pointer
    ASSERT_EQ(p.ripples.size(), 1u);
    EXPECT_EQ(p.ripples[0].max_radius, 36);
    EXPECT_EQ(p.scatter_cooldown, 0.45f);
  }
}

TEST(KoiPond, ScatterSoundWaitsForItsCooldownAndFarKoiStayCalm) {
  KoiPond p = pond(1200, 800, 2, false);
  place(p.koi[0], 600, 400, 0);
  place(p.koi[1], 900, 400, 0);  // 200 px from the pointer
  koi_pointer(p, 700, 400, false, kDt);
  koi_pointer(p, 690, 400, false, kDt);
  EXPECT_TRUE(p.scatter_flag);
  EXPECT_EQ(p.koi[1].boost, 0);
  (void)step_koi_pond(p, kDt, {});
  koi_pointer(p, 680, 400, false, kDt);
  EXPECT_FALSE(p.scatter_flag);  // 0.45 s have not passed
  EXPECT_GT(p.koi[0].boost, 0.8f);
}

TEST(KoiPond, PointerSampleIsKeptAcrossAPause) {
  KoiPond p = pond(1200, 800, 2, false);
  koi_pointer(p, 100, 100, false, 0);  // no step: stored, nothing measured
  EXPECT_EQ(p.pointer_seen, 1u);
  EXPECT_EQ(p.pointer_x, 100);
  // Much later: the whole movement since then over this frame's step.
  place(p.koi[0], 600, 400, 0);
  koi_pointer(p, 600, 350, false, kDt);
  EXPECT_GT(p.koi[0].boost, 0);
}

TEST(KoiPond, AClickFeedsAtThePointer) {
  KoiPond p = pond(1200, 800, 2, false);
  koi_pointer(p, 300, 200, true, kDt);
  EXPECT_EQ(p.pellets.size(), 3u);
  EXPECT_TRUE(p.fed_flag);
}

struct MascotCase {
  float width;
  float mascot_x;
};

TEST(KoiPond, MascotFeedPointKeepsThirtySixPixelsFromEveryEdge) {
  for (const MascotCase c : {MascotCase{1920, 960}, MascotCase{1920, 5}, MascotCase{1920, 1915}, MascotCase{60, 30},
                             MascotCase{20, 10}}) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
      KoiPond p = pond(c.width, 1080, 2, false, false, seed);
      place(p.koi[0], c.mascot_x, 1000, 0);
      const MascotReaction feed = koi_mascot_feed(p, c.mascot_x, 1032);
      ASSERT_TRUE(feed.reacted) << c.width;
      EXPECT_GE(feed.x, 36) << c.width;
      EXPECT_LE(feed.x, std::max(c.width - 36, 36.0f)) << c.width;
      if (c.width < 72) {
        EXPECT_EQ(feed.x, 36);
      }
      EXPECT_GE(feed.y, 1032 - 90);
      EXPECT_LE(feed.y, 1032 - 46);
      EXPECT_EQ(p.pellets.size(), 3u);
      EXPECT_EQ(p.mascot_feed_cooldown, 5.5f);
    }
  }
}

TEST(KoiPond, MascotFeedsOnlyAKoiPassingNearTheTaskbarAndWaitsForTheCooldown) {
  KoiPond p = pond(1920, 1080, 2, false);
  place(p.koi[0], 960 + 221, 1000, 0);  // too far aside
  place(p.koi[1], 960, 1032 - 161, 0);  // too high
  EXPECT_FALSE(koi_mascot_feed(p, 960, 1032).reacted);
  place(p.koi[1], 960 + 219, 1032 - 160, 0);
  EXPECT_TRUE(koi_mascot_feed(p, 960, 1032).reacted);
  EXPECT_FALSE(koi_mascot_feed(p, 960, 1032).reacted);
  for (int i = 0; i < 329; ++i) (void)step_koi_pond(p, kDt, {});
  place(p.koi[1], 960, 1000, 0);
  EXPECT_FALSE(koi_mascot_feed(p, 960, 1032).reacted);  // 5.48 s
  (void)step_koi_pond(p, kDt, {});
  (void)step_koi_pond(p, kDt, {});
  place(p.koi[1], 960, 1000, 0);
  EXPECT_TRUE(koi_mascot_feed(p, 960, 1032).reacted);
}

// A seeded minute of swimming: the same seed gives the same pond, the body keeps its segment length, the
// heads stay on the surface, and the wakes and the pads' drift stay within their bounds.
TEST(KoiPond, AMinuteOfSwimmingIsReproducibleAndKeepsTheBodiesWhole) {
  KoiPond a = pond(1600, 900, 12, true, false, 7);
  KoiPond b = pond(1600, 900, 12, true, false, 7);
  std::vector<WindowRect> windows = {{1, 400, 300, 500, 300}};
  std::size_t most_ripples = 0;
  for (int frame = 0; frame < 3600; ++frame) {
    if (frame % 600 == 0) koi_feed(a, 300 + float(frame) / 5, 450);
    if (frame % 600 == 0) koi_feed(b, 300 + float(frame) / 5, 450);
    (void)step_koi_pond(a, kDt, windows);
    (void)step_koi_pond(b, kDt, windows);
    most_ripples = std::max(most_ripples, a.ripples.size());
  }
  ASSERT_EQ(a.koi.size(), b.koi.size());
  for (std::size_t i = 0; i < a.koi.size(); ++i) {
    EXPECT_EQ(a.koi[i].spine[0].x, b.koi[i].spine[0].x);
    EXPECT_EQ(a.koi[i].heading, b.koi[i].heading);
  }
  EXPECT_EQ(a.rng.state, b.rng.state);
  EXPECT_GT(most_ripples, 5u);
  EXPECT_LE(most_ripples, 40u);
  for (const Koi& k : a.koi) {
    EXPECT_GT(k.spine[0].x, -60);
    EXPECT_LT(k.spine[0].x, 1660);
    EXPECT_GT(k.spine[0].y, -60);
    EXPECT_LT(k.spine[0].y, 960);
    EXPECT_GE(k.swim_phase, 0);
    EXPECT_LT(k.swim_phase, 2 * kPi);
    for (std::size_t i = 1; i < kKoiSpinePoints; ++i)
      EXPECT_NEAR(distance(k.spine[i - 1].x, k.spine[i - 1].y, k.spine[i].x, k.spine[i].y), 8.2f * k.size, 1e-2f);
  }
  for (const LilyPad& pad : a.pads) {
    EXPECT_LE(std::fabs(pad.x - pad.home_x), 5.5f);
    EXPECT_LE(std::fabs(pad.y - pad.home_y), 4.0f);
  }
#ifndef _WIN32
  // The exact course of the first koi (glibc's sin and atan2).
  EXPECT_FLOAT_EQ(a.koi[0].spine[0].x, 1097.55823f);
  EXPECT_FLOAT_EQ(a.koi[0].spine[0].y, 253.547134f);
  EXPECT_FLOAT_EQ(a.koi[0].heading, -1.12664855f);
#endif
}

TEST(KoiPond, PadsKeepDriftingAfterDaysOfRunning) {
  KoiPond p = pond(800, 600);
  p.clock = 10.0 * 24 * 3600;
  const float x = p.pads[0].x, y = p.pads[0].y;
  for (int i = 0; i < 30; ++i) (void)step_koi_pond(p, kDt, {});
  EXPECT_NE(p.pads[0].x + p.pads[0].y, x + y);
}

}  // namespace
}  // namespace velta
