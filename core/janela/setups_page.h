#pragma once
// The settings window's Setups page: the list of the user's setups and the presets with its selection
// rule, the one-line summary of the selected entry, the buttons' enables, and the compact builder (what
// its controls show for a record, what they give back as QuickSettings) with the actions that apply,
// load, delete, save or capture a setup.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/janela/option_editing.h"
#include "core/janela/window_host.h"
#include "core/janela/window_state.h"
#include "core/settings/setups.h"
#include "core/text/language.h"

namespace velta {

// The builder's ten combo boxes, in the order of their lines (left, right).
enum class BuilderCombo : std::uint8_t {
  Weather,         // 1407
  Palette,         // 1414
  Style,           // 1415
  Layer,           // 1416
  Lights,          // 1417
  LightsPosition,  // 1418
  Sound,           // 1408
  Mascot,          // 1409
  Wallpaper,       // 1410
  Animal,          // 1411
};
inline constexpr std::size_t kBuilderComboCount = 10;
inline std::size_t combo_index(BuilderCombo c) { return static_cast<std::size_t>(c); }

// What the builder's controls hold, as read from them.
struct BuilderControls {
  std::string name;
  std::array<std::int32_t, kBuilderComboCount> combo{};  // selected entry, -1 for none
  std::int32_t count = 7;                                // the slider's position
  bool garland = false;
  bool fireflies = false;
  bool glass_drops = false;
};

struct PaletteCombo {
  std::vector<std::string> items;
  std::int32_t selected = 0;
  bool enabled = false;
};

// What the builder shows for a record.
struct BuilderView {
  std::optional<std::string> name;  // the name edit is left alone when absent
  std::array<std::int32_t, kBuilderComboCount> combo{};
  PaletteCombo palette;
  std::int32_t count = 7;
  bool garland = false;
  bool fireflies = false;
  bool glass_drops = false;
  bool count_enabled = false;    // count caption, slider and its label
  bool strands_enabled = false;  // lights-position caption, its combo and "Draw strands..."
};

// "Custom" or "Preset", a space and the name as stored.
std::string setup_entry_text(const SetupListEntry& entry, Language language);
// The selection after the list is refilled: the index when kept and inside the list, else the first entry
// the current values match, else the remembered selection when inside, else entry 0.
std::optional<std::size_t> choose_setup_selection(const std::vector<SetupListEntry>& entries,
                                                  const OptionValues& values, bool keep, std::size_t index,
                                                  std::optional<std::size_t> remembered);
// The one-line summary of a setup's values.
std::string setup_summary(const OptionValues& values, Language language);

struct SetupButtons {
  bool apply = false;   // 1402
  bool load = false;    // 1403
  bool remove = false;  // 1404
  bool save = false;    // 1412
};
SetupButtons setup_buttons(const std::vector<SetupListEntry>& entries, std::optional<std::size_t> selected,
                           bool enabled);

// 0 animations and pile, 1 animations only, 2 pile only, 3 neither.
std::uint8_t mascot_mode_of(const OptionValues& values);
// 0 sound off, else the sound mode + 1.
std::uint8_t sound_choice_of(const OptionValues& values);

// The palette combo for a weather kind: the palettes that belong to it, or "N/A (weather off)" disabled.
PaletteCombo palette_combo(WeatherKind weather, const OptionValues& values, Language language);
// The count is enabled while the animal combo shows another entry than "Off", the strands while the
// lights combo does.
void update_builder_enables(BuilderView& view, std::int32_t animal_selected, std::int32_t lights_selected);
BuilderView builder_view(std::optional<std::string_view> name, const OptionValues& values, Language language);

// The builder's controls read over the draft: the setup builder's compact record under the given name.
// Custom strands come from the draft, else from fios.toml, while the lights are on at "personalizado".
QuickSettings read_setup_builder(const SettingsWindowState& state, const BuilderControls& controls,
                                 std::string_view name, SettingsWindowHost& host);
// The builder's controls read into the draft as saving a setup would.
void read_builder_into_draft(SettingsWindowState& state, const BuilderControls& controls,
                             SettingsWindowHost& host);

// The index of the first user setup whose lower-cased name equals the name's, or whose slug equals the
// name's when that is not empty.
std::optional<std::size_t> find_user_setup(const std::vector<Setup>& setups, std::string_view name);

// Apply (1402, and a double click): the entry becomes the draft and is applied with the machine keys kept;
// its custom wires go to fios.toml. Nothing happens while the settings text has a syntax error.
std::optional<SaveOutcome> apply_setup_entry(SettingsWindowState& state, const SetupListEntry& entry,
                                             SettingsWindowHost& host);
// Load in builder (1403): the entry becomes the draft; the builder shows it under its name.
BuilderView load_setup_entry(SettingsWindowState& state, const SetupListEntry& entry, Language language);
// Delete (1404): the selected user setup is removed and setups.toml written. The list index to keep
// selected afterwards (the entry above it, 0 for the first); nothing for a preset.
std::optional<std::size_t> delete_setup_entry(SettingsWindowState& state, std::size_t list_index,
                                              SettingsWindowHost& host);

struct SavedSetup {
  SaveOutcome outcome = SaveOutcome::Unchanged;
  std::string name;                    // the name the builder shows afterwards
  std::optional<std::size_t> select;   // the list entry of the saved setup
};
// Save & apply (1412): a user setup made from the builder replaces the one with the same name (or slug)
// or is appended, setups.toml and its custom wires are written, and it is applied with the machine keys
// kept. Nothing while the settings text has a syntax error.
std::optional<SavedSetup> save_builder_setup(SettingsWindowState& state, const BuilderControls& controls,
                                             SettingsWindowHost& host, Language language);
// Capture current tabs (1413): the draft becomes the current values with the wires of fios.toml.
void capture_current_settings(SettingsWindowState& state, SettingsWindowHost& host);

struct DrawStrandsStep {
  std::int32_t lights = 0;    // what the lights combo shows afterwards
  std::int32_t position = 2;  // what the lights-position combo shows afterwards
  SaveOutcome outcome = SaveOutcome::Unchanged;
};
// Draw strands (1419): lights on (warm white when they were off) at the custom position in the builder,
// the draft and the saved settings; then the animation process is asked to open its wire editor.
DrawStrandsStep draw_strands_from_builder(SettingsWindowState& state, std::int32_t lights_selected,
                                          SettingsWindowHost& host);

}  // namespace velta
