#pragma once
// DirectWrite glyph masks for the software canvas on Windows: the family of the chain the system
// has, one face per weight asked for, glyph runs rasterised by IDWriteGlyphRunAnalysis (its
// ClearType texture averaged to grey coverage).
#include <dwrite.h>
#include <wrl/client.h>

#include <memory>
#include <string>
#include <vector>

#include "core/draw/font.h"

namespace velta {

class DWriteGlyphs final : public FontRasterizer {
 public:
  // Null when the factory is null or no font of the family can be opened.
  static std::unique_ptr<DWriteGlyphs> create(IDWriteFactory* factory) noexcept;

  bool metrics(float pixel_size, std::uint16_t weight, FontMetrics& out) noexcept override;
  bool measure(std::string_view utf8, float pixel_size, std::uint16_t weight, float& advance) noexcept override;
  bool render(std::string_view utf8, float pixel_size, std::uint16_t weight, GlyphMask& out) noexcept override;
  const std::wstring& family() const noexcept { return family_name_; }

 private:
  DWriteGlyphs() = default;
  struct Face {
    std::uint16_t weight;
    Microsoft::WRL::ComPtr<IDWriteFontFace> face;
    DWRITE_FONT_METRICS metrics;
  };
  const Face* face_for(std::uint16_t weight) noexcept;
  // Glyph indices and advances (pixels) of the text in `face`.
  bool shape(const Face& face, std::string_view utf8, float pixel_size) noexcept;

  Microsoft::WRL::ComPtr<IDWriteFactory> factory_;
  Microsoft::WRL::ComPtr<IDWriteFontFamily> family_;
  std::wstring family_name_;
  std::vector<Face> faces_;
  std::vector<UINT16> glyphs_;
  std::vector<FLOAT> advances_;
  std::vector<BYTE> texture_;
};

}  // namespace velta
