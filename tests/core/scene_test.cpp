#include <gtest/gtest.h>

#include "core/sim/scene.h"

namespace velta {
namespace {

MonitorRecord monitor(std::uintptr_t handle, ScreenRect rect, bool primary, std::optional<std::uint32_t> dpi = 96,
                      std::uint32_t hz = 60) {
  MonitorRecord r;
  r.info.monitor = handle;
  r.info.rect = rect;
  r.info.refresh_hz = hz;
  r.info.primary = primary;
  r.dpi = dpi;
  r.taskbar_top = rect.bottom - rect.top - 40;
  return r;
}

OptionValues snow_settings() {
  OptionValues o;
  o.weather = WeatherKind::Snow;
  o.style = VisualStyle::Realistic;
  return o;
}

TEST(SceneSeeds, EachModuleHasItsOwnSeed) {
  const SceneSeeds s0 = scene_seeds(0);
  EXPECT_EQ(s0.weather, 0x5EED2026u);
  EXPECT_EQ(s0.pile, 0x5EED240Eu);
  EXPECT_EQ(s0.surfaces, 0x5EED2BDEu);
  EXPECT_EQ(s0.decorations, 0x5EED33AEu);
  EXPECT_EQ(s0.koi, 0x5EED3B7Eu);
  EXPECT_EQ(s0.jellyfish, 0x5EED434Eu ^ 0x4A454C4C5902u);
  EXPECT_EQ(s0.birds, 0x5EED4B1Eu ^ 0x4249524453u);
  EXPECT_EQ(s0.butterflies, 0x5EED52EEu ^ 0x4255545445u);
  EXPECT_EQ(s0.kitten, 0x5EED5ABEu);
  EXPECT_EQ(s0.fish, 0x5EED628Eu);

  // Worked out separately for the third monitor.
  const SceneSeeds s2 = scene_seeds(2);
  EXPECT_EQ(s2.weather, 0x5EED2028u);
  EXPECT_EQ(s2.pile, 0x5EED2410u);
  EXPECT_EQ(s2.surfaces, 0x5EED2BE0u);
  EXPECT_EQ(s2.decorations, 0x5EED33B0u);
  EXPECT_EQ(s2.koi, 0x5EED3B80u);
  EXPECT_EQ(s2.jellyfish, 0x4A4512A11A52u);
  EXPECT_EQ(s2.birds, 0x4217BF0F73u);
  EXPECT_EQ(s2.butterflies, 0x420BB906B5u);
  EXPECT_EQ(s2.kitten, 0x5EED5AC0u);
  EXPECT_EQ(s2.fish, 0x5EED6290u);
}

TEST(BuildScenes, OneScenePerMonitorSeededByItsPosition) {
  const MonitorRecord monitors[] = {
      monitor(11, {0, 0, 1920, 1080}, false),
      monitor(22, {1920, 0, 4480, 1440}, true, 144, 144),
      monitor(33, {-1280, 0, 0, 1024}, false, std::nullopt, 1),
  };
  const std::vector<MonitorScene> scenes = build_monitor_scenes(snow_settings(), false, {}, monitors);
  ASSERT_EQ(scenes.size(), 3u);
  for (std::uint64_t n = 0; n < 3; ++n) {
    const MonitorScene& s = scenes[n];
    EXPECT_EQ(s.monitor, monitors[n].info.monitor);
    EXPECT_EQ(s.rect, monitors[n].info.rect);
    EXPECT_EQ(s.weather.rng.state, scene_seeds(n).weather);
    EXPECT_EQ(s.surface_rng.state, scene_seeds(n).surfaces);
    Accumulation fresh = make_pile(scene_seeds(n).pile);
    fit_pile_to_monitor(fresh, static_cast<float>(s.rect.right - s.rect.left), s.scale);
    EXPECT_EQ(s.pile.noise, fresh.noise) << "its noise drawn from its own seed";
    EXPECT_EQ(s.pile.rng.state, fresh.rng.state);
    EXPECT_EQ(s.weather.params.kind, kSnow);
    EXPECT_TRUE(s.weather.sprites.empty());
    EXPECT_EQ(s.layer.mode, LayerMode::None) << "the windows are made afterwards";
    EXPECT_EQ(s.taskbar_top, monitors[n].taskbar_top);
    EXPECT_FALSE(s.renderer);
  }
  EXPECT_EQ(scenes[0].weather.width, 1920);
  EXPECT_EQ(scenes[1].weather.height, 1440);
  EXPECT_EQ(scenes[1].scale, 1.5f);
  EXPECT_EQ(scenes[1].refresh_hz, 144u);
  EXPECT_EQ(scenes[1].pile.heights.size(), 214u) << "ceil(2560 / 12)";
  EXPECT_EQ(scenes[2].scale, 1.0f) << "DPI query failed";
  EXPECT_EQ(scenes[2].refresh_hz, 60u) << "1 Hz counts as unknown";
  EXPECT_EQ(primary_scene_index(scenes), std::optional<std::size_t>(1));
}

TEST(BuildScenes, PrincipalKeepsOnlyThePrimaryAndCountsFromZero) {
  OptionValues o = snow_settings();
  o.monitors = MonitorChoice::PrimaryOnly;
  const MonitorRecord monitors[] = {
      monitor(11, {0, 0, 1920, 1080}, false),
      monitor(22, {1920, 0, 3840, 1080}, false),
      monitor(33, {3840, 0, 5760, 1080}, true),
  };
  const std::vector<MonitorScene> scenes = build_monitor_scenes(o, false, {}, monitors);
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0].monitor, 33u);
  EXPECT_EQ(scenes[0].weather.rng.state, scene_seeds(0).weather);
  EXPECT_EQ(scenes[0].surface_rng.state, scene_seeds(0).surfaces);
}

