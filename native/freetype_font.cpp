#include "native/freetype_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/canvas/text_layout.h"

namespace velta {

namespace {

constexpr int kBoldFrom = 600;  // weights from here on want a bold face

struct FaceFile {
  std::string path;
  int index = 0;
  int weight = 400;  // OpenType scale
  FT_Face face = nullptr;
  bool tried = false;
};

struct Family {
  std::vector<FaceFile> files;  // roman faces of normal width
};

struct PlacedGlyph {
  int x = 0;    // left edge relative to the pen start
  int top = 0;  // top edge above the baseline
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;
};

// The roman, normal-width faces of a family as fontconfig lists them.
Family find_family(FcConfig* config, const char* name) {
  Family family;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr);
  if (!pattern || !objects) {
    if (pattern) FcPatternDestroy(pattern);
    if (objects) FcObjectSetDestroy(objects);
    return family;
  }
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name));
  if (FcFontSet* set = FcFontList(config, pattern, objects)) {
    for (int i = 0; i < set->nfont; ++i) {
      FcPattern* p = set->fonts[i];
      FcChar8* file = nullptr;
      int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL;
      if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
      FcPatternGetInteger(p, FC_INDEX, 0, &index);
      FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
      FcPatternGetInteger(p, FC_SLANT, 0, &slant);
      FcPatternGetInteger(p, FC_WIDTH, 0, &width);
      if (slant != FC_SLANT_ROMAN || width != FC_WIDTH_NORMAL) continue;
      FaceFile f;
      f.path = reinterpret_cast<const char*>(file);
      f.index = index;
      f.weight = FcWeightToOpenType(weight);
      family.files.push_back(std::move(f));
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  // The same order on every machine, whatever order the cache lists them in.
  std::sort(family.files.begin(), family.files.end(), [](const FaceFile& a, const FaceFile& b) {
    return a.weight != b.weight ? a.weight < b.weight : a.path != b.path ? a.path < b.path : a.index < b.index;
  });
  return family;
}

}  // namespace

struct FreeTypeFont::Impl {
  FT_Library library = nullptr;
  std::vector<Family> families;
  std::vector<PlacedGlyph> glyphs;
  std::u32string text;
  std::vector<FontRun> runs;

  ~Impl() {
    for (Family& family : families)
      for (FaceFile& f : family.files)
        if (f.face) FT_Done_Face(f.face);
    if (library) FT_Done_FreeType(library);
  }

  // The family's face nearest to the weight (ties: the lighter one up to 500, else the heavier), opened
  // on first use; `embolden` when the weight wants bold and the face is lighter.
  FT_Face face(std::size_t family, std::uint16_t weight, bool* embolden = nullptr) {
    std::vector<FaceFile>& files = families[family].files;
    FaceFile* best = nullptr;
    for (FaceFile& f : files) {
      if (!best) {
        best = &f;
        continue;
      }
      const int d = std::abs(f.weight - int(weight)), bd = std::abs(best->weight - int(weight));
      if (d < bd || (d == bd && weight > 500 && f.weight > best->weight)) best = &f;
    }
    if (!best) return nullptr;
    if (!best->tried) {
      best->tried = true;
      if (FT_New_Face(library, best->path.c_str(), best->index, &best->face) != 0) best->face = nullptr;
    }
    if (embolden) *embolden = weight >= kBoldFrom && best->weight < kBoldFrom;
    return best->face;
  }

  FT_Face sized(std::size_t family, float pixel_size, std::uint16_t weight, bool* embolden = nullptr) {
    FT_Face f = face(family, weight, embolden);
    if (!f || !(pixel_size > 0) || pixel_size > 4096) return nullptr;
    if (FT_Set_Char_Size(f, 0, FT_F26Dot6(std::lround(pixel_size * 64)), 72, 72) != 0) return nullptr;
    return f;
  }

  void split(std::string_view utf8, std::uint16_t weight) {
    text = utf8_to_code_points(utf8);
    split_font_runs(text, families.size(), [&](std::size_t family, char32_t c) {
      FT_Face f = face(family, weight);
      return f && FT_Get_Char_Index(f, c) != 0;
    }, runs);
  }

