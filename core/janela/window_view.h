#pragma once
// What the settings window shows for its state: for every options-table row the value its control
// holds, whether it is enabled, shown and explained by a hint; the status line; which of the page's extra
// controls are shown; whether Restore defaults can be used. The Windows side copies this into its
// controls and decides nothing itself.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/janela/window_state.h"
#include "core/settings/options_table.h"
#include "core/text/language.h"

namespace velta {

struct OptionRowView {
  std::int32_t value = 0;  // the choice index, 0/1, or the slider value limited to its range
  bool enabled = false;    // caption, control, value label and hint together
  bool visible = false;    // caption, control and value label together
  std::string hint;        // the disabled reason's text, or empty
  bool hint_visible = false;
  bool keep_thumb = false;  // the slider being dragged: its thumb follows the mouse, not the window
};

struct SettingsView {
  std::uint8_t page = 0;
  std::vector<OptionRowView> rows;  // one per options-table row, in table order
  std::string status;               // empty: the status line is hidden
  bool strands_button_visible = false;  // "Draw strands on screen..." on the Appearance page
  bool system_extras_visible = false;   // headings, pause list, rest buttons, version label
  bool setups_visible = false;
  bool restore_enabled = false;
  bool setups_enabled = false;  // the setups page's Apply and Save & apply may be used
};

// The rows that carry a hint label.
bool option_has_hint(std::uint8_t option_id);
// Whether the row's own rule lets it show (its page aside): the palette that belongs to the weather, the
// lights position while the lights are on, the pile rows while the taskbar pile is on, and so on.
bool option_visible_for_values(const OptionValues& values, std::uint8_t option_id);
SettingsView settings_view(const SettingsWindowState& state, Language language);

// The value text beside a slider: the count alone for the pond population, " min" after the idle wait,
// " %" after everything else.
std::string slider_value_text(std::uint8_t option_id, std::int32_t value);
// The version label: text 245 with "{v}" replaced by the version.
std::string new_version_text(std::string_view version, Language language);

}  // namespace velta
