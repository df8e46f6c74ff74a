#include "core/watcher/window_watch.h"

#include <algorithm>

#include "core/text/white_space.h"

namespace velta {
namespace {

bool covers(const ScreenRect& window, const ScreenRect& monitor) {
  return window.left <= monitor.left && window.top <= monitor.top && window.right >= monitor.right &&
         window.bottom >= monitor.bottom;
}

bool has_monitor(std::span<const FullscreenEntry> list, std::uintptr_t monitor) {
  return std::any_of(list.begin(), list.end(), [&](const FullscreenEntry& e) { return e.monitor == monitor; });
}

}  // namespace

bool is_excluded_window_class(std::string_view class_name) {
  return std::find(std::begin(kExcludedWindowClasses), std::end(kExcludedWindowClasses), class_name) !=
         std::end(kExcludedWindowClasses);
}

std::string_view path_last_component(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::optional<OpenAppInfo> describe_open_window(const WindowFacts& window, std::uint32_t own_process_id) {
  if (!window.exists || !window.visible || window.minimised || window.cloaked ||
      is_excluded_window_class(window.class_name))
    return std::nullopt;
  OpenAppInfo info;
  info.title = std::string(trim_white_space(window.title));
  if (window.process_id != 0 && window.process_id == own_process_id) return std::nullopt;
  if (window.process_id == 0 || !window.image_path) {
    // Without the process only the title is known.
    if (info.title.empty()) return std::nullopt;
    return info;
  }
  info.process_id = window.process_id;
  info.exe_name = std::string(path_last_component(*window.image_path));
  if (info.exe_name.empty() && info.title.empty()) return std::nullopt;
  return info;
}

bool is_fullscreen_window(const WindowFacts& window) {
  if (!window.exists || !window.visible || window.minimised || window.cloaked) return false;
  if (!window.window_rect || !window.monitor_rect) return false;
  if (window.maximised && window.has_caption) return false;
  if (!covers(*window.window_rect, *window.monitor_rect)) return false;
  return !is_excluded_window_class(window.class_name);
}

FullscreenState probe_fullscreen(std::uintptr_t handle, const WindowFacts& window) {
  if (handle == 0 || !window.exists) return {handle, 0, false};
  return {handle, window.monitor, is_fullscreen_window(window)};
}

std::vector<std::uintptr_t> windows_to_probe(std::span<const FullscreenEntry> list, std::uintptr_t foreground) {
  std::vector<std::uintptr_t> out;
  out.reserve(list.size() + 1);
  for (const FullscreenEntry& e : list) out.push_back(e.window);
  if (foreground != 0 && std::find(out.begin(), out.end(), foreground) == out.end()) out.push_back(foreground);
  return out;
}

std::vector<FullscreenEntry> fullscreen_list(std::span<const FullscreenState> probed) {
  std::vector<FullscreenEntry> out;
  for (const FullscreenState& s : probed)
    if (s.fullscreen && s.monitor != 0 && !has_monitor(out, s.monitor)) out.push_back({s.monitor, s.window});
  return out;
}

std::vector<CoverChange> window_list_changes(std::span<const FullscreenEntry> old_list,
                                             std::span<const FullscreenEntry> new_list) {
  std::vector<CoverChange> out;
  for (const FullscreenEntry& e : old_list)
    if (!has_monitor(new_list, e.monitor)) out.push_back({e.monitor, false});
  for (const FullscreenEntry& e : new_list)
    if (!has_monitor(old_list, e.monitor)) out.push_back({e.monitor, true});
  return out;
}

bool session_active(const SessionFlags& flags) { return !flags.locked && !flags.display_off && !flags.remote; }

std::uint8_t update_session_active(bool& last_active, const SessionFlags& flags) {
  const bool active = session_active(flags);
  if (active == last_active) return kSessionUnchanged;
  last_active = active;
  return active ? 1 : 0;
}

}  // namespace velta