  // Lays out the text run by run; with `keep`, also keeps every glyph's coverage in `glyphs`. Returns
  // the advance.
  float layout(std::string_view utf8, float pixel_size, std::uint16_t weight, bool keep) {
    glyphs.clear();
    split(utf8, weight);
    FT_Pos pen = 0;  // 26.6
    for (const FontRun& run : runs) {
      if (run.face < 0) continue;  // no font has these: nothing is drawn
      bool embolden = false;
      FT_Face f = sized(std::size_t(run.face), pixel_size, weight, &embolden);
      if (!f) continue;
      FT_UInt previous = 0;
      const bool kerning = FT_HAS_KERNING(f);
      for (std::size_t i = run.begin; i < run.end; ++i) {
        const FT_UInt index = FT_Get_Char_Index(f, text[i]);
        if (kerning && previous && index) {
          FT_Vector delta{};
          if (FT_Get_Kerning(f, previous, index, FT_KERNING_DEFAULT, &delta) == 0) pen += delta.x;
        }
        previous = index;
        if (FT_Load_Glyph(f, index, FT_LOAD_TARGET_LIGHT) != 0) continue;
        FT_GlyphSlot g = f->glyph;
        if (embolden) FT_GlyphSlot_Embolden(g);
        if (keep && FT_Render_Glyph(g, FT_RENDER_MODE_LIGHT) == 0 && g->bitmap.width > 0 && g->bitmap.rows > 0)
          keep_glyph(g, pen);
        pen += g->advance.x;
      }
    }
    return float(pen) / 64;
  }

  void keep_glyph(FT_GlyphSlot g, FT_Pos pen) {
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
};

FreeTypeFont::FreeTypeFont(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FreeTypeFont::~FreeTypeFont() = default;

std::unique_ptr<FreeTypeFont> FreeTypeFont::open(const std::string& regular, const std::string& bold,
                                                 const std::string& light) {
  auto impl = std::make_unique<Impl>();
  if (FT_Init_FreeType(&impl->library) != 0) return nullptr;
  Family family;
  const struct {
    const std::string& path;
    int weight;
  } files[] = {{regular, 400}, {bold, 700}, {light, 200}};
  for (const auto& f : files) {
    if (f.path.empty()) continue;
    FaceFile face;
    face.path = f.path;
    face.weight = f.weight;
    face.tried = true;
    if (FT_New_Face(impl->library, f.path.c_str(), 0, &face.face) != 0) {
      if (f.weight == 400) return nullptr;
      continue;
    }
    family.files.push_back(std::move(face));
  }
  impl->families.push_back(std::move(family));
  return std::unique_ptr<FreeTypeFont>(new FreeTypeFont(std::move(impl)));
}

std::unique_ptr<FreeTypeFont> FreeTypeFont::open_families(std::span<const char* const> names) {
  auto impl = std::make_unique<Impl>();
  if (FT_Init_FreeType(&impl->library) != 0) return nullptr;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return nullptr;
  for (const char* name : names) {
    Family family = find_family(config, name);
    if (!family.files.empty()) impl->families.push_back(std::move(family));
  }
  FcConfigDestroy(config);
  if (impl->families.empty() || !impl->face(0, 400)) return nullptr;
  return std::unique_ptr<FreeTypeFont>(new FreeTypeFont(std::move(impl)));
}

std::unique_ptr<FreeTypeFont> FreeTypeFont::open_default() { return open_families(kTestBedFontFamilies); }

std::size_t FreeTypeFont::family_count() const noexcept { return impl_->families.size(); }

bool FreeTypeFont::metrics(float pixel_size, std::uint16_t weight, FontMetrics& out) noexcept {
  // The lines are spaced by the chain's first family.
  FT_Face f = impl_->sized(0, pixel_size, weight);
  if (!f) return false;
  const FT_Size_Metrics& m = f->size->metrics;
  out.ascent = float(m.ascender) / 64;
  out.descent = float(-m.descender) / 64;
  out.line_gap = std::max(float(m.height) / 64 - out.ascent - out.descent, 0.0f);
  return true;
}

bool FreeTypeFont::measure(std::string_view utf8, float pixel_size, std::uint16_t weight, float& advance) noexcept {
  if (!impl_->sized(0, pixel_size, weight)) return false;
  try {
    advance = impl_->layout(utf8, pixel_size, weight, false);
  } catch (...) {
    return false;
  }
  return true;
}

bool FreeTypeFont::render(std::string_view utf8, float pixel_size, std::uint16_t weight, GlyphMask& out) noexcept {
  if (!impl_->sized(0, pixel_size, weight)) return false;
  try {
    out.advance = impl_->layout(utf8, pixel_size, weight, true);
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

std::size_t FreeTypeFont::missing_glyphs(std::string_view utf8, std::uint16_t weight) noexcept {
  try {
    impl_->split(utf8, weight);
    return missing_in_runs(impl_->text, impl_->runs);
  } catch (...) {
    return utf8_to_code_points(utf8).size();
  }
}

}  // namespace velta
