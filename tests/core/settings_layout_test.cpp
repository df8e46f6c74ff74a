// The settings window's layout: scaling to the DPI, the shared palette slot, the System page's shared
// lines, columns as wide as the language's texts, and no two controls of a page on top of each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/janela/layout.h"
#include "core/text/translate.h"

namespace velta {
namespace {

// A font of 7 pixels per character at 96 DPI (14 for wide East Asian characters), one more when bold.
TextMeasure fake_font(unsigned dpi) {
  return [dpi](std::string_view text, bool bold) {
    int w = 0;
    for (std::size_t i = 0; i < text.size();) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      const std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      w += (len >= 3 ? 14 : 7) + (bold ? 1 : 0);
      i += len;
    }
    return static_cast<int>(w * dpi / 96);
  };
}

SettingsLayout layout_at(unsigned dpi, Language language = Language::En) {
  return layout_settings_window(dpi, language, fake_font(dpi));
}

std::size_t row_of(std::uint8_t option) { return option_row_index(option); }

struct Placed {
  std::string what;
  LayoutRect rect;
};

// More than the one pixel that scaling each value on its own may give to neighbours.
bool overlap(const LayoutRect& a, const LayoutRect& b) {
  return a.x + 1 < b.right() && b.x + 1 < a.right() && a.y + 1 < b.bottom() && b.y + 1 < a.bottom();
}

// Every control a page shows at some moment (all rows, whatever their visibility rule), with the combo
// boxes at their closed height.
std::vector<Placed> page_controls(const SettingsLayout& l, std::uint8_t page) {
  std::vector<Placed> out;
  const int closed_combo = scale_for_dpi(24, l.dpi);
  if (page == kSetupsPage) {
    const SetupsLayout& p = l.setups;
    for (const auto& [name, r] : std::vector<std::pair<const char*, LayoutRect>>{
             {"heading", p.heading}, {"list", p.list}, {"summary", p.summary}, {"apply", p.apply},
             {"load", p.load}, {"delete", p.remove}, {"builder heading", p.builder_heading},
             {"name caption", p.name_caption}, {"name", p.name_edit}, {"count caption", p.count_caption},
             {"count", p.count_slider}, {"count value", p.count_value}, {"strands", p.strands},
             {"save", p.save}, {"capture", p.capture}})
      out.push_back({name, r});
    for (std::size_t i = 0; i < kBuilderComboCount; ++i) {
      LayoutRect combo = p.combos[i];
      combo.height = closed_combo;
      out.push_back({"combo caption " + std::to_string(i), p.combo_captions[i]});
      out.push_back({"combo " + std::to_string(i), combo});
    }
    for (std::size_t i = 0; i < 3; ++i) out.push_back({"check " + std::to_string(i), p.checks[i]});
    return out;
  }
  const auto rows = option_rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].tab != page) continue;
    // The palettes share one slot; only the first of them is ever shown with the rest.
    if (rows[i].option_id >= 10 && rows[i].option_id <= 12) continue;
    const RowLayout& r = l.rows[i];
    const std::string name = "option " + std::to_string(rows[i].option_id);
    if (r.caption) out.push_back({name + " caption", *r.caption});
    LayoutRect control = r.control;
    if (rows[i].kind.tag == OptionKindTag::Choices) control.height = closed_combo;
    out.push_back({name, control});
    if (r.value) out.push_back({name + " value", *r.value});
    if (r.hint) out.push_back({name + " hint", *r.hint});
  }
  if (page == kAppearancePage) out.push_back({"strands button", l.strands_button});
  if (page == kSystemPage) {
    for (const HeadingLayout& h : l.headings) {
      out.push_back({"heading " + std::to_string(h.text), h.label});
      out.push_back({"rule " + std::to_string(h.text), h.rule});
    }
    for (const auto& [name, r] : std::vector<std::pair<const char*, LayoutRect>>{
             {"pause caption", l.pause_caption}, {"pause edit", l.pause_edit}, {"add app", l.add_app},
             {"apply list", l.apply_list}, {"preview", l.preview_rest}, {"lock", l.lock_screen},
             {"version", l.version}})
      out.push_back({name, r});
  }
  return out;
}

