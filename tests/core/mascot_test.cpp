#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/sim/mascot/atlas.h"
#include "core/sim/mascot/mascot.h"

namespace velta {
namespace {

using K = AnimationKind;

AtlasDescription sheet() {
  const AtlasParseResult r = parse_atlas_description();
  EXPECT_TRUE(std::holds_alternative<AtlasDescription>(r));
  return std::get<AtlasDescription>(r);
}

TobboWalk walk_for_tests() {
  TobboWalk w;
  init_tobbo_walk(w, sheet(), OptionValues{});
  return w;
}

MascotContext screen(float width = 1920, float scale = 1, WeatherKind weather = WeatherKind::Snow) {
  MascotContext c;
  c.width = width;
  c.scale = scale;
  c.weather = weather;
  c.can_show = true;
  return c;
}

std::string name(K k) { return k == K::None ? "none" : std::string(animation_name(k)); }

TEST(Mascot, PokeChangesTheCostumeByWeather) {
  using W = WeatherKind;
  struct Row {
    K current;
    K rain, snow, autumn, starfall, storm;
  };
  const Row rows[] = {
      {K::Squeegee, K::FloatRing, K::Cold, K::AutumnStroll, K::Wand, K::FloatRing},
      {K::Umbrella, K::UmbrellaInsideOut, K::Cold, K::AutumnStroll, K::Wand, K::Squeegee},
      {K::UmbrellaInsideOut, K::Squeegee, K::Cold, K::AutumnStroll, K::Wand, K::Umbrella},
      {K::Shovel, K::Umbrella, K::Sled, K::AutumnStroll, K::Wand, K::UmbrellaInsideOut},
      {K::Cold, K::Umbrella, K::Shovel, K::AutumnStroll, K::Wand, K::UmbrellaInsideOut},
      {K::AutumnStroll, K::Umbrella, K::Cold, K::RakingLeaves, K::Wand, K::UmbrellaInsideOut},
      {K::Wand, K::Umbrella, K::Cold, K::AutumnStroll, K::AutumnStroll, K::UmbrellaInsideOut},
      {K::Sled, K::Umbrella, K::Cold, K::AutumnStroll, K::Wand, K::UmbrellaInsideOut},
      {K::FloatRing, K::Umbrella, K::Cold, K::AutumnStroll, K::Wand, K::UmbrellaInsideOut},
      {K::RakingLeaves, K::Umbrella, K::Cold, K::AutumnStroll, K::Wand, K::UmbrellaInsideOut},
  };
  for (const Row& r : rows) {
    const std::string n = name(r.current);
    EXPECT_EQ(poked_animation(r.current, W::LightRain), r.rain) << n;
    EXPECT_EQ(poked_animation(r.current, W::HeavyRain), r.rain) << n;
    EXPECT_EQ(poked_animation(r.current, W::Snow), r.snow) << n;
    EXPECT_EQ(poked_animation(r.current, W::Autumn), r.autumn) << n;
    EXPECT_EQ(poked_animation(r.current, W::Starfall), r.starfall) << n;
    EXPECT_EQ(poked_animation(r.current, W::Storm), r.storm) << n;
    EXPECT_EQ(poked_animation(r.current, W::Off), r.current) << n;
  }
}

TEST(Mascot, CostumeChoiceByWeatherAndPile) {
  using W = WeatherKind;
  struct Row {
    W weather;
    std::uint8_t pile;
    float fill;
    bool pile_mode;
    float r;
    K expected;
  };
  const Row rows[] = {
      {W::LightRain, kPileNone, 0, false, 0.1f, K::Umbrella},
      {W::HeavyRain, kPileWater, 0.5f, false, 0.49f, K::FloatRing},
      {W::HeavyRain, kPileWater, 0.5f, false, 0.5f, K::Umbrella},
      {W::HeavyRain, kPileWater, 0.49f, false, 0.1f, K::Umbrella},
      {W::Storm, kPileWater, 0.9f, false, 0.1f, K::FloatRing},
      {W::Storm, kPileWater, 0.9f, false, 0.9f, K::UmbrellaInsideOut},
      {W::Storm, kPileSnow, 0.9f, false, 0.1f, K::UmbrellaInsideOut},
      {W::Off, kPileNone, 0, false, 0.1f, K::None},
      {W::Snow, kPileSnow, 1, false, 0.1f, K::Cold},
      {W::Autumn, kPileNone, 0, false, 0.1f, K::AutumnStroll},
      {W::Starfall, kPileNone, 0, false, 0.1f, K::Wand},
      // Pile mode: only the clearing costumes, and only for a pile the weather is still building.
      {W::Snow, kPileNone, 0, true, 0.1f, K::None},
      {W::Snow, kPileSnow, 1, true, 0.49f, K::Shovel},
      {W::Snow, kPileSnow, 1, true, 0.5f, K::Sled},
      {W::LightRain, kPileWater, 1, true, 0.1f, K::Squeegee},
      {W::Storm, kPileWater, 1, true, 0.1f, K::Squeegee},
      {W::Autumn, kPileLeaves, 1, true, 0.1f, K::RakingLeaves},
      {W::Starfall, kPileWater, 1, true, 0.1f, K::None},
      {W::Snow, kPileWater, 1, true, 0.1f, K::None},
      {W::LightRain, kPileSnow, 1, true, 0.1f, K::None},
  };
  for (const Row& row : rows) {
    MascotContext c = screen(1920, 1, row.weather);
    c.pile_kind = row.pile;
    c.pile_fill = row.fill;
    EXPECT_EQ(choose_tobbo_animation(c, row.pile_mode, row.r), row.expected)
        << static_cast<int>(row.weather) << " pile " << int(row.pile) << " r " << row.r;
  }
}

TEST(Mascot, HitBoxFollowsTheSpriteAndTheHop) {
  TobboWalk w = walk_for_tests();
  EXPECT_FALSE(mascot_hit_box(w, 1000).has_value());  // hidden

  struct Row {
    K kind;
    float scale, x, height;
    float left, top, width, box_height;
  };
  // Drawn width at scale 1: 112 x 72 / 96 = 84; inset 13.44.
  const Row rows[] = {
      {K::Umbrella, 1, 500, 0, 500 - 42 + 13.44f, 1000 + 4.0f / 96 * 72 - 72 + 7.2f, 84 - 26.88f, 64.8f},
      {K::FloatRing, 1, 500, 0, 500 - 42 + 13.44f, 1000 + 14.0f / 96 * 72 - 72 + 7.2f, 84 - 26.88f, 64.8f},
      {K::Umbrella, 1, 500, 30, 500 - 42 + 13.44f, 1000 + 3 - 72 - 30 + 7.2f, 84 - 26.88f, 64.8f},
      {K::Shovel, 2, 100, 0, 100 - 84 + 26.88f, 1000 + 6 - 144 + 14.4f, 168 - 53.76f, 129.6f},
      // Tiny scales keep the box at least 20 x 24 pixels.
      {K::Umbrella, 0.1f, 50, 0, 50 - 4.2f + 1.344f, 1000 + 0.3f - 7.2f + 0.72f, 20, 24},
  };
  for (const Row& r : rows) {
    MascotContext c = screen(1920, r.scale);
    start_tobbo_walk(w, r.kind, c);
    w.x = r.x;
    w.height = r.height;
    const std::optional<HitBox> box = mascot_hit_box(w, 1000);
    ASSERT_TRUE(box.has_value());
    EXPECT_NEAR(box->left, r.left, 1e-3) << name(r.kind) << " " << r.scale;
    EXPECT_NEAR(box->top, r.top, 1e-3) << name(r.kind) << " " << r.scale;
    EXPECT_NEAR(box->width, r.width, 1e-3) << name(r.kind) << " " << r.scale;
    EXPECT_NEAR(box->height, r.box_height, 1e-3) << name(r.kind) << " " << r.scale;
  }
}

TEST(Mascot, CrossingStartsAtAnEdgeByItsEntry) {
  // pa stands at the edge for its entry; rodo walks in from outside the screen.
  for (int i = 0; i < 20; ++i) {
    TobboWalk w = walk_for_tests();
    w.rng = Rng(1000 + i);
    MascotContext c = screen(1000, 1);
    c.pile_kind = kPileSnow;
    const MascotPileEvent e = start_tobbo_walk(w, i % 2 ? K::Shovel : K::Squeegee, c);
    EXPECT_EQ(e.kind, kMascotStarted);
    const bool from_left = w.direction > 0;
    if (i % 2) {
      EXPECT_EQ(w.phase, kPhaseEntry);
      EXPECT_FLOAT_EQ(w.x, from_left ? 42 : 1000 - 42);
    } else {
      EXPECT_EQ(w.phase, kPhaseCycle);
      EXPECT_FLOAT_EQ(w.x, from_left ? -42 : 1000 + 42);
    }
    EXPECT_EQ(w.state, kMascotClearing);
    EXPECT_EQ(w.lift, 28);
    EXPECT_EQ(w.last_sweep_x, from_left ? 0 : 1000);
    EXPECT_FLOAT_EQ(w.autumn_hop_timer, 1.4f);
  }
  TobboWalk w = walk_for_tests();
  start_tobbo_walk(w, K::Umbrella, screen());
  EXPECT_EQ(w.state, kMascotWalking);
  EXPECT_EQ(w.lift, 0);
}

// Runs frames of 1/60 s until he hides or the limit passes; counts the clear-range events.
struct Crossing {
  int frames = 0;
  int clear_events = 0;
  float cleared_lo = 1e9f, cleared_hi = -1e9f;
  MascotPileEvent last;
  std::vector<std::uint8_t> phases;
};

Crossing cross(TobboWalk& w, const MascotContext& c, int limit = 100000) {
  Crossing out;
  MascotRequest none{K::None, 0};
  for (; out.frames < limit && w.state != kMascotHidden; ++out.frames) {
    const MascotPileEvent e = step_tobbo_walk(w, none, c, 1.0f / 60, 1.0 / 60, true);
    if (out.phases.empty() || out.phases.back() != w.phase) out.phases.push_back(w.phase);
    if (e.kind == kMascotClearRange) {
      ++out.clear_events;
      out.cleared_lo = std::min(out.cleared_lo, e.lo);
      out.cleared_hi = std::max(out.cleared_hi, e.hi);
    }
    if (e.kind != kMascotNothing) out.last = e;
  }
  return out;
}

TEST(Mascot, ShovelEntersWalksAndExitsAtTheFarEdge) {
  TobboWalk w = walk_for_tests();
  w.rng = Rng(7);
  MascotContext c = screen(1000, 1);
  c.pile_kind = kPileSnow;
  start_tobbo_walk(w, K::Shovel, c);
  const Crossing run = cross(w, c);
  EXPECT_EQ(run.phases, (std::vector<std::uint8_t>{kPhaseEntry, kPhaseCycle, kPhaseExit}));
  EXPECT_EQ(run.last.kind, kMascotLeft);
  EXPECT_EQ(run.last.previous_state, kMascotClearing);
  // He cleared from his edge up to about 30 px ahead of where he stopped, 42 px before the far edge (the
  // last frame's step stays for the leaving event).
  EXPECT_GT(run.clear_events, 100);
  if (w.direction > 0) {
    EXPECT_FLOAT_EQ(run.cleared_lo, 0);
    EXPECT_NEAR(run.cleared_hi, 1000 - 42 + 30, 2);
  } else {
    EXPECT_NEAR(run.cleared_lo, 42 - 30, 2);
    EXPECT_FLOAT_EQ(run.cleared_hi, 1000);
  }
  // 0.1 s of entry, (1000 - 84) / 90 s of walking, 0.5 s of exit.
  EXPECT_NEAR(run.frames / 60.0, 0.1 + 916.0 / 90 + 0.5, 0.1);
}

TEST(Mascot, SqueegeeWalksOffTheScreen) {
  TobboWalk w = walk_for_tests();
  MascotContext c = screen(1000, 1, WeatherKind::HeavyRain);
  c.pile_kind = kPileWater;
  start_tobbo_walk(w, K::Squeegee, c);
  const Crossing run = cross(w, c);
  EXPECT_EQ(run.phases.front(), kPhaseCycle);
  EXPECT_EQ(run.last.kind, kMascotLeft);
  EXPECT_NEAR(run.frames / 60.0, (1000.0 + 84) / 110, 0.05);
  EXPECT_FLOAT_EQ(run.cleared_lo, 0);
  EXPECT_FLOAT_EQ(run.cleared_hi, 1000);
}

TEST(Mascot, SledIsFastAndPushesALongLowHeap) {
  TobboWalk shovel = walk_for_tests();
  TobboWalk sled = walk_for_tests();
  MascotContext c = screen(2000, 1.5f);
  c.pile_kind = kPileSnow;
  start_tobbo_walk(shovel, K::Shovel, c);
  start_tobbo_walk(sled, K::Sled, c);
  shovel.phase = sled.phase = kPhaseCycle;
  shovel.direction = sled.direction = 1;
  shovel.x = sled.x = 500;
  const SweepFootprint a = tobbo_sweep_metrics(shovel);
  const SweepFootprint b = tobbo_sweep_metrics(sled);
  EXPECT_FLOAT_EQ(a.x, 500 + 45);
  EXPECT_FLOAT_EQ(a.depth, (0.6f + 0.4f * 0.25f) * 1.5f * 28);
  EXPECT_FLOAT_EQ(b.depth, 0.7f * a.depth);
  EXPECT_FLOAT_EQ(b.width, 1.5f * a.width);
  EXPECT_FLOAT_EQ(a.width, 2.2f * a.depth);
  EXPECT_EQ(b.kind, static_cast<std::uint8_t>(K::Sled));

  const float before = sled.x;
  MascotRequest none{K::None, 0};
  step_tobbo_walk(sled, none, c, 0.1f, 0.1, true);
  EXPECT_NEAR(sled.x - before, 220 * 1.5f * 0.1f, 1e-3);

  TobboWalk stroll = walk_for_tests();
  start_tobbo_walk(stroll, K::Cold, c);
  EXPECT_EQ(tobbo_sweep_metrics(stroll).kind, 255);
}

TEST(Mascot, FullPileBringsHimAtOnceAndSpontaneousCrossingsWait) {
  struct Row {
    MascotPace pace;
    float lo, hi;
  };
  const Row rows[] = {{MascotPace::Lively, 84, 156}, {MascotPace::Normal, 252, 468}, {MascotPace::Calm, 630, 1170}};
  for (const Row& r : rows) {
    for (std::uint64_t seed = 1; seed < 40; ++seed) {
      TobboWalk w = walk_for_tests();
      w.rng = Rng(seed);
      w.pace = r.pace;
      MascotRequest none{K::None, 0};
      step_tobbo_walk(w, none, screen(), 0.1f, 0.1, true);
      ASSERT_TRUE(w.next_action_armed);
      EXPECT_GE(w.next_action_delay, r.lo);
      EXPECT_LE(w.next_action_delay, r.hi);
    }
  }

  // A full snow pile while it snows: the shovel or the sled in the first frame.
  TobboWalk w = walk_for_tests();
  MascotContext c = screen();
  c.pile_kind = kPileSnow;
  c.pile_fill = 1;
  c.pile_full = true;
  MascotRequest none{K::None, 0};
  const MascotPileEvent e = step_tobbo_walk(w, none, c, 1.0f / 60, 1.0 / 60, true);
  EXPECT_EQ(e.kind, kMascotStarted);
  EXPECT_TRUE(w.kind == K::Shovel || w.kind == K::Sled) << name(w.kind);

  // A full water pile under starfall brings nobody.
  TobboWalk idle = walk_for_tests();
  c.weather = WeatherKind::Starfall;
  c.pile_kind = kPileWater;
  for (int i = 0; i < 600; ++i) step_tobbo_walk(idle, none, c, 0.1f, 0.1, true);
  EXPECT_EQ(idle.state, kMascotHidden);
}

TEST(Mascot, NeverShowsOnANarrowMonitorOrWithoutTheSheet) {
  for (const float scale : {1.0f, 1.5f}) {
    TobboWalk w = walk_for_tests();
    MascotContext c = screen(2 * 112 * scale - 1, scale);
    c.pile_kind = kPileSnow;
    c.pile_full = true;
    MascotRequest req{K::Umbrella, 0};
    for (int i = 0; i < 100; ++i) step_tobbo_walk(w, req, c, 0.1f, 0.1, true);
    EXPECT_EQ(w.state, kMascotHidden) << scale;
    c.width = 2 * 112 * scale;
    step_tobbo_walk(w, req, c, 0.1f, 0.1, true);
    EXPECT_NE(w.state, kMascotHidden) << scale;
  }
  TobboWalk empty;  // no atlas description given
  MascotContext c = screen();
  c.pile_kind = kPileSnow;
  c.pile_full = true;
  MascotRequest none{K::None, 0};
  step_tobbo_walk(empty, none, c, 0.1f, 0.1, true);
  EXPECT_EQ(empty.state, kMascotHidden);
}

TEST(Mascot, RequestedAnimationWaitsForItsDelay) {
  TobboWalk w = walk_for_tests();
  MascotRequest req{K::Wand, 2};
  MascotContext c = screen(1920, 1, WeatherKind::Off);
  int frames = 0;
  while (w.state == kMascotHidden && frames < 1000) {
    step_tobbo_walk(w, req, c, 1.0f / 60, 1.0 / 60, true);
    ++frames;
  }
  EXPECT_NEAR(frames / 60.0, 2.0, 0.05);
  EXPECT_EQ(w.kind, K::Wand);
  EXPECT_EQ(req.kind, K::None);

  // A request that runs out while he cannot show is dropped.
  TobboWalk hidden = walk_for_tests();
  MascotRequest late{K::Wand, 0.05f};
  c.can_show = false;
  for (int i = 0; i < 10; ++i) step_tobbo_walk(hidden, late, c, 0.1f, 0.1, true);
  EXPECT_EQ(late.kind, K::None);
  c.can_show = true;
  step_tobbo_walk(hidden, late, c, 0.1f, 0.1, true);
  EXPECT_EQ(hidden.state, kMascotHidden);
}

TEST(Mascot, HidesWhenSwitchedOffOrTheMonitorChanges) {
  struct Row {
    const char* what;
    void (*change)(TobboWalk&, MascotContext&);
    std::uint8_t previous_state;
  };
  const Row rows[] = {
      {"animations off", [](TobboWalk& w, MascotContext&) { w.animations_on = false; }, kMascotWalking},
      {"cannot show", [](TobboWalk&, MascotContext& c) { c.can_show = false; }, kMascotClearing},
      {"new width", [](TobboWalk&, MascotContext& c) { c.width = 1280; }, kMascotClearing},
      {"new scale", [](TobboWalk&, MascotContext& c) { c.scale = 1.25f; }, kMascotClearing},
  };
  for (const Row& r : rows) {
    TobboWalk w = walk_for_tests();
    MascotContext c = screen();
    c.pile_kind = kPileSnow;
    start_tobbo_walk(w, K::Shovel, c);
    r.change(w, c);
    MascotRequest none{K::None, 0};
    const MascotPileEvent e = step_tobbo_walk(w, none, c, 0.1f, 0.1, true);
    EXPECT_EQ(e.kind, kMascotLeft) << r.what;
    EXPECT_EQ(e.previous_state, r.previous_state) << r.what;
    EXPECT_EQ(w.state, kMascotHidden) << r.what;
  }
}

TEST(Mascot, HopsSquashAndWobble) {
  TobboWalk w = walk_for_tests();
  tobbo_hop(w, 300);  // hidden: nothing
  EXPECT_EQ(w.vertical_speed, 0);
  MascotContext c = screen(1920, 2);
  start_tobbo_walk(w, K::Cold, c);
  tobbo_hop(w, 300);
  EXPECT_EQ(w.vertical_speed, 600);
  EXPECT_EQ(w.shake_timer, 0.5f);
  std::optional<MascotPose> pose = tobbo_current_frame(w);
  ASSERT_TRUE(pose.has_value());
  const float s = std::min(600.0f / (2 * 340.0f), 0.14f);
  EXPECT_FLOAT_EQ(pose->scale_x, 1 - 0.6f * s);
  EXPECT_FLOAT_EQ(pose->scale_y, 1 + s);
  EXPECT_FLOAT_EQ(pose->wobble, 1.0f * std::sin(22 * 0.5f) * 0.14f);

  // Up and down again: v^2 / (2 g) pixels high, and a squash on landing.
  MascotRequest none{K::None, 0};
  float top = 0;
  int frames = 0;
  do {
    step_tobbo_walk(w, none, c, 1.0f / 240, 1.0 / 240, true);
    top = std::max(top, w.height);
    ++frames;
  } while (w.height > 0 && frames < 1000);
  EXPECT_NEAR(top, 600.0f * 600 / (2 * 780 * 2), 2);
  EXPECT_GT(w.squash_timer, 0.2f);
  pose = tobbo_current_frame(w);
  EXPECT_GT(pose->scale_x, 1);
  EXPECT_LT(pose->scale_y, 1);
  // A hop in the air changes nothing but the shake.
  w.height = 5;
  w.vertical_speed = 10;
  tobbo_hop(w, 300);
  EXPECT_EQ(w.vertical_speed, 10);
}

TEST(Mascot, AutumnStrollHopsEveryFewSeconds) {
  TobboWalk w = walk_for_tests();
  MascotContext c = screen(5000, 1, WeatherKind::Autumn);
  start_tobbo_walk(w, K::AutumnStroll, c);
  MascotRequest none{K::None, 0};
  std::vector<int> hops;
  for (int i = 0; i < 600; ++i) {
    const float before = w.vertical_speed;
    step_tobbo_walk(w, none, c, 0.01f, 0.01, true);
    if (w.vertical_speed == 265 && before != 265) hops.push_back(i);
  }
  ASSERT_GE(hops.size(), 2u);
  EXPECT_NEAR(hops[0] * 0.01, 1.4, 0.02);
  EXPECT_NEAR((hops[1] - hops[0]) * 0.01, 2.2, 0.02);
}

TEST(Mascot, PoseCellsComeFromTheCurrentPhase) {
  TobboWalk w = walk_for_tests();
  EXPECT_FALSE(tobbo_current_frame(w).has_value());
  MascotContext c = screen(3000);
  c.pile_kind = kPileSnow;
  start_tobbo_walk(w, K::Sled, c);
  EXPECT_EQ(tobbo_current_frame(w)->cell, 47);
  w.frame_index = 99;  // past the end: the last cell
  EXPECT_EQ(tobbo_current_frame(w)->cell, 51);
  w.phase = kPhaseCycle;
  w.frame_index = 1;
  EXPECT_EQ(tobbo_current_frame(w)->cell, 53);
  w.phase = kPhaseExit;
  w.frame_index = 0;
  EXPECT_EQ(tobbo_current_frame(w)->cell, 56);
  EXPECT_EQ(tobbo_current_frame(w)->facing_left, w.direction < 0);

  // Ten cells a second in the cycle.
  start_tobbo_walk(w, K::Cold, c);
  MascotRequest none{K::None, 0};
  std::vector<std::uint16_t> cells;
  for (int i = 0; i < 12; ++i) {
    step_tobbo_walk(w, none, c, 0.1f, 0.1, true);
    cells.push_back(tobbo_current_frame(w)->cell);
  }
  EXPECT_EQ(cells, (std::vector<std::uint16_t>{36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 35, 36}));
}

TEST(Mascot, SprayFliesWhileHeClears) {
  TobboWalk w = walk_for_tests();
  MascotContext c = screen();
  c.pile_kind = kPileSnow;
  start_tobbo_walk(w, K::Shovel, c);
  w.phase = kPhaseCycle;
  w.x = 800;
  MascotSpray spray;
  for (const bool economy : {true, false}) {
    spray = MascotSpray{};
    std::size_t most = 0;
    for (int i = 0; i < 120; ++i) {
      step_mascot_spray(spray, w, kPileSnow, economy, 1.0f / 60);
      most = std::max(most, spray.particles.size());
      for (const MascotParticle& p : spray.particles) {
        EXPECT_GT(p.height, 0);
        EXPECT_GT(p.life, 0);
      }
    }
    if (economy) {
      EXPECT_EQ(most, 4u);
    } else {
      EXPECT_GT(most, 4u);
      EXPECT_LE(most, 12u);
    }
  }
  // Without a sweep nothing new flies, the accumulator empties, and what flies comes down.
  w.state = kMascotWalking;
  for (int i = 0; i < 120; ++i) step_mascot_spray(spray, w, kPileSnow, false, 1.0f / 60);
  EXPECT_TRUE(spray.particles.empty());
  EXPECT_EQ(spray.accumulator, 0);
  // An empty pile has nothing to throw.
  w.state = kMascotClearing;
  for (int i = 0; i < 60; ++i) step_mascot_spray(spray, w, kPileNone, false, 1.0f / 60);
  EXPECT_TRUE(spray.particles.empty());
}

}  // namespace
}  // namespace velta
