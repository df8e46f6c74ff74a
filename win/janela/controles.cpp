#include "win/janela/controles.h"

#include <commctrl.h>

#include <algorithm>

#include "core/settings/options_table.h"
#include "core/text/translate.h"
#include "win/platform/wide.h"

namespace velta {
namespace {

constexpr TextId kGuideTooltipText = 208;
constexpr int kTooltipWidth = 340;

// Buttons read "&" as the mark of a keyboard shortcut: doubled, it is shown as it is.
std::wstring button_text(std::string_view utf8) {
  std::wstring out;
  for (wchar_t c : widen(utf8)) {
    out += c;
    if (c == L'&') out += L'&';
  }
  return out;
}

class Builder {
 public:
  Builder(HWND window, SettingsControls& controls)
      : window_(window),
        controls_(controls),
        module_(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE))) {}

  HWND make(const wchar_t* cls, std::wstring_view text, DWORD style, const LayoutRect& r, int id,
            DWORD ex_style = 0, bool bold = false) const {
    const std::wstring t(text);
    HWND w = CreateWindowExW(ex_style, cls, t.c_str(), WS_CHILD | style, r.x, r.y, r.width, r.height, window_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), module_, nullptr);
    if (w) SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(bold ? controls_.bold : controls_.font), FALSE);
    return w;
  }
  HWND label(std::string_view text, const LayoutRect& r, int id = 0, bool bold = false) const {
    return make(L"STATIC", widen(text), SS_NOPREFIX, r, id, 0, bold);
  }
  HWND label(TextId text, const LayoutRect& r, int id = 0) const { return label(translate_current(text), r, id); }
  HWND button(TextId text, const LayoutRect& r, int id, DWORD style = 0) const {
    return make(L"BUTTON", button_text(translate_current(text)), WS_TABSTOP | style, r, id);
  }
  HWND check_box(TextId text, const LayoutRect& r, int id) const { return button(text, r, id, BS_AUTOCHECKBOX); }
  HWND combo(const std::vector<std::string>& items, const LayoutRect& r, int id) const {
    HWND w = make(WC_COMBOBOXW, L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, r, id);
    fill_combo(w, items);
    return w;
  }
  HWND slider(std::int32_t min, std::int32_t max, std::int32_t step, const LayoutRect& r, int id) const {
    HWND w = make(TRACKBAR_CLASSW, L"", TBS_NOTICKS | WS_TABSTOP, r, id);
    if (w) {
      SendMessageW(w, TBM_SETRANGEMIN, FALSE, min);
      SendMessageW(w, TBM_SETRANGEMAX, TRUE, max);
      SendMessageW(w, TBM_SETLINESIZE, 0, step);
      SendMessageW(w, TBM_SETPAGESIZE, 0, 2 * step);
    }
    return w;
  }
  HWND edit(const LayoutRect& r, int id) const {
    return make(L"EDIT", L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, r, id, WS_EX_CLIENTEDGE);
  }

 private:
  HWND window_;
  SettingsControls& controls_;
  HINSTANCE module_;
};

std::vector<std::string> builder_combo_items(BuilderCombo combo, Language language) {
  std::vector<std::string> out;
  switch (combo) {
    case BuilderCombo::Weather: return choice_labels(0, language);
    case BuilderCombo::Palette: return {};  // filled for the weather
    case BuilderCombo::Style: return choice_labels(4, language);
    case BuilderCombo::Layer: return choice_labels(7, language);
    case BuilderCombo::Lights: return choice_labels(14, language);
    case BuilderCombo::LightsPosition: return choice_labels(15, language);
    case BuilderCombo::Sound:
      for (std::uint8_t c = 0; c < kSoundChoiceCount; ++c) out.push_back(sound_choice_label(c, language));
      return out;
    case BuilderCombo::Mascot:
      for (std::uint8_t m = 0; m < kMascotModeCount; ++m) out.push_back(tobbo_mode_label(m, language));
      return out;
    case BuilderCombo::Wallpaper: return choice_labels(19, language);
    case BuilderCombo::Animal: return choice_labels(28, language);
  }
  return out;
}

constexpr TextId kBuilderCaptionTexts[kBuilderComboCount] = {49, 15, 17, 18, 19, 20, 30, 25, 140, 36};

