#pragma once
// The window manager's view of the desktop: the monitors, the top of the taskbar on a monitor and the
// application windows on it. The rules about what counts are core's (core/geometry); these only ask.
#include <windows.h>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/geometry/desktop_geometry.h"
#include "core/sim/scene.h"

namespace velta {

// Every monitor the system enumerates, in its order; one whose information cannot be read is left out.
std::vector<MonitorInfo> enumerate_monitors();

// The monitors with what building their scenes needs: the effective DPI and the taskbar top.
std::vector<MonitorRecord> monitor_records();

// The rectangles of the visible taskbar windows (primary, then secondary), at most kMaxTaskbars.
std::vector<ScreenRect> visible_taskbars();

// The distance from the monitor's top to the top of a bottom taskbar on it (the monitor's height when
// there is none or it hides itself).
std::int32_t taskbar_top_in_monitor(const ScreenRect& monitor);

// The rectangles of the application windows on the monitor, topmost first, into out (cleared first).
void collect_window_rects(std::span<const std::uint64_t> left_out, const ScreenRect& monitor,
                          std::vector<WindowRect>& out);

// A window's class name, read into a buffer of 32 UTF-16 units.
class WindowClassName {
 public:
  explicit WindowClassName(HWND window);
  std::u16string_view view() const { return {reinterpret_cast<const char16_t*>(text_), length_}; }

 private:
  wchar_t text_[32] = {};
  std::size_t length_ = 0;
};

}  // namespace velta
