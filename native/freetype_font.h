#pragma once
// FreeType glyphs for the software canvas on Linux from a chain of font families that fontconfig finds.
// Each family gives the face of its own nearest to the weight asked for (roman, normal width); a
// family without a face that heavy draws its glyphs emboldened from 600 on. Each run of characters is
// drawn from the first family of the chain that has them.
#include <memory>
#include <span>
#include <string>

#include "core/canvas/font.h"

namespace velta {

// The families the test bed installs (fonts-liberation, fonts-dejavu-core, fonts-wqy-zenhei), in the
// order they are tried: every snapshot is drawn with these alone, so that references are the same on
// every machine. Together they cover every script of the text catalogue.
inline constexpr const char* kTestBedFontFamilies[] = {"Liberation Sans", "DejaVu Sans", "WenQuanYi Zen Hei"};

class FreeTypeFont final : public FontRasterizer {
 public:
  // The chain of the test bed's families; null when fontconfig finds none of them.
  static std::unique_ptr<FreeTypeFont> open_default();
  // The families found of these, in this order; null when none is found.
  static std::unique_ptr<FreeTypeFont> open_families(std::span<const char* const> families);
  // One family from explicit files; `bold` and `light` may be empty (the regular face stands in).
  static std::unique_ptr<FreeTypeFont> open(const std::string& regular, const std::string& bold,
                                            const std::string& light);
  ~FreeTypeFont() override;

  // The families of the chain, as found.
  std::size_t family_count() const noexcept;

  bool metrics(float pixel_size, std::uint16_t weight, FontMetrics& out) noexcept override;
  bool measure(std::string_view utf8, float pixel_size, std::uint16_t weight, float& advance) noexcept override;
  bool render(std::string_view utf8, float pixel_size, std::uint16_t weight, GlyphMask& out) noexcept override;
  std::size_t missing_glyphs(std::string_view utf8, std::uint16_t weight) noexcept override;

 private:
  struct Impl;
  explicit FreeTypeFont(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace velta
