#pragma once
// The settings window's child controls: their ids, building them all for one DPI in the current language
// from the layout that core computes, taking them down again, and the small wrappers the handlers use.
// All seven pages exist at once; filling shows the current page's controls and hides the rest.
#include <windows.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/janela/layout.h"
#include "core/janela/setups_page.h"

namespace velta {

inline constexpr wchar_t kSettingsWindowClass[] = L"VeltaJanela";

// Control and command ids.
inline constexpr int kCloseCommand = 2;  // Esc through the dialog manager
inline constexpr int kTabControlId = 900;
inline constexpr int kRestoreDefaultsId = 901;
inline constexpr int kCloseButtonId = 902;
inline constexpr int kStatusLineId = 903;
inline constexpr int kGuideButtonId = 904;
inline constexpr int kDrawStrandsId = 905;
inline constexpr int kPreviewRestId = 906;
inline constexpr int kLockScreenId = 907;
inline constexpr int kPauseEditId = 908;
inline constexpr int kAddOpenAppId = 909;
inline constexpr int kApplyListId = 910;
inline constexpr int kWelcomeTourId = 915;
inline constexpr int kFirstPageCommand = 950;  // 950..956 select pages 0..6
inline constexpr int kRowControlBase = 1000;   // + row: the row's combo box, check box or slider
inline constexpr int kRowCaptionBase = 1100;
inline constexpr int kRowValueBase = 1200;
inline constexpr int kRowHintBase = 1300;
// The Setups page.
inline constexpr int kSetupListId = 1400;
inline constexpr int kSetupSummaryId = 1401;
inline constexpr int kApplySetupId = 1402;
inline constexpr int kLoadSetupId = 1403;
inline constexpr int kDeleteSetupId = 1404;
inline constexpr int kBuilderHeadingId = 1405;
inline constexpr int kSetupNameId = 1406;
inline constexpr int kSaveSetupId = 1412;
inline constexpr int kCaptureSetupId = 1413;
inline constexpr int kBuilderStrandsId = 1419;
inline constexpr int kBuilderCountId = 1420;
inline constexpr int kBuilderCountValueId = 1421;
inline constexpr int kBuilderGarlandId = 1422;  // 1422..1424: garland, fireflies, glass drops
// The builder's combo boxes in BuilderCombo order.
inline constexpr int kBuilderComboIds[kBuilderComboCount] = {1407, 1414, 1415, 1416, 1417,
                                                             1418, 1408, 1409, 1410, 1411};

struct OptionRowControls {
  std::size_t row = 0;
  HWND caption = nullptr;
  HWND control = nullptr;
  HWND value = nullptr;  // sliders only
  HWND hint = nullptr;   // the rows that have a hint label
};

struct HeadingControls {
  HWND label = nullptr;
  HWND rule = nullptr;
};

struct SetupsControls {
  HWND heading = nullptr, list = nullptr, summary = nullptr;
  HWND apply = nullptr, load = nullptr, remove = nullptr;
  HWND builder_heading = nullptr, name_caption = nullptr, name = nullptr;
  std::array<HWND, kBuilderComboCount> combo_captions{};
  std::array<HWND, kBuilderComboCount> combos{};
  HWND count_caption = nullptr, count = nullptr, count_value = nullptr, strands = nullptr;
  std::array<HWND, 3> checks{};
  HWND save = nullptr, capture = nullptr;

  // Every control of the page, for showing and hiding them together.
  std::vector<HWND> all() const;
};

struct SettingsControls {
  std::vector<OptionRowControls> rows;  // one per options-table row
  std::vector<HeadingControls> headings;
  HWND tabs = nullptr;
  HWND status = nullptr;
  SetupsControls setups;
  HWND draw_strands = nullptr;
  HWND preview_rest = nullptr, lock_screen = nullptr;
  HWND pause_caption = nullptr, pause_edit = nullptr, add_app = nullptr, apply_list = nullptr;
  HWND version = nullptr;
  HWND restore = nullptr, guide = nullptr, tour = nullptr, close = nullptr;
  HWND tooltip = nullptr;
  HFONT font = nullptr;
  HFONT bold = nullptr;
  UINT dpi = 96;
  int content_width = 0;
  int content_height = 0;

  // The System page's controls besides its option rows.
  std::vector<HWND> system_extras() const;
};

// Every control for the DPI in the current language; a control that cannot be made stays null.
SettingsControls build_settings_controls(HWND window, UINT dpi);
// The controls, the tooltip window and both fonts.
void destroy_settings_controls(SettingsControls& controls);

// The message font at the DPI (bold: weight 600); the caller deletes it.
HFONT create_message_font(UINT dpi, bool bold);
// The width in pixels of UTF-8 text drawn with the font on the window's device context.
int measure_text_width(HWND window, HFONT font, std::string_view text);

// Wrappers that skip a control that was not made.
void set_control_text(HWND control, std::string_view utf8);
std::string control_text(HWND control);
void show_control(HWND control, bool shown);
void enable_control(HWND control, bool enabled);
int combo_selection(HWND combo);  // CB_GETCURSEL, a negative answer counted as 0
int combo_selection_raw(HWND combo);  // CB_GETCURSEL as it is, -1 for none
void select_combo(HWND combo, int index);
void fill_combo(HWND combo, const std::vector<std::string>& items);
int slider_position(HWND slider);
void set_slider_position(HWND slider, int position);
bool is_checked(HWND button);
void set_checked(HWND button, bool checked);

}  // namespace velta
