#include "win/render/alpha_probe.h"

#include <windows.h>

#include <cstdint>

namespace velta {
namespace {

constexpr wchar_t kProbeClass[] = L"VeltaAlphaProbe";
constexpr DWORD kProbeExStyle = WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST;
constexpr int kPollMilliseconds = 5;
constexpr int kPolls = 60;  // about 300 ms for a compositing manager to draw both pixels

// A 1 x 1 window at the point showing the premultiplied pixel; null when it could not be made.
HWND show_pixel(POINT at, std::uint32_t pixel) {
  HINSTANCE module = GetModuleHandleW(nullptr);
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = module;
  wc.lpszClassName = kProbeClass;
  RegisterClassW(&wc);  // already registered by an earlier probe: fine
  HWND window = CreateWindowExW(kProbeExStyle, kProbeClass, L"", WS_POPUP, at.x, at.y, 1, 1, nullptr, nullptr,
                                module, nullptr);
  if (!window) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = 1;
  info.bmiHeader.biHeight = -1;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bitmap = dc ? CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  bool shown = false;
  if (bitmap && bits) {
    HGDIOBJ previous = SelectObject(dc, bitmap);
    *static_cast<std::uint32_t*>(bits) = pixel;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    POINT source{0, 0};
    SIZE size{1, 1};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    shown = UpdateLayeredWindow(window, nullptr, &at, &size, dc, &source, 0, &blend, ULW_ALPHA) != 0;
    SelectObject(dc, previous);
  }
  if (bitmap) DeleteObject(bitmap);
  if (dc) DeleteDC(dc);
  if (!shown) {
    DestroyWindow(window);
    return nullptr;
  }
  return window;
}

// The screen's pixel there, as the user sees it (layered windows included).
bool read_screen(POINT at, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) {
  HDC screen = GetDC(nullptr);
  if (!screen) return false;
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = 1;
  info.bmiHeader.biHeight = -1;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = memory ? CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  bool read = false;
  if (bitmap && bits) {
    HGDIOBJ previous = SelectObject(memory, bitmap);
    read = BitBlt(memory, 0, 0, 1, 1, screen, at.x, at.y, SRCCOPY | CAPTUREBLT) != 0;
    GdiFlush();
    const std::uint32_t p = *static_cast<const std::uint32_t*>(bits);
    red = std::uint8_t(p >> 16);
    green = std::uint8_t(p >> 8);
    blue = std::uint8_t(p);
    SelectObject(memory, previous);
  }
  if (bitmap) DeleteObject(bitmap);
  if (memory) DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return read;
}

}  // namespace

LayeredLook measure_layered_look() {
  // The primary monitor's top-left corner is the virtual screen's origin.
  const POINT at{0, 0};
  ProbeReading reading = ProbeReading::Waiting;
  HWND under = show_pixel(at, kProbeUnder);
  HWND over = under ? show_pixel(at, kProbeOver) : nullptr;
  if (over) {
    SetWindowPos(over, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // An answer counts when two readings in a row give it.
    ProbeReading previous = ProbeReading::Waiting;
    for (int i = 0; i < kPolls; ++i) {
      std::uint8_t r = 0, g = 0, b = 0;
      const ProbeReading now = read_screen(at, r, g, b) ? read_layered_probe(r, g, b) : ProbeReading::Waiting;
      if (now != ProbeReading::Waiting && now == previous) {
        reading = now;
        break;
      }
      previous = now;
      Sleep(kPollMilliseconds);
    }
  }
  if (over) DestroyWindow(over);
  if (under) DestroyWindow(under);
  return look_from_probe(reading);
}

}  // namespace velta
