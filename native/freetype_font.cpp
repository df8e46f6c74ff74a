#include "native/freetype_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/draw/text_layout.h"

namespace velta {

namespace {

struct Family {
  const char* regular;
  const char* bold;
  const char* light;
};

// Installed by fonts-liberation and fonts-dejavu-core (Debian paths).
constexpr Family kFamilies[] = {
    {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
     "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf", ""},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
     "/usr/share/fonts/truetype/dejavu/DejaVuSans-ExtraLight.ttf"},
};

struct PlacedGlyph {
  int x = 0;    // left edge relative to the pen start
  int top = 0;  // top edge above the baseline
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;
};

}  // namespace

struct FreeTypeFont::Impl {
  FT_Library library = nullptr;
  FT_Face faces[3] = {nullptr, nullptr, nullptr};  // regular, bold, light
  std::vector<PlacedGlyph> glyphs;

  ~Impl() {
    for (FT_Face f : faces)
      if (f) FT_Done_Face(f);
    if (library) FT_Done_FreeType(library);
  }

  FT_Face face(std::uint16_t weight) const {
    if (weight >= 600 && faces[1]) return faces[1];
    if (weight <= 300 && faces[2]) return faces[2];
    return faces[0];
  }

  FT_Face sized(float pixel_size, std::uint16_t weight) const {
    FT_Face f = face(weight);
    if (!f || !(pixel_size > 0) || pixel_size > 4096) return nullptr;
    if (FT_Set_Char_Size(f, 0, FT_F26Dot6(std::lround(pixel_size * 64)), 72, 72) != 0) return nullptr;
    return f;
  }

  // Lays out the text; with `keep`, also keeps every glyph's coverage in `glyphs`. Returns the advance.
  float layout(FT_Face f, std::string_view utf8, bool keep) {
    glyphs.clear();
    const std::u32string cps = utf8_to_code_points(utf8);
    FT_Pos pen = 0;  // 26.6
    FT_UInt previous = 0;
    const bool kerning = FT_HAS_KERNING(f);
    for (char32_t cp : cps) {
      const FT_UInt index = FT_Get_Char_Index(f, cp);
      if (kerning && previous && index) {
        FT_Vector delta{};
        if (FT_Get_Kerning(f, previous, index, FT_KERNING_DEFAULT, &delta) == 0) pen += delta.x;
      }
      previous = index;
      const FT_Int32 flags = FT_LOAD_TARGET_LIGHT | (keep ? FT_LOAD_RENDER : 0);
      if (FT_Load_Glyph(f, index, flags) != 0) continue;
      FT_GlyphSlot g = f->glyph;
      if (keep && g->format == FT_GLYPH_FORMAT_BITMAP && g->bitmap.width > 0 && g->bitmap.rows > 0) {
        PlacedGlyph p;
        p.x = int(pen >> 6) + g->bitmap_left;
        p.top = g->bitmap_top;
        p.width = int(g->bitmap.width);
        p.height = int(g->bitmap.rows);
        p.coverage.resize(std::size_t(p.width) * std::size_t(p.height));
        for (int y = 0; y < p.height; ++y) {
          const unsigned char* src = g->bitmap.buffer + std::ptrdiff_t(y) * g->bitmap.pitch;
          std::uint8_t* dst = p.coverage.data() + std::size_t(y) * std::size_t(p.width);
          for (int x = 0; x < p.width; ++x)
            dst[x] = g->bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((src[x >> 3] >> (7 - (x & 7))) & 1) * 255 : src[x];
        }
        glyphs.push_back(std::move(p));
      }
      pen += g->advance.x;
    }
    return float(pen) / 64;
  }
};

FreeTypeFont::FreeTypeFont(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FreeTypeFont::~FreeTypeFont() = default;

std::unique_ptr<FreeTypeFont> FreeTypeFont::open(const std::string& regular, const std::string& bold,
                                                 const std::string& light) {
  auto impl = std::make_unique<Impl>();
  if (FT_Init_FreeType(&impl->library) != 0) return nullptr;
  const std::string* paths[3] = {&regular, &bold, &light};
  for (int i = 0; i < 3; ++i) {
    if (paths[i]->empty()) continue;
    FT_Face f = nullptr;
    if (FT_New_Face(impl->library, paths[i]->c_str(), 0, &f) == 0) impl->faces[i] = f;
  }
  if (!impl->faces[0]) return nullptr;
  return std::unique_ptr<FreeTypeFont>(new FreeTypeFont(std::move(impl)));
}

std::unique_ptr<FreeTypeFont> FreeTypeFont::open_default() {
  for (const Family& f : kFamilies)
    if (auto font = open(f.regular, f.bold, f.light)) return font;
  return nullptr;
}

bool FreeTypeFont::metrics(float pixel_size, std::uint16_t weight, FontMetrics& out) noexcept {
  FT_Face f = impl_->sized(pixel_size, weight);
  if (!f) return false;
  const FT_Size_Metrics& m = f->size->metrics;
  out.ascent = float(m.ascender) / 64;
  out.descent = float(-m.descender) / 64;
  out.line_gap = std::max(float(m.height) / 64 - out.ascent - out.descent, 0.0f);
  return true;
}

bool FreeTypeFont::measure(std::string_view utf8, float pixel_size, std::uint16_t weight, float& advance) noexcept {
  FT_Face f = impl_->sized(pixel_size, weight);
  if (!f) return false;
  try {
    advance = impl_->layout(f, utf8, false);
  } catch (...) {
    return false;
  }
  return true;
}

bool FreeTypeFont::render(std::string_view utf8, float pixel_size, std::uint16_t weight, GlyphMask& out) noexcept {
  FT_Face f = impl_->sized(pixel_size, weight);
  if (!f) return false;
  try {
    out.advance = impl_->layout(f, utf8, true);
    const auto& glyphs = impl_->glyphs;
    if (glyphs.empty()) {
      out.width = out.height = out.origin_x = out.origin_y = 0;
      out.coverage.clear();
      return true;
    }
    int x0 = glyphs[0].x, x1 = x0, top = glyphs[0].top, bottom = top;
    for (const PlacedGlyph& g : glyphs) {
      x0 = std::min(x0, g.x);
      x1 = std::max(x1, g.x + g.width);
      top = std::max(top, g.top);
      bottom = std::min(bottom, g.top - g.height);
    }
    out.width = x1 - x0;
    out.height = top - bottom;
    out.origin_x = -x0;
    out.origin_y = top;
    out.coverage.assign(std::size_t(out.width) * std::size_t(out.height), 0);
    for (const PlacedGlyph& g : glyphs)
      for (int y = 0; y < g.height; ++y) {
        std::uint8_t* dst = out.coverage.data() + std::size_t(top - g.top + y) * std::size_t(out.width) +
                            std::size_t(g.x - x0);
        const std::uint8_t* src = g.coverage.data() + std::size_t(y) * std::size_t(g.width);
        for (int x = 0; x < g.width; ++x) dst[x] = std::uint8_t(std::min(255, dst[x] + src[x]));
      }
  } catch (...) {
    return false;
  }
  return true;
}

}  // namespace velta
