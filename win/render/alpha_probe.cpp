#include "win/render/alpha_probe.h"

#include <windows.h>

#include <cstdint>

#include "win/draw/canvas_dib.h"

namespace velta {
namespace {

constexpr wchar_t kProbeClass[] = L"VeltaAlphaProbe";
constexpr DWORD kProbeExStyle = WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST;
constexpr int kPollMilliseconds = 5;
constexpr int kPolls = 60;  // about 300 ms for a compositing manager to draw both pixels

// A 1 x 1 32-bit DIB section selected into a new memory device context; both null on failure.
struct OnePixel {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  std::uint32_t* bits = nullptr;

  explicit OnePixel(HDC compatible) {
    dc = CreateCompatibleDC(compatible);
    void* memory = nullptr;
    if (dc) bitmap = create_canvas_dib(dc, 1, 1, &memory);
    if (bitmap) {
      previous = SelectObject(dc, bitmap);
      bits = static_cast<std::uint32_t*>(memory);
    }
  }
  ~OnePixel() {
    if (previous) SelectObject(dc, previous);
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
  }
  OnePixel(const OnePixel&) = delete;
  OnePixel& operator=(const OnePixel&) = delete;
};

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
  OnePixel pixel_dc(nullptr);
  bool shown = false;
  if (pixel_dc.bits) {
    *pixel_dc.bits = pixel;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    POINT source{0, 0};
    SIZE size{1, 1};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    shown = UpdateLayeredWindow(window, nullptr, &at, &size, pixel_dc.dc, &source, 0, &blend, ULW_ALPHA) != 0;
  }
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
  bool read = false;
  {
    OnePixel copy(screen);
    if (copy.bits) {
      read = BitBlt(copy.dc, 0, 0, 1, 1, screen, at.x, at.y, SRCCOPY | CAPTUREBLT) != 0;
      GdiFlush();
      const std::uint32_t p = *copy.bits;
      red = std::uint8_t(p >> 16);
      green = std::uint8_t(p >> 8);
      blue = std::uint8_t(p);
    }
  }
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
