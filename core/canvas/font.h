#pragma once
// The font hook of the software canvas: something that turns one line of text into an 8-bit
// coverage mask. DirectWrite serves it on Windows (win/draw/dwrite_glyphs.h), FreeType natively
// (native/freetype_font.h). Both hold a chain of faces and draw each run of characters from the first
// face that has them (split_font_runs); a character no face has is drawn as nothing and takes no room.
// Line breaking and placement are the canvas's (text_layout.h).
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace velta {

struct FontMetrics {
  float ascent = 0;    // pixels above the baseline
  float descent = 0;   // pixels below it
  float line_gap = 0;  // extra space between lines
  float line_height() const noexcept { return ascent + descent + line_gap; }
};

// One line of text as coverage: mask pixel (origin_x, origin_y) is where the pen starts on the
// baseline; the pen ends `advance` pixels to the right.
struct GlyphMask {
  int width = 0;
  int height = 0;
  int origin_x = 0;
  int origin_y = 0;
  float advance = 0;
  std::vector<std::uint8_t> coverage;  // width x height, rows top down
};

class FontRasterizer {
 public:
  virtual ~FontRasterizer() = default;
  // Sizes are pixels per em; weights 100..900 as in CSS (400 normal, 700 bold).
  virtual bool metrics(float pixel_size, std::uint16_t weight, FontMetrics& out) noexcept = 0;
  virtual bool measure(std::string_view utf8, float pixel_size, std::uint16_t weight, float& advance) noexcept = 0;
  // Fills `out` (reusing its storage); false when nothing could be made.
  virtual bool render(std::string_view utf8, float pixel_size, std::uint16_t weight, GlyphMask& out) noexcept = 0;
  // How many characters of the text no face of the chain has (line feeds and other controls aside).
  virtual std::size_t missing_glyphs(std::string_view utf8, std::uint16_t weight) noexcept = 0;
};

}  // namespace velta
