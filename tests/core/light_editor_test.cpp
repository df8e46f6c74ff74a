// The wire editor in the running process: opened with its strands from "fios.toml", run by the frame driver
// on the primary monitor, closed with Enter or Esc with the strands saved and the lights switched to
// them; and the decorations in the frame driver.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/app/frame_driver.h"
#include "core/app/light_editor.h"
#include "core/app/pacing.h"
#include "core/platform/path.h"
#include "core/settings/config.h"
#include "core/settings/config_file.h"
#include "core/settings/side_files.h"
#include "core/text/translate.h"
#include "tests/core/fake_app_host.h"
#include "tests/core/quiet_event_host.h"
#include "tests/support/testing.h"

namespace velta {
namespace {

using testing::DrawnFrame;
using testing::FakeAppHost;
using testing::QuietEventHost;
using testing::ScratchDir;
using testing::test_scene;

constexpr std::int64_t kFreq = 10'000'000;
constexpr std::int64_t kTick60 = kFreq / 60;

// Two monitors; the primary one is the second in the list and lies right of the first, so that pointer
// positions must be made relative to it. The settings folder is <scratch>/Velta.
class LightEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    language_ = current_language();
    set_current_language(Language::En);
    events.tray = true;
    ASSERT_TRUE(real_fs().create_directories(folder()));
    put("config.toml", kConfig);
    app.settings = load_config(kConfig).values;
    app.settings_text = kConfig;
    app.pacing.frequency = kFreq;
    app.pacing.next_deadline = first_deadline(0, kTick60);
    app.scenes.push_back(test_scene(1, {0, 0, 1280, 1024}));
    app.scenes.push_back(test_scene(2, {1280, 0, 3280, 1000}, true));
    for (MonitorScene& scene : app.scenes) scene.taskbar_top = scene.rect.bottom - 40;
  }
  void TearDown() override { set_current_language(language_); }

  std::string folder() const { return path_join(scratch_.path(), "Velta"); }
  std::string file(std::string_view name) const { return path_join(folder(), name); }
  void put(std::string_view name, std::string_view bytes) const {
    ASSERT_TRUE(real_fs().write_file(file(name), bytes, false));
  }
  std::string read(std::string_view name) const { return testing::read_file_or_fail(file(name)); }

  // One frame with the pointer at (x, y) of the primary monitor and the given buttons and keys held.
  FrameOutput frame(std::int32_t x, std::int32_t y, PointerReading held = {}) {
    held.x = 1280 + x;
    held.y = y;
    host.pointer = held;
    host.now += kTick60;
    return run_frame(app, host);
  }
  const DrawnFrame& last_drawn(std::uintptr_t monitor) const {
    for (auto it = host.drawn.rbegin(); it != host.drawn.rend(); ++it)
      if (it->monitor == monitor) return *it;
    ADD_FAILURE() << "monitor " << monitor << " was not drawn";
    return host.drawn.front();
  }

  static constexpr std::string_view kConfig = "[clima]\ntipo = \"desligado\"\n\n[posicao]\nmodo = \"sobre-tudo\"\n";

  ScratchDir scratch_;
  testing::ScopedEnv appdata_{"APPDATA", scratch_.path()};
  Language language_ = Language::Pt;

  AppState app;
  FakeAppHost host;
  QuietEventHost events;
};

PointerReading left() { return {.left_down = true}; }
PointerReading enter_key() { return {.enter_down = true}; }
PointerReading escape_key() { return {.escape_down = true}; }

TEST_F(LightEditor, OpeningLoadsTheStrandsTakesTheMouseAndTellsHow) {
  put("fios.toml", "# fios\n0.1,0.2; 0.3,0.4\n0.5,0.5; 0.6,0.6\n");
  host.pointer = {.left_down = true, .backspace_down = true};
  enter_light_editor(app, host, events);
  const WireEditorState& e = app.wire_editor;
  EXPECT_TRUE(e.on);
  EXPECT_EQ(e.strands, (WireList{{{0.1f, 0.2f}, {0.3f, 0.4f}}, {{0.5f, 0.5f}, {0.6f, 0.6f}}}));
  EXPECT_TRUE(e.button_left) << "the button held while opening is no click";
  EXPECT_FALSE(e.key_back) << "Backspace is taken fresh";
  EXPECT_EQ(host.interactive, (std::vector<std::pair<std::uintptr_t, bool>>{{2, true}}));
  ASSERT_EQ(events.balloons.size(), 1u);
  EXPECT_EQ(events.balloons[0].first, "Velta");
  EXPECT_EQ(events.balloons[0].second, translate(Language::En, 134));
  EXPECT_EQ(host.retry_starts, 0) << "the surfaces were checked and are fine";

  // Already open: nothing again.
  enter_light_editor(app, host, events);
  EXPECT_EQ(events.balloons.size(), 1u);
  EXPECT_EQ(host.interactive.size(), 1u);
}

