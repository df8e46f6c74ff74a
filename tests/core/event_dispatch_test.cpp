// The event dispatcher: menu commands saved and applied, the actions that act at once, system events,
// the settings reload with its flag files and preview, and applying new settings by difference.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/app/event_dispatch.h"
#include "core/app/run_state.h"
#include "core/platform/path.h"
#include "core/settings/config_editor.h"
#include "core/settings/config_file.h"
#include "core/settings/setups.h"
#include "core/settings/side_files.h"
#include "core/sim/piles/pile.h"
#include "core/text/translate.h"
#include "tests/core/fake_app_host.h"
#include "tests/support/testing.h"

namespace velta {
namespace {

using testing::FakeAppHost;
using testing::FaultyFs;
using testing::ScratchDir;

class NoProbe : public PauseProbe {
 public:
  int asked = 0;
  bool fullscreen_notice() override { return ++asked, false; }
  std::optional<OpenAppInfo> foreground_app() override { return std::nullopt; }
  std::vector<OpenAppInfo> open_apps() override { return {}; }
};

// Records what the dispatcher asked for.
class FakeEventHost : public EventHost {
 public:
  bool tray = true;
  bool sync_ok = true;
  bool layer_ok = true;
  bool atlas_ok = true;
  std::vector<MonitorRecord> monitor_list;
  NoProbe probe;
  std::int64_t clock_ms = 10'000;

  std::vector<std::pair<std::string, std::string>> balloons;
  std::vector<bool> tips;
  std::vector<std::string> calls;  // the hooks, in order
  std::vector<RestKind> rest_entered;
  std::vector<bool> rest_left;  // with lock
  std::vector<LayerMode> moved;
  std::vector<LayerMode> windows_made;
  std::vector<bool> start_with_system;

  bool tray_icon_exists() override { return tray; }
  void tray_add_icon() override { calls.push_back("tray_add_icon"); }
  void tray_set_paused_tip(bool paused) override { tips.push_back(paused); }
  void show_balloon(std::string_view title, std::string_view text) override {
    balloons.emplace_back(std::string(title), std::string(text));
  }
  void start_display_debounce() override { calls.push_back("display_debounce"); }
  bool sync_layer_windows() override { return sync_ok; }
  bool move_to_layer(MonitorScene& scene, LayerMode layer) override {
    moved.push_back(layer);
    if (layer_ok) scene.layer.mode = layer;
    return layer_ok;
  }
  bool rebuild_particle_atlas(MonitorScene&) override {
    calls.push_back("atlas");
    return atlas_ok;
  }
  std::int32_t taskbar_top(const MonitorScene& scene) override { return scene.rect.bottom - scene.rect.top - 40; }
  std::vector<MonitorRecord> monitors() override { return monitor_list; }
  void create_layer_windows(std::span<MonitorScene> scenes, LayerMode layer) override {
    for (MonitorScene& scene : scenes) {
      scene.layer.mode = layer;
      scene.layer.window = 0x1000 + scene.monitor;
      windows_made.push_back(layer);
    }
  }
  void refresh_fullscreen() override { calls.push_back("refresh_fullscreen"); }
  void set_display_required(bool on) override { calls.push_back(on ? "display_required" : "display_released"); }
  void lock_workstation() override { calls.push_back("lock_workstation"); }
  void set_start_with_system(bool on) override { start_with_system.push_back(on); }
  void launch_settings_window() override { calls.push_back("settings_window"); }
  void launch_onboarding() override { calls.push_back("onboarding"); }
  void open_guide() override { calls.push_back("guide"); }
  void export_guide_page() override { calls.push_back("export_guide"); }
  void apply_wallpapers() override { calls.push_back("wallpapers"); }
  PauseProbe& pause_probe() override { return probe; }
  std::int64_t now_ms() override { return clock_ms; }
  void enter_rest_mode(RestKind kind) override { rest_entered.push_back(kind); }
  void leave_rest_mode(bool lock) override { rest_left.push_back(lock); }

