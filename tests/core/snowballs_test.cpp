#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/sim/mascot/atlas.h"
#include "core/sim/mascot/snowballs.h"
#include "core/sim/mascot/sparks.h"

namespace velta {
namespace {

using K = AnimationKind;

TobboWalk visible_walk(K kind, float x, float scale = 1) {
  TobboWalk w;
  init_tobbo_walk(w, std::get<AtlasDescription>(parse_atlas_description()), OptionValues{});
  MascotContext c;
  c.width = 1920;
  c.scale = scale;
  c.can_show = true;
  start_tobbo_walk(w, kind, c);
  w.x = x;
  return w;
}

std::size_t count_kind(const SparkList& l, std::uint8_t kind) {
  std::size_t n = 0;
  for (const Spark& s : l.sparks) n += s.kind == kind;
  return n;
}

TEST(Sparks, BurstFollowsItsDrawsAndStaysInAnUpwardHalfCircle) {
  SparkList list;
  Rng copy = list.rng;
  spark_burst(list, 100, 200, kSparkFlake, 3, 2);
  ASSERT_EQ(list.sparks.size(), 3u);
  for (const Spark& s : list.sparks) {
    const float a = std::numbers::pi_v<float> * rand_f32(copy) - std::numbers::pi_v<float>;
    const float speed = (115 * rand_f32(copy) + 60) * 2;
    const float life = 0.65f + 0.6f * rand_f32(copy);
    const float size = (4.5f * rand_f32(copy) + 5) * 2;
    EXPECT_FLOAT_EQ(s.vx, std::cos(a) * speed);
    EXPECT_FLOAT_EQ(s.vy, std::sin(a) * speed - 80);
    EXPECT_FLOAT_EQ(s.life, life);
    EXPECT_EQ(s.initial_life, s.life);
    EXPECT_FLOAT_EQ(s.size, size);
    EXPECT_LE(s.vy, 0);  // upwards, or sideways at most
    EXPECT_EQ(s.x, 100);
    EXPECT_EQ(s.kind, kSparkFlake);
  }
}

TEST(Sparks, CountsPairAndCap) {
  SparkList list;
  spark_burst_pair(list, 0, 0, 1);
  EXPECT_EQ(count_kind(list, kSparkHeart), 2u);
  EXPECT_EQ(count_kind(list, kSparkGold), 3u);
  // The list never grows past its cap, whatever emits into it.
  for (int i = 0; i < 200; ++i) spark_burst(list, 0, 0, kSparkDrop, 7, 1);
  EXPECT_EQ(list.sparks.size(), kMaxSparks);
  // Spent sparks make room again: every spark lives 0.65..1.25 s.
  step_sparks(list, 0.6f, 1);
  EXPECT_EQ(list.sparks.size(), kMaxSparks);
  for (int i = 0; i < 7; ++i) step_sparks(list, 0.1f, 1);
  EXPECT_TRUE(list.sparks.empty());
  spark_burst(list, 0, 0, kSparkDrop, 7, 1);
  EXPECT_EQ(list.sparks.size(), 7u);
}

TEST(Sparks, HeartsFloatUpTheRestFalls) {
  SparkList list;
  list.sparks.push_back({0, 0, 0, 0, 1, 1, 5, kSparkHeart});
  list.sparks.push_back({0, 0, 0, 0, 1, 1, 5, kSparkLeaf});
  step_sparks(list, 0.1f, 2);
  EXPECT_FLOAT_EQ(list.sparks[0].vy, -35 * 2 * 0.1f);
  EXPECT_FLOAT_EQ(list.sparks[1].vy, 260 * 2 * 0.1f);
  EXPECT_FLOAT_EQ(list.sparks[0].life, 0.9f);
}

TEST(Snowballs, LaunchRules) {
  struct Row {
    const char* what;
    bool mascot;
    float ball_x, ball_y, vx, vy;  // where it is held and how fast it was dragged
    float release_x, release_y;
    float expect_vx, expect_vy;
  };
  const float scale = 1.5f;
  // The mascot stands at x 1000 on a ground line at 900: box centre x 1000, 0.4 down the box.
  TobboWalk mascot = visible_walk(K::Umbrella, 1000, scale);
  const HitBox box = *mascot_hit_box(mascot, 900);
  const float tx = box.left + 0.5f * box.width;
  const float ty = box.top + 0.4f * box.height;
  const auto towards = [](float fx, float fy, float tx, float ty, float speed, bool x) {
    const float dx = tx - fx, dy = ty - fy;
    const float d = std::max(std::sqrt(dx * dx + dy * dy), 1.0f);
    return (x ? dx : dy) / d * speed;
  };
  const Row rows[] = {
      {"a flick keeps its speed", true, 500, 500, 90, 31, 500, 500, 90, 31},
      {"exactly 9000 is gentle", true, 500, 500, 90, 30, 500, 500, towards(500, 500, tx, ty, 760 * scale, true),
       towards(500, 500, tx, ty, 760 * scale, false) - 140 * scale},
      {"gentle: at the mascot", true, 500, 500, 90, 20, 500, 500, towards(500, 500, tx, ty, 760 * scale, true),
       towards(500, 500, tx, ty, 760 * scale, false) - 140 * scale},
      {"no mascot, on the spot: straight up", false, 500, 500, 0, 0, 505, 505, 0, -520 * scale},
      {"no mascot, away: towards the release", false, 500, 500, 0, 0, 600, 500, 700 * scale, -120 * scale},
      {"no mascot, just past 8 px", false, 500, 500, 0, 0, 500, 508.5f, 0, 700 * scale - 120 * scale},
  };
  for (const Row& r : rows) {
    TobboWalk hidden;
    const TobboWalk& walk = r.mascot ? mascot : hidden;
    std::vector<Snowball> balls = {{kSnowballThrown, 1, 2, 3, 4, 5},
                                   {kSnowballHeld, r.ball_x, r.ball_y, r.vx, r.vy, 0},
                                   {kSnowballPuff, 6, 7, 8, 9, 0.5f}};
    launch_pending_snowballs(balls, r.release_x, r.release_y, 900, walk, scale);
    ASSERT_EQ(balls.size(), 3u);
    EXPECT_EQ(balls[0].x, 1) << r.what;  // the others keep their order in front
    EXPECT_EQ(balls[1].state, kSnowballPuff) << r.what;
    const Snowball& b = balls[2];
    EXPECT_EQ(b.state, kSnowballThrown) << r.what;
    EXPECT_FLOAT_EQ(b.size, 9 * scale) << r.what;
    EXPECT_NEAR(b.vx, r.expect_vx, 1e-3) << r.what;
    EXPECT_NEAR(b.vy, r.expect_vy, 1e-3) << r.what;
  }
}

TEST(Snowballs, ThrownBallsHitLeaveOrFallAndPuffsBurst) {
  const TobboWalk mascot = visible_walk(K::Umbrella, 1000);
  ThrowContext c;
  c.dt = 0.01f;
  c.scale = 1;
  c.mascot = mascot_hit_box(mascot, 900);
  c.taskbar_top = 900;
  c.monitor_width = 1920;

  Snowball hit{kSnowballThrown, 1000 - 60, 860, 0, 0, 9};  // its edge reaches into the box at x 971.44
  ThrowStep s = step_thrown_item(hit, c);
  EXPECT_TRUE(s.stays);
  hit.x = 1000 - 35;
  s = step_thrown_item(hit, c);
  EXPECT_TRUE(s.hit);
  EXPECT_FALSE(s.stays);

  struct Row {
    float x, y;
    bool stays;
  };
  const Row rows[] = {{-59, 100, true}, {-61, 100, false}, {1979, 100, true}, {1981, 100, false},
                      {100, 911.9f, true}, {100, 912.1f, false}, {100, -5000, true}};
  for (const Row& r : rows) {
    Snowball b{kSnowballThrown, r.x, r.y, 0, 0, 9};
    ThrowContext far = c;
    far.mascot.reset();
    far.dt = 0;
    const ThrowStep t = step_thrown_item(b, far);
    EXPECT_EQ(t.stays, r.stays) << r.x << ", " << r.y;
    EXPECT_FALSE(t.hit || t.burst);
  }

  // Gravity on a thrown ball; a held one waits.
  Snowball falling{kSnowballThrown, 100, 100, 50, 0, 9};
  step_thrown_item(falling, {0.1f, 2, std::nullopt, 900, 1920});
  EXPECT_FLOAT_EQ(falling.x, 105);
  EXPECT_FLOAT_EQ(falling.vy, 84);
  Snowball held{kSnowballHeld, 100, 100, 50, 50, 0};
  EXPECT_TRUE(step_thrown_item(held, {0.1f, 2, std::nullopt, 900, 1920}).stays);
  EXPECT_EQ(held.x, 100);

  // A puff bursts after 1 / 1.45 s.
  Snowball puff{kSnowballPuff, 0, 0, 0, 0, 0};
  int frames = 0;
  while (step_thrown_item(puff, {0.01f, 1, std::nullopt, 900, 1920}).stays) ++frames;
  EXPECT_NEAR(frames * 0.01, 1 / 1.45, 0.011);
}

// A primary monitor 1920 wide with a snow pile on a taskbar at 1032.
struct Playground {
  PointerEffects effects;
  SparkList sparks;
  TobboWalk walk;
  Accumulation pile;
  PointerScene scene{1032, 1, WeatherKind::Snow};