TEST_F(LightEditor, OpeningWithoutTrayOrWindow) {
  events.tray = false;
  app.scenes[1].layer.mode = LayerMode::None;
  enter_light_editor(app, host, events);
  EXPECT_TRUE(app.wire_editor.on);
  EXPECT_TRUE(app.wire_editor.strands.empty()) << "no fios.toml";
  EXPECT_TRUE(events.balloons.empty());
  EXPECT_TRUE(host.interactive.empty());
}

TEST_F(LightEditor, FramesEditOnThePrimaryMonitorWithItsLightsOn) {
  ASSERT_EQ(app.settings.fairy_lights, FairyLights::Off);
  enter_light_editor(app, host, events);
  frame(200, 100);
  frame(200, 100, left());  // a pin at (0.1, 0.1) of the primary monitor
  frame(200, 100);
  frame(1000, 500, left());
  EXPECT_EQ(app.wire_editor.strands, (WireList{{{0.1f, 0.1f}, {0.5f, 0.5f}}}));
  EXPECT_EQ(app.scenes[1].decorations.wires, app.wire_editor.strands) << "the lights follow at once";
  EXPECT_TRUE(app.scenes[0].decorations.wires.empty());
  EXPECT_EQ(app.wire_editor.pointer_x, 1000);

  const DrawnFrame& primary = last_drawn(2);
  EXPECT_TRUE(primary.wire_editor);
  EXPECT_TRUE(primary.decorations);
  EXPECT_GT(primary.bulbs, 0u) << "shown though the lights are off";
  const DrawnFrame& other = last_drawn(1);
  EXPECT_FALSE(other.wire_editor);
  EXPECT_EQ(other.bulbs, 0u);
  EXPECT_TRUE(app.pointer.snowballs.empty());
  EXPECT_FALSE(app.pointer.button_was_down) << "the mascot's pointer is not read while the editor runs";
}

TEST_F(LightEditor, EnterSavesTheStrandsAndTurnsTheLightsOnAtThem) {
  enter_light_editor(app, host, events);
  frame(200, 100, left());
  frame(200, 100);
  frame(1000, 500, left());
  frame(1000, 500);
  host.interactive.clear();
  const FrameOutput out = frame(1000, 500, enter_key());
  EXPECT_FALSE(app.wire_editor.on);
  EXPECT_EQ(load_fairy_lights(), (WireList{{{0.1f, 0.1f}, {0.5f, 0.5f}}}));
  for (const MonitorScene& scene : app.scenes) EXPECT_EQ(scene.decorations.wires.size(), 1u);
  EXPECT_EQ(host.interactive, (std::vector<std::pair<std::uintptr_t, bool>>{{1, false}, {2, false}}));
  ASSERT_TRUE(out.light_settings);
  EXPECT_EQ(out.light_settings->fairy_lights, FairyLights::WarmWhite);
  EXPECT_EQ(out.light_settings->fairy_lights_position, FairyLightsPosition::Custom);
  EXPECT_GT(last_drawn(2).bulbs, 0u) << "the closing frame already shows the lights";
  EXPECT_GT(last_drawn(1).bulbs, 0u);
  EXPECT_FALSE(last_drawn(2).wire_editor);

  apply_light_settings(app, host, events, *out.light_settings);
  EXPECT_EQ(app.settings.fairy_lights, FairyLights::WarmWhite);
  const OptionValues saved = load_config(read("config.toml")).values;
  EXPECT_EQ(saved.fairy_lights, FairyLights::WarmWhite);
  EXPECT_EQ(saved.fairy_lights_position, FairyLightsPosition::Custom);
  EXPECT_EQ(saved.weather, WeatherKind::Off);
}

TEST_F(LightEditor, ClosingKeepsOnlyStrandsOfTwoPinsOrMore) {
  struct Case {
    const char* what;
    const char* file;
    FairyLights lights;
    FairyLightsPosition position;
    WireList saved;
    std::optional<std::pair<FairyLights, FairyLightsPosition>> change;
  };
  const Case cases[] = {
      {"one strand of one pin: nothing saved, settings left", "0.5,0.5\n", FairyLights::Off,
       FairyLightsPosition::Top, {}, std::nullopt},
      {"short strands dropped, order kept", "0.5,0.5\n0.1,0.1; 0.2,0.2\n0.7,0.7\n0.3,0.3; 0.4,0.4\n",
       FairyLights::Off, FairyLightsPosition::Top,
       {{{0.1f, 0.1f}, {0.2f, 0.2f}}, {{0.3f, 0.3f}, {0.4f, 0.4f}}},
       std::pair{FairyLights::WarmWhite, FairyLightsPosition::Custom}},
      {"colourful at the top: only the position changes", "0.1,0.1; 0.2,0.2\n", FairyLights::Colorful,
       FairyLightsPosition::Top, {{{0.1f, 0.1f}, {0.2f, 0.2f}}},
       std::pair{FairyLights::Colorful, FairyLightsPosition::Custom}},
      {"already on the strands", "0.1,0.1; 0.2,0.2\n", FairyLights::WarmWhite, FairyLightsPosition::Custom,
       {{{0.1f, 0.1f}, {0.2f, 0.2f}}}, std::nullopt},
  };
  for (const Case& c : cases) {
    put("fios.toml", c.file);
    app.settings.fairy_lights = c.lights;
    app.settings.fairy_lights_position = c.position;
    enter_light_editor(app, host, events);
    frame(10, 10);
    const FrameOutput out = frame(10, 10, escape_key());
    EXPECT_FALSE(app.wire_editor.on) << c.what;
    EXPECT_EQ(load_fairy_lights(), c.saved) << c.what;
    ASSERT_EQ(out.light_settings.has_value(), c.change.has_value()) << c.what;
    if (c.change) {
      EXPECT_EQ(out.light_settings->fairy_lights, c.change->first) << c.what;
      EXPECT_EQ(out.light_settings->fairy_lights_position, c.change->second) << c.what;
    }
    EXPECT_EQ(app.settings.fairy_lights, c.lights) << c.what << ": applying is the caller's";
  }
}

