#include "win/draw/dwrite_fonts.h"

#include <span>
#include <vector>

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

Microsoft::WRL::ComPtr<IDWriteFontFallback> make_font_fallback(IDWriteFactory* factory) noexcept {
  using Microsoft::WRL::ComPtr;
  try {
    ComPtr<IDWriteFactory2> factory2;
    ComPtr<IDWriteFontFallbackBuilder> builder;
    ComPtr<IDWriteFontCollection> fonts;
    if (!factory || FAILED(factory->QueryInterface(__uuidof(IDWriteFactory2), &factory2)) ||
        FAILED(factory2->CreateFontFallbackBuilder(&builder)) || FAILED(factory->GetSystemFontCollection(&fonts, FALSE)))
      return nullptr;
    ComPtr<IDWriteFontFallback> system;
    if (SUCCEEDED(factory2->GetSystemFontFallback(&system)) && system) (void)builder->AddMappings(system.Get());
    // Each script to the families that draw it: a fallback mapping takes its first family the system
    // has, whether or not that family has the character (Wine's does so), so CJK and symbols come first.
    static constexpr DWRITE_UNICODE_RANGE kCjk[] = {{0x1100, 0x11FF}, {0x2E80, 0x9FFF}, {0xA960, 0xA97F},
                                                     {0xAC00, 0xD7FF}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F},
                                                     {0xFF00, 0xFFEF}, {0x20000, 0x3FFFF}};
    static constexpr const wchar_t* kCjkFamilies[] = {L"Yu Gothic UI", L"Meiryo UI", L"Malgun Gothic",
                                                      L"Microsoft YaHei UI", L"WenQuanYi Zen Hei"};
    static constexpr DWRITE_UNICODE_RANGE kSymbols[] = {{0x2190, 0x2BFF}};
    static constexpr const wchar_t* kSymbolFamilies[] = {L"Segoe UI Symbol", L"DejaVu Sans"};
    static constexpr DWRITE_UNICODE_RANGE kEverything[] = {{0, 0x10FFFF}};
    const struct {
      std::span<const DWRITE_UNICODE_RANGE> ranges;
      std::span<const wchar_t* const> families;
    } scripts[] = {{kCjk, kCjkFamilies}, {kSymbols, kSymbolFamilies}, {kEverything, kFallbackFamilies}};
    for (const auto& script : scripts) {
      std::vector<const wchar_t*> families;
      for (const wchar_t* name : script.families) {
        UINT32 index = 0;
        BOOL exists = FALSE;
        if (SUCCEEDED(fonts->FindFamilyName(name, &index, &exists)) && exists) families.push_back(name);
      }
      if (!families.empty())
        (void)builder->AddMapping(script.ranges.data(), UINT32(script.ranges.size()), families.data(),
                                  UINT32(families.size()), fonts.Get(), nullptr, nullptr, 1.0f);
    }
    ComPtr<IDWriteFontFallback> fallback;
    if (FAILED(builder->CreateFontFallback(&fallback))) return nullptr;
    return fallback;
  } catch (...) {
    return nullptr;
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
