#pragma once
// Where every control of the settings window goes, for one DPI and language. Sizes are given in 96-DPI
// units and scaled one by one as (v * dpi + 48) / 96; text widths are measured in pixels at the DPI by the
// caller's font. The result is in client pixels, with the content size the window is fitted to.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "core/janela/setups_page.h"
#include "core/janela/window_view.h"
#include "core/settings/options_table.h"
#include "core/text/language.h"

namespace velta {

struct LayoutRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  int right() const { return x + width; }
  int bottom() const { return y + height; }
  bool operator==(const LayoutRect&) const = default;
};

// One options-table row: a caption for choice and slider rows, the control, the value label beside a
// slider and the hint label of the rows that have one.
struct RowLayout {
  std::optional<LayoutRect> caption;
  LayoutRect control;
  std::optional<LayoutRect> value;
  std::optional<LayoutRect> hint;
};

// A System-page heading: its bold text and the etched rule after it.
struct HeadingLayout {
  TextId text = 0;
  LayoutRect label;
  LayoutRect rule;
};

struct SetupsLayout {
  LayoutRect heading, list, summary;
  LayoutRect apply, load, remove;  // 1402..1404
  LayoutRect builder_heading;      // 1405
  LayoutRect name_caption, name_edit;
  std::array<LayoutRect, kBuilderComboCount> combo_captions;  // in BuilderCombo order
  std::array<LayoutRect, kBuilderComboCount> combos;
  LayoutRect count_caption, count_slider, count_value, strands;  // 1420, 1421, 1419
  std::array<LayoutRect, 3> checks;                              // 1422..1424
  LayoutRect save, capture;                                      // 1412, 1413
};

struct SettingsLayout {
  unsigned dpi = 96;
  std::array<RowLayout, kOptionRowCount> rows;
  LayoutRect tabs, status;
  std::array<HeadingLayout, 3> headings;  // "General", "Auto-pause", "Sleep & Lock"
  LayoutRect strands_button;              // 905
  LayoutRect pause_caption, pause_edit, add_app, apply_list;  // 908..910
  LayoutRect preview_rest, lock_screen;                       // 906, 907
  LayoutRect version;
  LayoutRect restore, guide, tour, close;  // 901, 904, 915, 902
  SetupsLayout setups;
  std::array<int, 7> page_heights{};       // tab_content_height of each page, in pixels
  int content_width = 0;
  int content_height = 0;
  int caption_width = 0;   // the option pages' caption column
  int control_width = 0;   // their combo boxes and sliders
};

// The width in pixels of UTF-8 text drawn with the window's normal or bold font.
using TextMeasure = std::function<int(std::string_view text, bool bold)>;

// A 96-DPI value at the DPI, rounded half up.
int scale_for_dpi(int value, unsigned dpi);

// The tabs' texts in tab order.
inline constexpr TextId kSettingsTabTexts[7] = {1, 2, 3, 5, 4, 6, 7};

SettingsLayout layout_settings_window(unsigned dpi, Language language, const TextMeasure& measure);

}  // namespace velta