TEST_F(LightEditor, LeavingSavesAndAppliesTheLights) {
  put("fios.toml", "0.1,0.1; 0.2,0.2\n");
  enter_light_editor(app, host, events);
  leave_light_editor(app, host, events);
  EXPECT_FALSE(app.wire_editor.on);
  EXPECT_EQ(app.settings.fairy_lights, FairyLights::WarmWhite);
  EXPECT_EQ(app.settings.fairy_lights_position, FairyLightsPosition::Custom);
  EXPECT_EQ(load_config(read("config.toml")).values.fairy_lights_position, FairyLightsPosition::Custom);
  // Closed: nothing more.
  put("fios.toml", "");
  leave_light_editor(app, host, events);
  EXPECT_EQ(read("fios.toml"), "");
  EXPECT_FALSE(close_light_editor(app, host));
}

TEST_F(LightEditor, WithoutAPrimaryMonitorTheEditorClosesAtOnce) {
  put("fios.toml", "0.1,0.1; 0.2,0.2\n");
  enter_light_editor(app, host, events);
  app.scenes[1].primary = false;
  const FrameOutput out = frame(0, 0);
  EXPECT_FALSE(app.wire_editor.on);
  EXPECT_TRUE(out.light_settings);
}

TEST_F(LightEditor, ClickThroughFollowsRestModeAndTheEditor) {
  update_click_through(app, host);
  EXPECT_EQ(host.interactive, (std::vector<std::pair<std::uintptr_t, bool>>{{1, false}, {2, false}}));
  host.interactive.clear();
  app.wire_editor.on = true;
  update_click_through(app, host);
  EXPECT_EQ(host.interactive, (std::vector<std::pair<std::uintptr_t, bool>>{{1, false}, {2, true}}));
  host.interactive.clear();
  app.rest.active = true;
  app.scenes[0].layer.mode = LayerMode::None;
  update_click_through(app, host);
  EXPECT_EQ(host.interactive, (std::vector<std::pair<std::uintptr_t, bool>>{{2, true}}));
}

TEST_F(LightEditor, CustomLightsCollectWindowsOnlyWhileTheEditorIsClosed) {
  app.settings.fairy_lights = FairyLights::WarmWhite;
  app.settings.fairy_lights_position = FairyLightsPosition::Custom;
  app.settings.pile_windows = false;
  host.windows = {{7, 0, 0, 2000, 1000, 0}};  // covers the whole strand
  frame(0, 0);
  EXPECT_EQ(host.window_queries.size(), 2u);
  EXPECT_EQ(last_drawn(2).bulbs, 0u) << "the window covers the default strand";
  enter_light_editor(app, host, events);
  host.window_queries.clear();
  frame(0, 0);
  EXPECT_TRUE(host.window_queries.empty());
  EXPECT_GT(last_drawn(2).bulbs, 0u) << "the editor shows every bulb";
}

TEST_F(LightEditor, DecorationsInTheFrame) {
  app.settings.garland = true;
  app.settings.fairy_lights = FairyLights::Colorful;
  // A stall of five seconds moves the decorations by a tenth of a second.
  host.now += 5 * kFreq;
  run_frame(app, host);
  EXPECT_FLOAT_EQ(app.scenes[0].decorations.clock, 0.1f);
  EXPECT_TRUE(last_drawn(1).decorations);
  EXPECT_EQ(last_drawn(1).bulbs, 33u);  // floor(1280 / 38)

  // Paused while rest mode shows: drawn without decorations, which stand still.
  app.paused = true;
  app.rest.active = true;
  frame(0, 0);
  EXPECT_FALSE(last_drawn(1).decorations);
  EXPECT_FLOAT_EQ(app.scenes[0].decorations.clock, 0.1f);

  // A scene without a window is not stepped.
  app.paused = false;
  app.rest.active = false;
  app.scenes[0].layer.mode = LayerMode::None;
  frame(0, 0);
  EXPECT_FLOAT_EQ(app.scenes[0].decorations.clock, 0.1f);
  EXPECT_GT(app.scenes[1].decorations.clock, 0.1f);
}

}  // namespace
}  // namespace velta
