// The frame driver's pile, window-surface and desktop-icon steps.
#include <gtest/gtest.h>

#include "core/app/frame_driver.h"
#include "core/app/pacing.h"
#include "core/sim/mascot/atlas.h"
#include "tests/core/fake_app_host.h"

namespace velta {
namespace {

using testing::FakeAppHost;
using testing::test_scene;

constexpr std::int64_t kFreq = 10'000'000;
constexpr std::int64_t kTick60 = kFreq / 60;

OptionValues snow() {
  OptionValues o;
  o.weather = WeatherKind::Snow;
  o.style = VisualStyle::Realistic;
  o.layer = ScreenLayer::AboveAll;
  o.mascot_pace = MascotPace::Lively;
  o.intensity = 200;
  o.fps_limit.reset();
  return o;
}

struct Driver {
  AppState app;
  FakeAppHost host;

  explicit Driver(const OptionValues& o, int monitors = 1) {
    app.settings = o;
    app.pacing.frequency = kFreq;
    for (int m = 0; m < monitors; ++m) {
      const ScreenRect r{m * 1920, 0, (m + 1) * 1920, 1080};
      app.scenes.push_back(test_scene(static_cast<std::uintptr_t>(m + 1), r, m == 0));
      MonitorScene& scene = app.scenes.back();
      sim_apply_weather(scene.weather, weather_params(o, false));
      fit_pile_to_monitor(scene.pile, 1920, 1);
      scene.taskbar_top = 1040;
      scene.active = true;
    }
    init_tobbo_walk(app.walk, std::get<AtlasDescription>(parse_atlas_description()), o);
    app.mascot_request.kind = AnimationKind::None;
    app.control_window = 77;
    app.pacing.next_deadline = first_deadline(0, kTick60);
  }
  FrameOutput frame() {
    host.now += kTick60;
    return run_frame(app, host);
  }
  MonitorScene& scene(std::size_t i = 0) { return app.scenes[i]; }
};

TEST(FramePiles, SnowPileFillsOverFramesAndStopsWhileFrozen) {
  Driver d(snow());
  // Intensity 200 in the lively pace: full in 90 seconds.
  for (int i = 0; i < 60 * 45; ++i) d.frame();
  EXPECT_NEAR(d.scene().pile.fill, 0.5f, 0.01f);
  EXPECT_EQ(d.scene().pile.kind, kPileSnow);

  const float fill = d.scene().pile.fill;
  d.app.paused = true;
  for (int i = 0; i < 60; ++i) d.frame();
  EXPECT_EQ(d.scene().pile.fill, fill) << "frozen";
  d.app.paused = false;

  d.scene().covered = true;
  for (int i = 0; i < 60; ++i) d.frame();
  EXPECT_EQ(d.scene().pile.fill, fill) << "covered by a full-screen window";
  d.app.settings.pause_fullscreen = false;
  d.frame();
  EXPECT_GT(d.scene().pile.fill, fill) << "a covered monitor piles on when the setting is off";
}

// From nothing to full at the snow's fill rate; the frame it is full the mascot comes to clear it, and when
// he has crossed the pile starts again from nothing.
TEST(FramePiles, FullSnowPileBringsTheMascotAtOnce) {
  Driver d(snow());
  const Accumulation& pile = d.scene().pile;
  int frames = 0;
  while (pile.fill < 1 && frames < 60 * 100) {
    d.frame();
    ++frames;
    if (pile.fill < 1) {
      ASSERT_EQ(d.app.walk.state, kMascotHidden) << "not before the pile is full, frame " << frames;
    }
  }
  EXPECT_NEAR(frames / 60.0, 90.0, 0.1) << "intensity 200 in the lively pace";
  EXPECT_EQ(d.app.walk.state, kMascotClearing) << "in the same frame";
  EXPECT_TRUE(d.app.walk.kind == AnimationKind::Shovel || d.app.walk.kind == AnimationKind::Sled);
  for (int i = 0; i < 60 * 60 && d.app.walk.state != kMascotHidden; ++i) d.frame();
  EXPECT_EQ(d.app.walk.state, kMascotHidden);
  EXPECT_LT(pile.fill, 0.01f) << "cleared, it fills again from nothing";
}

TEST(FramePiles, EveryPileStepsItsOwnMonitor) {
  Driver d(snow(), 2);
  d.scene(1).covered = true;
  for (int i = 0; i < 60; ++i) d.frame();
  EXPECT_GT(d.scene(0).pile.fill, 0);
  EXPECT_EQ(d.scene(1).pile.fill, 0);
}

TEST(FrameSurfaces, WindowsAboveAllBuildLedgesThatAreDrawn) {
  Driver d(snow());
  d.host.windows = {{0x500, 300, 200, 1200, 600, 0}};
  for (int i = 0; i < 60 * 10; ++i) d.frame();
  ASSERT_FALSE(d.host.window_queries.empty());
  EXPECT_EQ(d.host.window_queries.back(), (std::vector<std::uint64_t>{77, 1001})) << "the program's own windows";
  EXPECT_EQ(d.scene().window_rects, d.host.windows);
  ASSERT_EQ(d.scene().surfaces.ledges.size(), 1u);
  EXPECT_GT(d.scene().surfaces.ledges[0].height, 0.8f);
  EXPECT_EQ(d.host.drawn.back().ledges, 1u);
}

TEST(FrameSurfaces, WhenWindowsAreCollected) {
  struct Case {
    const char* what;
    bool pile_windows;
    AnimalKind animals;
    LayerMode layer;
    bool collected;
  };
  const Case cases[] = {
      {"window piles on", true, AnimalKind::Off, LayerMode::AboveAll, true},
      {"no window piles, no creatures", false, AnimalKind::Off, LayerMode::AboveAll, false},
      {"creatures perch on windows", false, AnimalKind::Butterflies, LayerMode::AboveAll, true},
      {"on the desktop the icons count instead", true, AnimalKind::Off, LayerMode::Desktop, false},
  };
  for (const Case& c : cases) {
    OptionValues o = snow();
    o.pile_windows = c.pile_windows;
    o.animals = c.animals;
    Driver d(o);
    d.scene().layer.mode = c.layer;
    d.host.windows = {{0x500, 300, 200, 1200, 600, 0}};
    d.frame();
    EXPECT_EQ(!d.host.window_queries.empty(), c.collected) << c.what;
  }
  // While rest mode is active nothing is collected.
  Driver d(snow());
  d.app.rest.active = true;
  d.frame();
  EXPECT_TRUE(d.host.window_queries.empty());
}

TEST(FrameSurfaces, DesktopIconsFromTheScannerOnTheirMonitor) {
  OptionValues o = snow();
  o.layer = ScreenLayer::Desktop;
  Driver d(o, 2);
  for (MonitorScene& s : d.app.scenes) s.layer.mode = LayerMode::Desktop;
  d.app.icon_scan = std::make_shared<DesktopIconScan>();
  d.app.icon_scan->icons = {{100, 50, 176, 120}, {2000, 50, 2076, 120}, {2100, 2, 2176, 80}};
  d.frame();
  EXPECT_TRUE(d.app.icon_scan->enabled);
  EXPECT_TRUE(d.host.window_queries.empty());
  ASSERT_EQ(d.scene(0).window_rects.size(), 1u);
  EXPECT_EQ(d.scene(0).window_rects[0].id, desktop_icon_id(0, 100));
  ASSERT_EQ(d.scene(1).window_rects.size(), 1u);
  EXPECT_EQ(d.scene(1).window_rects[0].id, desktop_icon_id(1, 2000));
  EXPECT_EQ(d.scene(1).window_rects[0].x, 80);
  EXPECT_EQ(d.scene(1).surfaces.surfaces.size(), 1u);
}

TEST(FrameSurfaces, ScannerEnabledOnlyWhenIconsCanCarryWeather) {
  struct Case {
    const char* what;
    void (*change)(AppState&);
    bool enabled;
  };
  const Case cases[] = {
      {"desktop layer, snow, piles on", [](AppState&) {}, true},
      {"above all windows", [](AppState& a) { a.settings.layer = ScreenLayer::AboveAll; }, false},
      {"weather off", [](AppState& a) { a.settings.weather = WeatherKind::Off; }, false},
      {"taskbar pile off", [](AppState& a) { a.settings.pile_taskbar = false; }, false},
      {"icon piles off", [](AppState& a) { a.settings.pile_icons = false; }, false},
      {"rest mode", [](AppState& a) { a.rest.active = true; }, false},
      {"paused", [](AppState& a) { a.paused = true; }, false},
      {"rain still drips from icons", [](AppState& a) { a.settings.weather = WeatherKind::LightRain; }, true},
  };
  for (const Case& c : cases) {
    OptionValues o = snow();
    o.layer = ScreenLayer::Desktop;
    Driver d(o);
    d.app.icon_scan = std::make_shared<DesktopIconScan>();
    d.app.icon_scan->enabled = !c.enabled;
    c.change(d.app);
    d.frame();
    EXPECT_EQ(d.app.icon_scan->enabled.load(), c.enabled) << c.what;
  }
}

TEST(FrameSurfaces, ShakingAWindowShedsItsLedgeWithTheSound) {
  OptionValues o = snow();
  o.sound_on = true;
  Driver d(o);
  d.host.windows = {{0x500, 300, 200, 1200, 600, 0}};
  for (int i = 0; i < 60 * 20; ++i) d.frame();
  WindowSurface& s = d.scene().surfaces.surfaces[0];
  ASSERT_GT(s.level, 0.5f);
  const float level = s.level;
  // Jerked right from rest: the ledge falls at once.
  d.host.windows[0].x += 10;
  const FrameOutput shed = d.frame();
  EXPECT_TRUE(shed.sounds.raised(SoundEvent::ShedLedge));
  EXPECT_EQ(shed.sounds.shed_payload(), 0) << "snow";
  EXPECT_LT(d.scene().surfaces.surfaces[0].level, 0.23f * level + 0.01f);
  EXPECT_FALSE(d.scene().surfaces.drips.empty()) << "lumps fall";
  // Back left in the next frame, within the quarter second's rest: nothing more.
  d.host.windows[0].x -= 10;
  EXPECT_FALSE(d.frame().sounds.raised(SoundEvent::ShedLedge));
}

}  // namespace
}  // namespace velta