TEST(SettingsLayout, ScalesEveryValueToTheDpiRoundingHalfUp) {
  EXPECT_EQ(scale_for_dpi(26, 144), 39);
  EXPECT_EQ(scale_for_dpi(30, 144), 45);
  EXPECT_EQ(scale_for_dpi(5, 144), 8);  // 7.5 rounds up
  EXPECT_EQ(scale_for_dpi(66, 120), 83);  // 82.5 rounds up
  EXPECT_EQ(scale_for_dpi(30, 96), 30);

  const SettingsLayout l = layout_at(144);
  EXPECT_EQ(l.tabs, (LayoutRect{12, 12, l.content_width - 24, 39}));
  EXPECT_EQ(l.status, (LayoutRect{24, 60, l.content_width - 48, 30}));
  // Weather page: the first row's caption, its combo, then the intensity row 30 (45) below.
  EXPECT_EQ(l.rows[0].caption->y, 99 + 8);
  EXPECT_EQ(l.rows[0].control.y, 99 + 3);
  EXPECT_EQ(l.rows[0].control.height, 330);
  EXPECT_EQ(l.rows[1].control.y - l.rows[0].control.y, 45);
  EXPECT_EQ(l.rows[1].control.height, 39);
  // Intensity has a hint: the wind row moves down by 16 (24).
  EXPECT_EQ(l.rows[2].control.y - l.rows[1].control.y, 45 + 24);
  EXPECT_EQ(l.rows[1].hint->y, l.rows[1].control.y - 3 + 45 - 6);
  EXPECT_GE(l.control_width, scale_for_dpi(180, 144));
}

TEST(SettingsLayout, OnePaletteSlotOnTheAppearancePage) {
  const SettingsLayout l = layout_at(96);
  const RowLayout& rain = l.rows[row_of(9)];
  for (std::uint8_t id : {10, 11, 12}) {
    EXPECT_EQ(l.rows[row_of(id)].control, rain.control) << int(id);
    EXPECT_EQ(*l.rows[row_of(id)].caption, *rain.caption) << int(id);
  }
  EXPECT_EQ(l.rows[row_of(13)].control.y - rain.control.y, 30);
  // The rain palette comes right after the wallpaper row.
  EXPECT_EQ(rain.control.y - l.rows[row_of(19)].control.y, 30);
  // The page's height counts the slot once, and the strands button.
  EXPECT_EQ(l.page_heights[kAppearancePage], 14 * 30);
}

TEST(SettingsLayout, SystemPageSharesLinesAndKeepsItsOrder) {
  const SettingsLayout l = layout_at(96);
  const auto box = [&](std::uint8_t id) { return l.rows[row_of(id)].control; };
  for (auto [left, right] : {std::pair<std::uint8_t, std::uint8_t>{39, 44}, {40, 41}, {50, 51}}) {
    EXPECT_EQ(box(left).y, box(right).y) << int(left);
    EXPECT_EQ(box(left).x, 16);
    EXPECT_EQ(box(right).x - box(left).right(), 16) << int(left);
    EXPECT_EQ(box(right).right(), l.content_width - 16) << int(left);
    EXPECT_GE(box(left).width, std::max({7 * int(translate(Language::En, 174).size()),
                                         7 * int(translate(Language::En, 175).size()),
                                         7 * int(translate(Language::En, 201).size())}) +
                                   28);
  }
  // Top to bottom: General, language, the first shared line, diagnostics, Auto-pause, ...
  const int ys[] = {l.headings[0].label.y, box(38).y, box(39).y, box(45).y, l.headings[1].label.y, box(40).y,
                    box(42).y, box(43).y, l.pause_caption.y, l.pause_edit.y, l.headings[2].label.y, box(46).y,
                    box(47).y, box(48).y, box(49).y, box(50).y, l.preview_rest.y, l.version.y};
  EXPECT_TRUE(std::is_sorted(std::begin(ys), std::end(ys)));
  EXPECT_TRUE(std::adjacent_find(std::begin(ys), std::end(ys)) == std::end(ys));
  EXPECT_EQ(l.add_app.x, l.pause_edit.right() + 6);
  EXPECT_EQ(l.apply_list.x, l.add_app.right() + 6);
  EXPECT_EQ(l.lock_screen.x, l.preview_rest.right() + 6);
  EXPECT_EQ(l.version.y, l.preview_rest.y + 36);
  EXPECT_GE(l.rows[row_of(47)].hint->y, box(47).bottom() - 6);
}

