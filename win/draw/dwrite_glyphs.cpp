#include "win/draw/dwrite_glyphs.h"

#include <algorithm>
#include <cmath>

#include "win/draw/dwrite_fonts.h"

namespace velta {

using Microsoft::WRL::ComPtr;

namespace {

// One run of UTF-16 text for IDWriteFontFallback::MapCharacters, left to right in the user's locale.
// It lives on the caller's stack: counting references is not needed.
class TextSource final : public IDWriteTextAnalysisSource {
 public:
  TextSource(const wchar_t* text, UINT32 length) : text_(text), length_(length) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (id == __uuidof(IUnknown) || id == __uuidof(IDWriteTextAnalysisSource)) {
      *out = this;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetTextAtPosition(UINT32 position, const WCHAR** text, UINT32* length) override {
    *text = position < length_ ? text_ + position : nullptr;
    *length = position < length_ ? length_ - position : 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTextBeforePosition(UINT32 position, const WCHAR** text, UINT32* length) override {
    *text = position > 0 && position <= length_ ? text_ : nullptr;
    *length = position > 0 && position <= length_ ? position : 0;
    return S_OK;
  }
  DWRITE_READING_DIRECTION STDMETHODCALLTYPE GetParagraphReadingDirection() override {
    return DWRITE_READING_DIRECTION_LEFT_TO_RIGHT;
  }
  HRESULT STDMETHODCALLTYPE GetLocaleName(UINT32 position, UINT32* length, const WCHAR** locale) override {
    *length = position < length_ ? length_ - position : 0;
    *locale = L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetNumberSubstitution(UINT32 position, UINT32* length,
                                                  IDWriteNumberSubstitution** substitution) override {
    *length = position < length_ ? length_ - position : 0;
    *substitution = nullptr;
    return S_OK;
  }

 private:
  const wchar_t* text_;
  UINT32 length_;
};

std::wstring family_name_of(IDWriteFontFamily* family) {
  ComPtr<IDWriteLocalizedStrings> names;
  UINT32 length = 0;
  if (!family || FAILED(family->GetFamilyNames(&names)) || names->GetCount() == 0 ||
      FAILED(names->GetStringLength(0, &length)))
    return {};
  std::wstring name(length + 1, L'\0');
  if (FAILED(names->GetString(0, name.data(), length + 1))) return {};
  name.resize(length);
  return name;
}

// A code point as UTF-16.
std::wstring utf16_of(char32_t c) {
  if (c < 0x10000) return std::wstring(1, wchar_t(c));
  c -= 0x10000;
  return {wchar_t(0xD800 + (c >> 10)), wchar_t(0xDC00 + (c & 0x3FF))};
}

}  // namespace

std::unique_ptr<DWriteGlyphs> DWriteGlyphs::create(IDWriteFactory* factory) noexcept {
  if (!factory) return nullptr;
  try {
    std::unique_ptr<DWriteGlyphs> g(new DWriteGlyphs());
    g->factory_ = factory;
    if (FAILED(factory->GetSystemFontCollection(&g->fonts_, FALSE)) || !g->fonts_) return nullptr;
    auto add_family = [&](const std::wstring& name) {
      for (const Family& f : g->families_)
        if (f.name == name) return;
      UINT32 index = 0;
      BOOL exists = FALSE;
      Family f;
      f.name = name;
      if (SUCCEEDED(g->fonts_->FindFamilyName(name.c_str(), &index, &exists)) && exists &&
          SUCCEEDED(g->fonts_->GetFontFamily(index, &f.family)))
        g->families_.push_back(std::move(f));
    };
    add_family(pick_font_family(factory));
    if (g->families_.empty() || !g->face_for(g->families_.front(), 400)) return nullptr;
    ComPtr<IDWriteFactory2> factory2;
    if (SUCCEEDED(factory->QueryInterface(__uuidof(IDWriteFactory2), &factory2)) && factory2)
      (void)factory2->GetSystemFontFallback(&g->fallback_);
    for (const wchar_t* name : kFallbackFamilies) add_family(name);
    return g;
  } catch (...) {
    return nullptr;
  }
}

std::vector<std::wstring> DWriteGlyphs::families() const {
  std::vector<std::wstring> names;
  for (const Family& f : families_) names.push_back(f.name);
  return names;
}

const DWriteGlyphs::Face* DWriteGlyphs::face_for(Family& family, std::uint16_t weight) noexcept {
  for (const Face& f : family.faces)
    if (f.weight == weight) return f.face ? &f : nullptr;
  Face f{weight, nullptr, nullptr, {}};
  // GetFirstMatchingFont simulates bold where the family has no face that heavy.
  if (FAILED(family.family->GetFirstMatchingFont(DWRITE_FONT_WEIGHT(weight), DWRITE_FONT_STRETCH_NORMAL,
                                                 DWRITE_FONT_STYLE_NORMAL, &f.font)) ||
      FAILED(f.font->CreateFontFace(&f.face))) {
    f.font.Reset();
    f.face.Reset();
  } else {
    f.face->GetMetrics(&f.metrics);
    if (f.metrics.designUnitsPerEm == 0) f.face.Reset();
  }
  try {
    family.faces.push_back(std::move(f));
  } catch (...) {
    return nullptr;
  }
  return family.faces.back().face ? &family.faces.back() : nullptr;
}

void DWriteGlyphs::map_with_system_fallback(const std::u32string& text, std::uint16_t weight) noexcept {
  if (!fallback_) return;
  try {
    for (char32_t c : text) {
      if (c < 0x20 || asked_.find(c) != std::u32string::npos) continue;
      asked_.push_back(c);
      bool covered = false;
      for (std::size_t i = 0; i < mapped_end_ && !covered; ++i) {
        const Face* f = face_for(families_[i], weight);
        BOOL has = FALSE;
        covered = f && SUCCEEDED(f->font->HasCharacter(UINT32(c), &has)) && has;
      }
      if (covered) continue;
      const std::wstring one = utf16_of(c);
      TextSource source(one.c_str(), UINT32(one.size()));
      UINT32 mapped_length = 0;
      ComPtr<IDWriteFont> mapped;
      FLOAT scale = 1;
      if (FAILED(fallback_->MapCharacters(&source, 0, UINT32(one.size()), fonts_.Get(), families_.front().name.c_str(),
                                          DWRITE_FONT_WEIGHT(weight), DWRITE_FONT_STYLE_NORMAL,
                                          DWRITE_FONT_STRETCH_NORMAL, &mapped_length, &mapped, &scale)) ||
          !mapped)
        continue;
      // Only a font that really has the character joins (Wine's fallback may name one that does not).
      BOOL has = FALSE;
      ComPtr<IDWriteFontFamily> family;
      if (FAILED(mapped->HasCharacter(UINT32(c), &has)) || !has || FAILED(mapped->GetFontFamily(&family))) continue;
      const std::wstring name = family_name_of(family.Get());
      if (name.empty()) continue;
      auto known = std::find_if(families_.begin(), families_.end(), [&](const Family& f) { return f.name == name; });
      const std::size_t at = std::size_t(known - families_.begin());
      if (known != families_.end() && at < mapped_end_) continue;
      Family f;
      if (known != families_.end()) {
        f = std::move(*known);
        families_.erase(known);
      } else {
        f.name = name;
        f.family = family;
      }
      families_.insert(families_.begin() + std::ptrdiff_t(mapped_end_), std::move(f));
      ++mapped_end_;
    }
  } catch (...) {
  }
}

bool DWriteGlyphs::split(std::string_view utf8, std::uint16_t weight) noexcept {
  try {
    text_ = utf8_to_code_points(utf8);
    map_with_system_fallback(text_, weight);
    split_font_runs(text_, families_.size(), [&](std::size_t family, char32_t c) {
      const Face* f = face_for(families_[family], weight);
      BOOL has = FALSE;
      return f && SUCCEEDED(f->font->HasCharacter(UINT32(c), &has)) && has;
    }, runs_);
    return true;
  } catch (...) {
    return false;
  }
}

bool DWriteGlyphs::metrics(float px, std::uint16_t weight, FontMetrics& out) noexcept {
  // The lines are spaced by the first family.
  const Face* f = px > 0 && px <= 4096 ? face_for(families_.front(), weight) : nullptr;
  if (!f) return false;
  const float k = px / f->metrics.designUnitsPerEm;
  out.ascent = f->metrics.ascent * k;
  out.descent = f->metrics.descent * k;
  out.line_gap = f->metrics.lineGap * k;
  return true;
}

bool DWriteGlyphs::shape(const Face& f, const FontRun& run, float px) noexcept {
  try {
    const std::size_t n = run.end - run.begin, at = glyphs_.size();
    std::vector<UINT32> codes(text_.begin() + std::ptrdiff_t(run.begin), text_.begin() + std::ptrdiff_t(run.end));
    glyphs_.resize(at + n, 0);
    advances_.resize(at + n, 0);
    if (n == 0) return true;
    if (FAILED(f.face->GetGlyphIndices(codes.data(), UINT32(n), glyphs_.data() + at))) return false;
    std::vector<DWRITE_GLYPH_METRICS> gm(n);
    if (FAILED(f.face->GetDesignGlyphMetrics(glyphs_.data() + at, UINT32(n), gm.data(), FALSE))) return false;
    const float k = px / f.metrics.designUnitsPerEm;
    for (std::size_t i = 0; i < n; ++i) advances_[at + i] = gm[i].advanceWidth * k;
    return true;
  } catch (...) {
    return false;
  }
}

bool DWriteGlyphs::measure(std::string_view utf8, float px, std::uint16_t weight, float& advance) noexcept {
  if (!(px > 0 && px <= 4096) || !face_for(families_.front(), weight) || !split(utf8, weight)) return false;
  glyphs_.clear();
  advances_.clear();
  for (const FontRun& run : runs_) {
    if (run.face < 0) continue;  // no font has these: they take no room
    const Face* f = face_for(families_[std::size_t(run.face)], weight);
    if (!f || !shape(*f, run, px)) return false;
  }
  advance = 0;
  for (FLOAT a : advances_) advance += a;
  return true;
}

bool DWriteGlyphs::render(std::string_view utf8, float px, std::uint16_t weight, GlyphMask& out) noexcept {
  if (!(px > 0 && px <= 4096) || !face_for(families_.front(), weight) || !split(utf8, weight)) return false;
  struct Piece {
    RECT bounds;
    std::vector<BYTE> coverage;
  };
  try {
    std::vector<Piece> pieces;
    float pen = 0;
    for (const FontRun& run : runs_) {
      if (run.face < 0) continue;
      const Face* f = face_for(families_[std::size_t(run.face)], weight);
      glyphs_.clear();
      advances_.clear();
      if (!f || !shape(*f, run, px)) return false;
      float run_advance = 0;
      for (FLOAT a : advances_) run_advance += a;
      DWRITE_GLYPH_RUN glyph_run{};
      glyph_run.fontFace = f->face.Get();
      glyph_run.fontEmSize = px;
      glyph_run.glyphCount = UINT32(glyphs_.size());
      glyph_run.glyphIndices = glyphs_.data();
      glyph_run.glyphAdvances = advances_.data();
      ComPtr<IDWriteGlyphRunAnalysis> analysis;
      RECT bounds{};
      if (glyphs_.empty() ||
          FAILED(factory_->CreateGlyphRunAnalysis(&glyph_run, 1.0f, nullptr, DWRITE_RENDERING_MODE_NATURAL,
                                                  DWRITE_MEASURING_MODE_NATURAL, pen, 0.0f, &analysis)) ||
          FAILED(analysis->GetAlphaTextureBounds(DWRITE_TEXTURE_CLEARTYPE_3x1, &bounds))) {
        if (!glyphs_.empty()) return false;
      } else if (bounds.right > bounds.left && bounds.bottom > bounds.top) {  // not only spaces
        const std::size_t w = std::size_t(bounds.right - bounds.left), h = std::size_t(bounds.bottom - bounds.top);
        texture_.resize(w * h * 3);
        if (FAILED(analysis->CreateAlphaTexture(DWRITE_TEXTURE_CLEARTYPE_3x1, &bounds, texture_.data(),
                                                UINT32(texture_.size()))))
          return false;
        Piece p{bounds, std::vector<BYTE>(w * h)};
        for (std::size_t i = 0; i < p.coverage.size(); ++i)
          p.coverage[i] = BYTE((unsigned(texture_[3 * i]) + texture_[3 * i + 1] + texture_[3 * i + 2] + 1) / 3);
        pieces.push_back(std::move(p));
      }
      pen += run_advance;
    }
    out.advance = pen;
    out.width = out.height = out.origin_x = out.origin_y = 0;
    out.coverage.clear();
    if (pieces.empty()) return true;
    RECT all = pieces.front().bounds;
    for (const Piece& p : pieces) {
      all.left = std::min(all.left, p.bounds.left), all.top = std::min(all.top, p.bounds.top);
      all.right = std::max(all.right, p.bounds.right), all.bottom = std::max(all.bottom, p.bounds.bottom);
    }
    out.width = all.right - all.left;
    out.height = all.bottom - all.top;
    out.origin_x = -all.left;
    out.origin_y = -all.top;
    out.coverage.assign(std::size_t(out.width) * std::size_t(out.height), 0);
    for (const Piece& p : pieces) {
      const int w = p.bounds.right - p.bounds.left;
      for (int y = p.bounds.top; y < p.bounds.bottom; ++y) {
        BYTE* dst = out.coverage.data() + std::size_t(y - all.top) * std::size_t(out.width) +
                    std::size_t(p.bounds.left - all.left);
        const BYTE* src = p.coverage.data() + std::size_t(y - p.bounds.top) * std::size_t(w);
        for (int x = 0; x < w; ++x) dst[x] = BYTE(std::min(255, dst[x] + src[x]));
      }
    }
  } catch (...) {
    return false;
  }
  return true;
}

std::size_t DWriteGlyphs::missing_glyphs(std::string_view utf8, std::uint16_t weight) noexcept {
  if (!split(utf8, weight)) return utf8.size();
  return missing_in_runs(text_, runs_);
}

}  // namespace velta
