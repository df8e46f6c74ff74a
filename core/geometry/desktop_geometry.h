#pragma once
// The shapes the simulation works with: monitors with their rectangles and refresh rates, the top of a
// bottom taskbar on a monitor, and the rectangles of the application windows on it. The window manager
// is asked in win/geometry/; every rule about what counts lives here.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace velta {

// A rectangle in virtual-screen pixels (right and bottom exclusive).
struct ScreenRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  bool operator==(const ScreenRect&) const = default;
};

// One display as the system enumerates it. The handle is the system's monitor handle, kept opaque.
struct MonitorInfo {
  std::uintptr_t monitor = 0;
  ScreenRect rect;                // the whole monitor, taskbar included
  std::uint32_t refresh_hz = 60;  // 60 when the display reports no usable frequency
  bool primary = false;

  bool operator==(const MonitorInfo&) const = default;
};

// The refresh rate of a display: its reported frequency when the query worked and gave more than 1 Hz,
// else 60.
std::uint32_t refresh_rate_or_default(bool query_ok, std::uint32_t frequency_hz);

// Taskbars looked at on one monitor: the first 16 collected.
inline constexpr std::size_t kMaxTaskbars = 16;
// A taskbar must reach at least this many pixels into the monitor from below to count.
inline constexpr std::int32_t kMinTaskbarDepth = 8;

// The distance from the monitor's top to the top of a bottom taskbar on it: the smallest among the
// taskbar rectangles that span the monitor's width down to its bottom edge. The monitor's height when the
// taskbar hides itself or none of them is a bottom taskbar of this monitor.
std::int32_t taskbar_top_from(const ScreenRect& monitor, std::span<const ScreenRect> taskbars, bool auto_hide);

// One rectangle of a window or desktop icon on one monitor, relative to the monitor's top-left corner.
// The id is the window handle, or for a desktop icon a number made from its index and position.
struct WindowRect {
  std::uint64_t id = 0;
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  std::uint8_t is_icon = 0;  // 0 for a window

  bool operator==(const WindowRect&) const = default;
};

// Windows narrower or lower than this never carry weather.
inline constexpr std::int32_t kMinWindowWidth = 40;
inline constexpr std::int32_t kMinWindowHeight = 30;

// The classes of the shell's and the program's own windows, which never count.
bool is_ignored_window_class(std::u16string_view class_name);

// What the window manager says about one top-level window, asked lazily and in the order of the rules,
// so that a window left out early costs no further queries.
class WindowProbe {
 public:
  virtual ~WindowProbe() = default;
  virtual std::uint64_t handle() = 0;
  virtual bool visible() = 0;
  virtual bool minimised() = 0;
  // Absent when the query failed.
  virtual std::optional<bool> cloaked() = 0;
  virtual std::u16string_view class_name() = 0;
  // The visible frame without the invisible resize borders; absent when the query failed.
  virtual std::optional<ScreenRect> frame_bounds() = 0;
  virtual std::optional<ScreenRect> window_rect() = 0;
};

// The rectangle of one window on the monitor, or nothing when the window does not count: left out by the
// caller, invisible, minimised, cloaked, of an ignored class, without a readable rectangle, too small, or
// not overlapping the monitor.
std::optional<WindowRect> window_rect_on_monitor(WindowProbe& window, std::span<const std::uint64_t> left_out,
                                                 const ScreenRect& monitor);

}  // namespace velta
