// The software canvas's DirectWrite glyphs with their fallback chain: every text of the catalogue and of
// the welcome tour, in every language, finds a glyph for each character (under Wine too, where the
// chain ends with the test bed's CJK family).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/testing.h"
#include "tests/support/user_texts.h"
#include "win/draw/dwrite_glyphs.h"
#include "win/platform/wide.h"

namespace velta {
namespace {

Microsoft::WRL::ComPtr<IDWriteFactory> make_factory() {
  Microsoft::WRL::ComPtr<IDWriteFactory> factory;
  EXPECT_TRUE(SUCCEEDED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                            reinterpret_cast<IUnknown**>(factory.GetAddressOf()))));
  return factory;
}

std::string chain_of(const DWriteGlyphs& g) {
  std::string out;
  for (const std::wstring& f : g.families()) out += (out.empty() ? "" : ", ") + narrow(f);
  return out;
}

// The glyphs of a machine that has a CJK font.
class DWriteChain : public ::testing::Test {
 protected:
  void SetUp() override {
    factory_ = make_factory();
    glyphs_ = DWriteGlyphs::create(factory_.Get());
    ASSERT_NE(glyphs_, nullptr);
    VELTA_REQUIRE_OR_SKIP(glyphs_->missing_glyphs("\u65E5\u672C\uD55C\uAD6D", 400) == 0,
                          "no font with CJK glyphs here (under Wine: fonts-wqy-zenhei)");
  }
  Microsoft::WRL::ComPtr<IDWriteFactory> factory_;
  std::unique_ptr<DWriteGlyphs> glyphs_;
};

TEST_F(DWriteChain, EveryUserTextHasItsGlyphs) {
  DWriteGlyphs* g = glyphs_.get();
  std::size_t missing = 0, texts = 0;
  for (const testing::UserText& t : testing::every_user_text()) {
    ++texts;
    for (std::uint16_t weight : testing::kUserTextWeights) {
      if (t.weight && t.weight != weight) continue;
      const std::size_t m = g->missing_glyphs(t.text, weight);
      missing += m;
      EXPECT_EQ(m, 0u) << language_info(t.language).code << " " << weight << ": " << t.text;
    }
  }
  EXPECT_GT(texts, 3000u);
  std::printf("[ info ] %zu texts in %zu languages, %zu missing glyphs; system font fallback %s; chain: %s\n",
              texts, kLanguageCount, missing, g->has_system_fallback() ? "asked" : "not offered",
              chain_of(*g).c_str());
}

TEST_F(DWriteChain, DrawsEachRunFromAFamilyThatHasItAndNothingForTheRest) {
  DWriteGlyphs* g = glyphs_.get();
  GlyphMask latin, cjk;
  ASSERT_TRUE(g->render("Velta", 24, 400, latin));
  ASSERT_TRUE(g->render("\u65E5\u672C\u8A9E", 24, 400, cjk));
  EXPECT_GT(cjk.width, 60) << "three full-width ideographs, from " << chain_of(*g);
  long ink = 0;
  for (auto c : cjk.coverage) ink += c;
  EXPECT_GT(ink, 255 * 60);
  // Mixed text is one mask as wide as its parts.
  float a = 0, b = 0, both = 0;
  ASSERT_TRUE(g->measure("Velta ", 24, 400, a));
  ASSERT_TRUE(g->measure("\u65E5\u672C", 24, 400, b));
  ASSERT_TRUE(g->measure("Velta \u65E5\u672C", 24, 400, both));
  EXPECT_NEAR(both, a + b, 0.5f);
  // A private-use character no font has takes no room and is counted.
  float with = 0, without = 0;
  ASSERT_TRUE(g->measure("a\uE000b", 24, 400, with));
  ASSERT_TRUE(g->measure("ab", 24, 400, without));
  EXPECT_FLOAT_EQ(with, without);
  EXPECT_EQ(g->missing_glyphs("a\uE000b\n", 400), 1u);
}

}  // namespace
}  // namespace velta
