#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>

#include "core/canvas/software_canvas.h"
#include "native/freetype_font.h"
#include "tests/support/testing.h"
#include "tests/support/user_texts.h"

namespace velta {
namespace {

struct Ink {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  double alpha = 0;
};

Ink ink_of(const Surface& s) {
  Ink k;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) {
      const unsigned a = pixel_alpha(s.at(x, y));
      if (a < 64) continue;
      k.x0 = std::min(k.x0, x), k.x1 = std::max(k.x1, x), k.y0 = std::min(k.y0, y), k.y1 = std::max(k.y1, y);
      k.alpha += a / 255.0;
    }
  return k;
}

TEST(FreeTypeFont, RendersLinesOfText) {
  auto font = FreeTypeFont::open_default();
  ASSERT_NE(font, nullptr) << "fonts-liberation, fonts-dejavu-core and fonts-wqy-zenhei must be installed";
  FontMetrics m;
  ASSERT_TRUE(font->metrics(24, 400, m));
  EXPECT_GT(m.ascent, 15);
  EXPECT_LT(m.ascent, 26);
  EXPECT_GT(m.descent, 3);
  float narrow = 0, wide = 0;
  ASSERT_TRUE(font->measure("ii", 24, 400, narrow));
  ASSERT_TRUE(font->measure("WWWW", 24, 400, wide));
  EXPECT_GT(wide, 3 * narrow);
  GlyphMask mask;
  ASSERT_TRUE(font->render("Velta 12:34", 24, 400, mask));
  EXPECT_GT(mask.width, 80);
  EXPECT_LE(mask.height, int(m.ascent + m.descent) + 2);
  EXPECT_EQ(mask.coverage.size(), std::size_t(mask.width) * std::size_t(mask.height));
  EXPECT_GT(mask.origin_y, 10) << "baseline below the top of the mask";
  // Bold lays down more ink than the regular face.
  GlyphMask bold;
  ASSERT_TRUE(font->render("Velta 12:34", 24, 700, bold));
  auto sum = [](const GlyphMask& g) {
    long s = 0;
    for (auto c : g.coverage) s += c;
    return s;
  };
  EXPECT_GT(sum(bold), sum(mask) * 11 / 10);
  // Spaces only: an advance and no mask.
  ASSERT_TRUE(font->render("   ", 24, 400, mask));
  EXPECT_EQ(mask.width * mask.height, 0);
  EXPECT_GT(mask.advance, 10);
  // A character no font has (a private-use one) is drawn as nothing and takes no room: no box.
  float with = 0, without = 0;
  ASSERT_TRUE(font->measure("a\uE000b", 24, 400, with));
  ASSERT_TRUE(font->measure("ab", 24, 400, without));
  EXPECT_FLOAT_EQ(with, without);
  EXPECT_EQ(font->missing_glyphs("a\uE000b\n", 400), 1u);
  EXPECT_FALSE(font->metrics(0, 400, m));
  EXPECT_EQ(FreeTypeFont::open("/no/such/font.ttf", "", ""), nullptr);
}

// Each run of characters comes from the first family of the chain that has it: CJK from the test bed's
// CJK family, the rest from Liberation Sans, its bold face for bold and an emboldened CJK face.
TEST(FreeTypeFont, FallsBackToTheNextFamilyForEachRun) {
  auto font = FreeTypeFont::open_default();
  VELTA_REQUIRE_OR_SKIP(font && font->family_count() == std::size(kTestBedFontFamilies),
                        "fonts-liberation, fonts-dejavu-core and fonts-wqy-zenhei are not all installed");
  auto only = FreeTypeFont::open_families(std::span<const char* const>(kTestBedFontFamilies, 1));
  ASSERT_NE(only, nullptr);
  EXPECT_EQ(only->missing_glyphs("Velta \u65E5\u672C\uD55C", 400), 3u) << "Liberation Sans has no CJK";
  EXPECT_EQ(font->missing_glyphs("Velta \u65E5\u672C\uD55C", 400), 0u);
  // Latin is measured the same whether the chain goes on or not.
  float chain = 0, alone = 0;
  ASSERT_TRUE(font->measure("Velta", 24, 400, chain));
  ASSERT_TRUE(only->measure("Velta", 24, 400, alone));
  EXPECT_FLOAT_EQ(chain, alone);
  GlyphMask regular, bold;
  ASSERT_TRUE(font->render("\u65E5\u672C\u8A9E", 24, 400, regular));
  ASSERT_TRUE(font->render("\u65E5\u672C\u8A9E", 24, 700, bold));
  EXPECT_GT(regular.width, 60) << "three full-width ideographs";
  auto sum = [](const GlyphMask& g) {
    long s = 0;
    for (auto c : g.coverage) s += c;
    return s;
  };
  EXPECT_GT(sum(bold), sum(regular) * 11 / 10) << "bold CJK is emboldened";
  EXPECT_EQ(FreeTypeFont::open_families(std::span<const char* const>{}), nullptr);
}

// The software canvas finds a glyph for every character of every text of the catalogue and of the
// welcome tour, in every language and weight the drawings use.
TEST(FreeTypeFont, EveryUserTextHasItsGlyphs) {
  auto font = FreeTypeFont::open_default();
  VELTA_REQUIRE_OR_SKIP(font && font->family_count() == std::size(kTestBedFontFamilies),
                        "fonts-liberation, fonts-dejavu-core and fonts-wqy-zenhei are not all installed");
  std::size_t missing = 0, texts = 0;
  for (const testing::UserText& t : testing::every_user_text()) {
    ++texts;
    for (std::uint16_t weight : testing::kUserTextWeights) {
      if (t.weight && t.weight != weight) continue;
      const std::size_t m = font->missing_glyphs(t.text, weight);
      missing += m;
      EXPECT_EQ(m, 0u) << language_info(t.language).code << " " << weight << ": " << t.text;
    }
  }
  EXPECT_GT(texts, 3000u);
  std::printf("[ info ] %zu texts in %zu languages, %zu missing glyphs\n", texts, kLanguageCount, missing);
}

TEST(FreeTypeFont, SoftwareCanvasCentresTextInItsBox) {
  auto font = FreeTypeFont::open_default();
  ASSERT_NE(font, nullptr);
  Surface s(400, 200);
  SoftwareCanvas sc(s.pixels(), font.get());
  Canvas& c = sc;
  ASSERT_TRUE(c.has_text(kTextLarge));
  c.draw_text("12:34", kTextMedium, {100, 50, 300, 150}, {1, 1, 1, 1});
  const Ink k = ink_of(s);
  ASSERT_GT(k.alpha, 50);
  EXPECT_NEAR((k.x0 + k.x1) / 2.0, 200, 3);
  EXPECT_NEAR((k.y0 + k.y1) / 2.0, 100, 6);
  // Under a 2x scale about the centre the ink is twice as wide and stays centred.
  Surface s2(400, 200);
  SoftwareCanvas sc2(s2.pixels(), font.get());
  Canvas& c2 = sc2;
  c2.set_transform(Transform::scale(2, 2, {200, 100}));
  c2.draw_text("12:34", kTextMedium, {100, 50, 300, 150}, {1, 1, 1, 1});
  const Ink k2 = ink_of(s2);
  EXPECT_NEAR(k2.x1 - k2.x0, 2 * (k.x1 - k.x0), 6);
  EXPECT_NEAR((k2.x0 + k2.x1) / 2.0, 200, 4);
}

}  // namespace
}  // namespace velta
