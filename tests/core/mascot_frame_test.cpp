// The mascot inside the frame driver: seeded runs of many frames with the taskbar piles, the sprite sheet
// through the host, the pointer and the sounds.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/app/frame_driver.h"
#include "core/app/mascot_step.h"
#include "core/app/pacing.h"
#include "core/canvas/draw_status.h"
#include "core/sim/mascot/atlas.h"
#include "tests/core/fake_app_host.h"

namespace velta {
namespace {

using testing::FakeAppHost;
using testing::test_scene;
using K = AnimationKind;

constexpr std::int64_t kFreq = 10'000'000;
constexpr std::int64_t kTick60 = kFreq / 60;
constexpr std::int32_t kTaskbarTop = 1032;

OptionValues snowing() {
  OptionValues o;
  o.weather = WeatherKind::Snow;
  o.intensity = 100;
  o.style = VisualStyle::Realistic;
  o.fps_limit.reset();
  return o;
}

// A primary monitor (and optionally a second one) with full piles of the weather's kind.
AppState app_with_full_pile(const OptionValues& o, bool second_monitor = false) {
  AppState app;
  app.settings = o;
  app.pacing.frequency = kFreq;
  app.scenes.push_back(test_scene(1, {0, 0, 1920, 1080}, true));
  if (second_monitor) app.scenes.push_back(test_scene(2, {1920, 0, 3840, 1080}));
  const PileRate rate = pile_kind_for(o);
  for (MonitorScene& scene : app.scenes) {
    scene.taskbar_top = kTaskbarTop;
    scene.active = true;
    sim_apply_weather(scene.weather, weather_params(o, false));
    scene.pile = make_pile(scene.monitor);
    fit_pile_to_monitor(scene.pile, 1920, 1);
    scene.pile.kind = rate.kind;
    scene.pile.fill = 1;
    accumulation_recompute(scene.pile);
  }
  init_tobbo_walk(app.walk, std::get<AtlasDescription>(parse_atlas_description()), o);
  app.mascot_request.kind = K::None;
  app.pacing.next_deadline = first_deadline(0, kTick60);
  return app;
}

FrameOutput frame(AppState& app, FakeAppHost& host) {
  host.now += kTick60;
  return run_frame(app, host);
}

std::size_t cleared_columns(const Accumulation& pile) {
  return static_cast<std::size_t>(
      std::count_if(pile.cleared.begin(), pile.cleared.end(), [](const ClearedColumn& c) { return c.flag == 1; }));
}

TEST(MascotFrame, FullPileBringsHimAtOnceAndHeClearsWhatHePasses) {
  for (const std::uint64_t seed : {1u, 2u, 3u, 4u}) {
    AppState app = app_with_full_pile(snowing(), true);
    app.walk.rng = Rng(seed);
    FakeAppHost host;
    frame(app, host);
    ASSERT_NE(app.walk.state, kMascotHidden) << seed;
    EXPECT_TRUE(app.walk.kind == K::Shovel || app.walk.kind == K::Sled) << seed;
    EXPECT_EQ(host.mascot_loads, 1);
    ASSERT_EQ(host.drawn.size(), 2u);
    EXPECT_NE(host.drawn[0].mascot_hat, kNoMascot);  // drawn on the primary monitor
    EXPECT_EQ(host.drawn[0].mascot_hat, 1);          // with the hat while it snows
    EXPECT_EQ(host.drawn[1].mascot_hat, kNoMascot);
    EXPECT_TRUE(host.drawn[0].pointer_effects);
    EXPECT_FALSE(host.drawn[1].pointer_effects);

    // Half-way across: the columns behind him are cleared, those ahead of the shovel are not.
    const Accumulation& pile = app.scenes[0].pile;
    for (int i = 0; i < 400 && app.walk.state != kMascotHidden; ++i) frame(app, host);
    ASSERT_NE(app.walk.state, kMascotHidden) << seed;
    const float column = 8;
    const float front = app.walk.x + app.walk.direction * 30;
    std::size_t behind = 0;
    for (std::size_t c = 0; c < pile.cleared.size(); ++c) {
      const float centre = (c + 0.5f) * column;
      const bool passed = app.walk.direction > 0 ? centre < front - 1 : centre > front + 1;
      const bool ahead = app.walk.direction > 0 ? centre > front + 1 : centre < front - 1;
      if (passed) {
        EXPECT_EQ(pile.cleared[c].flag, 1u) << seed << " column " << c;
        ++behind;
      }
      if (ahead) {
        EXPECT_EQ(pile.cleared[c].flag, 0u) << seed << " column " << c;
      }
    }
    EXPECT_GT(behind, 10u);
    EXPECT_EQ(pile.footprint.kind, static_cast<std::uint8_t>(app.walk.kind));
    EXPECT_EQ(app.scenes[1].pile.footprint.kind, 255);
    EXPECT_FALSE(app.mascot_spray.particles.empty());

    // Across and gone: the whole primary pile cleared (so empty again), the other one melting in 3 s.
    for (int i = 0; i < 3000 && app.walk.state != kMascotHidden; ++i) frame(app, host);
    ASSERT_EQ(app.walk.state, kMascotHidden) << seed;
    EXPECT_EQ(pile.fill, 0) << seed;
    EXPECT_EQ(pile.kind, kPileNone);
    EXPECT_EQ(pile.footprint.kind, 255);
    EXPECT_TRUE(app.scenes[1].pile.melting);
    EXPECT_FLOAT_EQ(app.scenes[1].pile.melt_total, 3);
  }
}

TEST(MascotFrame, NoneWhileThePileIsNotFullOrPaused) {
  AppState app = app_with_full_pile(snowing());
  app.scenes[0].pile.fill = 0.5f;
  FakeAppHost host;
  for (int i = 0; i < 120; ++i) frame(app, host);
  EXPECT_EQ(app.walk.state, kMascotHidden);
  EXPECT_EQ(cleared_columns(app.scenes[0].pile), 0u);

  AppState paused = app_with_full_pile(snowing());
  paused.scenes[0].active = false;  // the monitor does not animate now
  frame(paused, host);
  EXPECT_EQ(paused.walk.state, kMascotHidden);
}

TEST(MascotFrame, SpriteSheetLoadsOnceFailsWithOneBalloonAndIsReleasedWhenHidden) {
  // A failure with a real code: hidden for the rest of the run after one balloon.
  {
    AppState app = app_with_full_pile(snowing());
    FakeAppHost host;
    host.mascot_load_result = [] { return Status(SysError{kHrFail, "decode"}); };
    for (int i = 0; i < 60; ++i) frame(app, host);
    EXPECT_EQ(app.walk.state, kMascotHidden);
    EXPECT_TRUE(app.mascot_images_failed);
    EXPECT_EQ(host.mascot_loads, 1);
    EXPECT_EQ(host.mascot_balloons, 1);
    EXPECT_EQ(app.scenes[0].pile.fill, 1);  // never seen, so the pile stays
  }
  // A lost device only hides him; the sheet is tried again when he next shows.
  {
    AppState app = app_with_full_pile(snowing());
    FakeAppHost host;
    int calls = 0;
    host.mascot_load_result = [&] { return ++calls == 1 ? Status(SysError{kDeviceLost, "lost"}) : Status::ok(); };
    frame(app, host);
    EXPECT_EQ(app.walk.state, kMascotHidden);
    EXPECT_FALSE(app.mascot_images_failed);
    EXPECT_EQ(host.mascot_balloons, 0);
    frame(app, host);
    EXPECT_NE(app.walk.state, kMascotHidden);
    EXPECT_EQ(host.mascot_loads, 2);
  }
  // Hidden for 30 s with the sheet loaded: released.
  {
    AppState app = app_with_full_pile(snowing());
    FakeAppHost host;
    frame(app, host);
    reset_mascot(app);
    EXPECT_EQ(app.scenes[0].pile.fill, 0);  // he was clearing: the rest of the pile is cleared
    app.scenes[0].pile.fill = 0.2f;          // and it is not full again
    for (int i = 0; i < 29 * 60; ++i) frame(app, host);
    EXPECT_EQ(host.mascot_releases, 0);
    for (int i = 0; i < 2 * 60; ++i) frame(app, host);
    EXPECT_EQ(host.mascot_releases, 1);
  }
}

TEST(MascotFrame, PokeScoopAndThrowThroughThePointer) {
  OptionValues o = snowing();
  AppState app = app_with_full_pile(o);
  app.scenes[0].rect = {100, 0, 2020, 1080};  // the pointer is read in virtual-screen pixels
  app.walk.rng = Rng(5);
  FakeAppHost host;
  frame(app, host);
  ASSERT_NE(app.walk.state, kMascotHidden);
  const K before = app.walk.kind;
  const HitBox box = *mascot_hit_box(app.walk, kTaskbarTop);
  host.pointer = {true, static_cast<std::int32_t>(box.left + box.width / 2) + 100,
                  static_cast<std::int32_t>(box.top + box.height / 2)};
  FrameOutput out = frame(app, host);
  EXPECT_TRUE(out.sounds.raised(SoundEvent::MascotPoked));
  EXPECT_NE(app.walk.kind, before);
  EXPECT_FALSE(app.sparks.sparks.empty());
  host.pointer.left_down = false;
  frame(app, host);

  // Scooping needs a snow pile under the press: far from him, where the pile still stands.
  reset_mascot(app);
  Accumulation& pile = app.scenes[0].pile;
  pile.kind = kPileSnow;
  pile.fill = 0.9f;
  std::fill(pile.cleared.begin(), pile.cleared.end(), ClearedColumn{});
  accumulation_recompute(pile);
  host.pointer = {true, 100 + 960, kTaskbarTop - 10};
  out = frame(app, host);
  EXPECT_TRUE(out.sounds.raised(SoundEvent::SnowScooped));
  ASSERT_EQ(app.pointer.snowballs.size(), 1u);
  host.pointer.left_down = false;
  frame(app, host);
  ASSERT_EQ(app.pointer.snowballs.size(), 1u);
  EXPECT_EQ(app.pointer.snowballs[0].state, kSnowballThrown);  // straight up: nobody to aim at
  EXPECT_LT(app.pointer.snowballs[0].vy, 0);
  for (int i = 0; i < 240 && !app.pointer.snowballs.empty(); ++i) frame(app, host);
  EXPECT_TRUE(app.pointer.snowballs.empty());

  // With the pointer switched off nothing reacts.
  app.settings.mascot_interactive = false;
  host.pointer = {true, 100 + 960, kTaskbarTop - 10};
  frame(app, host);
  EXPECT_TRUE(app.pointer.snowballs.empty());
}

TEST(MascotFrame, SettingsSwitchHimOffWithoutClearingAndReplanThePace) {
  AppState app = app_with_full_pile(snowing());
  FakeAppHost host;
  frame(app, host);
  ASSERT_EQ(app.walk.state, kMascotClearing);
  OptionValues off = app.settings;
  off.mascot_animations = false;
  app.settings = off;
  apply_mascot_settings(app, off);
  frame(app, host);
  EXPECT_EQ(app.walk.state, kMascotHidden);
  EXPECT_GT(app.scenes[0].pile.fill, 0);  // what he had not cleared stays
  EXPECT_EQ(app.scenes[0].pile.footprint.kind, 255);

  AppState idle = app_with_full_pile(snowing());
  idle.scenes[0].pile.fill = 0.3f;
  frame(idle, host);
  ASSERT_TRUE(idle.walk.next_action_armed);
  OptionValues lively = idle.settings;
  lively.mascot_pace = MascotPace::Lively;
  apply_mascot_settings(idle, lively);
  EXPECT_FALSE(idle.walk.next_action_armed);
  EXPECT_EQ(idle.walk.pace, MascotPace::Lively);
  apply_mascot_settings(idle, lively);
  frame(idle, host);
  EXPECT_LE(idle.walk.next_action_delay, 156);
}

TEST(MascotFrame, CatchesAnAutumnLeafWhileHopping) {
  OptionValues o = snowing();
  o.weather = WeatherKind::Autumn;
  AppState app = app_with_full_pile(o);
  FakeAppHost host;
  frame(app, host);
  ASSERT_EQ(app.walk.kind, K::RakingLeaves);
  app.walk.height = 40;
  app.walk.vertical_speed = 100;
  WeatherSim& weather = app.scenes[0].weather;
  ParticleSprite leaf;
  leaf.kind = kSpriteLeaves + 1;
  leaf.x = app.walk.x + 10;
  leaf.y = kTaskbarTop - 36 - 40;
  weather.sprites.insert(weather.sprites.begin(), leaf);
  weather.motions.insert(weather.motions.begin(), ParticleMotion{});
  // Only this leaf is near enough; the precipitation step moves it a little first.
  const FrameOutput out = frame(app, host);
  EXPECT_TRUE(out.sounds.raised(SoundEvent::LeafCaught));
  std::size_t gold = 0, leaves = 0;
  for (const Spark& s : app.sparks.sparks) {
    gold += s.kind == kSparkGold;
    leaves += s.kind == kSparkLeaf;
  }
  EXPECT_EQ(gold, 4u);
  EXPECT_EQ(leaves, 3u);
}

}  // namespace
}  // namespace velta
