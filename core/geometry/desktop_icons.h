#pragma once
// The desktop icon rectangles, on which weather settles while the overlay sits on the desktop. Reading
// them goes through the system's accessibility interface, which can be slow and may block, so a worker
// thread reads them every 650 ms while the frame driver wants them and publishes the latest list; the
// main thread only copies it. This holds the shared record, the thread's loop and every rule; the
// platform provides the reading itself as a DesktopIconSource.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "core/geometry/desktop_geometry.h"

namespace velta {

// Icons read per scan at most.
inline constexpr std::size_t kMaxDesktopIcons = 64;
// The scanner's pauses: after a scan while enabled, and between looks at the flag while disabled.
inline constexpr std::chrono::milliseconds kIconScanPause{650};
inline constexpr std::chrono::milliseconds kIconIdlePause{300};

// Shared by the main thread and the scanner thread; both hold it by shared_ptr.
struct DesktopIconScan {
  std::atomic<bool> stop{false};     // set once by shutdown
  std::atomic<bool> enabled{false};  // written by the frame driver every frame

  std::mutex lock;                // guards icons
  std::vector<ScreenRect> icons;  // screen coordinates, at most 64, replaced whole after each scan

  // Lets shutdown end the scanner's pause at once.
  std::mutex wake_lock;
  std::condition_variable wake;
};

// Sets the stop flag and wakes the scanner.
void request_icon_scan_stop(DesktopIconScan& scan);

// The icon view's children as the platform reads them.
class DesktopIconSource {
 public:
  virtual ~DesktopIconSource() = default;
  // Finds the icon view and its children; their number, or nothing when the view is missing or a step
  // failed.
  virtual std::optional<std::size_t> open_children() = 0;
  // The bounding rectangle of child i (screen coordinates), or nothing when it cannot be read.
  virtual std::optional<ScreenRect> child_rect(std::size_t i) = 0;
  // Lets go of the children opened last.
  virtual void close_children() = 0;
};

// One scan into out: the rectangles of the first 64 children whose rectangle is not empty.
void read_desktop_icons(DesktopIconSource& source, std::vector<ScreenRect>& out);

// Replaces the shared list by `icons` (which gets the old list's storage back).
void publish_desktop_icons(DesktopIconScan& scan, std::vector<ScreenRect>& icons);

// Copies the shared list under its lock into out.
void copy_desktop_icons(DesktopIconScan& scan, std::vector<ScreenRect>& out);

// The scanner thread's loop, until the stop flag is set: while enabled, a scan with the source (none when
// the platform has no accessibility interface: then it only pauses) and its publication, then 650 ms;
// while disabled 300 ms, the list left as it was.
void run_desktop_icon_scan(DesktopIconScan& scan, DesktopIconSource* source);

// The id of the icon at this place of the list: 0xA7A1 x 2^48 + index x 65,536 + (left & 0xFFFF).
std::uint64_t desktop_icon_id(std::size_t index, std::int32_t left);

// The icons that carry weather on this monitor, as rectangles relative to its top-left corner: at least
// 20 pixels wide and high, the top at least 3 pixels below the monitor's top and above its bottom, and
// overlapping it horizontally. Appended to out in list order.
void icon_window_rects(std::span<const ScreenRect> icons, const ScreenRect& monitor, std::vector<WindowRect>& out);

}  // namespace velta
