// The creature scenes inside the frame driver: only the chosen one is fitted, stepped and drawn, its
// population follows the settings every frame, the pointer reaches it on the primary monitor when the
// mascot and the pile leave the press, its mascot reactions, and its sounds sent once a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/app/creature_dispatch.h"
#include "core/app/frame_driver.h"
#include "core/app/pacing.h"
#include "core/app/run_state.h"
#include "core/settings/config.h"
#include "core/sim/mascot/atlas.h"
#include "core/sim/scene.h"
#include "tests/core/fake_app_host.h"

namespace velta {
namespace {

using testing::FakeAppHost;
using testing::test_scene;

constexpr std::int64_t kFreq = 10'000'000;
constexpr std::int64_t kTick60 = kFreq / 60;
constexpr std::int32_t kTaskbarTop = 1032;

OptionValues with_animals(AnimalKind kind) {
  OptionValues o;
  o.weather = WeatherKind::Off;
  o.style = VisualStyle::Realistic;
  o.animals = kind;
  o.animal_count = 7;
  o.fps_limit.reset();
  return o;
}

// A primary 1920 x 1080 monitor and a second one to its right.
AppState app_with(const OptionValues& o, bool second_monitor = true) {
  AppState app;
  app.settings = o;
  app.pacing.frequency = kFreq;
  app.scenes.push_back(test_scene(1, {0, 0, 1920, 1080}, true));
  if (second_monitor) app.scenes.push_back(test_scene(2, {1920, 0, 3840, 1080}));
  for (MonitorScene& scene : app.scenes) {
    scene.taskbar_top = kTaskbarTop;
    scene.active = true;
    scene.creatures = make_creature_scenes(scene_seeds(scene.monitor - 1));
  }
  app.pacing.next_deadline = first_deadline(0, kTick60);
  return app;
}

FrameOutput frame(AppState& app, FakeAppHost& host, std::int64_t ticks = kTick60) {
  host.now += ticks;
  return run_frame(app, host);
}

int count_tag(const std::vector<AudioMessage>& messages, SoundEvent event) {
  return static_cast<int>(std::count_if(messages.begin(), messages.end(), [&](const AudioMessage& m) {
    return m.tag() == static_cast<std::uint8_t>(event);
  }));
}

// Tobbo on the primary taskbar at x, under his umbrella unless told otherwise.
void mascot_walking_at(AppState& app, float x, AnimationKind kind = AnimationKind::Umbrella) {
  init_tobbo_walk(app.walk, std::get<AtlasDescription>(parse_atlas_description()), app.settings);
  app.mascot_request.kind = AnimationKind::None;
  MascotContext context;
  context.width = 1920;
  context.scale = 1;
  context.weather = app.settings.weather;
  context.can_show = true;
  (void)start_tobbo_walk(app.walk, kind, context);
  app.walk.x = x;
}

TEST(Creatures, EconomyPopulations) {
  OptionValues v = default_options();
  v.style = VisualStyle::Economy;
  EXPECT_TRUE(creature_economy(v, false));
  v.style = VisualStyle::Realistic;
  EXPECT_FALSE(creature_economy(v, false));
  EXPECT_TRUE(creature_economy(v, true));
  v.reduce_on_battery = false;
  EXPECT_FALSE(creature_economy(v, true));
}

TEST(CreatureFrames, OnlyTheChosenSceneIsFittedSteppedAndDrawn) {
  AppState app = app_with(with_animals(AnimalKind::Koi));
  FakeAppHost host;
  for (int i = 0; i < 10; ++i) frame(app, host);
  for (const MonitorScene& scene : app.scenes) {
    EXPECT_EQ(scene.creatures.koi.koi.size(), 7u);
    EXPECT_EQ(scene.creatures.koi.width, 1920);
    EXPECT_NEAR(scene.creatures.koi.clock, 10.0 / 60, 1e-6);
    EXPECT_TRUE(scene.creatures.jellyfish.jellies.empty());
    EXPECT_EQ(scene.creatures.jellyfish.clock, 0);
  }
  ASSERT_EQ(host.drawn.size(), 20u);
  EXPECT_TRUE(host.drawn.back().koi);
  EXPECT_FALSE(host.drawn.back().jellyfish);

  // The jellyfish take over; the koi keep where they were.
  const float head = app.scenes[0].creatures.koi.koi[0].spine[0].x;
  app.settings.animals = AnimalKind::Jellyfish;
  for (int i = 0; i < 10; ++i) frame(app, host);
  EXPECT_EQ(app.scenes[0].creatures.koi.koi[0].spine[0].x, head);
  EXPECT_EQ(app.scenes[0].creatures.jellyfish.jellies.size(), 7u);
  EXPECT_NEAR(app.scenes[0].creatures.jellyfish.clock, 10.0 / 60, 1e-6);
  EXPECT_FALSE(host.drawn.back().koi);
  EXPECT_TRUE(host.drawn.back().jellyfish);

  app.settings.animals = AnimalKind::Off;
  frame(app, host);
  EXPECT_NEAR(app.scenes[0].creatures.jellyfish.clock, 10.0 / 60, 1e-6);
  EXPECT_FALSE(host.drawn.back().jellyfish);
}

TEST(CreatureFrames, PausedScenesAreNotDrawnWithCreatures) {
  AppState app = app_with(with_animals(AnimalKind::Koi), false);
  FakeAppHost host;
  frame(app, host);
  app.paused = true;
  app.rest.active = true;  // rest shows: the scene is drawn, but frozen, without its creatures
  frame(app, host);
  ASSERT_FALSE(host.drawn.empty());
  EXPECT_FALSE(host.drawn.back().koi);
}

TEST(CreatureFrames, ThePopulationFollowsTheSettingsEveryFrame) {
  AppState app = app_with(with_animals(AnimalKind::Koi), false);
  FakeAppHost host;
  frame(app, host);
  const KoiPond& pond = app.scenes[0].creatures.koi;
  EXPECT_EQ(pond.koi.size(), 7u);
  app.settings.animal_count = 12;
  frame(app, host);
  EXPECT_EQ(pond.koi.size(), 12u);
  app.settings.style = VisualStyle::Economy;
  frame(app, host);
  EXPECT_EQ(pond.koi.size(), 6u);
  EXPECT_TRUE(pond.reduced);
  // The realistic style on battery with the reduction on.
  app.settings.style = VisualStyle::Realistic;
  app.settings.reduce_on_battery = true;
  app.on_battery = true;
  frame(app, host);
  EXPECT_EQ(pond.koi.size(), 6u);
  app.settings.lily_pads = false;
  frame(app, host);
  EXPECT_TRUE(pond.pads.empty());
}

TEST(CreatureFrames, AStallAdvancesEachSceneByAtMostItsClamp) {
  for (const auto& [kind, clamp] :
       {std::pair{AnimalKind::Koi, 0.08}, {AnimalKind::Jellyfish, 0.05}, {AnimalKind::NeonSchool, 0.08},
        {AnimalKind::Songbirds, 0.05},
        {AnimalKind::Butterflies, 0.05}}) {
    AppState app = app_with(with_animals(kind), false);
    FakeAppHost host;
    frame(app, host);
    const CreatureScenes& c = app.scenes[0].creatures;
    const auto clock = [&] {
      switch (kind) {
        case AnimalKind::Koi: return c.koi.clock;
        case AnimalKind::Jellyfish: return c.jellyfish.clock;
        case AnimalKind::NeonSchool: return double(c.fish.clock);
        case AnimalKind::Songbirds: return double(c.songbirds.clock);
        default: return double(c.butterflies.clock);
      }
    };
    const double before = clock();
    frame(app, host, 5 * kFreq);
    const double after = clock();
    EXPECT_NEAR(after - before, clamp, 1e-6) << int(kind);
  }
}

TEST(CreatureFrames, AClickLeftByTheMascotAndThePileFeedsThePrimaryPond) {
  AppState app = app_with(with_animals(AnimalKind::Koi));
  FakeAppHost host;
  frame(app, host);
  host.pointer = {true, 500, 400};
  const FrameOutput out = frame(app, host);
  EXPECT_EQ(app.scenes[0].creatures.koi.pellets.size(), 3u);
  EXPECT_TRUE(app.scenes[1].creatures.koi.pellets.empty());
  EXPECT_TRUE(out.sounds.raised(SoundEvent::KoiFoodDropped));
  // Held down: no new click.
  EXPECT_FALSE(frame(app, host).sounds.raised(SoundEvent::KoiFoodDropped));
  EXPECT_EQ(app.scenes[0].creatures.koi.pellets.size(), 3u);

  // A press that throws a held snowball is the snowball's.
  host.pointer.left_down = false;
  frame(app, host);
  app.pointer.snowballs.push_back(Snowball{kSnowballHeld, 600, 600, 0, 0, 0});
  host.pointer = {true, 700, 400};
  frame(app, host);
  EXPECT_EQ(app.scenes[0].creatures.koi.pellets.size(), 3u);
}

TEST(CreatureFrames, ThePointerReachesTheCreaturesOnlyWhenTheyAreInteractive) {
  struct Case {
    bool animals_interactive;
    bool mascot_interactive;
    bool rest;
    bool fed;
  };
  for (const Case c : {Case{true, false, false, true}, Case{false, true, false, false}, Case{true, true, true, false}}) {
    OptionValues o = with_animals(AnimalKind::Koi);
    o.animals_interactive = c.animals_interactive;
    o.mascot_interactive = c.mascot_interactive;
    AppState app = app_with(o, false);
    FakeAppHost host;
    frame(app, host);
    app.rest.fade = c.rest ? 0.5f : 0;
    host.pointer = {true, 500, 400};
    frame(app, host);
    EXPECT_EQ(!app.scenes[0].creatures.koi.pellets.empty(), c.fed)
        << c.animals_interactive << c.mascot_interactive << c.rest;
  }
}

TEST(CreatureFrames, AFastPointerStartlesTheJellyfish) {
  AppState app = app_with(with_animals(AnimalKind::Jellyfish), false);
  FakeAppHost host;
  host.pointer = {false, 900, 500};
  for (int i = 0; i < 60; ++i) frame(app, host);  // the pointer rests; the sound's wait runs out
  Jelly& j = app.scenes[0].creatures.jellyfish.jellies[0];
  j.x = 960;
  j.y = 500;
  j.glow = 0;
  host.pointer.x += 40;  // 2,400 px/s
  const FrameOutput out = frame(app, host);
  EXPECT_TRUE(out.sounds.raised(SoundEvent::JellyfishStartled));
  EXPECT_GT(app.scenes[0].creatures.jellyfish.jellies[0].glow, 0.9f);
}

TEST(CreatureFrames, SoundsAreSentOnceForAllMonitors) {
  OptionValues o = with_animals(AnimalKind::Koi);
  o.sound_on = true;
  o.volume = 50;
  AppState app = app_with(o);
  FakeAppHost host;
  sync_audio(app, host);
  ASSERT_EQ(host.audio_threads.size(), 1u);
  frame(app, host);
  (void)host.audio_messages();
  for (MonitorScene& scene : app.scenes) koi_feed(scene.creatures.koi, 300, 300);
  frame(app, host);
  EXPECT_EQ(count_tag(host.audio_messages(), SoundEvent::KoiFoodDropped), 1);
  frame(app, host);
  EXPECT_EQ(count_tag(host.audio_messages(), SoundEvent::KoiFoodDropped), 0);
}

TEST(CreatureFrames, TheMascotFeedsAPassingKoiAndHops) {
  AppState app = app_with(with_animals(AnimalKind::Koi));
  FakeAppHost host;
  frame(app, host);
  mascot_walking_at(app, 960);
  KoiPond& pond = app.scenes[0].creatures.koi;
  for (Koi& k : pond.koi) k.spine[0] = {960, 1000, 0, k.spine[0].radius};
  const std::size_t sparks = app.sparks.sparks.size();
  const FrameOutput fed = frame(app, host);
  EXPECT_TRUE(fed.sounds.raised(SoundEvent::KoiFoodDropped));
  EXPECT_EQ(pond.pellets.size(), 3u);
  EXPECT_EQ(pond.mascot_feed_cooldown, 5.5f);
  EXPECT_EQ(app.sparks.sparks.size(), sparks + 5);
  EXPECT_EQ(app.walk.vertical_speed, kCreatureHopSpeed);
  // The fed flag sounds again in the next frame; the second monitor's pond saw no mascot.
  EXPECT_TRUE(frame(app, host).sounds.raised(SoundEvent::KoiFoodDropped));
  EXPECT_TRUE(app.scenes[1].creatures.koi.pellets.empty());

  // While he plays his entrance (the shovel's first cell) he throws nothing.
  AppState busy = app_with(with_animals(AnimalKind::Koi), false);
  frame(busy, host);
  mascot_walking_at(busy, 960, AnimationKind::Shovel);
  ASSERT_EQ(busy.walk.phase, kPhaseEntry);
  for (Koi& k : busy.scenes[0].creatures.koi.koi) k.spine[0] = {960, 1000, 0, k.spine[0].radius};
  frame(busy, host);
  EXPECT_TRUE(busy.scenes[0].creatures.koi.pellets.empty());
}

TEST(CreatureFrames, TheMascotTouchesAJellyfishTwoTouchSoundsInARow) {
  AppState app = app_with(with_animals(AnimalKind::Jellyfish), false);
  FakeAppHost host;
  frame(app, host);
  mascot_walking_at(app, 960);
  JellyfishScene& js = app.scenes[0].creatures.jellyfish;
  js.jellies[0].x = 960;
  js.jellies[0].y = kTaskbarTop - 60;
  const FrameOutput touched = frame(app, host);
  EXPECT_TRUE(touched.sounds.raised(SoundEvent::JellyfishStartled));
  EXPECT_EQ(js.mascot_cooldown, 3.8f);
  EXPECT_EQ(app.walk.vertical_speed, kCreatureHopSpeed);
  EXPECT_TRUE(frame(app, host).sounds.raised(SoundEvent::JellyfishStartled));
  EXPECT_FALSE(frame(app, host).sounds.raised(SoundEvent::JellyfishStartled));

  // Not while the creatures are not interactive.
  OptionValues o = with_animals(AnimalKind::Jellyfish);
  o.animals_interactive = false;
  AppState calm = app_with(o, false);
  frame(calm, host);
  mascot_walking_at(calm, 960);
  calm.scenes[0].creatures.jellyfish.jellies[0].x = 960;
  calm.scenes[0].creatures.jellyfish.jellies[0].y = kTaskbarTop - 60;
  EXPECT_FALSE(frame(calm, host).sounds.raised(SoundEvent::JellyfishStartled));
}

TEST(CreatureFrames, WindowsAreObstaclesOnlyAboveAllWindows) {
  for (const LayerMode layer : {LayerMode::AboveAll, LayerMode::Desktop}) {
    OptionValues o = with_animals(AnimalKind::Koi);
    o.animal_count = 2;
    o.layer = layer == LayerMode::AboveAll ? ScreenLayer::AboveAll : ScreenLayer::Desktop;
    AppState app = app_with(o, false);
    app.scenes[0].layer.mode = layer;
    FakeAppHost host;
    // A window (or a desktop icon) whose centre lies below the first koi's head.
    host.windows = {{7, 900, 410, 120, 80, 0}};
    app.icon_scan = std::make_shared<DesktopIconScan>();
    app.icon_scan->icons = {{900, 410, 1020, 490}};
    frame(app, host);
    KoiPond& pond = app.scenes[0].creatures.koi;
    pond.koi[1].spine[0] = {100, 100, 0, 1};
    Koi& k = pond.koi[0];
    for (std::size_t i = 0; i < kKoiSpinePoints; ++i) k.spine[i] = {960 - 8.2f * k.size * float(i), 400, 0, 1};
    k.heading = k.target_heading = 0;
    k.wander_timer = 100;
    frame(app, host);
    if (layer == LayerMode::AboveAll) {
      EXPECT_LT(k.target_heading, -0.01f);
    } else {
      EXPECT_EQ(k.target_heading, 0);
    }
  }
}

TEST(CreatureFrames, TheNeonSchoolSwimsAboveTheTaskbarAndEatsFromAClick) {
  AppState app = app_with(with_animals(AnimalKind::NeonSchool));
  FakeAppHost host;
  for (int i = 0; i < 10; ++i) frame(app, host);
  for (const MonitorScene& scene : app.scenes) {
    const FishSchool& f = scene.creatures.fish;
    EXPECT_EQ(f.fish.size(), 21u);
    EXPECT_EQ(f.ground, kTaskbarTop);
    EXPECT_NEAR(f.clock, 10.0 / 60, 1e-5);
    EXPECT_TRUE(scene.creatures.koi.koi.empty());
  }
  ASSERT_FALSE(host.drawn.empty());
  EXPECT_TRUE(host.drawn.back().fish_school);
  EXPECT_FALSE(host.drawn.back().koi);

  host.pointer = {true, 500, 400};
  const FrameOutput out = frame(app, host);
  EXPECT_EQ(app.scenes[0].creatures.fish.pellets.size(), 1u);
  EXPECT_TRUE(app.scenes[1].creatures.fish.pellets.empty());
  EXPECT_TRUE(out.sounds.raised(SoundEvent::FishFeed));

  // Economy: fewer fish.
  app.settings.style = VisualStyle::Economy;
  frame(app, host);
  EXPECT_EQ(app.scenes[0].creatures.fish.fish.size(), 10u);
}

TEST(CreatureFrames, AFastSweepStartlesTheSchool) {
  AppState app = app_with(with_animals(AnimalKind::NeonSchool), false);
  FakeAppHost host;
  host.pointer = {false, 900, 500};
  for (int i = 0; i < 60; ++i) frame(app, host);
  NeonFish& n = app.scenes[0].creatures.fish.fish[0];
  n.x = 960;
  n.y = 500;
  host.pointer.x += 40;  // 2,400 px/s
  const FrameOutput out = frame(app, host);
  EXPECT_TRUE(out.sounds.raised(SoundEvent::FishStartled));
  EXPECT_FALSE(out.sounds.raised(SoundEvent::FishFeed));
}

TEST(CreatureFrames, TheMascotCallsTheSchoolAndHops) {
  AppState app = app_with(with_animals(AnimalKind::NeonSchool));
  FakeAppHost host;
  frame(app, host);
  mascot_walking_at(app, 960);
  const std::size_t sparks = app.sparks.sparks.size();
  const FrameOutput called = frame(app, host);
  const FishSchool& f = app.scenes[0].creatures.fish;
  EXPECT_TRUE(called.sounds.raised(SoundEvent::FishFeed));
  EXPECT_EQ(f.mascot_cooldown, 2.6f);
  EXPECT_GT(app.sparks.sparks.size(), sparks);
  EXPECT_EQ(app.walk.vertical_speed, kCreatureHopSpeed);
  EXPECT_NEAR(f.rings.back().x, 960, 5) << "where he walked to";
  EXPECT_EQ(f.rings.back().y, kTaskbarTop - 44);
  EXPECT_EQ(app.scenes[1].creatures.fish.mascot_cooldown, 0) << "he is not on the second monitor";

  // Not while the creatures are not interactive.
  OptionValues o = with_animals(AnimalKind::NeonSchool);
  o.animals_interactive = false;
  AppState calm = app_with(o, false);
  frame(calm, host);
  mascot_walking_at(calm, 960);
  EXPECT_FALSE(frame(calm, host).sounds.raised(SoundEvent::FishFeed));
  EXPECT_EQ(calm.scenes[0].creatures.fish.mascot_cooldown, 0);
}

TEST(CreatureFrames, WindowsPushTheSchoolOnlyAboveAllWindows) {
  for (const LayerMode layer : {LayerMode::AboveAll, LayerMode::Desktop}) {
    OptionValues o = with_animals(AnimalKind::NeonSchool);
    o.animal_count = 2;
    o.layer = layer == LayerMode::AboveAll ? ScreenLayer::AboveAll : ScreenLayer::Desktop;
    AppState app = app_with(o, false);
    app.scenes[0].layer.mode = layer;
    FakeAppHost host;
    host.windows = {{7, 900, 410, 120, 80, 0}};
    frame(app, host);
    EXPECT_EQ(app.scenes[0].creatures.fish.window_positions.size(), layer == LayerMode::AboveAll ? 1u : 0u);
  }
}

TEST(CreatureFrames, SongbirdsPerchOnWindowsAboveAllWindowsAndOnTheGroundOtherwise) {
  struct Case {
    LayerMode layer;
    bool rest;
    bool on_windows;
  };
  for (const Case c : {Case{LayerMode::AboveAll, false, true}, Case{LayerMode::Desktop, false, false},
                       Case{LayerMode::AboveAll, true, false}}) {
    OptionValues o = with_animals(AnimalKind::Songbirds);
    o.animal_count = 15;
    o.layer = c.layer == LayerMode::AboveAll ? ScreenLayer::AboveAll : ScreenLayer::Desktop;
    AppState app = app_with(o, false);
    app.scenes[0].layer.mode = c.layer;
    app.rest.active = c.rest;
    FakeAppHost host;
    host.windows = {{7, 200, 300, 1500, 500, 0}};
    for (int i = 0; i < 900; ++i) frame(app, host);
    const BirdFlock& flock = app.scenes[0].creatures.songbirds;
    EXPECT_EQ(flock.birds.size(), 15u);
    EXPECT_EQ(flock.ground, kTaskbarTop);
    const bool any_on_window = std::any_of(flock.birds.begin(), flock.birds.end(), [](const Songbird& b) {
      return b.has_perch && b.perch_surface == 7;
    });
    EXPECT_EQ(any_on_window, c.on_windows) << int(c.layer) << c.rest;
  }
}

TEST(CreatureFrames, SongbirdsAreDrawnAndTheirSoundsSentOnce) {
  OptionValues o = with_animals(AnimalKind::Songbirds);
  AppState app = app_with(o);
  FakeAppHost host;
  frame(app, host);
  EXPECT_TRUE(host.drawn.back().songbirds);
  EXPECT_FALSE(host.drawn.back().koi);
  for (MonitorScene& scene : app.scenes) scene.creatures.songbirds.song_flag = true;
  const FrameOutput out = frame(app, host);
  EXPECT_TRUE(out.sounds.raised(SoundEvent::SongbirdSings));
  EXPECT_FALSE(out.sounds.raised(SoundEvent::SongbirdsFlee));
  // A click on the primary monitor drops seeds there only.
  host.pointer = {true, 700, 500};
  frame(app, host);
  EXPECT_EQ(app.scenes[0].creatures.songbirds.seeds.size(), 3u);
  EXPECT_TRUE(app.scenes[1].creatures.songbirds.seeds.empty());
}

TEST(CreatureFrames, ABirdGreetsTheMascotAndHeHops) {
  AppState app = app_with(with_animals(AnimalKind::Songbirds), false);
  FakeAppHost host;
  frame(app, host);
  mascot_walking_at(app, 960);
  BirdFlock& flock = app.scenes[0].creatures.songbirds;
  for (Songbird& b : flock.birds) b.x = 100;
  flock.birds[0].x = 1000;
  flock.birds[0].y = kTaskbarTop - 40;
  const std::size_t sparks = app.sparks.sparks.size();
  const FrameOutput greeted = frame(app, host);
  EXPECT_TRUE(greeted.sounds.raised(SoundEvent::SongbirdSings));
  EXPECT_EQ(flock.mascot_cooldown, 3.2f);
  EXPECT_GT(app.sparks.sparks.size(), sparks);
  EXPECT_EQ(app.walk.vertical_speed, kCreatureHopSpeed);
  EXPECT_TRUE(frame(app, host).sounds.raised(SoundEvent::SongbirdSings)) << "once more in the next frame";
}

TEST(CreatureFrames, ButterfliesVisitBlossomsAndTheMascotAndTheirSoundsAreSent) {
  AppState app = app_with(with_animals(AnimalKind::Butterflies));
  FakeAppHost host;
  frame(app, host);
  EXPECT_TRUE(host.drawn.back().butterflies);
  EXPECT_FALSE(host.drawn.back().songbirds);
  EXPECT_EQ(app.scenes[0].creatures.butterflies.butterflies.size(), 7u);
  EXPECT_EQ(app.scenes[0].creatures.butterflies.ground, kTaskbarTop);
  // A click drops a blossom on the primary monitor, with its sound.
  host.pointer = {true, 700, 500};
  EXPECT_TRUE(frame(app, host).sounds.raised(SoundEvent::Blossom));
  EXPECT_EQ(app.scenes[0].creatures.butterflies.blossoms.size(), 1u);
  EXPECT_TRUE(app.scenes[1].creatures.butterflies.blossoms.empty());

  // The nearest one flies to the mascot, who hops.
  AppState visit = app_with(with_animals(AnimalKind::Butterflies), false);
  frame(visit, host);
  mascot_walking_at(visit, 960);
  ButterflyScene& scene = visit.scenes[0].creatures.butterflies;
  for (Butterfly& b : scene.butterflies) b.x = 100;
  scene.butterflies[0].x = 1000;
  scene.butterflies[0].y = kTaskbarTop - 80;
  const std::size_t sparks = visit.sparks.sparks.size();
  EXPECT_TRUE(frame(visit, host).sounds.raised(SoundEvent::Blossom));
  EXPECT_EQ(scene.mascot_cooldown, 3.8f);
  EXPECT_GT(visit.sparks.sparks.size(), sparks);
  EXPECT_EQ(visit.walk.vertical_speed, kCreatureHopSpeed);
}

TEST(CreatureFrames, TheKittensWalkTheTaskbarAndAClickThrowsYarn) {
  AppState app = app_with(with_animals(AnimalKind::Kitten));
  FakeAppHost host;
  for (int i = 0; i < 10; ++i) frame(app, host);
  for (const MonitorScene& scene : app.scenes) {
    const KittenScene& k = scene.creatures.kitten;
    EXPECT_EQ(k.kittens.size(), 2u);
    EXPECT_EQ(k.frogs.size(), 5u);
    EXPECT_EQ(k.ground, kTaskbarTop);
    EXPECT_EQ(k.pads.size(), 6u);
  }
  ASSERT_FALSE(host.drawn.empty());
  EXPECT_TRUE(host.drawn.back().kitten);
  EXPECT_FALSE(host.drawn.back().fish_school);

  host.pointer = {true, 500, 400};
  const FrameOutput out = frame(app, host);
  EXPECT_EQ(app.scenes[0].creatures.kitten.yarn.size(), 1u);
  EXPECT_TRUE(app.scenes[1].creatures.kitten.yarn.empty());
  EXPECT_TRUE(out.sounds.raised(SoundEvent::KittenMeow));

  // Lily pads off: the frogs sit on the taskbar.
  app.settings.lily_pads = false;
  frame(app, host);
  EXPECT_TRUE(app.scenes[0].creatures.kitten.pads.empty());
}

TEST(CreatureFrames, TheMascotCallsAKittenAndHops) {
  AppState app = app_with(with_animals(AnimalKind::Kitten), false);
  FakeAppHost host;
  frame(app, host);
  mascot_walking_at(app, 960);
  KittenScene& k = app.scenes[0].creatures.kitten;
  k.kittens[0].x = 900;
  const FrameOutput called = frame(app, host);
  EXPECT_TRUE(called.sounds.raised(SoundEvent::KittenMeow));
  EXPECT_EQ(k.mascot_cooldown, 2.4f);
  EXPECT_EQ(app.walk.vertical_speed, kCreatureHopSpeed);
}

}  // namespace
}  // namespace velta
