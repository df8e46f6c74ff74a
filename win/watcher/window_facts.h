#pragma once
// What other programs' top-level windows say about themselves, read for core's watcher and pause rules:
// style, rectangles, monitor, title and the process image. Every process opened here is closed again.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/pause/pause_rules.h"
#include "core/watcher/window_watch.h"

namespace velta {

// The full path of the process's image; absent when the process cannot be opened or its path read.
std::optional<std::string> process_image_path(DWORD process_id);

bool is_cloaked(HWND window);
bool is_remote_session();

// The window's facts; with_process also learns its process id and image path.
WindowFacts read_window_facts(HWND window, bool with_process);

// The window as the pause rules and the program picker see it; nothing for a window of this process.
std::optional<OpenAppInfo> describe_window(HWND window, DWORD own_process_id);
// Every top-level window that gives a description, in z-order.
std::vector<OpenAppInfo> collect_open_windows(DWORD own_process_id);

// Whether the window covers its monitor as a full-screen program.
FullscreenState probe_window_fullscreen(HWND window);

// The pause rules' view of this desktop.
class WinPauseProbe final : public PauseProbe {
 public:
  bool fullscreen_notice() override;
  std::optional<OpenAppInfo> foreground_app() override;
  std::vector<OpenAppInfo> open_apps() override;
};

}  // namespace velta
