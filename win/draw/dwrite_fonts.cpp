#include "win/draw/dwrite_fonts.h"

namespace velta {
namespace {

Status hr_status(HRESULT hr, const char* step) {
  return SysError{static_cast<std::uint32_t>(hr), step};
}

}  // namespace

std::wstring pick_font_family(IDWriteFactory* factory) noexcept {
  try {
    Microsoft::WRL::ComPtr<IDWriteFontCollection> fonts;
    if (factory && SUCCEEDED(factory->GetSystemFontCollection(&fonts, FALSE)) && fonts) {
      for (const wchar_t* name : kFontFamilyChain) {
        UINT32 index = 0;
        BOOL exists = FALSE;
        if (SUCCEEDED(fonts->FindFamilyName(name, &index, &exists)) && exists) return name;
      }
    }
    return kFontFamilyChain[0];
  } catch (...) {
    return {};
  }
}

Status create_text_format(IDWriteFactory* factory, DWRITE_FONT_WEIGHT weight, float size, TextFormatPtr& out,
                          const wchar_t* family) noexcept {
  out.Reset();
  if (!factory) return hr_status(E_POINTER, "CreateTextFormat");
  try {
    const std::wstring picked = family ? std::wstring(family) : pick_font_family(factory);
    const HRESULT hr = factory->CreateTextFormat(picked.c_str(), nullptr, weight, DWRITE_FONT_STYLE_NORMAL,
                                                 DWRITE_FONT_STRETCH_NORMAL, size, L"", &out);
    if (FAILED(hr) || !out) {
      out.Reset();
      return hr_status(FAILED(hr) ? hr : E_POINTER, "CreateTextFormat");
    }
    return Status::ok();
  } catch (...) {
    out.Reset();
    return hr_status(E_OUTOFMEMORY, "CreateTextFormat");
  }
}

TextFormatPtr create_centered_text_format(IDWriteFactory* factory, DWRITE_FONT_WEIGHT weight, float size,
                                          const wchar_t* family) noexcept {
  TextFormatPtr format;
  if (!create_text_format(factory, weight, size, format, family)) return nullptr;
  (void)format->SetTextAlignment(DWRITE_TEXT_ALIGNMENT_CENTER);
  (void)format->SetParagraphAlignment(DWRITE_PARAGRAPH_ALIGNMENT_CENTER);
  return format;
}

Status create_wrapped_text_format(IDWriteFactory* factory, float size, DWRITE_FONT_WEIGHT weight, bool centre_text,
                                  bool centre_paragraph, TextFormatPtr& out, const wchar_t* family) noexcept {
  if (Status made = create_text_format(factory, weight, size, out, family); !made) return made;
  HRESULT hr = out->SetWordWrapping(DWRITE_WORD_WRAPPING_WRAP);
  if (SUCCEEDED(hr))
    hr = out->SetTextAlignment(centre_text ? DWRITE_TEXT_ALIGNMENT_CENTER : DWRITE_TEXT_ALIGNMENT_LEADING);
  if (SUCCEEDED(hr))
    hr = out->SetParagraphAlignment(centre_paragraph ? DWRITE_PARAGRAPH_ALIGNMENT_CENTER : DWRITE_PARAGRAPH_ALIGNMENT_NEAR);
  if (FAILED(hr)) {
    out.Reset();
    return hr_status(hr, "text format alignment");
  }
  return Status::ok();
}

}  // namespace velta