  int count(std::string_view call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

// An animation process over two monitors whose settings folder is <scratch>/Velta.
class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    language_ = current_language();
    set_current_language(Language::En);

    ASSERT_TRUE(real_fs().create_directories(folder()));
    put("config.toml", kConfig);
    app.settings = load_config(kConfig).values;
    app.settings_text = kConfig;
    app.scenes.push_back(testing::test_scene(1, {0, 0, 1920, 1080}, true));
    app.scenes.push_back(testing::test_scene(2, {1920, 0, 3200, 1024}));
    events.monitor_list = {{{1, {0, 0, 1920, 1080}, 60, true}, 96, 1040}};
  }
  void TearDown() override { set_current_language(language_); }

  std::string folder() const { return path_join(scratch_.path(), "Velta"); }
  std::string file(std::string_view name) const { return path_join(folder(), name); }
  void put(std::string_view name, std::string_view bytes) const {
    ASSERT_TRUE(real_fs().write_file(file(name), bytes, false));
  }
  std::string read(std::string_view name) const { return testing::read_file_or_fail(file(name)); }
  bool exists(std::string_view name) const { return real_fs().stat(file(name)).value() == PathKind::File; }

  void menu(MenuCommand command) { handle_app_event(app, host, events, menu_event(command)); }
  void system(SystemEvent e) { handle_app_event(app, host, events, system_event(e)); }
  void reload() { handle_app_event(app, host, events, settings_folder_event()); }

  static constexpr std::string_view kConfig = "# minhas configurações\n[clima]\ntipo = \"chuva-leve\" # sempre\n\n[som]\nvolume = 0\n";

  ScratchDir scratch_;
  testing::ScopedEnv appdata_{"APPDATA", scratch_.path()};
  Language language_ = Language::Pt;

