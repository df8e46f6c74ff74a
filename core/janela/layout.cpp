#include "core/janela/layout.h"

#include <algorithm>
#include <initializer_list>

#include "core/text/translate.h"

namespace velta {
namespace {

// Builder captions in BuilderCombo order, then the name and count captions.
constexpr TextId kBuilderComboCaptions[kBuilderComboCount] = {49, 15, 17, 18, 19, 20, 30, 25, 140, 36};
constexpr TextId kBuilderNameCaption = 14;
constexpr TextId kBuilderCountCaption = 21;
constexpr TextId kHintTexts[] = {212, 213, 214, 47, 216, 203};
constexpr TextId kSystemLeftColumn[] = {174, 175, 201};
constexpr TextId kSystemRightColumn[] = {187, 176, 202};
constexpr TextId kHeadingTexts[3] = {189, 190, 191};
constexpr TextId kBuilderCheckTexts[3] = {22, 23, 24};

// Option ids of the System page's shared lines: the first of each pair, and its partner.
bool starts_pair(std::uint8_t id) { return id == 39 || id == 40 || id == 50; }
bool ends_pair(std::uint8_t id) { return id == 44 || id == 41 || id == 51; }
bool is_shared_palette(std::uint8_t id) { return id == 10 || id == 11 || id == 12; }

class Layouter {
 public:
  Layouter(unsigned dpi, Language language, const TextMeasure& measure)
      : dpi_(dpi), language_(language), measure_(measure) {}

  SettingsLayout run();

 private:
  int s(int v) const { return scale_for_dpi(v, dpi_); }
  std::string_view text(TextId id) const { return translate(language_, id); }
  int width(std::string_view t, bool bold = false) const { return std::max(0, measure_(t, bold)); }
  int width(TextId id, bool bold = false) const { return width(text(id), bold); }
  int widest(std::initializer_list<TextId> ids) const {
    int w = 0;
    for (TextId id : ids) w = std::max(w, width(id));
    return w;
  }
  int button(TextId id) const { return std::max(width(id) + s(28), s(88)); }

  void measure_columns();
  int required_width() const;
  void place_option_row(SettingsLayout& out, std::size_t row, int y);
  int place_option_page(SettingsLayout& out, std::uint8_t page);
  int place_system_page(SettingsLayout& out);
  int place_setups_page(SettingsLayout& out);
  LayoutRect heading(SettingsLayout& out, std::size_t index, int y);

