#pragma once
// The animation process's hidden control window: it receives the reload message of the other processes,
// the tray callbacks, the timers and the system notifications, and turns them into the request bits and
// the SystemEvent queue that the main loop works off after each dispatch.
// Its names and messages, which the other windows share, are in win/messages/control_messages.h.
#include <windows.h>

#include "core/util/result.h"
#include "win/messages/control_messages.h"

namespace velta {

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

// The id of "TaskbarCreated" once register_control_class registered it, else 0.
UINT taskbar_created_message();

LRESULT CALLBACK control_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Registers the class "VeltaControle", creates the hidden control window (tool window, size 0) and
// registers "TaskbarCreated".
Result<HWND> create_control_window(HINSTANCE module);

}  // namespace velta
