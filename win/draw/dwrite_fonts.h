#pragma once
// The font family used for every text: the first of "Segoe UI", "Tahoma", "Arial", "Liberation Sans",
// "DejaVu Sans" that the system collection has (a text format naming a missing family draws nothing),
// and the text formats made with it: the renderer's three centred ones (the rest-mode clock, seconds and
// date, pills and hints) and the welcome tour's wrapped ones.
#include <dwrite_2.h>
#include <wrl/client.h>

#include <string>

#include "core/util/result.h"

namespace velta {

inline constexpr const wchar_t* kFontFamilyChain[] = {L"Segoe UI", L"Tahoma", L"Arial", L"Liberation Sans",
                                                      L"DejaVu Sans"};

// Families Windows ships for Latin, Cyrillic and Greek, Japanese, Korean, Simplified Chinese and
// symbols, then those of the test bed, ending with its CJK family (which Wine's DirectWrite finds too):
// where a text's characters are looked for after its own family and DirectWrite's system fallback.
inline constexpr const wchar_t* kFallbackFamilies[] = {
    L"Segoe UI",        L"Yu Gothic UI", L"Meiryo UI", L"Malgun Gothic",   L"Microsoft YaHei UI",
    L"Segoe UI Symbol", L"Tahoma",       L"Arial",     L"Liberation Sans", L"DejaVu Sans",
    L"WenQuanYi Zen Hei"};

// A font fallback for text formats: DirectWrite's system fallback, then the families the system has of
// those Windows ships for CJK and for symbols, then of kFallbackFamilies. Null where the factory offers no fallback builder (IDWriteFactory2).
Microsoft::WRL::ComPtr<IDWriteFontFallback> make_font_fallback(IDWriteFactory* factory) noexcept;

// The first family of the chain that exists; "Segoe UI" when none does or the collection is unreadable.
std::wstring pick_font_family(IDWriteFactory* factory) noexcept;

using TextFormatPtr = Microsoft::WRL::ComPtr<IDWriteTextFormat>;

// A text format of the family (the picked one when none is given), the weight and the size in DIPs:
// normal style and stretch, no font collection, the user's default locale. The HRESULT of a failure.
Status create_text_format(IDWriteFactory* factory, DWRITE_FONT_WEIGHT weight, float size, TextFormatPtr& out,
                          const wchar_t* family = nullptr) noexcept;

// A text format centred both ways; null when it cannot be made (a failure to centre it is ignored).
TextFormatPtr create_centered_text_format(IDWriteFactory* factory, DWRITE_FONT_WEIGHT weight, float size,
                                          const wchar_t* family = nullptr) noexcept;

// A text format that wraps words, its text centred or leading and its paragraph centred or at the top;
// any failure is returned.
Status create_wrapped_text_format(IDWriteFactory* factory, float size, DWRITE_FONT_WEIGHT weight, bool centre_text,
                                  bool centre_paragraph, TextFormatPtr& out, const wchar_t* family = nullptr) noexcept;

}  // namespace velta