  unsigned dpi_;
  Language language_;
  const TextMeasure& measure_;
  int caption_ = 0;        // the option pages' caption column
  int control_ = 0;        // combo boxes and sliders
  int value_ = 0;          // the value label beside a slider
  int builder_caption_ = 0;
  int system_left_ = 0;    // the System page's shared lines, each column's need
  int system_right_ = 0;
  int content_ = 0;
};

void Layouter::measure_columns() {
  for (const OptionRow& row : option_rows())
    if (row.kind.tag != OptionKindTag::OnOff) caption_ = std::max(caption_, width(row.label));
  for (TextId id : kBuilderComboCaptions) builder_caption_ = std::max(builder_caption_, width(id));
  builder_caption_ = std::max({builder_caption_, width(kBuilderNameCaption), width(kBuilderCountCaption)});
  caption_ = std::max(caption_, builder_caption_);

  int label = 0;
  for (const OptionRow& row : option_rows())
    for (TextId id : row.kind.choices) label = std::max(label, width(id));
  for (std::uint8_t c = 0; c < kSoundChoiceCount; ++c) label = std::max(label, width(sound_choice_label(c, language_)));
  for (std::uint8_t m = 0; m < kMascotModeCount; ++m) label = std::max(label, width(tobbo_mode_label(m, language_)));
  control_ = std::max(label + s(40), s(180));
  value_ = std::max(width("200 %"), width("60 min")) + s(8);

  for (TextId id : kSystemLeftColumn) system_left_ = std::max(system_left_, width(id) + s(28));
  for (TextId id : kSystemRightColumn) system_right_ = std::max(system_right_, width(id) + s(28));
}

int Layouter::required_width() const {
  const int control_x = s(16) + caption_ + s(12);
  int need = control_x + control_ + s(4) + value_ + s(16);
  auto fit = [&need](int w) { need = std::max(need, w); };

  // Check boxes that take a whole line, and the hints beside the control column.
  for (const OptionRow& row : option_rows()) {
    if (row.kind.tag != OptionKindTag::OnOff || starts_pair(row.option_id) || ends_pair(row.option_id)) continue;
    fit(s(16) + width(row.label) + s(28) + s(16));
  }
  for (TextId id : kHintTexts) fit(control_x + width(id) + s(16));
  // The status line, with the longest line number it is likely to name.
  fit(s(16) + width(translate_with_count(language_, 217, 99999)) + s(16));
  fit(s(16) + width(218) + s(16));
  // The tabs.
  int tabs = s(16);
  for (TextId id : kSettingsTabTexts) tabs += width(id) + s(16);
  fit(tabs);

  // System page: shared check-box lines, headings, the pause list and the rest buttons.
  fit(s(16) + system_left_ + s(16) + system_right_ + s(16));
  for (TextId id : kHeadingTexts) fit(s(16) + width(id, true) + s(8) + s(12) + s(16));
  fit(s(16) + width(181) + s(16));
  fit(s(16) + s(120) + s(6) + button(182) + s(6) + button(183) + s(16));
  fit(s(16) + button(195) + s(6) + button(196) + s(16));
  // The bottom row, with at least a gap before Close.
  fit(s(8) + button(209) + s(6) + button(206) + s(6) + button(244) + s(6) + button(210) + s(8));

  // Setups page: its two builder columns, its rows of buttons and check boxes.
  const int column = builder_caption_ + s(10) + std::max({s(110), s(130), button(133)});
  fit(2 * column + s(32) + s(12));
  fit(s(16) + button(10) + s(6) + button(11) + s(6) + button(12) + s(16));
  fit(s(16) + button(31) + s(6) + button(32) + s(16));
  int checks = s(16) + s(16);
  for (std::size_t i = 0; i < 3; ++i) checks += width(kBuilderCheckTexts[i]) + s(28) + (i ? s(12) : 0);
  fit(checks);
  fit(s(16) + width(9) + s(16));
  fit(s(16) + width(13) + s(16));
  return need;
}

void Layouter::place_option_row(SettingsLayout& out, std::size_t index, int y) {
  const OptionRow& row = option_rows()[index];
  RowLayout& r = out.rows[index];
  const int control_x = s(16) + caption_ + s(12);
  switch (row.kind.tag) {
    case OptionKindTag::Choices:
      r.caption = LayoutRect{s(16), y + s(5), caption_, s(20)};
      r.control = {control_x, y + s(2), control_, s(220)};
      break;
    case OptionKindTag::Range:
      r.caption = LayoutRect{s(16), y + s(5), caption_, s(20)};
      r.control = {control_x, y + s(2), control_, s(26)};
      r.value = LayoutRect{r.control.right() + s(4), y + s(5), value_, s(20)};
      break;
    case OptionKindTag::OnOff:
      r.control = {s(16), y + s(4), content_ - s(32), s(22)};
      break;
  }
}

int Layouter::place_option_page(SettingsLayout& out, std::uint8_t page) {
  const std::span<const OptionRow> rows = option_rows();
  const int top = s(66);
  int y = top;
  int palette_y = y;
  const int control_x = s(16) + caption_ + s(12);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const OptionRow& row = rows[i];
    if (row.tab != page) continue;
    // Only one palette is ever shown: the others share the rain palette's slot.
    if (is_shared_palette(row.option_id)) {
      place_option_row(out, i, palette_y);
      continue;
    }
    if (row.option_id == 9) palette_y = y;
    place_option_row(out, i, y);
    y += s(30);
    if (option_has_hint(row.option_id)) {
      const int x = row.kind.tag == OptionKindTag::OnOff ? s(16) + s(18) : control_x;
      out.rows[i].hint = LayoutRect{x, y - s(4), content_ - s(16) - x, s(16)};
      y += s(16);
    }
  }
  if (page == kAppearancePage) {
    out.strands_button = {control_x, y + s(2), control_, s(26)};
    y += s(30);
  }
  return y - top;
}

LayoutRect Layouter::heading(SettingsLayout& out, std::size_t index, int y) {
  HeadingLayout& h = out.headings[index];
  h.text = kHeadingTexts[index];
  const int w = width(h.text, true);
  h.label = {s(16), y + s(2), w, s(18)};
  const int rule_x = s(16) + w + s(8);
  h.rule = {rule_x, y + s(10), std::max(s(12), content_ - s(16) - rule_x), s(2)};
  return h.label;
}

int Layouter::place_system_page(SettingsLayout& out) {
  const std::span<const OptionRow> rows = option_rows();
  const int top = s(66);
  int y = top;
  // Where a shared line splits: in the middle, moved so that both columns fit their texts.
  int split = (content_ - s(32) + s(16)) / 2;
  split = std::max(split, s(32) + system_left_);
  split = std::min(split, content_ - s(16) - system_right_);

  heading(out, 0, y);
  y += s(22);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const OptionRow& row = rows[i];
    if (row.tab != kSystemPage) continue;
    const std::uint8_t id = row.option_id;
    if (row.kind.tag == OptionKindTag::OnOff) {
      LayoutRect& box = out.rows[i].control;
      if (starts_pair(id)) {
        box = {s(16), y + s(1), split - s(32), s(22)};
        continue;  // the partner shares the line
      }
      if (ends_pair(id)) {
        box = {split, y + s(1), content_ - s(16) - split, s(22)};
        y += id == 51 ? s(28) : s(24);
      } else {
        box = {s(16), y + s(1), content_ - s(32), s(22)};
        y += id == 42 ? s(26) : s(24);
      }
    } else {
      place_option_row(out, i, y);
      y += s(30);
      if (option_has_hint(id)) {
        const int x = s(16) + caption_ + s(12);
        out.rows[i].hint = LayoutRect{x, y - s(4), content_ - s(16) - x, s(16)};
        y += s(16);
      }
    }
    if (id == 45) {
      heading(out, 1, y);
      y += s(22);
    }
    if (id == 43) {
      out.pause_caption = {s(16), y + s(2), content_ - s(32), s(17)};
      y += s(19);
      const int add = button(182);
      const int apply = button(183);
      const int edit = std::max(s(120), content_ - s(32) - add - apply - s(12));
      out.pause_edit = {s(16), y + s(1), edit, s(24)};
      out.add_app = {out.pause_edit.right() + s(6), y, add, s(26)};
      out.apply_list = {out.add_app.right() + s(6), y, apply, s(26)};
      y += s(30);
      heading(out, 2, y);
      y += s(22);
    }
  }
  out.preview_rest = {s(16), y, button(195), s(26)};
  out.lock_screen = {out.preview_rest.right() + s(6), y, button(196), s(26)};
  y += s(36);
  out.version = {s(16), y, content_ - s(32), s(18)};
  y += s(18);
  return y - top;
}

