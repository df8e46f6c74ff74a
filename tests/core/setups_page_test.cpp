// The settings window's Setups page: list texts and selection, the summary, the builder's view and what
// it reads back, and the actions that apply, delete, save, capture and draw strands.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/janela/setups_page.h"
#include "core/settings/config_file.h"
#include "tests/core/fake_settings_host.h"

namespace velta {
namespace {

using testing::FakeSettingsHost;
using Change = std::function<void(OptionValues&)>;

// The values are taken by copy, so a change never reaches the caller's object. Without a second
// argument the change starts from the defaults, and a test names only the keys it depends on.
OptionValues with(const Change& change, OptionValues v = default_options()) {
  return testing::options_with(change, std::move(v));
}

// The setups are copied out of the host once, here. A test must fill host.setups before this call,
// or assign s.user_setups again after changing the host later.
SettingsWindowState started(FakeSettingsHost& host) {
  SettingsWindowState s = testing::started_window(host);
  s.user_setups = host.setups;
  return s;
}

// The builder's controls as builder_view shows the values.
BuilderControls controls_for(const OptionValues& v, std::string name = "") {
  // The view is built while name still holds its text; the move into the controls comes afterwards
  // and must stay after it.
  const BuilderView view = builder_view(name, v, Language::En);
  BuilderControls c;
  c.name = std::move(name);
  c.combo = view.combo;
  c.count = view.count;
  c.garland = view.garland;
  c.fireflies = view.fireflies;
  c.glass_drops = view.glass_drops;
  return c;
}

TEST(SetupsPage, EntryTextsAndSelection) {
  // Opacity 33 keeps this setup from equalling the defaults. If it matched them, entry 0 would win
  // in the checks with default values below and the remembered selection would never be reached.
  const std::vector<velta::Setup> users = {setup_from_options("Chuva minha", with([](OptionValues& v) { v.opacity = 33; }))};
  const std::vector<SetupListEntry> entries = setup_list(users);
  EXPECT_EQ(setup_entry_text(entries[0], Language::En), "Custom Chuva minha");
  EXPECT_EQ(setup_entry_text(entries[1], Language::En), "Preset Chuva & Lo-fi");
  EXPECT_EQ(setup_entry_text(entries[1], Language::Pt).substr(0, 6), "Preset");

  // User setups come first in the list, so with one of them preset 6 stands at list index 6 + 1 =
  // 7.
  const OptionValues matching_preset_7 = apply_setup(builtin_presets()[6], default_options());
  // The kept index wins while it is inside the list.
  EXPECT_EQ(choose_setup_selection(entries, matching_preset_7, true, 3, std::nullopt), 3u);
  // Otherwise the first entry the values match.
  EXPECT_EQ(choose_setup_selection(entries, matching_preset_7, true, 99, 2), 7u);
  // With the flag false, the kept index 0 is ignored although it is inside the list, and a match
  // at 7 still beats the remembered 2.
  EXPECT_EQ(choose_setup_selection(entries, matching_preset_7, false, 0, 2), 7u);
  // Otherwise the remembered selection, then entry 0.
  EXPECT_EQ(choose_setup_selection(entries, default_options(), false, 0, 5), 5u);
  // The list has 12 entries, one user setup and eleven presets, so a remembered 50 is out of range
  // and is dropped instead of being returned.
  EXPECT_EQ(choose_setup_selection(entries, default_options(), false, 0, 50), 0u);
}

// The summary joins its parts in a fixed order: weather with its palette, style, layer, sound,
// mascot, animals, wallpaper, then the optional lights and garland.
TEST(SetupsPage, Summary) {
  const OptionValues koi = with([](OptionValues& v) {
    v.weather = WeatherKind::Snow;
    v.snow_palette = SnowPalette::Golden;
    v.style = VisualStyle::Realistic;
    v.sound_on = true;
    v.sound_mode = SoundMode::SnowLofi;
    // Only the animations are switched off; the taskbar pile keeps its default of on, which is why
    // the text reads "Pile up only".
    v.mascot_animations = false;
    v.animals = AnimalKind::Koi;
    v.animal_count = 9;
    v.wallpaper = WallpaperChoice::GoldenWinter;
    v.fairy_lights = FairyLights::WarmWhite;
    v.fairy_lights_position = FairyLightsPosition::Taskbar;
    v.garland = true;
    // The drops are on, yet the expected text has no part for them: the summary leaves this key
    // out.
    v.glass_drops = true;
  });
  // \xC2\xB7 is the middle dot in UTF-8. The space after it also ends the hex escape, which would
  // otherwise swallow a following hex digit.
  EXPECT_EQ(setup_summary(koi, Language::En),
            "Snow (Golden dust / sparkles) \xC2\xB7 Realistic \xC2\xB7 Desktop only \xC2\xB7 Snow + Lo-fi \xC2\xB7 "
            "Pile up only (no Tobbo) \xC2\xB7 Koi carp (9) \xC2\xB7 Golden Winter \xC2\xB7 "
            "Fairy lights: Warm white / Taskbar edge \xC2\xB7 Corner garland");
  const OptionValues plain = with([](OptionValues& v) { v.weather = WeatherKind::Off; });
  // Weather and animals that are off still print "Off", but without a palette or a count, while
  // lights and garland that are off leave no part at all.
  EXPECT_EQ(setup_summary(plain, Language::En),
            "Off \xC2\xB7 Economy \xC2\xB7 Desktop only \xC2\xB7 Off \xC2\xB7 Full Tobbo + pile up \xC2\xB7 Off "
            "\xC2\xB7 System default (unchanged)");
}

TEST(SetupsPage, ButtonsAndCombinedModes) {
  const std::vector<SetupListEntry> entries = setup_list(std::vector<velta::Setup>{setup_from_options("Eu", default_options())});
  // Entry 0 is the user's setup and entry 1 the first preset; the two differ in that a preset
  // cannot be removed.
  const SetupButtons user = setup_buttons(entries, 0, true);
  EXPECT_TRUE(user.apply && user.load && user.remove && user.save);
  const SetupButtons preset = setup_buttons(entries, 1, true);
  EXPECT_TRUE(preset.apply && preset.load);
  EXPECT_FALSE(preset.remove);
  // The false flag blocks apply and save only. Loading an entry into the builder and removing a
  // user setup stay possible.
  const SetupButtons broken = setup_buttons(entries, 0, false);
  EXPECT_FALSE(broken.apply || broken.save);
  EXPECT_TRUE(broken.load && broken.remove);
  // Without a selection the three actions that need an entry are off. Save takes its input from
  // the builder's controls, not from an entry, so it is not among them.
  const SetupButtons none = setup_buttons(entries, std::nullopt, true);
  EXPECT_FALSE(none.apply || none.load || none.remove);

  // The mode number can be read as a sum: animations off adds 2 and pile off adds 1, so both off
  // gives 3.
  const struct {
    bool animations, pile;
    std::uint8_t mode;
  } modes[] = {{true, true, 0}, {true, false, 1}, {false, true, 2}, {false, false, 3}};
  for (const auto& m : modes) {
    const OptionValues v = with([&](OptionValues& x) {
      x.mascot_animations = m.animations;
      x.pile_taskbar = m.pile;
    });
    EXPECT_EQ(mascot_mode_of(v), m.mode);
  }
  // Choice 0 means off whatever the mode is, so the stored Lofi does not show here; the same mode
  // with the sound on gives 4.
  EXPECT_EQ(sound_choice_of(with([](OptionValues& v) { v.sound_on = false; v.sound_mode = SoundMode::Lofi; })), 0);
  EXPECT_EQ(sound_choice_of(with([](OptionValues& v) { v.sound_on = true; v.sound_mode = SoundMode::Lofi; })), 4);
}

TEST(SetupsPage, PaletteComboFollowsTheWeather) {
  // Snow's palette sits at index 1 and the star palette at index 2, so a combo that read the wrong
  // one of these would show the wrong selection.
  const OptionValues v = with([](OptionValues& x) {
    x.snow_palette = SnowPalette::Bluish;
    x.star_palette = StarPalette::Rose;
    x.rain_palette = RainPalette::Silver;
  });
  const PaletteCombo off = palette_combo(WeatherKind::Off, v, Language::En);
  // With the weather off there is no palette to choose, and the combo holds one placeholder entry
  // and is disabled.
  EXPECT_EQ(off.items, std::vector<std::string>{"N/A (weather off)"});
  EXPECT_FALSE(off.enabled);
  const PaletteCombo snow = palette_combo(WeatherKind::Snow, v, Language::En);
  EXPECT_EQ(snow.items.size(), 3u);
  EXPECT_EQ(snow.items[0], "Classic white");
  EXPECT_EQ(snow.selected, 1);
  EXPECT_TRUE(snow.enabled);
  EXPECT_EQ(palette_combo(WeatherKind::Starfall, v, Language::En).selected, 2);
  // A storm has no palette of its own; its combo lists the rain palettes.
  EXPECT_EQ(palette_combo(WeatherKind::Storm, v, Language::En).items[2], "Translucent / Silver");
}

TEST(SetupsPage, BuilderShowsAndReadsBackAPreset) {
  FakeSettingsHost host;
  SettingsWindowState s = started(host);
  for (const velta::Setup& preset : builtin_presets()) {
    // read_setup_builder fills what the controls cannot express from the draft, so the draft has
    // to hold the same preset as the controls.
    s.draft = preset.values;
    const QuickSettings q = read_setup_builder(s, controls_for(preset.values), preset.name, host);
    // The builder starts from the draft; what its controls give back must restore every setup key.
    velta::Setup out = setup_from_options("x", with([](OptionValues& v) { v.weather = WeatherKind::Off; v.fairy_lights = FairyLights::Colorful; v.animals = AnimalKind::Koi; v.sound_on = false; v.pile_taskbar = false; }, preset.values));
    // The setup starts as the preset with several builder keys moved away, so the match below
    // holds only if this call puts them back. Keys the builder does not own, such as the
    // intensity, already agree.
    apply_quick_settings(out, q);
    EXPECT_TRUE(setup_matches(out, preset.values)) << preset.name;
  }
  // The enables follow the animal and lights combos.
  BuilderView view = builder_view(std::nullopt, default_options(), Language::En);
  EXPECT_FALSE(view.name);
  // Animals and lights are both off by default, so neither the count nor the strands can be used
  // yet.
  EXPECT_FALSE(view.count_enabled);
  EXPECT_FALSE(view.strands_enabled);
  // The arguments are the combo indexes of animals and lights. Index 0 is "off" in both, so 2 and
  // 1 enable both controls.
  update_builder_enables(view, 2, 1);
  EXPECT_TRUE(view.count_enabled && view.strands_enabled);
  // The count is limited to the slider's range.
  EXPECT_EQ(builder_view(std::nullopt, with([](OptionValues& v) { v.animal_count = 1; }), Language::En).count, 2);
}

TEST(SetupsPage, ReadBuilderEdgeCases) {
  FakeSettingsHost host;
  host.fairy_lights = WireList{{{0.1f, 0.2f}, {0.3f, 0.4f}}};
  SettingsWindowState s = started(host);
  // Sound and pile are moved off their defaults so that a value taken from the draft can be told
  // from one taken from the first combo entry.
  s.draft = with([](OptionValues& v) { v.sound_on = true; v.sound_mode = SoundMode::Rain; v.pile_taskbar = false; });
  BuilderControls c = controls_for(s.draft);
  c.combo.fill(-1);  // nothing selected anywhere
  c.count = 40;
  QuickSettings q = read_setup_builder(s, c, "n", host);
  EXPECT_EQ(q.weather, WeatherKind::Off);           // no selection counts as the first entry
  EXPECT_EQ(q.sound, 2);                            // outside the range: from the draft
  // Animations on with the pile off is mode 1. Treating the missing selection as the first entry
  // would have given 0.
  EXPECT_EQ(q.mascot_mode, 1);
  // The count of 40 is cut to the slider's upper end.
  EXPECT_EQ(q.animal_count, 15);
  // The unselected lights combo counts as off, so the wires in the host are not picked up.
  EXPECT_FALSE(q.strands);

  // Custom lights without draft strands take fios.toml's wires; with draft strands, those.
  c = controls_for(with([](OptionValues& v) {
    v.fairy_lights = FairyLights::Colorful;
    v.fairy_lights_position = FairyLightsPosition::Custom;
  }));
  // Clearing the draft's strands leaves the host's wires as the only source.
  s.draft_strands.reset();
  q = read_setup_builder(s, c, "n", host);
  ASSERT_TRUE(q.strands);
  EXPECT_EQ(*q.strands, *host.fairy_lights);
  // One wire with a single point differs from the host's wire, so the check shows which source was
  // used.
  s.draft_strands = WireList{{{0.9f, 0.9f}}};
  q = read_setup_builder(s, c, "n", host);
  EXPECT_EQ(*q.strands, *s.draft_strands);
  // The palette read is the one that belongs to the chosen weather.
  c = controls_for(with([](OptionValues& v) { v.weather = WeatherKind::Autumn; v.leaf_palette = LeafPalette::Green; }));
  q = read_setup_builder(s, c, "n", host);
  EXPECT_EQ(q.leaf_palette, LeafPalette::Green);
  // The one palette combo carries only the chosen weather's palette; the other palettes keep the
  // draft's values.
  EXPECT_EQ(q.rain_palette, s.draft.rain_palette);
}

TEST(SetupsPage, SaveReplacesBySameNameIgnoringCaseSpacesAndPunctuation) {
  // All five spellings give the slug "noite-clara". The last one shows that accents are folded as
  // well.
  const char* same_names[] = {"Noite Clara", "noite clara", "  NOITE CLARA  ", "Noite, Clara!", "Nöite Clára"};
  for (const char* name : same_names) {
    FakeSettingsHost host;
    // The setup to be replaced stands second, so a save that overwrote the first entry or appended
    // a third would be noticed.
    host.setups = {setup_from_options("Outro", default_options()), setup_from_options("Noite Clara", default_options())};
    SettingsWindowState s = started(host);
    BuilderControls c = controls_for(with([](OptionValues& v) { v.weather = WeatherKind::Starfall; }));
    c.name = name;
    std::optional<SavedSetup> saved = save_builder_setup(s, c, host, Language::En);
    ASSERT_TRUE(saved) << name;
    ASSERT_EQ(s.user_setups.size(), 2u) << name;
    EXPECT_EQ(s.user_setups[1].values.weather, WeatherKind::Starfall) << name;
    EXPECT_EQ(saved->select, 1u) << name;
    // The host's stored list and the window's copy must stay equal, since later actions use
    // indexes into the window's copy.
    EXPECT_EQ(host.setups, s.user_setups) << name;
    EXPECT_EQ(saved->outcome, SaveOutcome::Written) << name;
    // Saving also applies the setup: the settings file takes the new weather in the same call.
    EXPECT_EQ(s.file.values.weather, WeatherKind::Starfall) << name;
  }
}

TEST(SetupsPage, SaveWithAnEmptyNameIsMySetupAndKeepsMachineKeys) {
  FakeSettingsHost host;
  // These are machine keys set away from the builder's input, so their survival below can only
  // come from the file.
  host.file = config_toml_text(with([](OptionValues& v) {
    v.fps_limit = 30;
    v.monitors = MonitorChoice::PrimaryOnly;
    v.language = LanguageChoice::En;
    v.pause_games = false;
  }));
  SettingsWindowState s = started(host);
  BuilderControls c = controls_for(with([](OptionValues& v) { v.weather = WeatherKind::Snow; }));
  c.name = "   ";
  std::optional<SavedSetup> saved = save_builder_setup(s, c, host, Language::En);
  ASSERT_TRUE(saved);
  // A name of spaces only counts as empty, and the replacement follows the language passed in,
  // here English.
  EXPECT_EQ(saved->name, "My Setup");
  ASSERT_EQ(s.user_setups.size(), 1u);
  EXPECT_EQ(s.user_setups[0].name, "My Setup");
  EXPECT_EQ(s.file.values.weather, WeatherKind::Snow);
  EXPECT_EQ(s.file.values.fps_limit, 30);
  EXPECT_EQ(s.file.values.monitors, MonitorChoice::PrimaryOnly);
  EXPECT_FALSE(s.file.values.pause_games);
  // While the file has a syntax error nothing is saved.
  s.file = settings_state_from_text("[x");
  // The earlier save left its calls in the record; they have to go before the record can show that
  // the refused save made none.
  host.calls.clear();
  EXPECT_FALSE(save_builder_setup(s, c, host, Language::En));
  EXPECT_TRUE(host.calls.empty());
}

TEST(SetupsPage, ApplyingAPresetKeepsMachineKeysAndWritesCustomWires) {
  FakeSettingsHost host;
  const OptionValues machine = with([](OptionValues& v) {
    v.fps_limit = 15;
    v.monitors = MonitorChoice::PrimaryOnly;
    v.start_with_system = true;
    v.rest_minutes = 42;
  });
  host.file = config_toml_text(machine);
  SettingsWindowState s = started(host);
  // The second member marks the entry as built in. This preset's lights are not at the custom
  // position, so applying it must not write any wires.
  const SetupListEntry preset{builtin_presets()[4], true};
  ASSERT_EQ(apply_setup_entry(s, preset, host), SaveOutcome::Written);
  EXPECT_TRUE(setup_matches(preset.setup, s.file.values));
  EXPECT_EQ(s.file.values.fps_limit, 15);
  EXPECT_EQ(s.file.values.monitors, MonitorChoice::PrimaryOnly);
  EXPECT_TRUE(s.file.values.start_with_system);
  EXPECT_EQ(s.file.values.rest_minutes, 42);
  EXPECT_TRUE(setup_matches(preset.setup, s.draft));
  EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "fios.toml"), 0);