TEST(BuildScenes, DegenerateMonitorGetsAnEmptyScene) {
  const MonitorRecord monitors[] = {monitor(1, {100, 100, 100, 900}, true), monitor(2, {0, 500, 800, 0}, false)};
  std::vector<MonitorScene> scenes = build_monitor_scenes(snow_settings(), false, {}, monitors);
  ASSERT_EQ(scenes.size(), 2u);
  for (MonitorScene& s : scenes) {
    EXPECT_EQ(s.weather.width, 0);
    EXPECT_EQ(s.weather.height, 0);
    EXPECT_TRUE(s.pile.heights.empty());
    step_precipitation(s.weather, 0.1f);
    EXPECT_TRUE(s.weather.sprites.empty());
  }
  EXPECT_EQ(scene_size(scenes[0]).width, 0);
  EXPECT_EQ(scene_size(scenes[1]).height, 0) << "never negative";
}

std::vector<SceneCarryOver> piles_of(std::vector<MonitorScene> scenes) { return take_scene_piles(scenes); }

TEST(BuildScenes, RebuildKeepsEachPileWithItsMonitor) {
  const MonitorRecord before[] = {monitor(11, {0, 0, 1920, 1080}, true), monitor(22, {1920, 0, 3840, 1080}, false)};
  std::vector<MonitorScene> scenes = build_monitor_scenes(snow_settings(), false, {}, before);
  scenes[0].pile.fill = 0.4f;
  scenes[0].pile.kind = kPileSnow;
  scenes[1].pile.fill = 0.9f;
  scenes[1].pile.kind = kPileWater;
  scenes[1].pile.melting = true;
  Rng pile_rng = scenes[1].pile.rng;

  // Same displays, the second at a new DPI and listed first now.
  const MonitorRecord after[] = {monitor(22, {1920, 0, 3840, 1080}, false, 192), monitor(11, {0, 0, 1920, 1080}, true)};
  std::vector<SceneCarryOver> carry = take_scene_piles(scenes);
  EXPECT_TRUE(scenes.empty());
  ASSERT_EQ(carry.size(), 2u);
  const std::vector<MonitorScene> rebuilt = build_monitor_scenes(snow_settings(), false, std::move(carry), after);
  ASSERT_EQ(rebuilt.size(), 2u);
  EXPECT_EQ(rebuilt[0].pile.fill, 0.9f);
  EXPECT_EQ(rebuilt[0].pile.kind, kPileWater);
  EXPECT_TRUE(rebuilt[0].pile.melting);
  for (std::size_t i = 0; i < 120; ++i) rand_f32(pile_rng);
  EXPECT_EQ(rebuilt[0].pile.rng.state, pile_rng.state) << "the carried pile's generator draws its new noise";
  EXPECT_EQ(rebuilt[0].pile.scale, 2.0f);
  EXPECT_EQ(rebuilt[0].pile.heights.size(), 120u) << "new column count for the new DPI";
  EXPECT_EQ(rebuilt[1].pile.fill, 0.4f);
  EXPECT_EQ(rebuilt[1].pile.kind, kPileSnow);
  EXPECT_EQ(rebuilt[1].pile.heights.size(), 240u);
}

