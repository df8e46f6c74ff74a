#pragma once
// FreeType glyphs for the software canvas on Linux, from the first family of the chain that is
// installed ("Liberation Sans", then "DejaVu Sans"), with its bold face for weights of 600 and more
// and its light face, where there is one, for 300 and less.
#include <memory>
#include <string>

#include "core/draw/font.h"

namespace velta {

class FreeTypeFont final : public FontRasterizer {
 public:
  // Null when no font file of the chain can be opened.
  static std::unique_ptr<FreeTypeFont> open_default();
  // Explicit files; `bold` and `light` may be empty (the regular face stands in).
  static std::unique_ptr<FreeTypeFont> open(const std::string& regular, const std::string& bold,
                                            const std::string& light);
  ~FreeTypeFont() override;

  bool metrics(float pixel_size, std::uint16_t weight, FontMetrics& out) noexcept override;
  bool measure(std::string_view utf8, float pixel_size, std::uint16_t weight, float& advance) noexcept override;
  bool render(std::string_view utf8, float pixel_size, std::uint16_t weight, GlyphMask& out) noexcept override;

 private:
  struct Impl;
  explicit FreeTypeFont(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace velta
