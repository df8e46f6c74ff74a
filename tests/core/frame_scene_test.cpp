#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/app/frame_driver.h"
#include "core/draw/frame_scene.h"
#include "tests/core/fake_app_host.h"

namespace velta {
namespace {

TEST(FrameScene, HatAnchorByAtlasCell) {
  struct Case {
    std::uint32_t cell;
    float x, y;
  };
  const Case cases[] = {
      {0, 54, 24},     {1, 55.2f, 25.4f}, {3, 55.2f, 24.2f}, {4, 35.6f, 25.2f}, {7, 54.4f, 24.7f}, {8, 54, 24},
      {11, 54, 24},    {12, 53.6f, 24.9f}, {17, 53.6f, 23.8f}, {18, 66.8f, 29.1f}, {21, 66.8f, 29.1f},
      {23, 66.8f, 30.2f}, {24, 47.4f, 25}, {25, 54.2f, 29}, {30, 72, 20},
      {32, 35.1f, 22}, {37, 54, 22},    {40, 53.6f, 30}, {45, 60.1f, 27}, {46, 54, 24},    {47, 41.2f, 30},
      {48, 48, 21},    {49, 54, 24},    {50, 49.6f, 29}, {53, 58.2f, 28}, {55, 58.2f, 28}, {57, 45.2f, 24},
      {58, 50.2f, 26}, {63, 50.2f, 25}, {64, 55.2f, 25.4f}, {65, 56, 23.4f}, {68, 54.4f, 23.5f},
      {69, 50.2f, 25.4f}, {72, 50.2f, 25.4f}, {74, 50.2f, 24.1f},
      {75, 54, 24},    {9999, 54, 24},
  };
  for (const Case& c : cases) {
    const Point p = mascot_hat_anchor(c.cell);
    EXPECT_FLOAT_EQ(p.x, c.x) << "cell " << c.cell;
    EXPECT_FLOAT_EQ(p.y, c.y) << "cell " << c.cell;
  }
}

TEST(FrameScene, HatOnlyWhileItSnowsWithPileDecorations) {
  OptionValues s;
  s.weather = WeatherKind::Snow;
  s.pile_decorations = true;
  EXPECT_TRUE(mascot_wears_hat(s));
  s.pile_decorations = false;
  EXPECT_FALSE(mascot_wears_hat(s));
  s.pile_decorations = true;
  s.weather = WeatherKind::Storm;
  EXPECT_FALSE(mascot_wears_hat(s));
}

TEST(FrameScene, PileHeightUnderTheMascot) {
  const std::vector<float> heights = {3, 5, 7, 9};  // columns of 8 x scale pixels
  struct Case {
    float scale, x, expected;
  };
  const Case cases[] = {
      {1, 0, 3},     {1, 7.9f, 3},   {1, 8, 5},       {1, 31.9f, 9}, {1, 32, 0},  // beyond the last column
      {1, -20, 3},                                                             // negative x: column 0
      {2, 16, 5},    {2, 15.9f, 3},  {0.1f, 1.5f, 5},                          // columns at least 1 px wide
      {1, std::nanf(""), 3},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(pile_height_under(heights, c.scale, c.x), c.expected) << c.scale << " " << c.x;
  EXPECT_FLOAT_EQ(pile_height_under({}, 1, 5), 0);
}

TEST(FrameScene, PileOutlineFromTheTaskbarPile) {
  Accumulation pile = make_pile(7);
  fit_pile_to_monitor(pile, 1920, 1.5f);
  pile.outline = {{0, 2}, {12, 4}};
  pile.phase = 0.7f;
  pile.revision = 42;
  pile.kind = kPileWater;
  pile.fill = 0.3f;
  const PileOutline o = pile_outline(pile, 1040);
  EXPECT_EQ(o.points.data(), pile.outline.data());
  EXPECT_EQ(o.points.size(), 2u);
  EXPECT_FLOAT_EQ(o.width, float(pile.heights.size()) * 8 * 1.5f);
  EXPECT_GE(o.width, 1920);
  EXPECT_FLOAT_EQ(o.baseline, 1040);
  EXPECT_FLOAT_EQ(o.wave_phase, 0.7f);
  EXPECT_EQ(o.revision, 42u);
  EXPECT_EQ(o.kind, kPileWater);
  // An empty pile is drawn as none, whatever its kind.
  pile.fill = 0;
  EXPECT_EQ(pile_outline(pile, 1040).kind, kPileNone);
}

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