  AppState app;
  FakeAppHost host;
  FakeEventHost events;
};

TEST_F(Dispatch, MenuChangeIsSavedInPlaceAndApplied) {
  menu({kMenuWeather, 4});
  EXPECT_EQ(app.settings.weather, WeatherKind::Snow);
  const std::string written = "# minhas configurações\n[clima]\ntipo = \"neve\" # sempre\n\n[som]\nvolume = 0\n";
  EXPECT_EQ(read("config.toml"), written);
  EXPECT_EQ(app.settings_text, written);  // so the reload that follows skips it
  EXPECT_TRUE(events.balloons.empty());
  EXPECT_EQ(events.count("wallpapers"), 1);

  // The reload the folder change brings finds its own text.
  reload();
  EXPECT_EQ(events.count("wallpapers"), 1);
}

TEST_F(Dispatch, ChoosingWhatIsSetWritesNothing) {
  put("config.toml", "[clima]\ntipo = \"chuva-leve\"\n# trocado por fora\n");
  menu({kMenuWeather, 1});
  EXPECT_EQ(read("config.toml"), "[clima]\ntipo = \"chuva-leve\"\n# trocado por fora\n");
  EXPECT_EQ(events.count("wallpapers"), 0);
}

TEST_F(Dispatch, SoundTurnedOnFromTheMenuGetsAVolume) {
  menu({kMenuSoundToggle});
  EXPECT_TRUE(app.settings.sound_on);
  EXPECT_EQ(app.settings.volume, 20);
  EXPECT_EQ(load_config(read("config.toml")).values.volume, 20);
}

TEST_F(Dispatch, SaveProblemsShowBalloonsAndTheChangeStillApplies) {
  // The file got a syntax error since it was read: nothing is written, the file is marked invalid.
  put("config.toml", "[clima\n");
  menu({kMenuAnimals, 1});
  EXPECT_EQ(app.settings.animals, AnimalKind::Koi);
  EXPECT_TRUE(app.settings_invalid);
  EXPECT_EQ(read("config.toml"), "[clima\n");
  ASSERT_EQ(events.balloons.size(), 1u);
  EXPECT_EQ(events.balloons[0].first, "Velta: settings");
  EXPECT_EQ(events.balloons[0].second, translate(Language::En, 230));

  // While invalid, later changes do not even try.
  menu({kMenuAnimals, 2});
  EXPECT_EQ(app.settings.animals, AnimalKind::Jellyfish);
  EXPECT_EQ(events.balloons.size(), 2u);
  EXPECT_EQ(events.balloons[1].second, translate(Language::En, 230));

  // A failed write says it could not save.
  app.settings_invalid = false;
  put("config.toml", std::string(kConfig));
  FaultyFs fs;
  fs.fail = [](const std::string& op, const std::string&) -> std::uint32_t { return op == "write" ? 112 : 0; };
  handle_app_event(app, host, events, menu_event({kMenuAnimals, 3}), fs);
  EXPECT_EQ(app.settings.animals, AnimalKind::Songbirds);
  EXPECT_EQ(events.balloons.back().second, translate(Language::En, 218));

  // Without the tray icon there is no balloon.
  events.tray = false;
  handle_app_event(app, host, events, menu_event({kMenuAnimals, 4}), fs);
  EXPECT_EQ(events.balloons.size(), 3u);
}

TEST_F(Dispatch, AnUnreadableSettingsFileIsReportedAndNeverWritten) {
  // Another program holds the file open without sharing it: start-up runs with the defaults and says so.
  FaultyFs fs;
  const std::string config = file("config.toml");
  bool held = true;
  fs.fail = [&](const std::string& op, const std::string& path) -> std::uint32_t {
    return held && path == config && (op == "read" || op == "write" || op == "replace") ? 32 : 0;
  };
  app = AppState{};
  const std::vector<ConfigWarning> warnings = adopt_loaded_settings(app, load_or_create_config(fs));
  EXPECT_EQ(app.settings, default_options());
  EXPECT_TRUE(app.settings_invalid);
  report_config_problems(events, warnings);
  ASSERT_EQ(events.balloons.size(), 1u);
  EXPECT_EQ(events.balloons[0].first, "Velta: settings");
  EXPECT_EQ(events.balloons[0].second, "Couldn't read the settings file.");

  // A change from the tray applies for this run and is not written, even once the file can be read again.
  held = false;
  handle_app_event(app, host, events, menu_event({kMenuAnimals, 1}), fs);
  EXPECT_EQ(app.settings.animals, AnimalKind::Koi);
  EXPECT_EQ(read("config.toml"), kConfig);
  EXPECT_EQ(events.balloons.back().second, translate(Language::En, 230));

  // The reload that follows a change of the folder reads the file again and takes it.
  handle_app_event(app, host, events, settings_folder_event(), fs);
  EXPECT_FALSE(app.settings_invalid);
  EXPECT_EQ(app.settings_text, kConfig);
  EXPECT_EQ(app.settings.animals, load_config(kConfig).values.animals);
}

TEST_F(Dispatch, UserSetupWiresReachFileAndScenesOnlyForCustomLights) {
  OptionValues custom = default_options();
  custom.fairy_lights = FairyLights::Colorful;
  custom.fairy_lights_position = FairyLightsPosition::Custom;
  velta::Setup with_wires = setup_from_current("Fios", custom, {{{0.5f, 0.25f}}});
  velta::Setup at_top = with_wires;
  at_top.values.fairy_lights_position = FairyLightsPosition::Top;
  ASSERT_TRUE(save_setups(std::vector<velta::Setup>{with_wires, at_top}));

  menu({kMenuUserSetup, 0, 0, 1});
  EXPECT_FALSE(exists("fios.toml"));
  for (const MonitorScene& scene : app.scenes) EXPECT_TRUE(scene.decorations.wires.empty());
  EXPECT_EQ(app.settings.fairy_lights_position, FairyLightsPosition::Top);

  menu({kMenuUserSetup, 0, 0, 0});
  EXPECT_EQ(load_fairy_lights(), (WireList{{{0.5f, 0.25f}}}));
  for (const MonitorScene& scene : app.scenes) EXPECT_EQ(scene.decorations.wires, (WireList{{{0.5f, 0.25f}}}));
  EXPECT_TRUE(setup_matches(with_wires, app.settings));

  // An index the file no longer has changes nothing.
  const OptionValues before = app.settings;
  menu({kMenuUserSetup, 0, 0, 2});
  EXPECT_EQ(app.settings, before);
}

TEST_F(Dispatch, PauseToggle) {
  app.scenes[1].draw_failures = 2;
  app.pacing.timer_failures = 2;
  menu({kMenuPauseToggle});
  EXPECT_TRUE(app.paused);
  EXPECT_EQ(events.tips, (std::vector<bool>{true}));
  EXPECT_FALSE(app.scenes[0].active);

  host.ensured.clear();
  menu({kMenuPauseToggle});
  EXPECT_FALSE(app.paused);
  EXPECT_EQ(events.tips, (std::vector<bool>{true, false}));
  EXPECT_EQ(app.pacing.timer_failures, 0u);
  EXPECT_EQ(app.scenes[1].draw_failures, 0u);
  EXPECT_EQ(host.ensured, (std::vector<std::uintptr_t>{1, 2}));  // the failed renderer was made again
  EXPECT_TRUE(app.scenes[0].active);

  host.renderer_ok = false;
  app.scenes[0].renderer.reset();
  menu({kMenuPauseToggle});
  menu({kMenuPauseToggle});
  EXPECT_EQ(host.retry_starts, 1);
}

TEST_F(Dispatch, ActionsThatActAtOnce) {
  put("fios.toml", "0.1,0.2; 0.3,0.4\n");
  menu({kMenuLightEditor});
  EXPECT_TRUE(app.wire_editor.on);
  EXPECT_EQ(app.wire_editor.strands, (WireList{{{0.1f, 0.2f}, {0.3f, 0.4f}}}));
  menu({kMenuSettings});
  menu({kMenuWelcomeTour});
  menu({kMenuGuide});
  EXPECT_EQ(events.calls, (std::vector<std::string>{"settings_window", "onboarding", "guide"}));
  menu({kMenuRest});
  menu({kMenuRestThenLock});
  EXPECT_EQ(events.rest_entered, (std::vector<RestKind>{RestKind::Rest, RestKind::Lock}));
  EXPECT_FALSE(app.quit_requested);
  menu({kMenuQuit});
  EXPECT_TRUE(app.quit_requested);
  menu(MenuCommand{});  // none
}

TEST_F(Dispatch, LockNow) {
  // While rest mode shows it is left with the lock.
  app.rest.fade = 0.5f;
  menu({kMenuLockNow});
  EXPECT_EQ(events.rest_left, (std::vector<bool>{true}));
  EXPECT_EQ(events.count("lock_workstation"), 0);

  app.rest.fade = 0;
  app.display_required = true;
  menu({kMenuLockNow});
  EXPECT_EQ(events.count("lock_workstation"), 1);
  EXPECT_EQ(events.count("display_released"), 1);
  EXPECT_FALSE(app.display_required);
  EXPECT_TRUE(app.pacing.surfaces_blank);
  EXPECT_EQ(host.blanked, (std::vector<std::uintptr_t>{1, 2}));
}

TEST_F(Dispatch, CoveredMonitors) {
  system({SystemEvent::kCoveredChange, 1, 0, 2});
  system({SystemEvent::kCoveredChange, 1, 0, 2});  // already listed: no duplicate
  EXPECT_EQ(app.covered_monitors, (std::vector<std::uintptr_t>{2}));
  EXPECT_TRUE(app.scenes[1].covered);
  EXPECT_FALSE(app.scenes[0].covered);
  EXPECT_FALSE(app.scenes[1].active);  // a covered monitor stops while full screen pauses
  system({SystemEvent::kCoveredChange, 1, 0, 1});
  system({SystemEvent::kCoveredChange, 0, 0, 2});
  EXPECT_EQ(app.covered_monitors, (std::vector<std::uintptr_t>{1}));
  EXPECT_FALSE(app.scenes[1].covered);
  EXPECT_TRUE(app.scenes[1].active);
}

TEST_F(Dispatch, PowerSessionDisplayTaskbarAndWorkArea) {
  app.settings.style = VisualStyle::Realistic;
  // The creatures of every scene take the economy populations on battery, and back.
  system({SystemEvent::kPowerSource, 1, 0, 0});
  EXPECT_TRUE(app.on_battery);
  for (const MonitorScene& scene : app.scenes) {
    EXPECT_TRUE(scene.creatures.koi.reduced);
    EXPECT_TRUE(scene.creatures.jellyfish.reduced);
  }
  system({SystemEvent::kPowerSource, 0, 0, 0});
  for (const MonitorScene& scene : app.scenes) {
    EXPECT_FALSE(scene.creatures.koi.reduced);
    EXPECT_FALSE(scene.creatures.jellyfish.reduced);
  }

  app.rest.active = true;
  system({SystemEvent::kSessionActivity, 0, 0, 0});
  EXPECT_TRUE(app.session_inactive);
  EXPECT_EQ(events.rest_left, (std::vector<bool>{false}));
  EXPECT_EQ(host.poll_timer.back(), false);
  EXPECT_FALSE(app.scenes[0].active);
  system({SystemEvent::kSessionActivity, 0, 0, 0});  // still inactive: rest mode is not left twice
  EXPECT_EQ(events.rest_left.size(), 1u);
  system({SystemEvent::kSessionActivity, 1, 0, 0});
  EXPECT_FALSE(app.session_inactive);
  EXPECT_EQ(host.poll_timer.back(), true);

  system({SystemEvent::kDisplayChange, 0, 0, 0});
  EXPECT_EQ(events.count("display_debounce"), 1);

  events.sync_ok = false;
  system({SystemEvent::kTaskbarCreated, 0, 0, 0});
  EXPECT_EQ(host.retry_starts, 1);
  EXPECT_EQ(events.count("tray_add_icon"), 1);
  events.tray = false;
  events.sync_ok = true;
  system({SystemEvent::kTaskbarCreated, 0, 0, 0});
  EXPECT_EQ(events.count("tray_add_icon"), 1);
  EXPECT_EQ(host.retry_starts, 1);

  app.walk.state = kMascotWalking;
  system({SystemEvent::kWorkAreaChange, 0, 0, 0});
  EXPECT_EQ(app.walk.state, kMascotHidden);
  EXPECT_EQ(app.scenes[0].taskbar_top, 1040);
  EXPECT_EQ(app.scenes[1].taskbar_top, 984);
}

TEST_F(Dispatch, ReloadOfItsOwnTextDoesOnlyTheSideFiles) {
  put("pausa_apps.txt", "obs64\n");
  put("fios.toml", "0.5,0.5\n");
  reload();
  EXPECT_EQ(app.pause_list, (std::vector<std::string>{"obs64"}));
  for (const MonitorScene& scene : app.scenes) EXPECT_EQ(scene.decorations.wires, (WireList{{{0.5f, 0.5f}}}));
  EXPECT_GT(events.probe.asked, 0);  // the pause rules ran with force
  EXPECT_EQ(events.count("wallpapers"), 0);

  // With the wire editor open the wires on disk are not taken.
  app.wire_editor.on = true;
  put("fios.toml", "0.25,0.25\n");
  reload();
  for (const MonitorScene& scene : app.scenes) EXPECT_EQ(scene.decorations.wires, (WireList{{{0.5f, 0.5f}}}));
}

TEST_F(Dispatch, ReloadConsumesFlagFilesInOrder) {
  put("editar_fios.flag", "1");
  put("tutorial.flag", "1");
  put("onboarding.flag", "1");
  put("descanso.flag", "bloqueio\n");
  reload();
  EXPECT_TRUE(app.wire_editor.on);
  EXPECT_EQ(std::vector<std::string>(events.calls.begin(), events.calls.begin() + 2),
            (std::vector<std::string>{"guide", "onboarding"}));
  EXPECT_EQ(events.rest_entered, (std::vector<RestKind>{RestKind::Lock}));
  for (const char* flag : {"editar_fios.flag", "tutorial.flag", "onboarding.flag", "descanso.flag"})
    EXPECT_FALSE(exists(flag)) << flag;

  put("descanso.flag", "qualquer");
  reload();
  EXPECT_EQ(events.rest_entered, (std::vector<RestKind>{RestKind::Lock, RestKind::Rest}));
  reload();  // no flags: nothing more
  EXPECT_EQ(events.rest_entered.size(), 2u);
}

TEST_F(Dispatch, ReloadOfAChangedFile) {
  put("config.toml", "[clima]\ntipo = \"neve\"\n");
  reload();
  EXPECT_EQ(app.settings.weather, WeatherKind::Snow);
  EXPECT_EQ(app.settings_text, "[clima]\ntipo = \"neve\"\n");
  EXPECT_TRUE(events.balloons.empty());

  // A syntax error: one balloon line, the running values unchanged, later tray changes only in memory.
  put("config.toml", "[clima]\ntipo = \"neve\"\n[som\n");
  reload();
  EXPECT_TRUE(app.settings_invalid);
  EXPECT_EQ(app.settings.weather, WeatherKind::Snow);
  ASSERT_EQ(events.balloons.size(), 1u);
  EXPECT_EQ(events.balloons[0], (std::pair<std::string, std::string>{"Velta: settings", "Line 3: syntax error"}));
  menu({kMenuWeather, 5});
  EXPECT_EQ(app.settings.weather, WeatherKind::Autumn);
  EXPECT_EQ(events.balloons.back().second, translate(Language::En, 230));
  EXPECT_EQ(read("config.toml"), "[clima]\ntipo = \"neve\"\n[som\n");

  // Four bad values: three lines. A clean load clears the invalid flag.
  put("config.toml", "[som]\nvolume = 900\nvolume_clima = -1\nvolume_lofi = \"x\"\nmodo = 1\n");
  reload();
  EXPECT_FALSE(app.settings_invalid);
  EXPECT_EQ(std::count(events.balloons.back().second.begin(), events.balloons.back().second.end(), '\n'), 2);
}

TEST_F(Dispatch, PreviewIsShownWithoutTouchingTheFile) {
  OptionValues preview = app.settings;
  preview.weather = WeatherKind::Snow;
  preview.fairy_lights = FairyLights::WarmWhite;
  ASSERT_TRUE(save_onboarding_preview(preview));
  reload();
  EXPECT_TRUE(app.preview_active);
  EXPECT_EQ(app.settings.weather, WeatherKind::Snow);
  EXPECT_EQ(app.settings_text, kConfig);
  EXPECT_EQ(read("config.toml"), kConfig);
  // Snow with lights in the preview: the hidden mascot is asked to shovel, shortly.
  EXPECT_EQ(app.mascot_request.kind, AnimationKind::Shovel);
  EXPECT_FLOAT_EQ(app.mascot_request.delay, 0.25f);

  reload();  // the same preview again: nothing
  EXPECT_EQ(events.count("wallpapers"), 1);

  // The preview ends: the settings file is shown again although its text did not change.
  remove_onboarding_preview();
  reload();
  EXPECT_FALSE(app.preview_active);
  EXPECT_EQ(app.settings.weather, WeatherKind::LightRain);
  EXPECT_EQ(events.count("wallpapers"), 2);

  // While the mascot is out, or another animation is asked for, the preview asks for nothing.
  app.mascot_request = {};
  app.walk.state = kMascotWalking;
  ASSERT_TRUE(save_onboarding_preview(preview));
  reload();
  EXPECT_EQ(app.mascot_request.kind, AnimationKind::None);
  remove_onboarding_preview();
  reload();
  app.walk.state = kMascotHidden;
  app.mascot_request = {AnimationKind::Sled, 2.0f};
  ASSERT_TRUE(save_onboarding_preview(preview));
  reload();
  EXPECT_EQ(app.mascot_request.kind, AnimationKind::Sled);
}

TEST_F(Dispatch, ApplyEmptiesPilesAndMovesWindowsByDifference) {
  for (MonitorScene& s : app.scenes) {
    fit_pile_to_monitor(s.pile, static_cast<float>(scene_size(s).width), 1);
    s.pile.fill = 0.5f;
  }
  OptionValues next = app.settings;
  next.pile_taskbar = false;
  apply_settings(app, host, events, next);
  for (const MonitorScene& s : app.scenes) EXPECT_EQ(s.pile.fill, 0.0f);
  EXPECT_TRUE(events.moved.empty());
  EXPECT_EQ(events.count("atlas"), 0);

  next.layer = ScreenLayer::AboveAll;
  next.style = VisualStyle::Realistic;
  next.mascot_pace = MascotPace::Calm;
  events.atlas_ok = false;
  apply_settings(app, host, events, next);
  EXPECT_EQ(events.moved, (std::vector<LayerMode>{LayerMode::AboveAll, LayerMode::AboveAll}));
  EXPECT_EQ(events.count("atlas"), 2);
  EXPECT_EQ(app.walk.pace, MascotPace::Calm);  // the mascot's copy follows

  // While rest mode shows the windows stay where they are.
  app.rest.active = true;
  next.layer = ScreenLayer::Desktop;
  apply_settings(app, host, events, next);
  EXPECT_EQ(events.moved.size(), 2u);

  // A window that cannot be moved starts the retry timer.
  app.rest.active = false;
  events.layer_ok = false;
  const int retries = host.retry_starts;
  next.layer = ScreenLayer::AboveAll;
  apply_settings(app, host, events, next);
  EXPECT_GT(host.retry_starts, retries);
}

TEST_F(Dispatch, ApplyGivesEveryCreatureItsPopulationAndFitsTheChosenScene) {
  OptionValues next = app.settings;
  next.style = VisualStyle::Realistic;
  next.animals = AnimalKind::Koi;
  next.animal_count = 9;
  apply_settings(app, host, events, next);
  for (const MonitorScene& s : app.scenes) {
    const SceneSize size = scene_size(s);
    EXPECT_EQ(s.creatures.koi.width, float(size.width));
    EXPECT_EQ(s.creatures.koi.koi.size(), 9u);
    EXPECT_EQ(s.creatures.jellyfish.target, 9u);      // given its population too
    EXPECT_TRUE(s.creatures.jellyfish.jellies.empty());  // but not fitted: it is not the chosen one
  }

  // The economy style halves the koi at once, and the jellyfish take over when chosen.
  next.style = VisualStyle::Economy;
  next.animals = AnimalKind::Jellyfish;
  apply_settings(app, host, events, next);
  for (const MonitorScene& s : app.scenes) {
    EXPECT_EQ(s.creatures.koi.koi.size(), 4u);
    EXPECT_EQ(s.creatures.jellyfish.jellies.size(), 4u);
  }
}

TEST_F(Dispatch, ApplyRebuildsTheScenesWhenTheMonitorChoiceChanges) {
  fit_pile_to_monitor(app.scenes[0].pile, 1920, 1);
  app.scenes[0].pile.fill = 0.3f;
  app.walk.state = kMascotWalking;
  // The second monitor is covered by a full-screen window; the new scenes start uncovered, and the forced
  // probe reports again what is still covered.
  system({SystemEvent::kCoveredChange, 1, 0, 2});
  ASSERT_EQ(app.covered_monitors, (std::vector<std::uintptr_t>{2}));
  OptionValues next = app.settings;
  next.monitors = MonitorChoice::PrimaryOnly;
  apply_settings(app, host, events, next);
  ASSERT_EQ(app.scenes.size(), 1u);
  EXPECT_EQ(app.scenes[0].monitor, 1u);
  EXPECT_EQ(app.scenes[0].pile.fill, 0.3f);  // the primary monitor's pile survives
  EXPECT_EQ(app.walk.state, kMascotHidden);
  EXPECT_TRUE(app.covered_monitors.empty());
  EXPECT_FALSE(app.scenes[0].covered);
  EXPECT_EQ(events.count("refresh_fullscreen"), 1);
  // The new scene gets its overlay window in the wanted layer.
  EXPECT_EQ(events.windows_made, (std::vector<LayerMode>{wanted_layer(app)}));
  EXPECT_EQ(app.scenes[0].layer.mode, wanted_layer(app));

  // While rest mode shows the windows are made above all, whatever the setting.
  app.rest.active = true;
  next.layer = ScreenLayer::Desktop;
  next.monitors = MonitorChoice::All;
  apply_settings(app, host, events, next);
  EXPECT_EQ(app.scenes.size(), 1u);  // the fake's monitor list holds one monitor
  EXPECT_EQ(events.windows_made.back(), LayerMode::AboveAll);
}

TEST_F(Dispatch, RemadeAndMovedWindowsKeepTakingThePointer) {
  using Interactive = std::vector<std::pair<std::uintptr_t, bool>>;
  // Rest mode shows, then the display changes: the new windows are click-through as made, and rest mode
  // needs them to take the pointer again so that a click ends it.
  events.monitor_list.push_back({{2, {1920, 0, 3200, 1024}, 60, false}, 96, 984});
  app.rest.active = true;
  rebuild_monitor_scenes(app, host, events);
  ASSERT_EQ(app.scenes.size(), 2u);
  EXPECT_EQ(host.interactive, (Interactive{{1, true}, {2, true}}));

  // The wire editor is open and the layer changes from the tray: the windows are moved, and the primary
  // one takes the pointer for pinning again.
  app.rest.active = false;
  app.wire_editor.on = true;
  host.interactive.clear();
  const std::uint8_t other = app.settings.layer == ScreenLayer::AboveAll ? 1 : 0;
  menu({kMenuLayer, other});
  ASSERT_EQ(events.moved.size(), 2u);
  EXPECT_EQ(host.interactive, (Interactive{{1, true}, {2, false}}));
}

TEST_F(Dispatch, TheForegroundPollFollowsItsSettingAndTheSession) {
  app.poll_foreground = true;  // a platform without foreground events
  OptionValues next = app.settings;
  next.pause_fullscreen = false;
  apply_settings(app, host, events, next);
  ASSERT_FALSE(host.foreground_poll.empty());
  EXPECT_FALSE(host.foreground_poll.back());
  next.pause_fullscreen = true;
  apply_settings(app, host, events, next);
  EXPECT_TRUE(host.foreground_poll.back());
  system({SystemEvent::kSessionActivity, 0, 0, 0});
  EXPECT_FALSE(host.foreground_poll.back());
  system({SystemEvent::kSessionActivity, 1, 0, 0});
  EXPECT_TRUE(host.foreground_poll.back());
}

TEST_F(Dispatch, ApplyLanguageDiagnosticsAndLogOnEntry) {
  OptionValues next = app.settings;
  next.language = LanguageChoice::De;
  next.start_with_system = true;
  apply_settings(app, host, events, next);
  EXPECT_EQ(current_language(), Language::De);
  EXPECT_EQ(events.tips.size(), 1u);
  EXPECT_EQ(events.start_with_system, (std::vector<bool>{true}));
  EXPECT_EQ(events.count("export_guide"), 1);
}

}  // namespace
}  // namespace velta
