// The software canvas drawing whatever the bytes say: shapes, strokes, paths, images, sprites and
// text at any coordinates (huge, tiny, NaN) under any transform. Nothing may write outside the
// surface, and every pixel must stay valid premultiplied BGRA (no colour channel above alpha).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/canvas/blur.h"
#include "core/canvas/software_canvas.h"

namespace {

using namespace velta;

struct Reader {
  const std::uint8_t* p;
  std::size_t n;
  std::uint8_t byte() {
    if (!n) return 0;
    --n;
    return *p++;
  }
  // Mostly coordinates around the surface; now and then any float at all.
  float number() {
    const std::uint8_t kind = byte();
    if (kind < 0xF0) {
      const std::int16_t v = std::int16_t(byte() | byte() << 8);
      return float(v) / 64.0f;
    }
    std::uint32_t bits = byte() | byte() << 8 | byte() << 16 | std::uint32_t(byte()) << 24;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  Point point() { return {number(), number()}; }
  Colour colour() { return {byte() / 255.0f, byte() / 255.0f, byte() / 255.0f, byte() / 255.0f}; }
};

// Glyphs as boxes, so that text layout runs without a real font.
class BoxFont final : public FontRasterizer {
 public:
  bool metrics(float px, std::uint16_t, FontMetrics& m) noexcept override {
    m = {0.8f * px, 0.2f * px, 0.1f * px};
    return true;
  }
  bool measure(std::string_view s, float px, std::uint16_t, float& advance) noexcept override {
    advance = float(s.size()) * 0.5f * px;
    return true;
  }
  bool render(std::string_view s, float px, std::uint16_t, GlyphMask& out) noexcept override {
    out.advance = float(s.size()) * 0.5f * px;
    out.width = std::min(int(out.advance), 512);
    out.height = std::min(int(0.7f * px), 512);
    out.origin_x = 1;
    out.origin_y = out.height - 1;
    out.coverage.assign(std::size_t(std::max(out.width, 0)) * std::size_t(std::max(out.height, 0)), 200);
    return true;
  }
  std::size_t missing_glyphs(std::string_view s, std::uint16_t) noexcept override {
    return std::size_t(std::count(s.begin(), s.end(), '?'));  // the one character it lacks
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  Surface surface(48, 40);
  BoxFont font;
  SoftwareCanvas canvas(surface.pixels(), &font);
  Canvas& c = canvas;
  Surface atlas(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) atlas.at(x, y) = premultiplied_pixel({x / 7.0f, 1, y / 7.0f, (x + y) / 14.0f});
  Result<Image> image = c.create_image(atlas.pixels());
  if (!image) std::abort();
  std::vector<Point> points;
  for (int op = 0; op < 64 && in.n; ++op) {
    const std::uint8_t kind = in.byte() % 14;
    switch (kind) {
      case 0: c.set_transform({in.number(), in.number(), in.number(), in.number(), in.number(), in.number()}); break;
      case 1: c.fill_rect({in.number(), in.number(), in.number(), in.number()}, in.colour()); break;
      case 2: c.fill_ellipse(in.point(), in.number(), in.number(), in.colour()); break;
      case 3: c.stroke_ellipse(in.point(), in.number(), in.number(), in.number(), in.colour()); break;
      case 4:
        c.fill_rounded_rect({in.number(), in.number(), in.number(), in.number()}, in.number(), in.number(),
                            in.colour());
        break;
      case 5:
        c.stroke_rounded_rect({in.number(), in.number(), in.number(), in.number()}, in.number(), in.number(),
                              in.number(), in.colour());
        break;
      case 6: c.draw_line(in.point(), in.point(), in.number(), in.colour(), LineStyle(in.byte() & 1)); break;
      case 7:
      case 8: {
        points.clear();
        const int n = in.byte() % 12;
        for (int i = 0; i < n; ++i) points.push_back(in.point());
        if (kind == 7) c.fill_polygon(points, in.colour());
        else c.stroke_polyline(points, in.byte() & 1, in.number(), in.colour(), LineStyle(in.byte() & 1));
        break;
      }
      case 9: {
        const GradientStop stops[] = {{in.number(), in.colour()}, {in.number(), in.colour()}};
        const Paint p = in.byte() & 1 ? Paint::linear(in.point(), in.point(), stops)
                                      : Paint::radial(in.point(), in.number(), in.number(), stops);
        c.fill_ellipse(in.point(), in.number(), in.number(), p);
        break;
      }
      case 10:
        c.draw_image(*image, {in.number(), in.number(), in.number(), in.number()},
                     {in.number(), in.number(), in.number(), in.number()}, in.number());
        break;
      case 11: {
        SpriteList sprites;
        const int n = in.byte() % 6;
        for (int i = 0; i < n; ++i) {
          const RectU src{in.byte() % 9u, in.byte() % 9u, in.byte() % 9u, in.byte() % 9u};
          sprites.add({in.number(), in.number(), in.number(), in.number()}, src, in.colour(),
                      {in.number(), in.number(), in.number(), in.number(), in.number(), in.number()});
        }
        (void)c.draw_sprites(*image, sprites);
        break;
      }
      case 12: {
        const char* texts[] = {"12:34", "a b c d e f", "", "\xE2\x9C\x93 ok\nnext line", "   "};
        c.draw_text(texts[in.byte() % 5], {in.number(), std::uint16_t(100 * (in.byte() % 9 + 1))},
                    {in.number(), in.number(), in.number(), in.number()}, in.colour());
        break;
      }
      case 13: {
        const int x = in.byte() % 48, y = in.byte() % 40;
        const int w = 1 + in.byte() % (48 - x), h = 1 + in.byte() % (40 - y);
        (void)gaussian_blur(surface.pixels().sub(x, y, w, h), in.number());
        break;
      }
    }
  }
  for (int y = 0; y < surface.height(); ++y)
    for (int x = 0; x < surface.width(); ++x) {
      const std::uint32_t p = surface.at(x, y), a = p >> 24;
      if ((p >> 16 & 255) > a || (p >> 8 & 255) > a || (p & 255) > a) std::abort();
    }
  return 0;
}
