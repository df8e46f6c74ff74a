#include "core/janela/window_view.h"

#include <algorithm>

#include "core/text/translate.h"

namespace velta {
namespace {

constexpr TextId kSyntaxErrorStatus = 217;
constexpr TextId kSaveFailedStatus = 218;
constexpr TextId kNewVersionText = 245;

bool is_rain(WeatherKind w) {
  return w == WeatherKind::LightRain || w == WeatherKind::HeavyRain || w == WeatherKind::Storm;
}
bool is_lofi_mix(SoundMode m) { return m == SoundMode::RainLofi || m == SoundMode::SnowLofi; }

}  // namespace

bool option_has_hint(std::uint8_t option_id) {
  switch (option_id) {
    case 1: case 2: case 3: case 27: case 29: case 30: case 31: case 35: case 47:
      return true;
    default:
      return false;
  }
}

bool option_visible_for_values(const OptionValues& v, std::uint8_t option_id) {
  switch (option_id) {
    case 9: return is_rain(v.weather);
    case 10: return v.weather == WeatherKind::Snow;
    case 11: return v.weather == WeatherKind::Autumn;
    case 12: return v.weather == WeatherKind::Starfall;
    case 15: return v.fairy_lights != FairyLights::Off;
    case 21: case 22: case 23: case 24: return v.pile_taskbar;
    case 30: return v.animals == AnimalKind::Off || v.animals == AnimalKind::Koi || v.animals == AnimalKind::Kitten;
    case 34: return v.sound_mode == SoundMode::Lofi || is_lofi_mix(v.sound_mode);
    case 36: case 37: return is_lofi_mix(v.sound_mode);
    default: return true;
  }
}

SettingsView settings_view(const SettingsWindowState& state, Language language) {
  const SettingsFileState& file = state.file;
  SettingsView out;
  out.page = std::min<std::uint8_t>(state.page, kSetupsPage);
  out.rows.reserve(kOptionRowCount);
  const std::span<const OptionRow> rows = option_rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const OptionRow& row = rows[i];
    OptionRowView r;
    r.value = current_choice_index(file.values, row.option_id);
    if (row.kind.tag == OptionKindTag::Range) {
      r.value = std::clamp(r.value, row.kind.min, row.kind.max);
      r.keep_thumb = state.slider.dragging && state.slider.dragged_row == i;
    }
    const TextId reason = disabled_reason(file.values, row.option_id);
    r.enabled = !file.syntax_error && reason == kNoDisabledReason;
    if (option_has_hint(row.option_id) && !file.syntax_error && reason != kNoDisabledReason)
      r.hint = std::string(translate(language, reason));
    r.visible = row.tab == out.page && option_visible_for_values(file.values, row.option_id);
    r.hint_visible = r.visible && !r.hint.empty();
    out.rows.push_back(std::move(r));
  }
  if (file.syntax_error)
    out.status = translate_with_count(language, kSyntaxErrorStatus, file.syntax_line);
  else if (file.save_failed)
    out.status = std::string(translate(language, kSaveFailedStatus));
  out.strands_button_visible = out.page == kAppearancePage && file.values.fairy_lights != FairyLights::Off;
  out.system_extras_visible = out.page == kSystemPage;
  out.setups_visible = out.page == kSetupsPage;
  out.restore_enabled = out.page != kSetupsPage && !file.syntax_error;
  out.setups_enabled = !file.syntax_error;
  return out;
}

std::string slider_value_text(std::uint8_t option_id, std::int32_t value) {
  std::string out = std::to_string(value);
  if (option_id == 29) return out;
  out += option_id == 47 ? " min" : " %";
  return out;
}

std::string new_version_text(std::string_view version, Language language) {
  std::string text(translate(language, kNewVersionText));
  const std::size_t at = text.find("{v}");
  if (at != std::string::npos) text.replace(at, 3, version);
  return text;
}

}  // namespace velta
