#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/app/frame_driver.h"
#include "core/draw/frame_scene.h"
#include "tests/core/fake_app_host.h"

namespace velta {
namespace {

TEST(FrameScene, BuiltFromTheMonitorScene) {
  OptionValues settings;
  settings.weather = WeatherKind::Snow;
  settings.opacity = 60;
  MonitorScene scene = testing::test_scene(1, {100, 0, 1380, 720});
  scene.scale = 1.25f;
  scene.taskbar_top = 680;
  sim_apply_weather(scene.weather, weather_params(settings, false));
  step_precipitation(scene.weather, 0.016f);
  scene.weather.bolt.segments = {{1, 2, 3, 4}};
  scene.weather.has_bolt = true;
  scene.weather.brightness = 0.7f;
  fit_pile_to_monitor(scene.pile, 1280, 1.25f);
  scene.pile.kind = kPileSnow;
  scene.pile.fill = 0.5f;
  scene.pile.revision = 9;

  const FrameScene f = build_frame_scene(scene, settings, 12.5, true);
  EXPECT_EQ(f.settings, &settings);
  EXPECT_EQ(f.time, 12.5);
  EXPECT_EQ(f.particles.data(), scene.weather.sprites.data());
  EXPECT_EQ(f.particles.size(), scene.weather.sprites.size());
  EXPECT_GT(f.particles.size(), 0u);
  EXPECT_EQ(f.lightning, &scene.weather.bolt);
  EXPECT_FLOAT_EQ(f.lightning_brightness, 0.7f);
  EXPECT_EQ(f.pile.kind, kPileSnow);
  EXPECT_FLOAT_EQ(f.pile.baseline, 680);
  EXPECT_EQ(f.pile.revision, 9u);
  EXPECT_FLOAT_EQ(f.particle_opacity, 0.6f);
  EXPECT_FLOAT_EQ(f.width, 1280);
  EXPECT_FLOAT_EQ(f.height, 720);
  EXPECT_FLOAT_EQ(f.scale, 1.25f);
  EXPECT_EQ(f.mascot.hat, kNoMascot);
  EXPECT_EQ(f.debris_kind, kNoDebris);
  EXPECT_EQ(f.rest, nullptr);

  // A scene held while rest mode shows draws no weather, no bolt and no pile.
  const FrameScene held = build_frame_scene(scene, settings, 12.5, false);
  EXPECT_TRUE(held.particles.empty());
  EXPECT_EQ(held.lightning, nullptr);
  EXPECT_EQ(held.pile.kind, kPileNone);
  EXPECT_FLOAT_EQ(held.width, 1280);

  // Without a bolt there is no lightning.
  scene.weather.has_bolt = false;
  EXPECT_EQ(build_frame_scene(scene, settings, 0, true).lightning, nullptr);
}

}  // namespace
}  // namespace velta
