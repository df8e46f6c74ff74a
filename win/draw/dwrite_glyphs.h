#pragma once
// DirectWrite glyph masks for the software canvas on Windows, from a chain of font families: the first
// family of kFontFamilyChain, then the families DirectWrite's system font fallback maps the other
// characters to (where the factory offers one, IDWriteFactory2), then those of kFallbackFamilies the
// system has. Each run of characters is drawn from the first family that has them, one face per weight
// asked for; glyph runs are rasterised by IDWriteGlyphRunAnalysis (its ClearType texture averaged to
// grey coverage).
#include <dwrite_2.h>
#include <wrl/client.h>

#include <memory>
#include <string>
#include <vector>

#include "core/canvas/font.h"
#include "core/canvas/text_layout.h"
#include "win/draw/dwrite_fonts.h"

namespace velta {

class DWriteGlyphs final : public FontRasterizer {
 public:
  // Null when the factory is null or no font of the first family can be opened.
  static std::unique_ptr<DWriteGlyphs> create(IDWriteFactory* factory) noexcept;

  bool metrics(float pixel_size, std::uint16_t weight, FontMetrics& out) noexcept override;
  bool measure(std::string_view utf8, float pixel_size, std::uint16_t weight, float& advance) noexcept override;
  bool render(std::string_view utf8, float pixel_size, std::uint16_t weight, GlyphMask& out) noexcept override;
  std::size_t missing_glyphs(std::string_view utf8, std::uint16_t weight) noexcept override;

  // The first family.
  const std::wstring& family() const noexcept { return families_.front().name; }
  // Whether DirectWrite's system font fallback is asked.
  bool has_system_fallback() const noexcept { return fallback_ != nullptr; }
  // The families of the chain so far, in order (those the system fallback brought in come after the
  // first, as they are found).
  std::vector<std::wstring> families() const;

 private:
  DWriteGlyphs() = default;
  struct Face {
    std::uint16_t weight;
    Microsoft::WRL::ComPtr<IDWriteFont> font;
    Microsoft::WRL::ComPtr<IDWriteFontFace> face;
    DWRITE_FONT_METRICS metrics;
  };
  struct Family {
    std::wstring name;
    Microsoft::WRL::ComPtr<IDWriteFontFamily> family;
    std::vector<Face> faces;
  };
  // The family's face for the weight, made on first use.
  const Face* face_for(Family& family, std::uint16_t weight) noexcept;
  // Brings in the families the system fallback maps the characters the chain lacks to.
  void map_with_system_fallback(const std::u32string& text, std::uint16_t weight) noexcept;
  // Splits the text into runs of the chain's families.
  bool split(std::string_view utf8, std::uint16_t weight) noexcept;
  // Glyph indices and advances (pixels) of one run in `face`, appended.
  bool shape(const Face& face, const FontRun& run, float pixel_size) noexcept;

  Microsoft::WRL::ComPtr<IDWriteFactory> factory_;
  Microsoft::WRL::ComPtr<IDWriteFontCollection> fonts_;
  Microsoft::WRL::ComPtr<IDWriteFontFallback> fallback_;
  std::vector<Family> families_;  // the first, then the system fallback's, then the listed ones
  std::size_t mapped_end_ = 1;    // where the system fallback's families end
  std::u32string asked_;          // characters the system fallback was asked about
  std::u32string text_;
  std::vector<FontRun> runs_;
  std::vector<UINT16> glyphs_;
  std::vector<FLOAT> advances_;
  std::vector<BYTE> texture_;
};

}  // namespace velta
