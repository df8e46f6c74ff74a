#include "win/draw/dwrite_glyphs.h"

#include <algorithm>
#include <cmath>

#include "core/draw/text_layout.h"
#include "win/draw/dwrite_fonts.h"

namespace velta {

using Microsoft::WRL::ComPtr;

std::unique_ptr<DWriteGlyphs> DWriteGlyphs::create(IDWriteFactory* factory) noexcept {
  if (!factory) return nullptr;
  try {
    std::unique_ptr<DWriteGlyphs> g(new DWriteGlyphs());
    g->factory_ = factory;
    g->family_name_ = pick_font_family(factory);
    ComPtr<IDWriteFontCollection> fonts;
    UINT32 index = 0;
    BOOL exists = FALSE;
    if (FAILED(factory->GetSystemFontCollection(&fonts, FALSE)) ||
        FAILED(fonts->FindFamilyName(g->family_name_.c_str(), &index, &exists)) || !exists ||
        FAILED(fonts->GetFontFamily(index, &g->family_)))
      return nullptr;
    if (!g->face_for(400)) return nullptr;
    return g;
  } catch (...) {
    return nullptr;
  }
}

const DWriteGlyphs::Face* DWriteGlyphs::face_for(std::uint16_t weight) noexcept {
  for (const Face& f : faces_)
    if (f.weight == weight) return &f;
  ComPtr<IDWriteFont> font;
  ComPtr<IDWriteFontFace> face;
  if (FAILED(family_->GetFirstMatchingFont(DWRITE_FONT_WEIGHT(weight), DWRITE_FONT_STRETCH_NORMAL,
                                           DWRITE_FONT_STYLE_NORMAL, &font)) ||
      FAILED(font->CreateFontFace(&face)))
    return nullptr;
  Face f{weight, face, {}};
  face->GetMetrics(&f.metrics);
  if (f.metrics.designUnitsPerEm == 0) return nullptr;
  try {
    faces_.push_back(std::move(f));
  } catch (...) {
    return nullptr;
  }
  return &faces_.back();
}

bool DWriteGlyphs::metrics(float px, std::uint16_t weight, FontMetrics& out) noexcept {
  const Face* f = px > 0 && px <= 4096 ? face_for(weight) : nullptr;
  if (!f) return false;
  const float k = px / f->metrics.designUnitsPerEm;
  out.ascent = f->metrics.ascent * k;
  out.descent = f->metrics.descent * k;
  out.line_gap = f->metrics.lineGap * k;
  return true;
}

bool DWriteGlyphs::shape(const Face& f, std::string_view utf8, float px) noexcept {
  try {
    const std::u32string cps = utf8_to_code_points(utf8);
    std::vector<UINT32> codes(cps.begin(), cps.end());
    glyphs_.assign(codes.size(), 0);
    advances_.assign(codes.size(), 0);
    if (codes.empty()) return true;
    if (FAILED(f.face->GetGlyphIndices(codes.data(), UINT32(codes.size()), glyphs_.data()))) return false;
    std::vector<DWRITE_GLYPH_METRICS> gm(codes.size());
    if (FAILED(f.face->GetDesignGlyphMetrics(glyphs_.data(), UINT32(glyphs_.size()), gm.data(), FALSE))) return false;
    const float k = px / f.metrics.designUnitsPerEm;
    for (std::size_t i = 0; i < gm.size(); ++i) advances_[i] = gm[i].advanceWidth * k;
    return true;
  } catch (...) {
    return false;
  }
}

bool DWriteGlyphs::measure(std::string_view utf8, float px, std::uint16_t weight, float& advance) noexcept {
  const Face* f = px > 0 && px <= 4096 ? face_for(weight) : nullptr;
  if (!f || !shape(*f, utf8, px)) return false;
  advance = 0;
  for (FLOAT a : advances_) advance += a;
  return true;
}

bool DWriteGlyphs::render(std::string_view utf8, float px, std::uint16_t weight, GlyphMask& out) noexcept {
  const Face* f = px > 0 && px <= 4096 ? face_for(weight) : nullptr;
  if (!f || !shape(*f, utf8, px)) return false;
  out.advance = 0;
  for (FLOAT a : advances_) out.advance += a;
  out.width = out.height = out.origin_x = out.origin_y = 0;
  out.coverage.clear();
  if (glyphs_.empty()) return true;
  DWRITE_GLYPH_RUN run{};
  run.fontFace = f->face.Get();
  run.fontEmSize = px;
  run.glyphCount = UINT32(glyphs_.size());
  run.glyphIndices = glyphs_.data();
  run.glyphAdvances = advances_.data();
  ComPtr<IDWriteGlyphRunAnalysis> analysis;
  if (FAILED(factory_->CreateGlyphRunAnalysis(&run, 1.0f, nullptr, DWRITE_RENDERING_MODE_NATURAL,
                                              DWRITE_MEASURING_MODE_NATURAL, 0.0f, 0.0f, &analysis)))
    return false;
  RECT bounds{};
  if (FAILED(analysis->GetAlphaTextureBounds(DWRITE_TEXTURE_CLEARTYPE_3x1, &bounds))) return false;
  const int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
  if (w <= 0 || h <= 0) return true;  // only spaces
  try {
    texture_.resize(std::size_t(w) * std::size_t(h) * 3);
    if (FAILED(analysis->CreateAlphaTexture(DWRITE_TEXTURE_CLEARTYPE_3x1, &bounds, texture_.data(),
                                            UINT32(texture_.size()))))
      return false;
    out.width = w;
    out.height = h;
    out.origin_x = -bounds.left;
    out.origin_y = -bounds.top;
    out.coverage.resize(std::size_t(w) * std::size_t(h));
    for (std::size_t i = 0; i < out.coverage.size(); ++i)
      out.coverage[i] = BYTE((unsigned(texture_[3 * i]) + texture_[3 * i + 1] + texture_[3 * i + 2] + 1) / 3);
  } catch (...) {
    return false;
  }
  return true;
}

}  // namespace velta
