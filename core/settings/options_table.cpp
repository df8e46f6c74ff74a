#include "core/settings/options_table.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "core/settings/config.h"
#include "core/text/translate.h"

namespace velta {
namespace {

// Choice labels, in choice order.
constexpr TextId kWeatherLabels[] = {50, 51, 52, 53, 54, 55, 56};
constexpr TextId kWindLabels[] = {59, 60, 61};
constexpr TextId kStyleLabels[] = {64, 65};
constexpr TextId kFpsLabels[] = {68, 69, 70, 71};
constexpr TextId kLayerLabels[] = {73, 74};
constexpr TextId kMonitorLabels[] = {76, 77};
constexpr TextId kWallpaperLabels[] = {142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155};
constexpr TextId kRainPaletteLabels[] = {104, 105, 106};
constexpr TextId kSnowPaletteLabels[] = {112, 113, 114};
constexpr TextId kLeafPaletteLabels[] = {108, 109, 110};
constexpr TextId kStarPaletteLabels[] = {116, 117, 118};
constexpr TextId kParticleSizeLabels[] = {120, 121, 122};
constexpr TextId kFairyLightsLabels[] = {124, 125, 126};
constexpr TextId kFairyLightsPositionLabels[] = {128, 129, 130};
constexpr TextId kPaceLabels[] = {82, 83, 84};
constexpr TextId kAnimalLabels[] = {37, 38, 39, 40, 41, 42, 43};
constexpr TextId kSoundModeLabels[] = {88, 89, 90, 91, 92, 93};
constexpr TextId kLofiTrackLabels[] = {95, 96, 97, 98};
constexpr TextId kLanguageLabels[] = {68,  160, 161, 162, 163, 164, 165, 166,
                                      167, 168, 169, 170, 171, 172, 173};
constexpr TextId kPauseActionLabels[] = {179, 180};

constexpr OptionRow choices(std::uint8_t tab, std::uint8_t id, TextId label, std::span<const TextId> list) {
  return {{OptionKindTag::Choices, list, 0, 0, 0}, tab, id, label};
}
constexpr OptionRow range(std::uint8_t tab, std::uint8_t id, TextId label, std::int32_t min, std::int32_t max,
                          std::int32_t step) {
  return {{OptionKindTag::Range, {}, min, max, step}, tab, id, label};
}
constexpr OptionRow on_off(std::uint8_t tab, std::uint8_t id, TextId label) {
  return {{OptionKindTag::OnOff, {}, 0, 0, 0}, tab, id, label};
}

constexpr std::array<OptionRow, kOptionRowCount> kRows = {{
    // Weather
    choices(0, 0, 49, kWeatherLabels),
    range(0, 1, 57, 10, 200, 10),
    choices(0, 2, 58, kWindLabels),
    on_off(0, 3, 62),
    // Appearance
    choices(1, 4, 63, kStyleLabels),
    range(1, 5, 66, 20, 100, 5),
    choices(1, 6, 67, kFpsLabels),
    choices(1, 7, 72, kLayerLabels),
    choices(1, 8, 75, kMonitorLabels),
    choices(1, 19, 140, kWallpaperLabels),
    choices(1, 9, 103, kRainPaletteLabels),
    choices(1, 10, 111, kSnowPaletteLabels),
    choices(1, 11, 107, kLeafPaletteLabels),
    choices(1, 12, 115, kStarPaletteLabels),
    choices(1, 13, 119, kParticleSizeLabels),
    choices(1, 14, 123, kFairyLightsLabels),
    choices(1, 15, 127, kFairyLightsPositionLabels),
    on_off(1, 16, 137),
    on_off(1, 17, 138),
    on_off(1, 18, 139),
    // Tobbo and the piles
    on_off(2, 20, 78),
    on_off(2, 21, 99),
    on_off(2, 22, 100),
    on_off(2, 23, 101),
    on_off(2, 24, 102),
    on_off(2, 25, 79),
    on_off(2, 26, 80),
    choices(2, 27, 81, kPaceLabels),
    // Animals
    choices(3, 28, 36, kAnimalLabels),
    range(3, 29, 44, 2, 15, 1),
    on_off(3, 30, 45),
    on_off(3, 31, 46),
    // Sound
    on_off(4, 32, 86),
    choices(4, 33, 87, kSoundModeLabels),
    choices(4, 34, 94, kLofiTrackLabels),
    range(4, 35, 156, 0, 100, 5),
    range(4, 36, 157, 0, 100, 5),
    range(4, 37, 158, 0, 100, 5),
    // System
    choices(5, 38, 159, kLanguageLabels),
    on_off(5, 39, 174),
    on_off(5, 44, 187),
    on_off(5, 45, 188),
    on_off(5, 40, 175),
    on_off(5, 41, 176),
    on_off(5, 42, 177),
    choices(5, 43, 178, kPauseActionLabels),
    on_off(5, 46, 197),
    range(5, 47, 198, 1, 60, 1),
    range(5, 48, 199, 20, 100, 5),
    on_off(5, 49, 200),
    on_off(5, 50, 201),
    on_off(5, 51, 202),
}};

constexpr std::uint8_t kFpsOption = 6;

const OptionRow& row_or_stop(std::uint8_t option_id) {
  const OptionRow* row = option_row(option_id);
  if (!row) {
    std::fputs("toda opção está na tabela\n", stderr);
    std::abort();
  }
  return *row;
}

bool value_valid(const OptionRow& row, std::int32_t value) {
  switch (row.kind.tag) {
    case OptionKindTag::Choices:
      return value >= 0 && value < static_cast<std::int32_t>(row.kind.choices.size());
    case OptionKindTag::Range:
      return value >= row.kind.min && value <= row.kind.max;
    case OptionKindTag::OnOff:
      return value == 0 || value == 1;
  }
  return false;
}

}  // namespace

std::span<const OptionRow> option_rows() { return kRows; }

const OptionRow* option_row(std::uint8_t option_id) {
  const std::size_t i = option_row_index(option_id);
  return i < kRows.size() ? &kRows[i] : nullptr;
}

std::size_t option_row_index(std::uint8_t option_id) {
  for (std::size_t i = 0; i < kRows.size(); ++i)
    if (kRows[i].option_id == option_id) return i;
  return kOptionRowCount;
}

OptionValues apply_option_choice(const OptionValues& values, std::uint8_t option_id, std::int32_t value) {
  const OptionRow& row = row_or_stop(option_id);
  OptionValues out = values;
  if (!value_valid(row, value)) return out;
  const ConfigKey* key = config_key_for_option(option_id);
  if (!key) return out;
  if (option_id == kFpsOption) {
    key->set(out, value == 0 ? kAutomaticFps : kFpsLimits[value - 1]);
  } else {
    // Words take the choice index, ranges the number, on/off 0 or 1: the key's own setter narrows it.
    key->set(out, value);
  }
  return out;
}

std::int32_t current_choice_index(const OptionValues& values, std::uint8_t option_id) {
  const OptionRow* row = option_row(option_id);
  const ConfigKey* key = config_key_for_option(option_id);
  if (!row || !key) return 0;
  const std::int32_t stored = key->get(values);
  if (option_id == kFpsOption) {
    for (std::size_t i = 0; i < std::size(kFpsLimits); ++i)
      if (stored == kFpsLimits[i]) return static_cast<std::int32_t>(i + 1);
    return 0;
  }
  if (row->kind.tag == OptionKindTag::Choices && !value_valid(*row, stored)) return 0;
  return stored;
}

std::vector<std::string> choice_labels(std::uint8_t option_id, Language language) {
  std::vector<std::string> out;
  const OptionRow* row = option_row(option_id);
  if (!row || row->kind.tag != OptionKindTag::Choices) return out;
  out.reserve(row->kind.choices.size());
  for (TextId id : row->kind.choices) out.emplace_back(translate(language, id));
  return out;
}

std::string current_choice_label(const OptionValues& values, std::uint8_t option_id, Language language) {
  const std::vector<std::string> labels = choice_labels(option_id, language);
  std::int32_t i = current_choice_index(values, option_id);
  if (i < 0) i = 0;
  if (static_cast<std::size_t>(i) >= labels.size()) return {};
  return labels[static_cast<std::size_t>(i)];
}

TextId disabled_reason(const OptionValues& v, std::uint8_t option_id) {
  switch (option_id) {
    case 1:
    case 2:
      return v.weather == WeatherKind::Off ? 213 : kNoDisabledReason;
    case 3:
      return v.weather != WeatherKind::Storm || v.style == VisualStyle::Economy ? 212 : kNoDisabledReason;
    case 23:
      return v.pile_windows ? kNoDisabledReason : 215;
    case 27:
      return v.pile_taskbar || v.mascot_animations ? kNoDisabledReason : 214;
    case 29:
    case 30:
    case 31:
      return v.animals == AnimalKind::Off ? 47 : kNoDisabledReason;
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:
      return v.sound_on ? kNoDisabledReason : 216;
    case 47:
      return v.rest_auto ? kNoDisabledReason : 203;
    default:
      return kNoDisabledReason;
  }
}

std::string sound_choice_label(std::uint8_t choice, Language language) {
  if (choice == 0) return std::string(translate(language, 50));
  if (choice < kSoundChoiceCount) return std::string(translate(language, kSoundModeLabels[choice - 1]));
  return {};
}

std::string tobbo_mode_label(std::uint8_t mode, Language language) {
  if (mode >= kMascotModeCount) return {};
  return std::string(translate(language, static_cast<TextId>(26 + mode)));
}

}  // namespace velta
