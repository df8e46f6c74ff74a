// The DirectWrite text formats of the renderer and the welcome tour: family, weight, size, locale and
// alignment as asked, and failures reported.
#include <gtest/gtest.h>

#include <dwrite.h>
#include <wrl/client.h>

#include <string>

#include "win/draw/dwrite_fonts.h"

namespace velta {
namespace {

using Microsoft::WRL::ComPtr;

ComPtr<IDWriteFactory> make_factory() {
  ComPtr<IDWriteFactory> f;
  EXPECT_TRUE(SUCCEEDED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                            reinterpret_cast<IUnknown**>(f.GetAddressOf()))));
  return f;
}

std::wstring family_of(IDWriteTextFormat* format) {
  wchar_t name[64] = {};
  EXPECT_TRUE(SUCCEEDED(format->GetFontFamilyName(name, 64)));
  return name;
}

TEST(TextFormats, TheRenderersThreeAreCentredInThePickedFamily) {
  const ComPtr<IDWriteFactory> factory = make_factory();
  ASSERT_TRUE(factory);
  const std::wstring family = pick_font_family(factory.Get());
  const struct {
    DWRITE_FONT_WEIGHT weight;
    float size;
  } formats[] = {{DWRITE_FONT_WEIGHT(300), 118}, {DWRITE_FONT_WEIGHT(600), 24}, {DWRITE_FONT_WEIGHT(400), 16}};
  for (const auto& f : formats) {
    const TextFormatPtr format = create_centered_text_format(factory.Get(), f.weight, f.size);
    ASSERT_TRUE(format) << f.size;
    EXPECT_EQ(format->GetFontWeight(), f.weight);
    EXPECT_FLOAT_EQ(format->GetFontSize(), f.size);
    EXPECT_EQ(format->GetFontStyle(), DWRITE_FONT_STYLE_NORMAL);
    EXPECT_EQ(format->GetFontStretch(), DWRITE_FONT_STRETCH_NORMAL);
    EXPECT_EQ(format->GetTextAlignment(), DWRITE_TEXT_ALIGNMENT_CENTER);
    EXPECT_EQ(format->GetParagraphAlignment(), DWRITE_PARAGRAPH_ALIGNMENT_CENTER);
    EXPECT_EQ(family_of(format.Get()), family);
    EXPECT_EQ(format->GetLocaleNameLength(), 0u) << "the user's default locale";
  }
  // A family given by name is used as it is.
  const TextFormatPtr named = create_centered_text_format(factory.Get(), DWRITE_FONT_WEIGHT_NORMAL, 12, L"Segoe UI");
  ASSERT_TRUE(named);
  EXPECT_EQ(family_of(named.Get()), L"Segoe UI");
}

TEST(TextFormats, WrappedFormatsForTheWelcomeTour) {
  const ComPtr<IDWriteFactory> factory = make_factory();
  ASSERT_TRUE(factory);
  for (const bool centre_text : {false, true}) {
    for (const bool centre_paragraph : {false, true}) {
      TextFormatPtr format;
      ASSERT_TRUE(create_wrapped_text_format(factory.Get(), 13, DWRITE_FONT_WEIGHT(600), centre_text,
                                             centre_paragraph, format));
      ASSERT_TRUE(format);
      EXPECT_EQ(format->GetWordWrapping(), DWRITE_WORD_WRAPPING_WRAP);
      EXPECT_EQ(format->GetTextAlignment(), centre_text ? DWRITE_TEXT_ALIGNMENT_CENTER : DWRITE_TEXT_ALIGNMENT_LEADING);
      EXPECT_EQ(format->GetParagraphAlignment(),
                centre_paragraph ? DWRITE_PARAGRAPH_ALIGNMENT_CENTER : DWRITE_PARAGRAPH_ALIGNMENT_NEAR);
      EXPECT_FLOAT_EQ(format->GetFontSize(), 13);
      EXPECT_EQ(format->GetFontWeight(), DWRITE_FONT_WEIGHT(600));
    }
  }
}

TEST(TextFormats, FailuresAreReported) {
  TextFormatPtr format;
  const Status none = create_text_format(nullptr, DWRITE_FONT_WEIGHT_NORMAL, 16, format);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().code, static_cast<std::uint32_t>(E_POINTER));
  EXPECT_FALSE(format);
  EXPECT_FALSE(create_centered_text_format(nullptr, DWRITE_FONT_WEIGHT_NORMAL, 16));
  EXPECT_FALSE(create_wrapped_text_format(nullptr, 16, DWRITE_FONT_WEIGHT_NORMAL, true, true, format));
  // A size DirectWrite refuses.
  const ComPtr<IDWriteFactory> factory = make_factory();
  ASSERT_TRUE(factory);
  EXPECT_FALSE(create_text_format(factory.Get(), DWRITE_FONT_WEIGHT_NORMAL, -5, format));
  EXPECT_FALSE(format);
}

}  // namespace
}  // namespace velta
