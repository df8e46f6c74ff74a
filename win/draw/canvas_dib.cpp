#include "win/draw/canvas_dib.h"

namespace velta {

HBITMAP create_canvas_dib(HDC dc, int width, int height, void** bits) noexcept {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows, as the canvas draws them
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  *bits = nullptr;
  HBITMAP made = CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
  if (made && !*bits) {
    DeleteObject(made);
    return nullptr;
  }
  if (!made) *bits = nullptr;
  return made;
}

}  // namespace velta
