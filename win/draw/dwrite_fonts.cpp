#include "win/draw/dwrite_fonts.h"

#include <wrl/client.h>

namespace velta {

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

}  // namespace velta