TEST(BuildScenes, NewPrimaryInheritsTheOldPrimaryPile) {
  const MonitorRecord before[] = {monitor(11, {0, 0, 1920, 1080}, true), monitor(22, {1920, 0, 3840, 1080}, false),
                                  monitor(33, {3840, 0, 5760, 1080}, false)};
  std::vector<MonitorScene> scenes = build_monitor_scenes(snow_settings(), false, {}, before);
  scenes[0].pile.fill = 0.7f;
  scenes[0].pile.kind = kPileLeaves;
  scenes[1].pile.fill = 0.2f;

  scenes[2].pile.fill = 0.1f;

  // The primary display was unplugged; the third display stays, and the one promoted to primary comes
  // with a new handle, as does another new display.
  const MonitorRecord after[] = {monitor(33, {3840, 0, 5760, 1080}, false), monitor(44, {0, 0, 1920, 1080}, true),
                                 monitor(55, {0, 1080, 1920, 2160}, false)};
  const std::vector<MonitorScene> rebuilt =
      build_monitor_scenes(snow_settings(), false, piles_of(std::move(scenes)), after);
  ASSERT_EQ(rebuilt.size(), 3u);
  EXPECT_EQ(rebuilt[0].pile.fill, 0.1f) << "a display that stays keeps its own pile";
  EXPECT_EQ(rebuilt[1].pile.fill, 0.7f) << "the old primary pile moved to the new primary";
  EXPECT_EQ(rebuilt[1].pile.kind, kPileLeaves);
  EXPECT_EQ(rebuilt[2].pile.fill, 0.0f) << "a new display starts empty; the unplugged one's pile is dropped";
  EXPECT_EQ(rebuilt[2].pile.kind, kPileNone);
  EXPECT_EQ(rebuilt[2].pile.noise, [] {
    Accumulation fresh = make_pile(scene_seeds(2).pile);
    fit_pile_to_monitor(fresh, 1920, 1);
    return fresh.noise;
  }());

  // A display that was primary before keeps its own pile even when the primary moved elsewhere.
  const MonitorRecord swapped[] = {monitor(44, {0, 0, 1920, 1080}, false), monitor(33, {3840, 0, 5760, 1080}, true)};
  std::vector<MonitorScene> current = build_monitor_scenes(snow_settings(), false, {}, after);
  current[0].pile.fill = 0.3f;
  current[1].pile.fill = 0.6f;
  const std::vector<MonitorScene> again =
      build_monitor_scenes(snow_settings(), false, piles_of(std::move(current)), swapped);
  EXPECT_EQ(again[0].pile.fill, 0.6f);
  EXPECT_EQ(again[1].pile.fill, 0.3f);
}

TEST(BuildScenes, PileColumns) {
  struct Case {
    float width, scale;
    std::uint32_t columns;
  };
  const Case cases[] = {{1920, 1, 240}, {1920, 1.5f, 160}, {1921, 1, 241}, {0, 1, 0}, {-5, 1, 0},
                        {1920, 0, 0},   {1920, -1, 0},     {1e9f, 1, kMaxPileColumns}};
  for (const Case& c : cases) EXPECT_EQ(pile_column_count(c.width, c.scale), c.columns) << c.width << " " << c.scale;

  Accumulation pile = make_pile(1);
  fit_pile_to_monitor(pile, 1920, 0);
  EXPECT_EQ(pile.scale, 1.0f) << "a scale that is not positive becomes 1";
  EXPECT_TRUE(pile.heights.empty());
  fit_pile_to_monitor(pile, 800, 1);
  EXPECT_EQ(pile.heights.size(), 100u);
  EXPECT_EQ(pile.noise.size(), 100u);
  EXPECT_EQ(pile.cleared.size(), 100u);
}

TEST(BuildScenes, ScaleFromDpi) {
  EXPECT_EQ(scale_from_dpi(std::nullopt), 1.0f);
  EXPECT_EQ(scale_from_dpi(0u), 1.0f);
  EXPECT_EQ(scale_from_dpi(96u), 1.0f);
  EXPECT_EQ(scale_from_dpi(144u), 1.5f);
}

TEST(SceneList, PrimaryIndexAndActiveWindows) {
  std::vector<MonitorScene> scenes(3);
  EXPECT_EQ(primary_scene_index(scenes), std::nullopt);
  scenes[1].primary = true;
  scenes[2].primary = true;
  EXPECT_EQ(primary_scene_index(scenes), std::optional<std::size_t>(1));

  scenes[0].layer = {100, {}, LayerMode::Desktop};
  scenes[1].layer = {200, {}, LayerMode::None};
  scenes[2].layer = {300, {}, LayerMode::AboveAll};
  std::vector<std::uintptr_t> windows = {999};
  active_scene_windows(scenes, windows);
  EXPECT_EQ(windows, (std::vector<std::uintptr_t>{100, 300}));
}

}  // namespace
}  // namespace velta
