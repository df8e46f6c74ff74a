#pragma once
// The font family used for every text: the first of "Segoe UI", "Tahoma", "Arial", "Liberation Sans",
// "DejaVu Sans" that the system collection has (a text format naming a missing family draws nothing).
#include <dwrite.h>

#include <string>

namespace velta {

inline constexpr const wchar_t* kFontFamilyChain[] = {L"Segoe UI", L"Tahoma", L"Arial", L"Liberation Sans",
                                                      L"DejaVu Sans"};

// The first family of the chain that exists; "Segoe UI" when none does or the collection is unreadable.
std::wstring pick_font_family(IDWriteFactory* factory) noexcept;

}  // namespace velta
