#pragma once
// The rules of the foreground and full-screen watcher: which windows count as full screen, how the list of
// covered monitors changes, when the session counts as usable, and how another program's window is
// described for the pause rules and the settings window's program picker. The Windows program reads the
// facts (window styles, rectangles, process images) and passes them here.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry/desktop_geometry.h"

namespace velta {

// Window classes that are never a full-screen program nor a program of the user: the desktop, the
// taskbar and Velta's own windows. "#32769" is the system's desktop window, which the foreground falls
// back to when no program has it (so the desktop itself never counts as a full-screen program).
inline constexpr std::string_view kExcludedWindowClasses[] = {"Progman",      "WorkerW",       "Shell_TrayWnd",
                                                              "VeltaOverlay", "VeltaControle", "#32769"};
bool is_excluded_window_class(std::string_view class_name);

// What the platform read of one top-level window. Handles are the system's, kept opaque.
struct WindowFacts {
  bool exists = false;  // the handle names a window
  bool visible = false;
  bool minimised = false;
  bool cloaked = false;  // DWMWA_CLOAKED not 0
  bool maximised = false;
  bool has_caption = false;                // WS_CAPTION fully set
  std::string class_name;
  std::string title;                       // the window text, up to 256 units, as UTF-8
  std::uint32_t process_id = 0;            // 0 when it could not be learned
  std::optional<std::string> image_path;   // the process's image; absent when it could not be opened or read
  std::optional<ScreenRect> window_rect;   // absent when it could not be read
  std::uintptr_t monitor = 0;              // the nearest monitor
  std::optional<ScreenRect> monitor_rect;  // the whole monitor; absent when its information could not be read
};

// Another program's window as the pause rules and the program picker see it.
struct OpenAppInfo {
  std::uint32_t process_id = 0;  // 0 when it could not be learned
  std::string exe_name;          // the image path's last component; may be empty
  std::string title;             // trimmed
  std::string extra;             // left empty here

  bool operator==(const OpenAppInfo&) const = default;
};

// The last component of a path (after the last "\" or "/"); the whole path when it has none.
std::string_view path_last_component(std::string_view path);

// Nothing for a missing, invisible, minimised or cloaked window, one of an excluded class, one of Velta's
// own process, and one that gives neither a program nor a title. A window whose process could not be
// read is described by its title alone (process id 0).
std::optional<OpenAppInfo> describe_open_window(const WindowFacts& window, std::uint32_t own_process_id);

// A window is full screen when it is visible, not minimised or cloaked, of no excluded class, not a
// maximised window with a caption, and its rectangle covers its whole monitor (not only the work area).
bool is_fullscreen_window(const WindowFacts& window);

struct FullscreenState {
  std::uintptr_t window = 0;
  std::uintptr_t monitor = 0;  // 0 when there is no window
  bool fullscreen = false;
};
FullscreenState probe_fullscreen(std::uintptr_t handle, const WindowFacts& window);

// One covered monitor and the window that covers it.
struct FullscreenEntry {
  std::uintptr_t monitor = 0;
  std::uintptr_t window = 0;
  bool operator==(const FullscreenEntry&) const = default;
};

// The windows a recomputation probes, in order: every listed window, then the foreground window unless it
// is listed already (or there is none).
std::vector<std::uintptr_t> windows_to_probe(std::span<const FullscreenEntry> list, std::uintptr_t foreground);
// The new list from the probed states in order: each full-screen one with a monitor, one per monitor.
std::vector<FullscreenEntry> fullscreen_list(std::span<const FullscreenState> probed);

// A monitor that became covered or uncovered.
struct CoverChange {
  std::uintptr_t monitor = 0;
  bool covered = false;
  bool operator==(const CoverChange&) const = default;
};
// First every old monitor missing from the new list (uncovered), then every new monitor missing from the
// old list (covered); monitors compared by handle. A forced recomputation passes an empty old list.
std::vector<CoverChange> window_list_changes(std::span<const FullscreenEntry> old_list,
                                             std::span<const FullscreenEntry> new_list);

// The session is usable while it is not locked, the display is on and it is not a remote session.
struct SessionFlags {
  bool locked = false;
  bool display_off = false;
  bool remote = false;
};
bool session_active(const SessionFlags& flags);
inline constexpr std::uint8_t kSessionUnchanged = 2;
// 1 (active) or 0 (inactive) when the activity differs from last_active, which then takes it;
// kSessionUnchanged otherwise.
std::uint8_t update_session_active(bool& last_active, const SessionFlags& flags);

}  // namespace velta
