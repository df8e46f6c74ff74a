// The kitten scene: the population rule, the lily pads, the frogs' hops, croaks and tongues, the
// glowflies, the yarn balls, the kittens' states on the ground and on windows, the pointer and the mascot.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/sim/creatures/kitten_scene.h"
#include "tests/core/smooth_motion.h"

namespace velta {
namespace {

constexpr float kDt = 1.0f / 60;
constexpr float kGround = 852;

KittenScene scene(std::uint8_t density = 7, bool pads = true, bool economy = false, std::uint64_t seed = 9) {
  KittenScene k(seed);
  k.set_population(density, pads, economy);
  k.resize_scene(1600, 900, kGround, 1);
  return k;
}

void run(KittenScene& k, int frames, std::span<const WindowRect> windows = {}) {
  for (int i = 0; i < frames; ++i) (void)step_kitten_scene(k, kDt, windows);
}

TEST(KittenScene, CountsFollowTheDensityAndTheEconomyStyle) {
  struct Case {
    bool economy;
    std::uint8_t density;
    std::size_t kittens;
    std::size_t frogs;
  };
  for (const Case c : {Case{false, 7, 2, 5}, {false, 10, 3, 7}, {true, 5, 1, 1}, {false, 2, 1, 1}, {false, 4, 1, 3},
                       {false, 5, 2, 3}, {false, 15, 3, 12}, {true, 15, 2, 5}, {true, 12, 2, 4}, {false, 0, 1, 1}}) {
    const KittenCounts n = kitten_counts(c.economy, c.density);
    EXPECT_EQ(n.kittens, c.kittens) << int(c.density) << c.economy;
    EXPECT_EQ(n.frogs, c.frogs) << int(c.density) << c.economy;
    const KittenScene k = scene(c.density, true, c.economy);
    EXPECT_EQ(k.kittens.size(), c.kittens);
    EXPECT_EQ(k.frogs.size(), c.frogs);
  }
}

TEST(KittenScene, SpawningPutsKittensOnTheGroundAndFrogsOnPads) {
  const KittenScene k = scene(10);
  ASSERT_EQ(k.pads.size(), 6u);  // 7 frogs + 1, at most 6
  for (std::size_t i = 0; i < k.kittens.size(); ++i) {
    const Kitten& c = k.kittens[i];
    EXPECT_EQ(c.y, kGround);
    EXPECT_EQ(c.coat, i);
    EXPECT_EQ(c.state, i == 0 ? kKittenWalk : kKittenSit);
    EXPECT_EQ(c.surface, kGroundPerch);
    EXPECT_GE(c.size, 0.94f);
    EXPECT_LT(c.size, 1.08f);
  }
  for (std::size_t i = 0; i < k.frogs.size(); ++i) {
    const Frog& f = k.frogs[i];
    EXPECT_EQ(f.colour, i % 3);
    EXPECT_EQ(f.on_pad, 1u);
    EXPECT_EQ(f.pad_id, k.pads[i % 6].id);
    EXPECT_EQ(f.x, k.pads[i % 6].x);
  }
  for (std::size_t i = 0; i < k.pads.size(); ++i) {
    const FrogPad& p = k.pads[i];
    EXPECT_EQ(p.id, i + 1);
    EXPECT_EQ(p.flower, i % 2 == 0);
    EXPECT_GE(p.radius, 24);
    EXPECT_LT(p.radius, 32);
    EXPECT_NEAR(p.y, kGround - 0.94f * p.radius - (i % 2 ? 8 : 0), 1e-3f);
  }
  EXPECT_EQ(k.glowflies.size(), 3u);
  EXPECT_EQ(scene(7, true, true).pads.size(), 2u) << "economy, two frogs";
  EXPECT_EQ(scene(15, true, true).pads.size(), 3u) << "economy, five frogs";
}

TEST(KittenScene, SmallSurfacesSpawnLessOrNothing) {
  KittenScene narrow(1);
  narrow.set_population(7, true, false);
  narrow.resize_scene(60, 600, 560, 1);
  EXPECT_TRUE(narrow.kittens.empty());
  EXPECT_TRUE(narrow.frogs.empty());
  KittenScene small(1);
  small.set_population(7, true, false);
  small.resize_scene(75, 600, 560, 1);
  EXPECT_EQ(small.kittens.size(), 2u);
  EXPECT_TRUE(small.pads.empty()) << "below 80 px";
  EXPECT_TRUE(small.glowflies.empty());
  for (const Frog& f : small.frogs) EXPECT_EQ(f.y, 560);
  KittenScene broken(1);
  broken.resize_scene(std::numeric_limits<float>::quiet_NaN(), 600, 560, 1);
  EXPECT_EQ(broken.width, 0);
}

TEST(KittenScene, WithThePadsOffFrogsStandAndHopOnTheGround) {
  KittenScene k = scene(7, false);
  EXPECT_TRUE(k.pads.empty());
  for (int i = 0; i < 60 * 20; ++i) {
    (void)step_kitten_scene(k, kDt, {});
    for (const Frog& f : k.frogs) {
      ASSERT_EQ(f.on_pad, 0u);
      if (f.phase != kFrogHopping) {
        ASSERT_EQ(f.y, kGround) << i;
      } else {
        ASSERT_LE(f.y, kGround);
      }
    }
  }
  // Turning the pads on seats nobody on the ground until they hop; turning them off grounds the sitters.
  KittenScene on = scene(7, true);
  on.set_population(7, false, false);
  for (const Frog& f : on.frogs) EXPECT_EQ(f.y, kGround);
}

TEST(KittenScene, WithTwoPadsOrMoreAHoppingFrogAimsAtAPad) {
  KittenScene k = scene(7);
  Frog& f = k.frogs[0];
  f.hop_timer = 0.001f;
  f.croak_timer = 100;
  k.glowflies.clear();
  k.glowfly_timer = 100;
  run(k, 1);
  ASSERT_EQ(f.phase, kFrogHopping);
  bool at_pad = false;
  for (const FrogPad& p : k.pads) at_pad = at_pad || std::fabs(f.home_x - p.x) < 3;
  EXPECT_TRUE(at_pad);
  EXPECT_LT(f.vy, 0);
  int frames = 0;
  while (f.phase == kFrogHopping && frames < 300) run(k, 1), ++frames;
  EXPECT_EQ(f.phase, kFrogSitting);
  EXPECT_TRUE(f.on_pad || f.y == kGround) << "landed on a pad or in the water after " << frames;
}

TEST(KittenScene, ASittingFrogCatchesAGlowflyNearItsMouthLine) {
  struct Case {
    float dx;
    float below;  // how far below the mouth line
    bool shoots;
  };
  for (const Case c : {Case{60, 10, true}, {60, -40, true}, {0, 17, true}, {60, 30, false}, {130, 0, false}}) {
    KittenScene k = scene(2);  // one frog, three pads
    k.kittens.clear();
    ASSERT_EQ(k.pads.size(), 3u);
    const FrogPad& pad = k.pads[1];  // an odd pad, high enough above the glowflies' floor
    Frog& f = k.frogs[0];
    f.pad_id = pad.id;
    f.croak_timer = f.hop_timer = 100;
    k.glowflies.resize(1);
    Glowfly& g = k.glowflies[0];
    g.x = pad.x + c.dx;
    g.y = pad.y - 10 + c.below;  // the frog sits 2 px above its pad, its mouth 8 px above that
    g.vx = g.vy = 0;
    g.life = g.max_life = 100;
    k.glowfly_timer = 100;
    run(k, 1);
    EXPECT_EQ(f.phase == kFrogTongue, c.shoots) << c.dx << " " << c.below;
    if (!c.shoots) continue;
    // Out in about 0.12 s: the glowfly (drifting a little) is caught and the frog croaks.
    bool heard = false;
    for (int i = 0; i < 12 && !k.glowflies.empty(); ++i) heard = step_kitten_scene(k, kDt, {}).frog || heard;
    EXPECT_TRUE(k.glowflies.empty()) << c.dx << " " << c.below;
    EXPECT_TRUE(heard);
    EXPECT_EQ(f.croak > 0.7f, true);
    run(k, 20);
    EXPECT_EQ(f.phase, kFrogSitting);
    EXPECT_EQ(f.tongue, 0);
  }
}

TEST(KittenScene, AClickThrowsYarnAndNearTheWaterLetsAGlowflyGo) {
  KittenScene k = scene(7);
  k.glowflies.clear();
  for (Kitten& c : k.kittens) c.x = 200;
  kitten_pointer(k, 900, 300, true, 0);  // high above, far from the frogs: yarn only
  ASSERT_EQ(k.yarn.size(), 1u);
  const YarnBall& b = k.yarn[0];
  EXPECT_EQ(b.x, 900);
  EXPECT_EQ(b.y, 300);
  EXPECT_EQ(b.vy, -90);
  EXPECT_GE(std::fabs(b.vx), 75);
  EXPECT_LT(std::fabs(b.vx), 145);
  EXPECT_EQ(b.radius, 7.5f);
  EXPECT_EQ(b.life, 12);
  EXPECT_TRUE(k.glowflies.empty());
  EXPECT_TRUE(k.meow_sound);
  EXPECT_EQ(k.kittens[0].state, kKittenChase);
  EXPECT_EQ(k.kittens[0].target_x, 900);
  EXPECT_TRUE(k.kittens[0].facing_right);

  kitten_pointer(k, 900, kGround - 60, true, 0);
  EXPECT_EQ(k.glowflies.size(), 1u);
  EXPECT_EQ(k.glowflies[0].y, kGround - 74);
  EXPECT_EQ(k.rings.back().y, kGround - 10);
  // A fifth ball replaces the oldest; every ball is gone after 12 s.
  for (int i = 0; i < 3; ++i) kitten_pointer(k, 100 + 100 * float(i), 200, true, 0);
  EXPECT_EQ(k.yarn.size(), 4u);
  EXPECT_EQ(k.yarn[0].y, std::min(kGround - 60, kGround - 8));
  run(k, 12 * 60 + 2);
  EXPECT_TRUE(k.yarn.empty());
}

TEST(KittenScene, YarnBouncesOnTheGroundAndSettles) {
  KittenScene k = scene(2);
  k.kittens.clear();
  kitten_pointer(k, 800, 300, true, 0);
  run(k, 5 * 60);
  ASSERT_EQ(k.yarn.size(), 1u);
  EXPECT_NEAR(k.yarn[0].y, kGround - 7.5f, 1e-3f);
  EXPECT_EQ(k.yarn[0].vy, 0);
  EXPECT_GE(k.yarn[0].x, 16);
  EXPECT_LE(k.yarn[0].x, 1600 - 16);
}

TEST(KittenScene, AKittenKicksTheBallTheWayItFacesAfterItsStep) {
  KittenScene k = scene(2);
  Kitten& c = k.kittens[0];
  // Facing left, 5 px left of a ball at rest on the ground: it pounces, turns to walk to the ball and
  // kicks it to the right.
  c.x = 500;
  c.facing_right = false;
  c.state = kKittenSit;
  c.timer = 100;
  k.yarn = {YarnBall{505, kGround - 7.5f, 0, 0, 0, 7.5f, 12, 12, 0}};
  k.meow_cooldown = 0;
  const KittenSounds heard = step_kitten_scene(k, kDt, {});
  EXPECT_TRUE(c.facing_right);
  ASSERT_EQ(k.yarn.size(), 1u);
  EXPECT_EQ(k.yarn[0].vx, 135);
  EXPECT_EQ(k.yarn[0].vy, -140);
  EXPECT_TRUE(heard.meow);
}

TEST(KittenScene, AResizeMovesOnlyKittensOnOrBelowTheGround) {
  KittenScene k = scene(10);
  ASSERT_EQ(k.kittens.size(), 3u);
  Kitten& jumping = k.kittens[0];
  Kitten& standing = k.kittens[1];
  Kitten& falling_below = k.kittens[2];
  for (Kitten* c : {&jumping, &falling_below}) {
    c->state = kKittenAir;
    c->perched = 0;
    c->surface = -1;
  }
  jumping.y = kGround - 260;
  falling_below.y = kGround - 20;
  standing.state = kKittenWalk;
  standing.perched = 1;
  standing.surface = -1;
  standing.y = kGround;
  k.resize_scene(1600, 900, kGround - 40, 1);  // the taskbar grew by 40 px
  EXPECT_EQ(jumping.y, kGround - 260) << "in mid-jump it flies on";
  EXPECT_EQ(jumping.state, kKittenAir);
  EXPECT_EQ(standing.y, kGround - 40);
  EXPECT_EQ(falling_below.y, kGround - 40) << "below the new ground line it is put on it";
}

TEST(KittenScene, LilyPadsBobWithoutAJump) {
  KittenScene k = scene(7);
  k.frogs.clear();  // no frog dips a pad
  ASSERT_FALSE(k.pads.empty());
  // At most 2.2 x 1.45 px/s sideways and 1.1 x 1.3 x 1.45 px/s up and down.
  std::vector<float> xs, ys;
  for (int frame = 0; frame < 10 * 60; ++frame) {  // more than two turns of the drift phase
    run(k, 1);
    xs.push_back(k.pads[0].x);
    ys.push_back(k.pads[0].y);
  }
  EXPECT_LE(testing::steps_of(xs).largest, 2.2f * 1.45f * kDt * 1.01f);
  EXPECT_LE(testing::steps_of(ys).largest, 1.1f * 1.3f * 1.45f * kDt * 1.01f);
}

TEST(KittenScene, AClickOnAKittensHeadPetsItAndThrowsNoYarn) {
  KittenScene k = scene(2);
  Kitten& c = k.kittens[0];
  c.state = kKittenKnead;
  c.timer = 5;
  kitten_pointer(k, c.x + 10, c.y - 12 * c.size - 20, true, 0);
  EXPECT_TRUE(k.yarn.empty());
  EXPECT_EQ(c.affection, 2.6f);
  EXPECT_EQ(c.blink, 0.45f);
  EXPECT_EQ(c.state, kKittenStretch);
  EXPECT_EQ(c.timer, 1.6f);
  EXPECT_EQ(k.marks.size(), 3u);
  EXPECT_TRUE(k.purr_sound);
  EXPECT_TRUE(step_kitten_scene(k, kDt, {}).purr);
}

TEST(KittenScene, APointerRestingOnAKittensHeadMakesItPurr) {
  KittenScene k = scene(2);
  Kitten& c = k.kittens[0];
  c.state = kKittenSit;
  c.timer = 100;
  c.affection = 0;
  const float hx = c.x, hy = c.y - 12 * c.size;
  bool purred = false;
  int frames = 0;
  for (; frames < 30 && !purred; ++frames) {
    kitten_pointer(k, hx, hy, false, kDt);
    purred = step_kitten_scene(k, kDt, {}).purr;
  }
  EXPECT_TRUE(purred);
  EXPECT_GE(float(frames) * kDt, 0.32f);
  EXPECT_LE(float(frames) * kDt, 0.36f);
  EXPECT_EQ(k.marks.size(), 2u);
  // Moving away stops the petting at once.
  kitten_pointer(k, hx + 200, hy, false, kDt);
  EXPECT_EQ(k.still_time, 0);
}

TEST(KittenScene, AFastPointerMakesKittensChaseAndFrogsLeap) {
  KittenScene k = scene(7);
  Kitten& c = k.kittens[0];
  c.x = 700;
  c.state = kKittenSit;
  Frog& f = k.frogs[0];
  const float fx = f.x, fy = f.y;
  kitten_pointer(k, fx - 60, fy - 20, false, kDt);
  kitten_pointer(k, fx - 40, fy - 20, false, kDt);  // 1,200 px/s
  EXPECT_EQ(f.phase, kFrogHopping);
  EXPECT_GT(f.vx, 0) << "away from the pointer";
  EXPECT_LT(f.vy, -179);
  EXPECT_TRUE(k.frog_sound);
  // A kitten near a fast pointer chases it.
  kitten_pointer(k, 700, kGround - 30, false, kDt);
  kitten_pointer(k, 720, kGround - 30, false, kDt);
  EXPECT_EQ(c.state, kKittenChase);
  EXPECT_EQ(c.target_x, 720);
}

// A window 400 wide whose top is 150 px above the ground, and a kitten standing on it.
struct OnAWindow {
  KittenScene k = scene(2);
  WindowRect window{77, 600, kGround - 150, 400, 300, 0};
  OnAWindow() {
    run(k, 1, {&window, 1});
    Kitten& c = k.kittens[0];
    c.x = 800;
    c.y = window.y;
    c.perched = 1;
    c.surface = 77;
    c.state = kKittenSit;
    c.timer = 100;
    k.yarn.clear();
  }
};

TEST(KittenScene, AKittenRidesAWindowAndIsShedWhenItIsDraggedFastOrCloses) {
  OnAWindow w;
  Kitten& c = w.k.kittens[0];
  // A slow drag carries it along.
  for (int i = 0; i < 30; ++i) {
    w.window.x += 2;
    w.window.y -= 1;
    run(w.k, 1, {&w.window, 1});
  }
  EXPECT_EQ(c.state, kKittenSit);
  EXPECT_NEAR(c.x, 860, 1);
  EXPECT_EQ(c.y, w.window.y);
  // A fast one throws it.
  w.window.y -= 30;  // 1,800 px/s
  run(w.k, 1, {&w.window, 1});
  EXPECT_EQ(c.state, kKittenAir);
  EXPECT_EQ(c.perched, 0u);
  int frames = 0;
  while (c.state == kKittenAir && frames < 300) run(w.k, 1), ++frames;
  EXPECT_EQ(c.y, kGround) << "landed on the ground";

  // A window that closes drops the kitten.
  OnAWindow gone;
  run(gone.k, 1);
  EXPECT_EQ(gone.k.kittens[0].state, kKittenAir);
  EXPECT_EQ(gone.k.kittens[0].vx, 0);
}

TEST(KittenScene, AKittenJumpsUpOntoAWindowInReach) {
  KittenScene k = scene(2);
  const WindowRect window{5, 500, kGround - 120, 600, 300, 0};
  Kitten& c = k.kittens[0];
  bool perched = false;
  for (int i = 0; i < 60 * 120 && !perched; ++i) {
    (void)step_kitten_scene(k, kDt, {&window, 1});
    perched = c.surface == 5 && c.perched;
  }
  ASSERT_TRUE(perched) << "within two minutes";
  EXPECT_EQ(c.y, window.y);
  EXPECT_GE(c.x, window.x + 10);
  EXPECT_LE(c.x, window.x + window.width - 10);
}

TEST(KittenScene, KittensStayInsideAndTheirTailsKeepTheirLength) {
  KittenScene k = scene(15);
  const WindowRect window{5, 300, kGround - 200, 500, 300, 0};
  for (int i = 0; i < 60 * 60; ++i) {
    if (i % 97 == 0) kitten_pointer(k, float(i % 1500), 500, true, kDt);
    (void)step_kitten_scene(k, kDt, {&window, 1});
    for (const Kitten& c : k.kittens) {
      ASSERT_GE(c.x, 18) << i;
      ASSERT_LE(c.x, 1600 - 18) << i;
      ASSERT_LE(c.y, kGround) << i;
      for (std::size_t j = 1; j < kKittenTailPoints; ++j)
        ASSERT_NEAR(std::hypot(c.tail[j].x - c.tail[j - 1].x, c.tail[j].y - c.tail[j - 1].y), 4.8f * c.size, 1e-2f);
    }
    for (const Frog& f : k.frogs) ASSERT_TRUE(std::isfinite(f.x) && std::isfinite(f.y));
    ASSERT_LE(k.rings.size(), 18u);
    ASSERT_LE(k.marks.size(), 24u);
    ASSERT_LE(k.glowflies.size(), 6u);
  }
}

TEST(KittenScene, KneadingKittensShedSleepyMarks) {
  KittenScene k = scene(2);
  Kitten& c = k.kittens[0];
  c.state = kKittenKnead;
  c.timer = 3;
  c.paw_timer = 0.01f;
  run(k, 2);
  ASSERT_EQ(k.marks.size(), 1u);
  EXPECT_EQ(k.marks[0].kind, kMarkSleepy);
  EXPECT_EQ(k.marks[0].vy, -18);
  run(k, 200);
  EXPECT_NE(c.state, kKittenKnead) << "stretches after kneading";
}

TEST(KittenScene, TheMascotCallsTheKittensAndFrogs) {
  KittenScene k = scene(7);
  k.kittens[0].x = 700;
  k.kittens[0].state = kKittenSit;
  k.kittens[1].x = 1500;
  const MascotReaction call = kitten_mascot_call(k, 800, kGround);
  ASSERT_TRUE(call.reacted);
  EXPECT_EQ(k.kittens[0].state, kKittenChase);
  EXPECT_EQ(k.kittens[0].target_x, 800 - 26);
  EXPECT_TRUE(k.kittens[0].facing_right);
  EXPECT_EQ(k.kittens[0].affection, 1.8f);
  EXPECT_NE(k.kittens[1].state, kKittenChase) << "too far";
  EXPECT_EQ(k.mascot_cooldown, 2.4f);
  EXPECT_TRUE(k.meow_sound);
  EXPECT_EQ(k.marks.size(), 2u);
  EXPECT_FALSE(kitten_mascot_call(k, 800, kGround).reacted) << "waits 2.4 s";
  // Nobody near: no call.
  KittenScene far = scene(2, false);
  for (Kitten& c : far.kittens) c.x = 100;
  for (Frog& f : far.frogs) f.x = 100;
  EXPECT_FALSE(kitten_mascot_call(far, 1500, kGround).reacted);
}

}  // namespace
}  // namespace velta