  velta::Setup wired = setup_from_current("Fios", with([](OptionValues& v) {
    v.fairy_lights = FairyLights::Colorful;
    v.fairy_lights_position = FairyLightsPosition::Custom;
  }), WireList{{{0.5f, 0.5f}}});
  // setup_from_current keeps wires only for lights that are on at the custom position. Without
  // them the checks below would compare nothing with nothing.
  ASSERT_TRUE(wired.wires);
  host.calls.clear();
  apply_setup_entry(s, {wired, false}, host);
  // The wires have to be the first thing written by the call; front() pins that order, and not
  // just that the write happened.
  EXPECT_EQ(host.calls.front(), "fios.toml");
  EXPECT_EQ(host.fairy_lights, wired.wires);
  EXPECT_EQ(s.draft_strands, wired.wires);
}

TEST(SetupsPage, DeleteSelectsTheEntryAboveAndNeverAPreset) {
  FakeSettingsHost host;
  host.setups = {setup_from_options("A", default_options()), setup_from_options("B", default_options())};
  SettingsWindowState s = started(host);
  // Entry 1 goes and the selection moves to 0, the entry above it.
  EXPECT_EQ(delete_setup_entry(s, 1, host), 0u);
  ASSERT_EQ(s.user_setups.size(), 1u);
  EXPECT_EQ(s.user_setups[0].name, "A");
  // Nothing stands above entry 0, so the selection stays at 0. The result is an optional, so this
  // 0 differs from the empty result that a refused deletion gives.
  EXPECT_EQ(delete_setup_entry(s, 0, host), 0u);
  EXPECT_TRUE(s.user_setups.empty());
  EXPECT_TRUE(host.setups.empty());
  // Index 0 is now the first preset.
  EXPECT_FALSE(delete_setup_entry(s, 0, host));

  // With two setups sharing a slug, the selected one goes, not the first of the two.
  host.setups = {setup_from_options("Chuva", default_options()), setup_from_options("chuva!", default_options())};
  // The window's copy was taken when the test began, so the new host list is assigned to it by
  // hand.
  s.user_setups = host.setups;
  // Both names have the slug "chuva". A deletion that looked up the slug would remove entry 0, so
  // the index has to decide.
  EXPECT_EQ(delete_setup_entry(s, 1, host), 0u);
  ASSERT_EQ(s.user_setups.size(), 1u);
  EXPECT_EQ(s.user_setups[0].name, "Chuva");
}