int Layouter::place_setups_page(SettingsLayout& out) {
  SetupsLayout& p = out.setups;
  const int full = content_ - s(32);
  p.heading = {s(16), s(66), full, s(18)};
  p.list = {s(16), s(84), full, s(76)};
  p.summary = {s(16), s(164), full, s(32)};
  p.apply = {s(16), s(200), button(10), s(26)};
  p.load = {p.apply.right() + s(6), s(200), button(11), s(26)};
  p.remove = {p.load.right() + s(6), s(200), button(12), s(26)};
  p.builder_heading = {s(16), s(234), full, s(18)};

  const int column = (content_ - s(32) - s(12)) / 2;
  const int left = s(16);
  const int right = s(16) + column + s(12);
  const int offset = builder_caption_ + s(10);
  const int combo = std::max(s(110), column - offset);

  p.name_caption = {left, s(254) + s(4), builder_caption_, s(18)};
  p.name_edit = {left + offset, s(254), combo, s(22)};
  constexpr int kLineTops[5] = {280, 306, 332, 358, 384};
  for (std::size_t i = 0; i < kBuilderComboCount; ++i) {
    const int y = s(kLineTops[i / 2]);
    const int x = i % 2 == 0 ? left : right;
    p.combo_captions[i] = {x, y + s(4), builder_caption_, s(18)};
    p.combos[i] = {x + offset, y, combo, s(220)};
  }
  const int count_y = s(410);
  p.count_caption = {left, count_y + s(4), builder_caption_, s(18)};
  p.count_slider = {left + offset, count_y, std::max(s(70), combo - s(28)), s(24)};
  p.count_value = {p.count_slider.right(), count_y + s(3), s(28), s(18)};
  p.strands = {right + offset, count_y, std::max({s(130), combo, button(133)}), s(26)};
  int x = s(16);
  for (std::size_t i = 0; i < 3; ++i) {
    const int w = width(kBuilderCheckTexts[i]) + s(28);
    p.checks[i] = {x, s(436), w, s(22)};
    x += w + s(12);
  }
  p.save = {s(16), s(466), button(31), s(26)};
  p.capture = {p.save.right() + s(6), s(466), button(32), s(26)};
  return s(466) + s(26) - s(66);
}

SettingsLayout Layouter::run() {
  SettingsLayout out;
  out.dpi = dpi_;
  measure_columns();
  content_ = required_width();
  out.caption_width = caption_;
  out.control_width = control_;
  out.content_width = content_;

  out.tabs = {s(8), s(8), content_ - s(16), s(26)};
  out.status = {s(16), s(40), content_ - s(32), s(20)};
  for (std::uint8_t page = 0; page < kSystemPage; ++page) out.page_heights[page] = place_option_page(out, page);
  out.page_heights[kSystemPage] = place_system_page(out);
  out.page_heights[kSetupsPage] = place_setups_page(out);

  const int tallest = *std::max_element(out.page_heights.begin(), out.page_heights.end());
  const int bottom = s(66) + tallest + s(10);
  out.restore = {s(8), bottom, button(209), s(26)};
  out.guide = {out.restore.right() + s(6), bottom, button(206), s(26)};
  out.tour = {out.guide.right() + s(6), bottom, button(244), s(26)};
  out.close = {content_ - s(8) - button(210), bottom, button(210), s(26)};
  out.content_height = bottom + s(26) + s(8);
  return out;
}

}  // namespace

int scale_for_dpi(int value, unsigned dpi) {
  return static_cast<int>((static_cast<long long>(value) * dpi + 48) / 96);
}

SettingsLayout layout_settings_window(unsigned dpi, Language language, const TextMeasure& measure) {
  return Layouter(dpi == 0 ? 96 : dpi, language, measure).run();
}

}  // namespace velta
