#include "core/geometry/desktop_geometry.h"

#include <algorithm>

namespace velta {

std::uint32_t refresh_rate_or_default(bool query_ok, std::uint32_t frequency_hz) {
  return query_ok && frequency_hz > 1 ? frequency_hz : 60;
}

std::int32_t taskbar_top_from(const ScreenRect& monitor, std::span<const ScreenRect> taskbars, bool auto_hide) {
  // 64-bit arithmetic: the rectangles come from the system and may be extreme.
  const std::int64_t height = std::int64_t{monitor.bottom} - monitor.top;
  if (auto_hide) return static_cast<std::int32_t>(height);
  std::int64_t best = height;
  bool found = false;
  for (const ScreenRect& t : taskbars.first(std::min(taskbars.size(), kMaxTaskbars))) {
    const bool spans = t.left <= monitor.left && t.right >= monitor.right && t.bottom >= monitor.bottom;
    const bool inside = t.top > monitor.top && std::int64_t{monitor.bottom} - t.top >= kMinTaskbarDepth;
    if (!spans || !inside) continue;
    const std::int64_t offset = std::int64_t{t.top} - monitor.top;
    if (!found || offset < best) best = offset;
    found = true;
  }
  return static_cast<std::int32_t>(best);
}

bool is_ignored_window_class(std::u16string_view class_name) {
  static constexpr std::u16string_view kIgnored[] = {u"Progman", u"WorkerW", u"Shell_TrayWnd",
                                                     u"Shell_SecondaryTrayWnd", u"VeltaOverlay"};
  return std::find(std::begin(kIgnored), std::end(kIgnored), class_name) != std::end(kIgnored);
}

std::optional<WindowRect> window_rect_on_monitor(WindowProbe& window, std::span<const std::uint64_t> left_out,
                                                 const ScreenRect& monitor) {
  const std::uint64_t handle = window.handle();
  if (std::find(left_out.begin(), left_out.end(), handle) != left_out.end()) return std::nullopt;
  if (!window.visible() || window.minimised()) return std::nullopt;
  // A failed cloak query does not leave the window out.
  if (window.cloaked().value_or(false)) return std::nullopt;
  if (is_ignored_window_class(window.class_name())) return std::nullopt;
  std::optional<ScreenRect> r = window.frame_bounds();
  if (!r) r = window.window_rect();
  if (!r) return std::nullopt;
  const std::int64_t width = std::int64_t{r->right} - r->left;
  const std::int64_t height = std::int64_t{r->bottom} - r->top;
  if (width < kMinWindowWidth || height < kMinWindowHeight) return std::nullopt;
  WindowRect out;
  out.id = handle;
  out.x = static_cast<float>(std::int64_t{r->left} - monitor.left);
  out.y = static_cast<float>(std::int64_t{r->top} - monitor.top);
  out.width = static_cast<float>(width);
  out.height = static_cast<float>(height);
  const float monitor_width = static_cast<float>(std::int64_t{monitor.right} - monitor.left);
  const float monitor_height = static_cast<float>(std::int64_t{monitor.bottom} - monitor.top);
  const bool overlaps = out.y < monitor_height && out.y + out.height > 0 && out.x + out.width > 0 &&
                        out.x < monitor_width;
  if (!overlaps) return std::nullopt;
  return out;
}

}  // namespace velta
