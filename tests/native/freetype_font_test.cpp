#include <gtest/gtest.h>

#include "core/draw/software_canvas.h"
#include "native/freetype_font.h"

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
  ASSERT_NE(font, nullptr) << "fonts-liberation or fonts-dejavu-core must be installed";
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
  // Spaces only: an advance and no mask. Unknown characters still advance.
  ASSERT_TRUE(font->render("   ", 24, 400, mask));
  EXPECT_EQ(mask.width * mask.height, 0);
  EXPECT_GT(mask.advance, 10);
  EXPECT_FALSE(font->metrics(0, 400, m));
  EXPECT_EQ(FreeTypeFont::open("/no/such/font.ttf", "", ""), nullptr);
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