TEST(SetupsPage, CaptureAndLoad) {
  FakeSettingsHost host;
  host.file = config_toml_text(with([](OptionValues& v) { v.weather = WeatherKind::Autumn; }));
  SettingsWindowState s = started(host);
  // The draft is set back to the defaults so that the autumn weather can only come from the
  // settings file.
  s.draft = default_options();
  capture_current_settings(s, host);
  EXPECT_EQ(s.draft.weather, WeatherKind::Autumn);
  EXPECT_FALSE(s.draft_strands);
  host.fairy_lights = WireList{{{0.2f, 0.2f}}};
  capture_current_settings(s, host);
  // The wires are captured although the file leaves the lights at their defaults; the capture does
  // not filter them as setup_from_current does.
  EXPECT_EQ(s.draft_strands, host.fairy_lights);

  // This preset carries no wires, so loading it must also clear the strands captured just before.
  const SetupListEntry preset{builtin_presets()[1], true};
  const BuilderView view = load_setup_entry(s, preset, Language::En);
  EXPECT_EQ(view.name, preset.setup.name);
  EXPECT_TRUE(setup_matches(preset.setup, s.draft));
  EXPECT_FALSE(s.draft_strands);
}

TEST(SetupsPage, DrawStrandsTurnsTheLightsOnAtTheCustomPosition) {
  FakeSettingsHost host;
  SettingsWindowState s = started(host);
  // Strands are put into the draft so that their removal by the call can be seen.
  s.draft_strands = WireList{{{0.5f, 0.5f}}};
  // The 0 is the lights combo at "off". Drawing needs visible lights, so the step raises it to 1,
  // warm white, and moves the position combo to 2, custom.
  const DrawStrandsStep step = draw_strands_from_builder(s, 0, host);
  EXPECT_EQ(step.lights, 1);
  EXPECT_EQ(step.position, 2);
  EXPECT_EQ(step.outcome, SaveOutcome::Written);
  EXPECT_EQ(s.draft.fairy_lights, FairyLights::WarmWhite);
  EXPECT_EQ(s.draft.fairy_lights_position, FairyLightsPosition::Custom);
  // With the draft's strands gone, a later read of the builder falls back to the wires in
  // fios.toml.
  EXPECT_FALSE(s.draft_strands);
  EXPECT_EQ(s.file.values.fairy_lights, FairyLights::WarmWhite);
  EXPECT_EQ(s.file.values.fairy_lights_position, FairyLightsPosition::Custom);
  // The broadcast comes last and the flag file just before it, so the flag already exists when the
  // message goes out.
  EXPECT_EQ(host.calls.back(), "broadcast");
  EXPECT_EQ(host.calls[host.calls.size() - 2], "editar_fios.flag");
  // Colourful lights stay colourful.
  EXPECT_EQ(draw_strands_from_builder(s, 2, host).lights, 2);
}

TEST(SetupsPage, ReadBuilderIntoDraftKeepsTheBuildersEntries) {
  FakeSettingsHost host;
  SettingsWindowState s = started(host);
  BuilderControls c = controls_for(with([](OptionValues& v) {
    v.weather = WeatherKind::Storm;
    v.animals = AnimalKind::Butterflies;
  }));
  // The count and the fireflies are changed on the controls alone, so the draft can only get them
  // by reading the controls.
  c.count = 11;
  c.fireflies = true;
  read_builder_into_draft(s, c, host);
  EXPECT_EQ(s.draft.weather, WeatherKind::Storm);
  EXPECT_EQ(s.draft.animals, AnimalKind::Butterflies);
  EXPECT_EQ(s.draft.animal_count, 11);
  EXPECT_TRUE(s.draft.fireflies);
  EXPECT_TRUE(host.calls.empty());  // nothing is written
}

}  // namespace
}  // namespace velta
