// The taskbar rectangles: the primary and secondary taskbar windows that are visible, and whether the
// taskbar hides itself.
#include <array>

#include "win/geometry/desktop.h"
#include "win/platform/wine.h"

#include <shellapi.h>

namespace velta {

std::vector<ScreenRect> visible_taskbars() {
  std::vector<ScreenRect> bars;
  for (const wchar_t* cls : {L"Shell_TrayWnd", L"Shell_SecondaryTrayWnd"}) {
    HWND previous = nullptr;
    while (bars.size() < kMaxTaskbars) {
      HWND bar = FindWindowExW(nullptr, previous, cls, nullptr);
      if (!bar) break;
      previous = bar;
      RECT r{};
      if (IsWindowVisible(bar) && GetWindowRect(bar, &r)) bars.push_back({r.left, r.top, r.right, r.bottom});
    }
  }
  return bars;
}

std::int32_t taskbar_top_in_monitor(const ScreenRect& monitor) {
  const std::vector<ScreenRect> bars = visible_taskbars();
  // Wine answers every state question with "hides itself", though its taskbar never hides.
  APPBARDATA data{};
  data.cbSize = sizeof(data);
  const bool auto_hide = !running_under_wine() && (SHAppBarMessage(ABM_GETSTATE, &data) & ABS_AUTOHIDE) != 0;
  return taskbar_top_from(monitor, bars, auto_hide);
}

}  // namespace velta
