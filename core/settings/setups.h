#pragma once
// Setups: named looks made of every setting that shapes what is drawn and heard, without the machine keys
// (all of sistema, visual.fps, posicao.monitores). The user's setups live in "setups.toml"; eleven
// built-in presets come with the program. Applying a setup replaces the setup keys of the current
// settings and keeps the machine keys.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/fs.h"
#include "core/settings/light_wires.h"
#include "core/settings/options.h"
#include "core/util/result.h"

namespace velta {

inline constexpr std::string_view kSetupsFile = "setups.toml";
// The name of a setup whose name is left empty (shown as stored, in every language).
inline constexpr std::string_view kDefaultSetupName = "Meu Setup";
inline constexpr std::size_t kBuiltinPresetCount = 11;

struct Setup {
  std::string name;  // never empty, no line breaks, no white space at either end
  // Present only with at least one wire while the values have the lights on at "personalizado".
  std::optional<WireList> wires;
  OptionValues values;  // machine keys at their defaults

  bool operator==(const Setup&) const = default;
};

struct SetupListEntry {
  Setup setup;
  bool builtin = false;
};

// The compact record of the settings window's setup builder.
struct QuickSettings {
  std::string name;  // may be empty: the setup keeps its name
  std::optional<WireList> strands;
  WeatherKind weather = WeatherKind::LightRain;
  RainPalette rain_palette = RainPalette::Blue;
  SnowPalette snow_palette = SnowPalette::White;
  LeafPalette leaf_palette = LeafPalette::Autumn;
  StarPalette star_palette = StarPalette::Classic;
  VisualStyle style = VisualStyle::Economy;
  ScreenLayer layer = ScreenLayer::Desktop;
  FairyLights fairy_lights = FairyLights::Off;
  FairyLightsPosition fairy_lights_position = FairyLightsPosition::Top;
  WallpaperChoice wallpaper = WallpaperChoice::System;
  AnimalKind animals = AnimalKind::Off;
  std::uint8_t sound = 0;        // 0 sound off; 1..6 sound on with som.modo 0..5
  std::uint8_t mascot_mode = 0;  // 0 animations and pile, 1 animations only, 2 pile only, 3 neither
  std::uint8_t animal_count = 7;
  bool garland = false;
  bool fireflies = false;
  bool glass_drops = false;
};

// White space trimmed at both ends, then every carriage return and line feed made one space.
std::string normalize_setup_name(std::string_view name);
// The machine keys set to their defaults, every setup key unchanged.
OptionValues normalize_setup_options(const OptionValues& values);
// Whether the values keep custom wires: the lights on at "personalizado".
bool setup_keeps_wires(const OptionValues& values);

// The name normalised ("Meu Setup" when that leaves nothing), the values normalised, the wires kept only
// while the lights are on at "personalizado" and the list has a wire with a point.
Setup build_setup(std::string_view name, const OptionValues& values, std::optional<WireList> wires);
// build_setup of the current settings and a copy of the current wires (none when the list is empty).
Setup setup_from_current(std::string_view name, const OptionValues& current, const WireList& wires);
// A setup without wires.
Setup setup_from_options(std::string_view name, const OptionValues& values);

// The eleven built-in presets, in menu order.
std::span<const Setup> builtin_presets();
// Copies of the user's setups in their order, then the presets.
std::vector<SetupListEntry> setup_list(std::span<const Setup> user_setups);
// All 36 setup keys of the setup equal those of the values; wires and machine keys are not compared.
bool setup_matches(const Setup& setup, const OptionValues& values);
// The settings after applying the setup: its values, with visual.fps, posicao.monitores and every sistema
// key taken from the current settings. Writing the setup's wires to "fios.toml" is the caller's.
OptionValues apply_setup(const Setup& setup, const OptionValues& current);
// The setup builder's choices put into a setup.
void apply_quick_settings(Setup& setup, const QuickSettings& quick);

// The name as a slug for finding a setup by name: trimmed, lower-cased, accented Latin letters folded
// ("ç" to "c", "ã" to "a"...), letters, marks and digits of every script kept, every run of other
// characters one hyphen, no hyphen at either end. "Céu & Chuva!" gives "ceu-chuva".
std::string slugify_name(std::string_view name);
// The setup a name given on the command line stands for: the user's setups, then the presets, searched in
// order for a name equal to the trimmed name ignoring case (ASCII or full Unicode lower-casing), or whose
// slug equals the name's slug when that is not empty.
std::optional<Setup> find_setup_by_name(std::string_view name, std::span<const Setup> user_setups);
// The setup found by that name (find_setup_by_name) applied to the values, its wires left aside, as the
// command line's "--setup" asks; false, with the values unchanged, when no setup has that name.
bool apply_named_setup(std::string_view name, OptionValues& values, std::span<const Setup> user_setups);
// The TOML basic string holding the text.
std::string toml_quote(std::string_view text);

// The text of "setups.toml".
std::string setups_toml_text(std::span<const Setup> setups);
// The setups of a "setups.toml" text, in file order. A text that is no TOML is salvaged setup by setup, so
// one damaged setup costs only itself; bad values take their defaults silently.
std::vector<Setup> parse_setups(std::string_view text);

// The user's setups from "setups.toml" in the settings folder; none when the file is missing, unreadable
// or not UTF-8.
std::vector<Setup> load_setups(FileSystem& fs = real_fs());
Status save_setups(std::span<const Setup> setups, FileSystem& fs = real_fs());

}  // namespace velta
