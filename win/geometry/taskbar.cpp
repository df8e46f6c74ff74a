// The taskbar rectangles: the primary and secondary taskbar windows that are visible, and whether the
// taskbar hides itself.
#include <array>

#include "win/geometry/desktop.h"

#include <shellapi.h>

namespace velta {

std::int32_t taskbar_top_in_monitor(const ScreenRect& monitor) {
  std::array<ScreenRect, kMaxTaskbars> bars;
  std::size_t count = 0;
  for (const wchar_t* cls : {L"Shell_TrayWnd", L"Shell_SecondaryTrayWnd"}) {
    HWND previous = nullptr;
    while (count < bars.size()) {
      HWND bar = FindWindowExW(nullptr, previous, cls, nullptr);
      if (!bar) break;
      previous = bar;
      RECT r{};
      if (IsWindowVisible(bar) && GetWindowRect(bar, &r)) bars[count++] = {r.left, r.top, r.right, r.bottom};
    }
  }
  APPBARDATA data{};
  data.cbSize = sizeof(data);
  const bool auto_hide = (SHAppBarMessage(ABM_GETSTATE, &data) & ABS_AUTOHIDE) != 0;
  return taskbar_top_from(monitor, std::span(bars.data(), count), auto_hide);
}

}  // namespace velta
