// A 32-bit DIB section with top-down rows: the pixel layout the software canvas draws into, so a GDI
// device context can show what it drew.
#pragma once

#include <windows.h>

namespace velta {

// Null when GDI refuses (GetLastError says why); *bits then stays null.
HBITMAP create_canvas_dib(HDC dc, int width, int height, void** bits) noexcept;

}  // namespace velta