void build_setups_page(const Builder& b, const SetupsLayout& l, SetupsControls& s, Language language) {
  s.heading = b.label(9, l.heading);
  s.list = b.make(L"LISTBOX", L"", WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, l.list, kSetupListId,
                  WS_EX_CLIENTEDGE);
  s.summary = b.label("", l.summary, kSetupSummaryId);
  s.apply = b.button(10, l.apply, kApplySetupId);
  s.load = b.button(11, l.load, kLoadSetupId);
  s.remove = b.button(12, l.remove, kDeleteSetupId);
  s.builder_heading = b.label(13, l.builder_heading, kBuilderHeadingId);
  s.name_caption = b.label(14, l.name_caption);
  s.name = b.edit(l.name_edit, kSetupNameId);
  for (std::size_t i = 0; i < kBuilderComboCount; ++i) {
    s.combo_captions[i] = b.label(kBuilderCaptionTexts[i], l.combo_captions[i]);
    s.combos[i] = b.combo(builder_combo_items(static_cast<BuilderCombo>(i), language), l.combos[i],
                          kBuilderComboIds[i]);
  }
  s.count_caption = b.label(21, l.count_caption);
  s.count = b.slider(2, 15, 1, l.count_slider, kBuilderCountId);
  s.count_value = b.label("7", l.count_value, kBuilderCountValueId);
  s.strands = b.button(133, l.strands, kBuilderStrandsId);
  constexpr TextId kCheckTexts[3] = {22, 23, 24};
  for (std::size_t i = 0; i < 3; ++i)
    s.checks[i] = b.check_box(kCheckTexts[i], l.checks[i], kBuilderGarlandId + static_cast<int>(i));
  s.save = b.button(31, l.save, kSaveSetupId);
  s.capture = b.button(32, l.capture, kCaptureSetupId);
}

HWND make_tooltip(HWND window, HWND tool, UINT dpi) {
  HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                             reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE)), nullptr);
  if (!tip) return nullptr;
  SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, scale_for_dpi(kTooltipWidth, dpi));
  if (tool) {
    std::wstring text = widen(translate_current(kGuideTooltipText));
    TOOLINFOW info{};
    info.cbSize = sizeof(info);
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = window;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = text.data();
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  }
  return tip;
}

void destroy(HWND& w) {
  if (w) DestroyWindow(w);
  w = nullptr;
}

}  // namespace

std::vector<HWND> SetupsControls::all() const {
  std::vector<HWND> out = {heading, list, summary, apply, load, remove, builder_heading, name_caption, name,
                           count_caption, count, count_value, strands, save, capture};
  out.insert(out.end(), combo_captions.begin(), combo_captions.end());
  out.insert(out.end(), combos.begin(), combos.end());
  out.insert(out.end(), checks.begin(), checks.end());
  return out;
}

std::vector<HWND> SettingsControls::system_extras() const {
  std::vector<HWND> out = {pause_caption, pause_edit, add_app, apply_list, preview_rest, lock_screen, version};
  for (const HeadingControls& h : headings) {
    out.push_back(h.label);
    out.push_back(h.rule);
  }
  return out;
}

HFONT create_message_font(UINT dpi, bool bold) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi)) {
    // Without the per-DPI query: the system's metrics, scaled from the system DPI.
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return nullptr;
    const UINT system_dpi = GetDpiForSystem();
    if (system_dpi) metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi, system_dpi);
  }
  if (bold) metrics.lfMessageFont.lfWeight = 600;
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

int measure_text_width(HWND window, HFONT font, std::string_view text) {
  if (text.empty()) return 0;
  HDC dc = GetDC(window);
  if (!dc) return 0;
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  const std::wstring w = widen(text);
  SIZE size{};
  const BOOL ok = GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &size);
  if (old) SelectObject(dc, old);
  ReleaseDC(window, dc);
  return ok ? size.cx : 0;
}