TEST(SettingsLayout, NoTwoControlsOfAPageOverlapAndAllFit) {
  for (unsigned dpi : {96u, 120u, 144u, 192u}) {
    for (Language language : {Language::En, Language::Ja, Language::De, Language::Ru}) {
      const SettingsLayout l = layout_at(dpi, language);
      const int top = scale_for_dpi(66, dpi);
      for (std::uint8_t page = 0; page < kSettingsPageCount; ++page) {
        const std::vector<Placed> controls = page_controls(l, page);
        for (std::size_t i = 0; i < controls.size(); ++i) {
          const LayoutRect& r = controls[i].rect;
          EXPECT_GE(r.x, 0) << controls[i].what;
          EXPECT_LE(r.right(), l.content_width) << dpi << " " << int(page) << " " << controls[i].what;
          EXPECT_GE(r.y, top) << controls[i].what;
          EXPECT_LE(r.bottom(), l.restore.y) << dpi << " " << int(page) << " " << controls[i].what;
          EXPECT_GT(r.width, 0) << controls[i].what;
          for (std::size_t j = i + 1; j < controls.size(); ++j) {
            // A slider's hint starts 2 units above the slider's box, under the trackbar's empty margin.
            if (controls[j].what == controls[i].what + " hint" &&
                r.bottom() - controls[j].rect.y <= scale_for_dpi(2, dpi))
              continue;
            EXPECT_FALSE(overlap(r, controls[j].rect))
                << dpi << " page " << int(page) << ": " << controls[i].what << " and " << controls[j].what;
          }
        }
      }
      // The bottom row: under the tallest page, Close at the right margin, nothing crossing.
      const int tallest = *std::max_element(l.page_heights.begin(), l.page_heights.end());
      EXPECT_EQ(l.restore.y, top + tallest + scale_for_dpi(10, dpi));
      EXPECT_EQ(l.close.right(), l.content_width - scale_for_dpi(8, dpi));
      EXPECT_LT(l.tour.right(), l.close.x);
      EXPECT_EQ(l.content_height, l.restore.bottom() + scale_for_dpi(8, dpi));
    }
  }
}

TEST(SettingsLayout, ColumnsAsWideAsTheLanguagesTexts) {
  for (Language language : {Language::En, Language::Ja}) {
    const SettingsLayout l = layout_at(96, language);
    const TextMeasure font = fake_font(96);
    int widest = 0;
    for (const OptionRow& row : option_rows())
      if (row.kind.tag != OptionKindTag::OnOff) widest = std::max(widest, font(translate(language, row.label), false));
    for (TextId id : {14, 49, 15, 17, 18, 19, 20, 30, 25, 140, 36, 21})
      widest = std::max(widest, font(translate(language, static_cast<TextId>(id)), false));
    EXPECT_EQ(l.caption_width, widest) << int(language);
    EXPECT_EQ(l.rows[0].control.x, 16 + widest + 12);
    for (const OptionRow& row : option_rows())
      for (TextId id : row.kind.choices) EXPECT_LE(font(translate(language, id), false) + 40, l.control_width);
  }
  // The builder: two equal columns, combos at least 110 wide, the right column's start after the gap.
  const SettingsLayout l = layout_at(96);
  const SetupsLayout& p = l.setups;
  EXPECT_GE(p.combos[0].width, 110);
  EXPECT_EQ(p.combos[0].width, p.combos[1].width);
  EXPECT_EQ(p.combos[0].y, 280);
  EXPECT_EQ(p.combos[8].y, 384);
  EXPECT_EQ(p.checks[0].y, 436);
  EXPECT_EQ(p.save.y, 466);
  EXPECT_GE(p.strands.width, 130);
  EXPECT_EQ(l.page_heights[kSetupsPage], 466 + 26 - 66);
}

}  // namespace
}  // namespace velta
