#pragma once
// The control window's names and messages, shared by every window of the animation process and by the
// other processes that signal it: its class and title, the reload message and its broadcast, the private
// messages of the tray icon and the watcher, the request bits that the windows set for the main loop,
// and popup windows made with the program's title. The control window itself is win/app/control.h.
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

// The requests of this thread's control window since the loop last took them.
LoopRequests& loop_requests();

// The id of "Velta.Reler", registered on first use.
UINT reload_message_id();

// Posts "Velta.Reler" to every top-level window of class "VeltaControle" and returns how many it reached.
std::size_t broadcast_reload();

// CreateWindowExW with the title "Velta", style WS_POPUP, no parent and no menu.
Result<HWND> create_popup_window(DWORD ex_style, const wchar_t* window_class, int x, int y, int width,
                                 int height, HINSTANCE module);

}  // namespace velta
