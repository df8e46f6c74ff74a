#pragma once
// The animation process's hidden control window: it receives the reload message of the other processes,
// the tray callbacks, the timers and the system notifications, and turns them into the request bits and
// the SystemEvent queue that the main loop works off after each dispatch.
#include <windows.h>

#include <cstddef>

#include "core/app/loop.h"
#include "core/util/result.h"

namespace velta {

inline constexpr wchar_t kControlWindowClass[] = L"VeltaControle";
inline constexpr wchar_t kWindowTitle[] = L"Velta";
inline constexpr wchar_t kReloadMessageName[] = L"Velta.Reler";

// Messages of the control window besides the registered ones.
inline constexpr UINT kTrayCallbackMessage = WM_APP + 1;  // the tray icon's callback
inline constexpr UINT kWatcherQueueMessage = WM_APP + 2;  // take one item of the watcher queue
inline constexpr UINT kAppBarMessage = WM_APP + 3;        // the app-bar callback

// Timers of the control window.
inline constexpr UINT_PTR kRetryTimer = 1;            // 250 ms, repeating: retry failed surfaces
inline constexpr UINT_PTR kFolderDebounceTimer = 2;   // 200 ms, once: settings folder changed
inline constexpr UINT_PTR kDisplayDebounceTimer = 3;  // 300 ms, once: display or DPI change
inline constexpr UINT_PTR kPausePollTimer = 4;        // 1,000 ms, repeating: poll the pause rules
inline constexpr UINT_PTR kForegroundPollTimer = 5;   // 500 ms, repeating: look at the foreground window
inline constexpr UINT_PTR kTaskbarWatchTimer = 6;     // 1,000 ms, repeating: look at the taskbar (Wine)
inline constexpr UINT kRetryTimerMs = 250;
inline constexpr UINT kFolderDebounceMs = 200;
inline constexpr UINT kDisplayDebounceMs = 300;
inline constexpr UINT kPausePollMs = 1000;
inline constexpr UINT kForegroundPollMs = 500;
inline constexpr UINT kTaskbarWatchMs = 1000;

// The requests of this thread's control window since the loop last took them.
LoopRequests& loop_requests();

// The id of "Velta.Reler", registered on first use.
UINT reload_message_id();
// The id of "TaskbarCreated" once register_control_class registered it, else 0.
UINT taskbar_created_message();

// Posts "Velta.Reler" to every top-level window of class "VeltaControle" and returns how many it reached.
std::size_t broadcast_reload();

// CreateWindowExW with the title "Velta", style WS_POPUP, no parent and no menu.
Result<HWND> create_popup_window(DWORD ex_style, const wchar_t* window_class, int x, int y, int width,
                                 int height, HINSTANCE module);

LRESULT CALLBACK control_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Registers the class "VeltaControle", creates the hidden control window (tool window, size 0) and
// registers "TaskbarCreated".
Result<HWND> create_control_window(HINSTANCE module);

}  // namespace velta
