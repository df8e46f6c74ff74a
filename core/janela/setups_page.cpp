#include "core/janela/setups_page.h"

#include <algorithm>

#include "core/settings/options_table.h"
#include "core/text/lowercase.h"
#include "core/text/translate.h"
#include "core/text/white_space.h"

namespace velta {
namespace {

constexpr TextId kCustomText = 34;
constexpr TextId kPresetText = 33;
constexpr TextId kDefaultNameText = 35;
constexpr TextId kWeatherOffPalette = 16;
constexpr TextId kFairyLightsText = 123;
constexpr TextId kGarlandText = 22;
constexpr TextId kFirefliesText = 23;
constexpr std::string_view kSeparator = " \xC2\xB7 ";  // " · "

// The option of the palette that belongs to a weather kind; none while the weather is off.
std::optional<std::uint8_t> palette_option(WeatherKind weather) {
  switch (weather) {
    case WeatherKind::Off: return std::nullopt;
    case WeatherKind::Snow: return 10;
    case WeatherKind::Autumn: return 11;
    case WeatherKind::Starfall: return 12;
    default: return 9;
  }
}

std::int32_t first_if_none(std::int32_t selected) { return selected < 0 ? 0 : selected; }

bool keeps_custom_wires(const OptionValues& v) {
  return v.fairy_lights != FairyLights::Off && v.fairy_lights_position == FairyLightsPosition::Custom;
}

bool has_wire(const std::optional<WireList>& wires) { return wires && !wires->empty(); }

}  // namespace

std::string setup_entry_text(const SetupListEntry& entry, Language language) {
  std::string out(translate(language, entry.builtin ? kPresetText : kCustomText));
  out += ' ';
  out += entry.setup.name;
  return out;
}

std::optional<std::size_t> choose_setup_selection(const std::vector<SetupListEntry>& entries,
                                                  const OptionValues& values, bool keep, std::size_t index,
                                                  std::optional<std::size_t> remembered) {
  if (entries.empty()) return std::nullopt;
  if (keep && index < entries.size()) return index;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (setup_matches(entries[i].setup, values)) return i;
  if (remembered && *remembered < entries.size()) return remembered;
  return 0;
}

std::string setup_summary(const OptionValues& v, Language language) {
  std::string weather = current_choice_label(v, 0, language);
  if (std::optional<std::uint8_t> palette = palette_option(v.weather))
    weather += " (" + current_choice_label(v, *palette, language) + ")";
  std::string animal = current_choice_label(v, 28, language);
  if (v.animals != AnimalKind::Off) animal += " (" + std::to_string(v.animal_count) + ")";

  const std::string main_parts[] = {weather,
                                    current_choice_label(v, 4, language),
                                    current_choice_label(v, 7, language),
                                    sound_choice_label(sound_choice_of(v), language),
                                    tobbo_mode_label(mascot_mode_of(v), language),
                                    animal,
                                    current_choice_label(v, 19, language)};
  std::string out;
  for (const std::string& part : main_parts) {
    if (!out.empty()) out += kSeparator;
    out += part;
  }
  std::vector<std::string> extras;
  if (v.fairy_lights != FairyLights::Off)
    extras.push_back(std::string(translate(language, kFairyLightsText)) + ": " +
                     current_choice_label(v, 14, language) + " / " + current_choice_label(v, 15, language));
  if (v.garland) extras.emplace_back(translate(language, kGarlandText));
  if (v.fireflies) extras.emplace_back(translate(language, kFirefliesText));
  for (const std::string& extra : extras) {
    out += kSeparator;
    out += extra;
  }
  return out;
}

SetupButtons setup_buttons(const std::vector<SetupListEntry>& entries, std::optional<std::size_t> selected,
                           bool enabled) {
  SetupButtons out;
  const bool has = selected && *selected < entries.size();
  out.apply = has && enabled;
  out.load = has;
  out.remove = has && !entries[*selected].builtin;
  out.save = enabled;
  return out;
}

std::uint8_t mascot_mode_of(const OptionValues& v) {
  const unsigned animations = v.mascot_animations ? 1 : 0;
  const unsigned pile = v.pile_taskbar ? 1 : 0;
  return static_cast<std::uint8_t>(((animations ^ 1u) * 2 + 1) ^ pile);
}

std::uint8_t sound_choice_of(const OptionValues& v) {
  return v.sound_on ? static_cast<std::uint8_t>(static_cast<unsigned>(v.sound_mode) + 1) : 0;
}

PaletteCombo palette_combo(WeatherKind weather, const OptionValues& values, Language language) {
  PaletteCombo out;
  const std::optional<std::uint8_t> option = palette_option(weather);
  if (!option) {
    out.items.emplace_back(translate(language, kWeatherOffPalette));
    out.selected = 0;
    out.enabled = false;
    return out;
  }
  out.items = choice_labels(*option, language);
  out.selected = current_choice_index(values, *option);
  out.enabled = true;
  return out;
}

void update_builder_enables(BuilderView& view, std::int32_t animal_selected, std::int32_t lights_selected) {
  view.count_enabled = animal_selected > 0;
  view.strands_enabled = lights_selected > 0;
}

BuilderView builder_view(std::optional<std::string_view> name, const OptionValues& v, Language language) {
  BuilderView out;
  if (name) out.name = std::string(*name);
  auto& c = out.combo;
  c[combo_index(BuilderCombo::Weather)] = current_choice_index(v, 0);
  c[combo_index(BuilderCombo::Style)] = current_choice_index(v, 4);
  c[combo_index(BuilderCombo::Layer)] = current_choice_index(v, 7);
  c[combo_index(BuilderCombo::Lights)] = current_choice_index(v, 14);
  c[combo_index(BuilderCombo::LightsPosition)] = current_choice_index(v, 15);
  c[combo_index(BuilderCombo::Wallpaper)] = current_choice_index(v, 19);
  c[combo_index(BuilderCombo::Animal)] = current_choice_index(v, 28);
  out.palette = palette_combo(v.weather, v, language);
  c[combo_index(BuilderCombo::Palette)] = out.palette.selected;
  c[combo_index(BuilderCombo::Sound)] = sound_choice_of(v);
  c[combo_index(BuilderCombo::Mascot)] = mascot_mode_of(v);
  out.count = std::clamp<std::int32_t>(v.animal_count, 2, 15);
  out.garland = v.garland;
  out.fireflies = v.fireflies;
  out.glass_drops = v.glass_drops;
  update_builder_enables(out, c[combo_index(BuilderCombo::Animal)], c[combo_index(BuilderCombo::Lights)]);
  return out;
}

QuickSettings read_setup_builder(const SettingsWindowState& state, const BuilderControls& controls,
                                 std::string_view name, SettingsWindowHost& host) {
  auto selected = [&](BuilderCombo c) { return first_if_none(controls.combo[combo_index(c)]); };
  OptionValues v = apply_option_choice(state.draft, 0, selected(BuilderCombo::Weather));
  if (std::optional<std::uint8_t> palette = palette_option(v.weather))
    v = apply_option_choice(v, *palette, selected(BuilderCombo::Palette));
  v = apply_option_choice(v, 4, selected(BuilderCombo::Style));
  v = apply_option_choice(v, 7, selected(BuilderCombo::Layer));
  v = apply_option_choice(v, 14, selected(BuilderCombo::Lights));
  v = apply_option_choice(v, 15, selected(BuilderCombo::LightsPosition));
  v = apply_option_choice(v, 19, selected(BuilderCombo::Wallpaper));
  v = apply_option_choice(v, 28, selected(BuilderCombo::Animal));

  QuickSettings q;
  q.name = std::string(name);
  if (keeps_custom_wires(v)) {
    if (has_wire(state.draft_strands)) {
      q.strands = state.draft_strands;
    } else if (WireList wires = host.load_fairy_lights(); !wires.empty()) {
      q.strands = std::move(wires);
    }
  }
  const std::int32_t sound = controls.combo[combo_index(BuilderCombo::Sound)];
  q.sound = sound >= 0 && sound < kSoundChoiceCount ? static_cast<std::uint8_t>(sound) : sound_choice_of(state.draft);
  const std::int32_t mascot = controls.combo[combo_index(BuilderCombo::Mascot)];
  q.mascot_mode =
      mascot >= 0 && mascot < kMascotModeCount ? static_cast<std::uint8_t>(mascot) : mascot_mode_of(state.draft);
  q.animal_count = static_cast<std::uint8_t>(std::clamp<std::int32_t>(controls.count, 2, 15));
  q.garland = controls.garland;
  q.fireflies = controls.fireflies;
  q.glass_drops = controls.glass_drops;
  q.weather = v.weather;
  q.rain_palette = v.rain_palette;
  q.snow_palette = v.snow_palette;
  q.leaf_palette = v.leaf_palette;
  q.star_palette = v.star_palette;
  q.style = v.style;
  q.layer = v.layer;
  q.fairy_lights = v.fairy_lights;
  q.fairy_lights_position = v.fairy_lights_position;
  q.wallpaper = v.wallpaper;
  q.animals = v.animals;
  return q;
}

namespace {

// The setup the builder makes under a name: built from the draft and its strands, then given the builder's
// choices.
Setup setup_from_builder(const SettingsWindowState& state, const BuilderControls& controls, std::string_view name,
                         SettingsWindowHost& host) {
  const QuickSettings quick = read_setup_builder(state, controls, name, host);
  Setup setup = setup_from_current(name, state.draft, state.draft_strands.value_or(WireList{}));
  apply_quick_settings(setup, quick);
  return setup;
}

// Writes the setup's custom wires to fios.toml when its lights use them.
void save_setup_wires(const Setup& setup, SettingsWindowHost& host) {
  if (keeps_custom_wires(setup.values) && has_wire(setup.wires)) (void)host.save_fairy_lights(*setup.wires);
}

}  // namespace

void read_builder_into_draft(SettingsWindowState& state, const BuilderControls& controls,
                             SettingsWindowHost& host) {
  const Setup setup = setup_from_builder(state, controls, controls.name, host);
  state.draft = setup.values;
  state.draft_strands = setup.wires;
}

std::optional<std::size_t> find_user_setup(const std::vector<Setup>& setups, std::string_view name) {
  const std::string lower = unicode_to_lower(normalize_setup_name(name));
  const std::string slug = slugify_name(name);
  for (std::size_t i = 0; i < setups.size(); ++i) {
    if (unicode_to_lower(setups[i].name) == lower) return i;
    if (!slug.empty() && slugify_name(setups[i].name) == slug) return i;
  }
  return std::nullopt;
}

std::optional<SaveOutcome> apply_setup_entry(SettingsWindowState& state, const SetupListEntry& entry,
                                             SettingsWindowHost& host) {
  if (state.file.syntax_error) return std::nullopt;
  state.draft = entry.setup.values;
  state.draft_strands = entry.setup.wires;
  const OptionValues next = apply_setup(entry.setup, state.file.values);
  save_setup_wires(entry.setup, host);
  return save_settings_from_window(state, next, host);
}

BuilderView load_setup_entry(SettingsWindowState& state, const SetupListEntry& entry, Language language) {
  state.draft = entry.setup.values;
  state.draft_strands = entry.setup.wires;
  return builder_view(entry.setup.name, state.draft, language);
}

std::optional<std::size_t> delete_setup_entry(SettingsWindowState& state, std::size_t list_index,
                                              SettingsWindowHost& host) {
  // User setups come first in the list: the entry's index is its place among them. The very entry the
  // user selected goes, even when another setup shares its name or slug.
  if (list_index >= state.user_setups.size()) return std::nullopt;
  state.user_setups.erase(state.user_setups.begin() + static_cast<std::ptrdiff_t>(list_index));
  (void)host.save_setups(state.user_setups);
  return list_index == 0 ? 0 : list_index - 1;
}

std::optional<SavedSetup> save_builder_setup(SettingsWindowState& state, const BuilderControls& controls,
                                             SettingsWindowHost& host, Language language) {
  if (state.file.syntax_error) return std::nullopt;
  std::string name(trim_white_space(controls.name));
  if (name.empty()) name = std::string(translate(language, kDefaultNameText));
  const Setup setup = setup_from_builder(state, controls, name, host);
  state.draft = setup.values;
  state.draft_strands = setup.wires;

  if (std::optional<std::size_t> same = find_user_setup(state.user_setups, setup.name))
    state.user_setups[*same] = setup;
  else
    state.user_setups.push_back(setup);
  (void)host.save_setups(state.user_setups);
  save_setup_wires(setup, host);

  SavedSetup out;
  out.name = setup.name;
  out.outcome = save_settings_from_window(state, apply_setup(setup, state.file.values), host);
  const std::string slug = slugify_name(setup.name);
  if (!slug.empty()) {
    for (std::size_t i = 0; i < state.user_setups.size(); ++i) {
      if (slugify_name(state.user_setups[i].name) == slug) {
        out.select = i;
        break;
      }
    }
  }
  return out;
}

void capture_current_settings(SettingsWindowState& state, SettingsWindowHost& host) {
  state.draft = state.file.values;
  WireList wires = host.load_fairy_lights();
  if (wires.empty())
    state.draft_strands.reset();
  else
    state.draft_strands = std::move(wires);
}

DrawStrandsStep draw_strands_from_builder(SettingsWindowState& state, std::int32_t lights_selected,
                                          SettingsWindowHost& host) {
  DrawStrandsStep out;
  out.lights = lights_selected <= 0 ? static_cast<std::int32_t>(FairyLights::WarmWhite) : lights_selected;
  out.position = static_cast<std::int32_t>(FairyLightsPosition::Custom);
  auto turn_on = [](OptionValues& v) {
    v.fairy_lights_position = FairyLightsPosition::Custom;
    if (v.fairy_lights == FairyLights::Off) v.fairy_lights = FairyLights::WarmWhite;
  };
  turn_on(state.draft);
  state.draft_strands.reset();
  OptionValues next = state.file.values;
  turn_on(next);
  out.outcome = save_settings_from_window(state, next, host);
  host.request_light_editing();
  host.broadcast_reload();
  return out;
}

}  // namespace velta