  Playground() {
    init_tobbo_walk(walk, std::get<AtlasDescription>(parse_atlas_description()), OptionValues{});
    pile.scale = 1;
    pile.kind = kPileSnow;
    pile.fill = 1;
    pile.heights.assign(240, 20.0f);
  }
  void frame(bool down, float x, float y, bool interactive = true, double dt = 1.0 / 60) {
    handle_mascot_pointer(effects, sparks, walk, pile, scene, {down, x, y}, dt, interactive);
  }
};

TEST(Snowballs, ScoopingNeedsSnowWeatherAndASnowPile) {
  struct Row {
    const char* what;
    WeatherKind weather;
    std::uint8_t kind;
    float fill, height, press_y;
    bool scoops;
  };
  const Row rows[] = {
      {"snow on snow", WeatherKind::Snow, kPileSnow, 1, 20, 1032 - 10, true},
      {"top of the band", WeatherKind::Snow, kPileSnow, 1, 20, 1032 - 38, true},
      {"above the band", WeatherKind::Snow, kPileSnow, 1, 20, 1032 - 38.5f, false},
      {"bottom of the band", WeatherKind::Snow, kPileSnow, 1, 20, 1032 + 10, true},
      {"below the band", WeatherKind::Snow, kPileSnow, 1, 20, 1032 + 10.5f, false},
      {"snow pile under rain", WeatherKind::LightRain, kPileSnow, 1, 20, 1032 - 10, false},
      {"water pile", WeatherKind::Snow, kPileWater, 1, 20, 1032 - 10, false},
      {"leaves pile", WeatherKind::Snow, kPileLeaves, 1, 20, 1032 - 10, false},
      {"empty pile", WeatherKind::Snow, kPileSnow, 0, 20, 1032 - 10, false},
      {"columns too low", WeatherKind::Snow, kPileSnow, 1, 2.9f, 1032 - 10, false},
  };
  for (const Row& r : rows) {
    Playground p;
    p.scene.weather = r.weather;
    p.pile.kind = r.kind;
    p.pile.fill = r.fill;
    p.pile.heights.assign(240, r.height);
    const std::uint32_t revision = p.pile.revision;
    p.frame(true, 500, r.press_y);
    EXPECT_EQ(p.effects.snowballs.size(), r.scoops ? 1u : 0u) << r.what;
    EXPECT_EQ(p.effects.scooped, r.scoops) << r.what;
    EXPECT_EQ(p.pile.revision, revision + (r.scoops ? 1 : 0)) << r.what;
    EXPECT_EQ(p.sparks.sparks.size(), r.scoops ? 5u : 0u) << r.what;
  }

  // Columns within 22 px of the press lose 5 px.
  Playground p;
  p.frame(true, 500, 1020);
  for (std::size_t i = 0; i < p.pile.heights.size(); ++i) {
    const float centre = (i + 0.5f) * 8;
    EXPECT_EQ(p.pile.heights[i], std::fabs(centre - 500) <= 22 ? 15 : 20) << i;
  }
  EXPECT_EQ(count_kind(p.sparks, kSparkFlake), 5u);
}

TEST(Snowballs, DragThrowAndInteractiveSwitch) {
  Playground p;
  p.frame(true, 500, 1020);  // scoop
  ASSERT_EQ(p.effects.snowballs.size(), 1u);
  p.frame(true, 510, 1000, true, 0.02);  // drag: speed = move / dt, clamped
  EXPECT_FLOAT_EQ(p.effects.snowballs[0].vx, 500);
  EXPECT_FLOAT_EQ(p.effects.snowballs[0].vy, -1000);
  EXPECT_EQ(p.effects.grab_x, 510);
  p.frame(true, 900, 1000, true, 0.02);
  EXPECT_FLOAT_EQ(p.effects.snowballs[0].vx, 1600);
  p.frame(true, 900, 1000, true, 0.0005);  // a tiny frame time counts as 1/60 s
  EXPECT_FLOAT_EQ(p.effects.snowballs[0].vx, 0);
  p.frame(false, 900, 1000);  // release without moving, no mascot: straight up
  EXPECT_EQ(p.effects.snowballs[0].state, kSnowballThrown);
  EXPECT_FLOAT_EQ(p.effects.snowballs[0].vy, -520);

  // With tobbo.interativo off, held snowballs stay held and presses do nothing.
  Playground q;
  q.frame(true, 500, 1020);
  q.frame(false, 500, 1020);
  ASSERT_EQ(q.effects.snowballs.size(), 1u);
  EXPECT_EQ(q.effects.snowballs[0].state, kSnowballThrown);
  Playground r;
  r.frame(true, 500, 1020);
  r.frame(false, 500, 1020, false);
  r.frame(true, 500, 1020, false);
  r.frame(false, 500, 1020, false);
  ASSERT_EQ(r.effects.snowballs.size(), 1u);
  EXPECT_EQ(r.effects.snowballs[0].state, kSnowballHeld);
  // The next press with it on throws the held one, without scooping another.
  r.frame(true, 600, 1020);
  ASSERT_EQ(r.effects.snowballs.size(), 1u);
  EXPECT_EQ(r.effects.snowballs[0].state, kSnowballThrown);
}

TEST(Snowballs, PokeHopsChangesCostumeAndSparkles) {
  struct Row {
    WeatherKind weather;
    K from, to;
    std::uint8_t spark;
  };
  const Row rows[] = {
      {WeatherKind::Storm, K::Umbrella, K::Squeegee, kSparkDrop},
      {WeatherKind::Snow, K::Shovel, K::Sled, kSparkFlake},
      {WeatherKind::Autumn, K::AutumnStroll, K::RakingLeaves, kSparkLeaf},
      {WeatherKind::Off, K::Wand, K::Wand, kSparkDrop},
  };
  for (const Row& r : rows) {
    Playground p;
    p.scene.weather = r.weather;
    p.walk = visible_walk(r.from, 800);
    p.walk.phase = kPhaseExit;
    p.walk.frame_index = 3;
    const std::uint8_t state = p.walk.state;
    const HitBox box = *mascot_hit_box(p.walk, 1032);
    p.frame(true, 800, box.top + 5);
    EXPECT_EQ(p.walk.kind, r.to) << int(r.weather);
    EXPECT_EQ(p.walk.phase, r.to == r.from ? kPhaseExit : kPhaseCycle);
    EXPECT_EQ(p.walk.state, state);
    EXPECT_EQ(p.walk.vertical_speed, 300);
    EXPECT_TRUE(p.effects.poked);
    EXPECT_EQ(count_kind(p.sparks, kSparkHeart), 4u);
    EXPECT_EQ(count_kind(p.sparks, r.spark), r.spark == kSparkGold ? 10u : 6u);
    EXPECT_EQ(p.sparks.sparks.size(), 14u);
    EXPECT_TRUE(p.effects.snowballs.empty());  // a poke is not a scoop
  }
}

TEST(Snowballs, HitSendsAPuffBackAndSounds) {
  Playground p;
  p.walk = visible_walk(K::Cold, 1000);
  p.effects.grab_valid = true;
  p.effects.grab_x = 200;
  p.effects.grab_y = 300;
  const HitBox box = *mascot_hit_box(p.walk, 1032);
  p.effects.snowballs.push_back({kSnowballThrown, box.left + 5, box.top + 5, 0, 0, 9});
  p.effects.snowballs.push_back({kSnowballThrown, 100, 100, 0, 0, 9});
  const PointerFrame frame{1.0f / 60, 1, 1032, 1920, 1080};
  PointerSounds sounds = step_pointer_effects(p.effects, p.sparks, p.walk, frame);
  EXPECT_TRUE(sounds.hit);
  EXPECT_FALSE(sounds.burst);
  EXPECT_EQ(p.walk.vertical_speed, 330);
  EXPECT_EQ(count_kind(p.sparks, kSparkFlake), 10u);
  EXPECT_EQ(count_kind(p.sparks, kSparkGold), 5u);
  ASSERT_EQ(p.effects.snowballs.size(), 2u);
  const Snowball& puff = p.effects.snowballs[1];
  EXPECT_EQ(puff.state, kSnowballPuff);
  EXPECT_NEAR(puff.vx, (200 - (box.left + 5)) * 1.35f, 1e-3);
  int frames = 0;
  bool burst = false;
  while (!burst && frames < 100) {
    burst = step_pointer_effects(p.effects, p.sparks, p.walk, frame).burst;
    ++frames;
  }
  EXPECT_TRUE(burst);
  EXPECT_NEAR(frames / 60.0, 1 / 1.45, 0.02);

  // The scoop and poke flags are the frame's sounds, then cleared.
  p.effects.scooped = p.effects.poked = true;
  sounds = step_pointer_effects(p.effects, p.sparks, p.walk, frame);
  EXPECT_TRUE(sounds.scooped && sounds.poked);
  EXPECT_FALSE(p.effects.scooped || p.effects.poked);
}

}  // namespace
}  // namespace velta