SettingsControls build_settings_controls(HWND window, UINT dpi) {
  SettingsControls c;
  c.dpi = dpi;
  c.font = create_message_font(dpi, false);
  c.bold = create_message_font(dpi, true);
  const Language language = current_language();
  const TextMeasure measure = [&](std::string_view text, bool bold) {
    return measure_text_width(window, bold ? c.bold : c.font, text);
  };
  const SettingsLayout l = layout_settings_window(dpi, language, measure);
  c.content_width = l.content_width;
  c.content_height = l.content_height;
  const Builder b(window, c);

  c.tabs = b.make(WC_TABCONTROLW, L"", WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, l.tabs, kTabControlId);
  if (c.tabs) {
    for (int i = 0; i < 7; ++i) {
      std::wstring text = widen(translate_current(kSettingsTabTexts[i]));
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = text.data();
      SendMessageW(c.tabs, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
  }
  c.status = b.label("", l.status, kStatusLineId);

  const std::span<const OptionRow> rows = option_rows();
  c.rows.resize(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const OptionRow& row = rows[i];
    const RowLayout& r = l.rows[i];
    OptionRowControls& rc = c.rows[i];
    rc.row = i;
    const int n = static_cast<int>(i);
    if (r.caption) rc.caption = b.label(row.label, *r.caption, kRowCaptionBase + n);
    switch (row.kind.tag) {
      case OptionKindTag::Choices:
        rc.control = b.combo(choice_labels(row.option_id, language), r.control, kRowControlBase + n);
        break;
      case OptionKindTag::Range:
        rc.control = b.slider(row.kind.min, row.kind.max, row.kind.step, r.control, kRowControlBase + n);
        break;
      case OptionKindTag::OnOff:
        rc.control = b.check_box(row.label, r.control, kRowControlBase + n);
        break;
    }
    if (r.value) rc.value = b.label("", *r.value, kRowValueBase + n);
    if (r.hint) rc.hint = b.label("", *r.hint, kRowHintBase + n);
  }

  c.draw_strands = b.button(132, l.strands_button, kDrawStrandsId);
  for (const HeadingLayout& h : l.headings) {
    HeadingControls hc;
    hc.label = b.label(translate_current(h.text), h.label, 0, true);
    hc.rule = b.make(L"STATIC", L"", SS_ETCHEDHORZ, h.rule, 0);
    c.headings.push_back(hc);
  }
  c.pause_caption = b.label(181, l.pause_caption);
  c.pause_edit = b.edit(l.pause_edit, kPauseEditId);
  c.add_app = b.button(182, l.add_app, kAddOpenAppId);
  c.apply_list = b.button(183, l.apply_list, kApplyListId);
  c.preview_rest = b.button(195, l.preview_rest, kPreviewRestId);
  c.lock_screen = b.button(196, l.lock_screen, kLockScreenId);
  c.version = b.label("", l.version);
  build_setups_page(b, l.setups, c.setups, language);

  c.restore = b.button(209, l.restore, kRestoreDefaultsId, WS_VISIBLE);
  c.guide = b.button(206, l.guide, kGuideButtonId, WS_VISIBLE);
  c.tour = b.button(244, l.tour, kWelcomeTourId, WS_VISIBLE);
  c.close = b.button(210, l.close, kCloseButtonId, WS_VISIBLE);
  c.tooltip = make_tooltip(window, c.guide, dpi);
  return c;
}

void destroy_settings_controls(SettingsControls& c) {
  destroy(c.tabs);
  destroy(c.status);
  for (OptionRowControls& r : c.rows) {
    destroy(r.caption);
    destroy(r.control);
    destroy(r.value);
    destroy(r.hint);
  }
  c.rows.clear();
  for (HeadingControls& h : c.headings) {
    destroy(h.label);
    destroy(h.rule);
  }
  c.headings.clear();
  SetupsControls& s = c.setups;
  for (HWND* w : {&s.heading, &s.list, &s.summary, &s.apply, &s.load, &s.remove, &s.builder_heading,
                  &s.name_caption, &s.name, &s.count_caption, &s.count, &s.count_value, &s.strands, &s.save,
                  &s.capture})
    destroy(*w);
  for (HWND& w : s.combo_captions) destroy(w);
  for (HWND& w : s.combos) destroy(w);
  for (HWND& w : s.checks) destroy(w);
  for (HWND* w : {&c.draw_strands, &c.preview_rest, &c.lock_screen, &c.pause_caption, &c.pause_edit, &c.add_app,
                  &c.apply_list, &c.version, &c.restore, &c.guide, &c.tour, &c.close, &c.tooltip})
    destroy(*w);
  if (c.font) DeleteObject(c.font);
  if (c.bold) DeleteObject(c.bold);
  c.font = c.bold = nullptr;
}

void set_control_text(HWND control, std::string_view utf8) {
  if (control) SetWindowTextW(control, widen(utf8).c_str());
}

std::string control_text(HWND control) {
  if (!control) return {};
  const int n = GetWindowTextLengthW(control);
  if (n <= 0) return {};
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  const int got = GetWindowTextW(control, text.data(), n + 1);
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return narrow(text);
}

void show_control(HWND control, bool shown) {
  if (control) ShowWindow(control, shown ? SW_SHOWNA : SW_HIDE);
}

void enable_control(HWND control, bool enabled) {
  if (control) EnableWindow(control, enabled ? TRUE : FALSE);
}

int combo_selection(HWND combo) {
  const int i = combo_selection_raw(combo);
  return i < 0 ? 0 : i;
}

int combo_selection_raw(HWND combo) {
  if (!combo) return -1;
  return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
}

void select_combo(HWND combo, int index) {
  if (combo) SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void fill_combo(HWND combo, const std::vector<std::string>& items) {
  if (!combo) return;
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(combo, WM_GETFONT, 0, 0));
  int widest = 0;
  for (const std::string& item : items) {
    const std::wstring w = widen(item);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w.c_str()));
    widest = std::max(widest, measure_text_width(combo, font, item));
  }
  // A narrow combo box (the setups builder's) opens a list wide enough for its longest entry.
  RECT r{};
  GetWindowRect(combo, &r);
  const int padding = GetSystemMetrics(SM_CXVSCROLL) + 2 * GetSystemMetrics(SM_CXEDGE) + 8;
  if (widest + padding > r.right - r.left) SendMessageW(combo, CB_SETDROPPEDWIDTH, widest + padding, 0);
}

int slider_position(HWND slider) {
  return slider ? static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0)) : 0;
}

void set_slider_position(HWND slider, int position) {
  if (slider) SendMessageW(slider, TBM_SETPOS, TRUE, position);
}

bool is_checked(HWND button) { return button && SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void set_checked(HWND button, bool checked) {
  if (button) SendMessageW(button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace velta
