// The settings window's state model: which file a window serves, the view of its controls (values,
// enables, hints, visibility, status line), the slider's snapping and throttle, saving, Restore defaults,
// the folder reload and the System page's actions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include "core/janela/option_editing.h"
#include "core/janela/system_actions.h"
#include "core/janela/window_state.h"
#include "core/janela/window_view.h"
#include "core/settings/config_file.h"
#include "core/settings/options_table.h"
#include "tests/core/fake_settings_host.h"

namespace velta {
namespace {

using testing::FakeSettingsHost;
using Change = std::function<void(OptionValues&)>;

OptionValues with(const Change& change, OptionValues v = default_options()) {
  return testing::options_with(change, std::move(v));
}

SettingsWindowState started(FakeSettingsHost& host) { return testing::started_window(host); }

std::size_t row_of(std::uint8_t option) { return option_row_index(option); }

// --- Which file a window serves ---

TEST(SettingsWindowIdentity, HashAndMutexName) {
  // FNV-1a 64 reference values.
  EXPECT_EQ(config_path_hash(""), 0xCBF29CE484222325ull);
  EXPECT_EQ(config_path_hash("a"), 0xAF63DC4C8601EC8Cull);
  EXPECT_EQ(config_path_hash("foobar"), 0x85944171F73967E8ull);

  const SettingsWindowIdentity none = settings_window_identity(std::nullopt);
  EXPECT_EQ(none.value, 1u);
  EXPECT_EQ(none.mutex_name, "Local\\Velta.Janela");

  const SettingsWindowIdentity a = settings_window_identity(std::string("C:\\Temp\\Config.TOML"));
  const SettingsWindowIdentity b = settings_window_identity(std::string("c:\\temp\\config.toml"));
  const SettingsWindowIdentity c = settings_window_identity(std::string("c:\\temp\\outro.toml"));
  EXPECT_EQ(a.value, b.value);
  EXPECT_EQ(a.mutex_name, b.mutex_name);
  EXPECT_NE(a.value, c.value);
  EXPECT_NE(a.value, none.value);
  EXPECT_EQ(a.value, config_path_hash("c:\\temp\\config.toml"));
  ASSERT_EQ(a.mutex_name.size(), std::string("Local\\Velta.Janela.").size() + 16);
  EXPECT_EQ(a.mutex_name.substr(0, 19), "Local\\Velta.Janela.");
  for (char ch : a.mutex_name.substr(19)) EXPECT_TRUE((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'));

  // Full Unicode lower-casing, and a hash with leading zeros keeps its 16 digits.
  EXPECT_EQ(settings_window_identity(std::string("C:\\ÁRVORE\\Ç.toml")).value,
            settings_window_identity(std::string("c:\\árvore\\ç.toml")).value);
  char expected[17];
  std::snprintf(expected, sizeof expected, "%016llx", static_cast<unsigned long long>(config_path_hash("x")));
  EXPECT_EQ(settings_window_identity(std::string("x")).mutex_name, std::string("Local\\Velta.Janela.") + expected);
  // Invalid UTF-8 is hashed as U+FFFD.
  EXPECT_EQ(config_path_hash("a\xFF"), config_path_hash("a\xEF\xBF\xBD"));
}

TEST(SettingsWindowPages, CtrlTabWrapsAndIndexesAreLimited) {
  EXPECT_EQ(ctrl_tab_page(6, false), 0);
  EXPECT_EQ(ctrl_tab_page(0, true), 6);
  EXPECT_EQ(ctrl_tab_page(3, false), 4);
  EXPECT_EQ(ctrl_tab_page(3, true), 2);
  EXPECT_EQ(clamp_settings_page(-1), 0);
  EXPECT_EQ(clamp_settings_page(9), 6);
  EXPECT_EQ(clamp_settings_page(5), 5);
}

TEST(SettingsWindowState, FromText) {
  const SettingsFileState ok = settings_state_from_text("[clima]\ntipo = \"neve\"\n");
  EXPECT_FALSE(ok.syntax_error);
  EXPECT_EQ(ok.values.weather, WeatherKind::Snow);
  EXPECT_EQ(ok.text, "[clima]\ntipo = \"neve\"\n");
  const SettingsFileState bad = settings_state_from_text("[clima]\ntipo = \"neve\"\n\n[som]\nvolume = \"alto\n");
  EXPECT_TRUE(bad.syntax_error);
  EXPECT_EQ(bad.syntax_line, 5u);
  EXPECT_TRUE(options_equal(bad.values, default_options()));
  const SettingsFileState empty = settings_state_from_text("");
  EXPECT_FALSE(empty.syntax_error);
  EXPECT_TRUE(options_equal(empty.values, default_options()));
}

TEST(SettingsWindowState, SetupListsDiffer) {
  velta::Setup a = setup_from_options("Um", default_options());
  velta::Setup b = a;
  EXPECT_FALSE(setup_lists_differ({a}, {b}));
  EXPECT_TRUE(setup_lists_differ({a}, {}));
  b.name = "um";
  EXPECT_TRUE(setup_lists_differ({a}, {b}));
  b = a;
  b.values.opacity = 30;
  EXPECT_TRUE(setup_lists_differ({a}, {b}));
  a.wires = WireList{{{0.5f, 0.5f}}};
  b = a;
  EXPECT_FALSE(setup_lists_differ({a}, {b}));
  (*b.wires)[0][0].y = 0.25f;
  EXPECT_TRUE(setup_lists_differ({a}, {b}));
  b.wires.reset();
  EXPECT_TRUE(setup_lists_differ({a}, {b}));
  // A NaN coordinate never equals itself.
  (*a.wires)[0][0].x = std::nanf("");
  EXPECT_TRUE(setup_lists_differ({a}, {a}));
}

// --- The view of the controls ---

struct VisibilityCase {
  const char* name;
  Change values;
  std::vector<std::uint8_t> shown;
  std::vector<std::uint8_t> hidden;
};

const VisibilityCase kVisibilityCases[] = {
    {"light rain shows the rain palette only", [](OptionValues& v) { v.weather = WeatherKind::LightRain; }, {9},
     {10, 11, 12}},
    {"storm shows the rain palette", [](OptionValues& v) { v.weather = WeatherKind::Storm; }, {9}, {10, 11, 12}},
    {"snow", [](OptionValues& v) { v.weather = WeatherKind::Snow; }, {10}, {9, 11, 12}},
    {"autumn", [](OptionValues& v) { v.weather = WeatherKind::Autumn; }, {11}, {9, 10, 12}},
    {"starfall", [](OptionValues& v) { v.weather = WeatherKind::Starfall; }, {12}, {9, 10, 11}},
    {"weather off shows no palette", [](OptionValues& v) { v.weather = WeatherKind::Off; }, {}, {9, 10, 11, 12}},
    {"lights off hide their position", [](OptionValues& v) { v.fairy_lights = FairyLights::Off; }, {}, {15}},
    {"lights on show their position", [](OptionValues& v) { v.fairy_lights = FairyLights::Colorful; }, {15}, {}},
    {"taskbar pile off hides the pile rows", [](OptionValues& v) { v.pile_taskbar = false; }, {20, 25},
     {21, 22, 23, 24}},
    {"taskbar pile on shows them", [](OptionValues& v) { v.pile_taskbar = true; }, {21, 22, 23, 24}, {}},
    {"lily pads with the kitten", [](OptionValues& v) { v.animals = AnimalKind::Kitten; }, {30}, {}},
    {"lily pads hidden with jellyfish", [](OptionValues& v) { v.animals = AnimalKind::Jellyfish; }, {}, {30}},
    {"lo-fi shows the track only", [](OptionValues& v) { v.sound_mode = SoundMode::Lofi; }, {34}, {36, 37}},
    {"rain + lo-fi shows the track and both volumes", [](OptionValues& v) { v.sound_mode = SoundMode::RainLofi; },
     {34, 35, 36, 37}, {}},
    {"weather sound shows none of them", [](OptionValues& v) { v.sound_mode = SoundMode::Weather; }, {35},
     {34, 36, 37}},
};

TEST(SettingsWindowView, VisibilityRules) {
  for (const VisibilityCase& c : kVisibilityCases) {
    SettingsWindowState s;
    s.file.values = with(c.values);
    for (std::uint8_t id : c.shown) {
      s.page = option_row(id)->tab;
      EXPECT_TRUE(settings_view(s, Language::En).rows[row_of(id)].visible) << c.name << ": " << int(id);
    }
    for (std::uint8_t id : c.hidden) {
      s.page = option_row(id)->tab;
      EXPECT_FALSE(settings_view(s, Language::En).rows[row_of(id)].visible) << c.name << ": " << int(id);
    }
  }
}

TEST(SettingsWindowView, OnlyTheCurrentPagesRowsShow) {
  SettingsWindowState s;
  for (std::uint8_t page = 0; page < kSettingsPageCount; ++page) {
    s.page = page;
    const SettingsView view = settings_view(s, Language::En);
    for (std::size_t i = 0; i < kOptionRowCount; ++i)
      if (view.rows[i].visible) {
        EXPECT_EQ(option_rows()[i].tab, page) << i;
      }
    EXPECT_EQ(view.setups_visible, page == kSetupsPage);
    EXPECT_EQ(view.system_extras_visible, page == kSystemPage);
    EXPECT_EQ(view.restore_enabled, page != kSetupsPage);
  }
}

TEST(SettingsWindowView, WeatherOffDisablesIntensityAndWindWithTheHint) {
  SettingsWindowState s;
  s.file.values = with([](OptionValues& v) { v.weather = WeatherKind::Off; });
  const SettingsView view = settings_view(s, Language::En);
  for (std::uint8_t id : {1, 2}) {
    const OptionRowView& r = view.rows[row_of(id)];
    EXPECT_FALSE(r.enabled);
    EXPECT_EQ(r.hint, "Weather is off");
    EXPECT_TRUE(r.hint_visible);
  }
  // A realistic storm enables the lightning row and clears its hint.
  s.file.values = with([](OptionValues& v) {
    v.weather = WeatherKind::Storm;
    v.style = VisualStyle::Realistic;
  });
  const OptionRowView& lightning = settings_view(s, Language::En).rows[row_of(3)];
  EXPECT_TRUE(lightning.enabled);
  EXPECT_EQ(lightning.hint, "");
  EXPECT_FALSE(lightning.hint_visible);
}

TEST(SettingsWindowView, RowsWithAReasonButNoHintLabelAreDisabledSilently) {
  SettingsWindowState s;
  s.page = 4;
  s.file.values = with([](OptionValues& v) { v.sound_on = false; v.sound_mode = SoundMode::RainLofi; });
  const SettingsView view = settings_view(s, Language::En);
  for (std::uint8_t id : {33, 34, 36, 37}) {
    EXPECT_FALSE(view.rows[row_of(id)].enabled) << int(id);
    EXPECT_EQ(view.rows[row_of(id)].hint, "") << int(id);
  }
  EXPECT_EQ(view.rows[row_of(35)].hint, "Sound is off");
}

TEST(SettingsWindowView, SyntaxErrorDisablesEveryRowAndNamesTheLine) {
  SettingsWindowState s;
  s.file = settings_state_from_text("[clima]\ntipo = \"neve\n");
  ASSERT_TRUE(s.file.syntax_error);
  const SettingsView view = settings_view(s, Language::En);
  for (const OptionRowView& r : view.rows) {
    EXPECT_FALSE(r.enabled);
    EXPECT_EQ(r.hint, "");
  }
  EXPECT_EQ(view.status, "The settings file has an error on line 2.");
  EXPECT_FALSE(view.restore_enabled);
  EXPECT_FALSE(view.setups_enabled);

  s.file = settings_state_from_text("");
  s.file.save_failed = true;
  EXPECT_EQ(settings_view(s, Language::En).status, "Couldn't save the settings file.");
  s.file.save_failed = false;
  EXPECT_EQ(settings_view(s, Language::En).status, "");
}

TEST(SettingsWindowView, ValuesAndTheDraggedThumb) {
  SettingsWindowState s;
  s.file.values = with([](OptionValues& v) {
    v.fps_limit = 30;
    v.intensity = 150;
    v.fairy_lights = FairyLights::WarmWhite;
  });
  s.page = 1;
  SettingsView view = settings_view(s, Language::En);
  EXPECT_EQ(view.rows[row_of(6)].value, 2);
  EXPECT_EQ(view.rows[row_of(1)].value, 150);
  EXPECT_TRUE(view.strands_button_visible);
  s.slider.dragging = true;
  s.slider.dragged_row = row_of(1);
  view = settings_view(s, Language::En);
  EXPECT_TRUE(view.rows[row_of(1)].keep_thumb);
  EXPECT_FALSE(view.rows[row_of(5)].keep_thumb);
  s.file.values.fairy_lights = FairyLights::Off;
  EXPECT_FALSE(settings_view(s, Language::En).strands_button_visible);
}

TEST(SettingsWindowView, ValueLabelsAndVersion) {
  EXPECT_EQ(slider_value_text(29, 7), "7");
  EXPECT_EQ(slider_value_text(47, 5), "5 min");
  EXPECT_EQ(slider_value_text(1, 150), "150 %");
  EXPECT_EQ(slider_value_text(35, 0), "0 %");
  EXPECT_EQ(new_version_text("2.1.0", Language::En), "New version v2.1.0 available \xE2\x80\x94 Download");
}

// --- Sliders ---

TEST(SettingsWindowSlider, Snapping) {
  const struct {
    std::int32_t position, min, max, step, snapped;
  } cases[] = {
      {14, 10, 200, 10, 10}, {15, 10, 200, 10, 20}, {196, 10, 200, 10, 200}, {2, 0, 100, 5, 0},
      {3, 0, 100, 5, 5},     {250, 10, 200, 10, 200}, {-5, 0, 100, 5, 0},    {7, 2, 15, 1, 7},
      {22, 20, 100, 5, 20},  {23, 20, 100, 5, 25},  {99, 20, 100, 5, 100},
  };
  for (const auto& c : cases)
    EXPECT_EQ(snap_slider_value(c.position, c.min, c.max, c.step), c.snapped) << c.position;
  EXPECT_EQ(clamp_option_value(0, 1, 60), 1);
  EXPECT_EQ(clamp_option_value(61, 1, 60), 60);
}

TEST(SettingsWindowSlider, DraggingSavesAtMostEvery100MsAndTheTimerSavesTheLast) {
  FakeSettingsHost host;
  SettingsWindowState s = started(host);
  const std::size_t row = row_of(1);  // intensity
  s.last_save_ms = 1000;
  auto move = [&](std::int32_t pos, std::uint16_t code, std::uint64_t now) {
    host.clock_ms = now;
    SliderStep step = slider_moved(s, row, pos, code, now);
    if (step.save) save_settings_from_window(s, apply_option_choice(s.file.values, 1, *step.save), host);
    return step;
  };

  SliderStep a = move(104, 5, 1050);  // 50 ms after the last save: pending
  EXPECT_FALSE(a.ignored);
  EXPECT_EQ(a.label, 100);
  EXPECT_FALSE(a.save);
  EXPECT_TRUE(a.start_timer);
  EXPECT_TRUE(s.slider.dragging);
  SliderStep b = move(117, 5, 1100);  // 100 ms: saved now, snapped
  EXPECT_EQ(b.save, 120);
  EXPECT_EQ(s.file.values.intensity, 120);
  EXPECT_FALSE(s.slider.pending);
  EXPECT_EQ(s.last_save_ms, 1100u);
  SliderStep c = move(133, 5, 1150);  // pending again
  EXPECT_TRUE(c.start_timer);
  EXPECT_EQ(s.slider.pending_value, 130);
  // The timer with the button still down saves and keeps dragging.
  std::optional<PendingSlider> due = slider_timer_fired(s, true);
  ASSERT_TRUE(due);
  EXPECT_EQ(due->row, row);
  EXPECT_EQ(due->value, 130);
  EXPECT_TRUE(s.slider.dragging);
  EXPECT_FALSE(slider_timer_fired(s, true));  // nothing pending any more

  // The release saves at once whatever the time, and ends the drag.
  SliderStep end = move(188, kScrollEndTrack, 1160);
  EXPECT_EQ(end.save, 190);
  EXPECT_FALSE(s.slider.dragging);
  EXPECT_EQ(s.file.values.intensity, 190);
  // Every saved value is a multiple of the step.
  EXPECT_EQ(host.edits, 2u);
}

TEST(SettingsWindowSlider, ReleaseOnTheSavedValueWritesNothing) {
  FakeSettingsHost host;
  SettingsWindowState s = started(host);
  const std::size_t row = row_of(35);  // volume 50
  // A position equal to the saved value, not dragging: nothing at all.
  EXPECT_TRUE(slider_moved(s, row, 50, kScrollEndTrack, 5000).ignored);
  // Dragged to 52 (snaps back to 50) and released there: the save changes nothing.
  SliderStep drag = slider_moved(s, row, 52, 5, 5000);
  ASSERT_TRUE(drag.save);
  EXPECT_EQ(*drag.save, 50);
  EXPECT_EQ(save_settings_from_window(s, apply_option_choice(s.file.values, 35, *drag.save), host),
            SaveOutcome::Unchanged);
  SliderStep release = slider_moved(s, row, 50, kScrollEndTrack, 5010);
  EXPECT_FALSE(release.ignored);  // this row was being dragged
  EXPECT_EQ(release.save, 50);
  EXPECT_FALSE(s.slider.dragging);
  EXPECT_EQ(host.edits, 0u);
}

TEST(SettingsWindowSlider, TimerEndsTheDragOnceTheButtonIsUpAndAClockGoingBackCountsAsNoTime) {
  FakeSettingsHost host;
  SettingsWindowState s = started(host);
  s.last_save_ms = 9000;
  SliderStep step = slider_moved(s, row_of(5), 33, 5, 8000);  // the clock reads less: 0 ms passed
  EXPECT_TRUE(step.start_timer);
  EXPECT_EQ(s.slider.pending_value, 35);
  ASSERT_TRUE(slider_timer_fired(s, false));
  EXPECT_FALSE(s.slider.dragging);
  // A row that is no slider is not one.
  EXPECT_TRUE(slider_moved(s, row_of(0), 3, 5, 9999).ignored);
}

// --- Saving ---

TEST(SettingsWindowSave, WrittenReplacesTheViewBroadcastsAndExports) {
  FakeSettingsHost host;
  SettingsWindowState s = started(host);
  const OptionValues next = with([](OptionValues& v) { v.weather = WeatherKind::Snow; }, s.file.values);
  EXPECT_EQ(save_settings_from_window(s, next, host), SaveOutcome::Written);
  EXPECT_EQ(s.file.text, *host.file);
  EXPECT_EQ(s.file.values.weather, WeatherKind::Snow);
  EXPECT_EQ(s.last_save_ms, host.clock_ms);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"edit", "broadcast", "language", "export"}));
  // Equal records write nothing.
  host.calls.clear();
  EXPECT_EQ(save_settings_from_window(s, s.file.values, host), SaveOutcome::Unchanged);
  EXPECT_TRUE(host.calls.empty());
}

TEST(SettingsWindowSave, LogOnEntryOnlyWithoutConfigOverride) {
  for (bool override_path : {false, true}) {
    FakeSettingsHost host;
    SettingsWindowState s = started(host);
    s.config_override = override_path;
    save_settings_from_window(s, with([](OptionValues& v) { v.start_with_system = true; }, s.file.values), host);
    EXPECT_EQ(host.logon_entries, override_path ? std::vector<bool>{} : std::vector<bool>{true}) << override_path;
    // Another change leaves the entry alone.
    host.logon_entries.clear();
    save_settings_from_window(s, with([](OptionValues& v) { v.opacity = 40; }, s.file.values), host);
    EXPECT_TRUE(host.logon_entries.empty());
  }
}

TEST(SettingsWindowSave, WallpapersAppliedHereOnlyWithoutAnAnimationProcess) {
  const struct {
    const char* name;
    std::size_t processes;
    Change change;
    bool applied;
  } cases[] = {
      {"wallpaper choice, nobody answers", 0, [](OptionValues& v) { v.wallpaper = WallpaperChoice::KoiPond; }, true},
      {"wallpaper choice, the animation process answers", 1,
       [](OptionValues& v) { v.wallpaper = WallpaperChoice::KoiPond; }, false},
      {"lock-screen sync, nobody answers", 0, [](OptionValues& v) { v.lock_screen_wallpaper = true; }, true},
      {"opacity, nobody answers", 0, [](OptionValues& v) { v.opacity = 40; }, false},
  };
  for (const auto& c : cases) {
    FakeSettingsHost host;
    host.animation_processes = c.processes;
    SettingsWindowState s = started(host);
    save_settings_from_window(s, with(c.change, s.file.values), host);
    EXPECT_EQ(host.wallpapers_applied.size(), c.applied ? 1u : 0u) << c.name;
  }
  // The automatic wallpaper follows the weather: a new weather is a new picture.
  FakeSettingsHost host;
  host.animation_processes = 0;
  host.file = config_toml_text(with([](OptionValues& v) { v.wallpaper = WallpaperChoice::Automatic; }));
  SettingsWindowState s = started(host);
  save_settings_from_window(s, with([](OptionValues& v) { v.weather = WeatherKind::Snow; }, s.file.values), host);
  EXPECT_EQ(host.wallpapers_applied.size(), 1u);
}

TEST(SettingsWindowSave, SyntaxErrorOnDiskTakesTheRealLine) {
  FakeSettingsHost host;
  SettingsWindowState s = started(host);
  host.file = "[clima]\n\ntipo = \"neve\n";  // broken behind the window's back
  EXPECT_EQ(save_settings_from_window(s, with([](OptionValues& v) { v.opacity = 40; }, s.file.values), host),
            SaveOutcome::SyntaxError);
  EXPECT_TRUE(s.file.syntax_error);
  EXPECT_EQ(s.file.syntax_line, 3u);
  EXPECT_EQ(host.broadcasts, 0u);
  // While the window knows of the error, nothing is even tried.
  host.calls.clear();
  EXPECT_EQ(save_settings_from_window(s, with([](OptionValues& v) { v.opacity = 30; }), host),
            SaveOutcome::Unchanged);
  EXPECT_TRUE(host.calls.empty());
  // A file that cannot be read again keeps the mark on line 1.
  struct Unreadable : FakeSettingsHost {
    bool edited = false;
    std::optional<std::string> read_config_text() override {
      if (edited) return std::nullopt;
      return file;
    }
    ConfigEditResult edit_config(const OptionValues& a, const OptionValues& b) override {
      edited = true;
      return FakeSettingsHost::edit_config(a, b);
    }
  } unreadable;
  SettingsWindowState t = started(unreadable);
  unreadable.file = "[x\n";
  EXPECT_EQ(save_settings_from_window(t, with([](OptionValues& v) { v.opacity = 40; }), unreadable),
            SaveOutcome::SyntaxError);
  EXPECT_TRUE(t.file.syntax_error);
  EXPECT_EQ(t.file.syntax_line, 1u);
}

TEST(SettingsWindowSave, FailedKeepsValuesAndAFollowingSaveClearsTheFlag) {
  FakeSettingsHost host;
  SettingsWindowState s = started(host);
  const std::string before = s.file.text;
  host.fail_writes = true;
  EXPECT_EQ(save_settings_from_window(s, with([](OptionValues& v) { v.opacity = 40; }, s.file.values), host),
            SaveOutcome::Failed);
  EXPECT_TRUE(s.file.save_failed);
  EXPECT_EQ(s.file.values.opacity, default_options().opacity);
  EXPECT_EQ(s.file.text, before);
  EXPECT_EQ(settings_view(s, Language::En).status, "Couldn't save the settings file.");
  host.fail_writes = false;
  EXPECT_EQ(save_settings_from_window(s, with([](OptionValues& v) { v.opacity = 40; }, s.file.values), host),
            SaveOutcome::Written);
  EXPECT_FALSE(s.file.save_failed);
}

TEST(SettingsWindowRestore, OnlyThePagesOptionsInOneWrite) {
  FakeSettingsHost host;
  const OptionValues odd = with([](OptionValues& v) {
    v.sound_on = true;
    v.sound_mode = SoundMode::Lofi;
    v.lofi_track = LofiTrack::Lofi2;
    v.volume = 10;
    v.volume_weather = 20;
    v.volume_lofi = 30;
    v.weather = WeatherKind::Snow;
    v.language = LanguageChoice::Ja;
    v.start_with_system = true;
  });
  host.file = config_toml_text(odd);
  SettingsWindowState s = started(host);
  const OptionValues sound = restore_page_defaults(s.file.values, 4);
  EXPECT_EQ(save_settings_from_window(s, sound, host), SaveOutcome::Written);
  EXPECT_EQ(host.edits, 1u);
  OptionValues expected = odd;
  const OptionValues d = default_options();
  expected.sound_on = d.sound_on;
  expected.sound_mode = d.sound_mode;
  expected.lofi_track = d.lofi_track;
  expected.volume = d.volume;
  expected.volume_weather = d.volume_weather;
  expected.volume_lofi = d.volume_lofi;
  EXPECT_TRUE(options_equal(s.file.values, expected));
  // On the System page the language and start-with-system go back too.
  const OptionValues system = restore_page_defaults(odd, kSystemPage);
  EXPECT_EQ(system.language, LanguageChoice::Automatic);
  EXPECT_FALSE(system.start_with_system);
  EXPECT_EQ(system.weather, WeatherKind::Snow);
}

// --- Folder reload ---

TEST(SettingsWindowReload, OwnSaveCausesNoRefillAnotherProgramsChangeDoes) {
  FakeSettingsHost host;
  SettingsWindowState s = started(host);
  host.pause_apps = {"obs64.exe"};
  save_settings_from_window(s, with([](OptionValues& v) { v.opacity = 40; }, s.file.values), host);
  FolderReload own = reload_from_folder(s, host);
  EXPECT_FALSE(own.settings_replaced);
  EXPECT_FALSE(own.setups_replaced);
  EXPECT_EQ(own.pause_apps, std::vector<std::string>{"obs64.exe"});

  host.file = config_toml_text(with([](OptionValues& v) { v.weather = WeatherKind::Autumn; }));
  FolderReload other = reload_from_folder(s, host);
  EXPECT_TRUE(other.settings_replaced);
  EXPECT_EQ(s.file.values.weather, WeatherKind::Autumn);

  // setups.toml edited outside: the setups change, the option pages do not.
  host.setups = {setup_from_options("Novo", default_options())};
  FolderReload setups = reload_from_folder(s, host);
  EXPECT_TRUE(setups.setups_replaced);
  EXPECT_FALSE(setups.settings_replaced);
  EXPECT_EQ(s.user_setups.size(), 1u);

  // A broken file is taken as it is; mended, it is taken again.
  host.file = "[clima\n";
  EXPECT_TRUE(reload_from_folder(s, host).settings_replaced);
  EXPECT_TRUE(s.file.syntax_error);
  host.file = config_toml_text(default_options());
  EXPECT_TRUE(reload_from_folder(s, host).settings_replaced);
  EXPECT_FALSE(s.file.syntax_error);
  // An unreadable file changes nothing.
  host.file.reset();
  EXPECT_FALSE(reload_from_folder(s, host).settings_replaced);
}

// --- System page ---

TEST(SettingsWindowSystem, GuideGoesToTheAnimationProcessOrIsServedHere) {
  FakeSettingsHost host;
  SettingsWindowState s = started(host);
  open_guide_from_window(s, host);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"export", "broadcast", "tutorial.flag", "broadcast"}));
  host.calls.clear();
  host.animation_processes = 0;
  open_guide_from_window(s, host);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"export", "broadcast", "open_guide"}));
}

TEST(SettingsWindowSystem, RequestsAndPauseList) {
  FakeSettingsHost host;
  request_strand_drawing(host);
  request_rest_preview(false, host);
  request_rest_preview(true, host);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"editar_fios.flag", "broadcast", "descanso", "broadcast",
                                                  "bloqueio", "broadcast"}));
  host.calls.clear();
  const std::vector<std::string> shown = apply_pause_list_text("Slack; teams\n# comentário\nOBS64.EXE, slack", host);
  EXPECT_EQ(shown, (std::vector<std::string>{"slack", "teams", "obs64.exe"}));
  EXPECT_EQ(host.pause_apps, shown);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"pausa_apps.txt", "broadcast"}));
}

}  // namespace
}  // namespace velta
