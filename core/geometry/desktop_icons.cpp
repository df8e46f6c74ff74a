#include "core/geometry/desktop_icons.h"

#include <algorithm>

namespace velta {
namespace {

constexpr std::uint64_t kIconIdTag = 0xA7A1ull << 48;
constexpr std::int64_t kMinIconSide = 20;
constexpr std::int64_t kMinIconTopGap = 3;

// Pauses for that long or until the stop flag is set; true when it is.
bool pause_unless_stopped(DesktopIconScan& scan, std::chrono::milliseconds pause) {
  std::unique_lock<std::mutex> hold(scan.wake_lock);
  return scan.wake.wait_for(hold, pause, [&] { return scan.stop.load(); });
}

}  // namespace

void request_icon_scan_stop(DesktopIconScan& scan) {
  {
    std::lock_guard<std::mutex> hold(scan.wake_lock);
    scan.stop = true;
  }
  scan.wake.notify_all();
}

void read_desktop_icons(DesktopIconSource& source, std::vector<ScreenRect>& out) {
  out.clear();
  const std::optional<std::size_t> children = source.open_children();
  if (!children) return;
  const std::size_t n = std::min(*children, kMaxDesktopIcons);
  for (std::size_t i = 0; i < n; ++i) {
    const std::optional<ScreenRect> r = source.child_rect(i);
    if (r && r->left < r->right && r->top < r->bottom) out.push_back(*r);
  }
  source.close_children();
}

void publish_desktop_icons(DesktopIconScan& scan, std::vector<ScreenRect>& icons) {
  std::lock_guard<std::mutex> hold(scan.lock);
  scan.icons.swap(icons);
}

void copy_desktop_icons(DesktopIconScan& scan, std::vector<ScreenRect>& out) {
  std::lock_guard<std::mutex> hold(scan.lock);
  out.assign(scan.icons.begin(), scan.icons.end());
}

void run_desktop_icon_scan(DesktopIconScan& scan, DesktopIconSource* source) {
  std::vector<ScreenRect> icons;
  icons.reserve(kMaxDesktopIcons);
  while (!scan.stop) {
    if (!scan.enabled) {
      if (pause_unless_stopped(scan, kIconIdlePause)) break;
      continue;
    }
    if (source) {
      read_desktop_icons(*source, icons);
      publish_desktop_icons(scan, icons);
    }
    if (pause_unless_stopped(scan, kIconScanPause)) break;
  }
}

std::uint64_t desktop_icon_id(std::size_t index, std::int32_t left) {
  return kIconIdTag + static_cast<std::uint64_t>(index) * 65'536 +
         (static_cast<std::uint64_t>(static_cast<std::uint32_t>(left)) & 0xFFFF);
}

void icon_window_rects(std::span<const ScreenRect> icons, const ScreenRect& monitor, std::vector<WindowRect>& out) {
  for (std::size_t i = 0; i < icons.size(); ++i) {
    const ScreenRect& r = icons[i];
    const std::int64_t width = std::int64_t{r.right} - r.left;
    const std::int64_t height = std::int64_t{r.bottom} - r.top;
    if (width < kMinIconSide || height < kMinIconSide) continue;
    if (std::int64_t{r.top} < std::int64_t{monitor.top} + kMinIconTopGap || r.top >= monitor.bottom) continue;
    if (r.right <= monitor.left || r.left >= monitor.right) continue;
    WindowRect w;
    w.id = desktop_icon_id(i, r.left);
    w.x = static_cast<float>(std::int64_t{r.left} - monitor.left);
    w.y = static_cast<float>(std::int64_t{r.top} - monitor.top);
    w.width = static_cast<float>(width);
    w.height = static_cast<float>(height);
    w.is_icon = 1;
    out.push_back(w);
  }
}

}  // namespace velta
