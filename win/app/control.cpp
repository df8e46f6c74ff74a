#include "win/app/control.h"

#include "core/app/tray_menu.h"
#include "win/watcher/watcher.h"

namespace velta {
namespace {

UINT g_taskbar_created = 0;

SysError last_error(const char* what) { return SysError{static_cast<std::uint32_t>(GetLastError()), what}; }

}  // namespace

UINT taskbar_created_message() { return g_taskbar_created; }

LRESULT CALLBACK control_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  LoopRequests& r = loop_requests();
  switch (message) {
    case kTrayCallbackMessage:
      // The mouse message is the low word with every notify-icon version.
      if (LOWORD(lparam) == WM_LBUTTONUP) r.flags |= kRequestTrayLeftClick;
      if (LOWORD(lparam) == WM_RBUTTONUP) r.flags |= kRequestTrayRightClick;
      return 0;
    case WM_CLOSE:
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_COMMAND: {
      const MenuCommand command = decode_menu_command(LOWORD(wparam));
      if (command.action != kMenuNone) r.menu_commands.push_back(command);
      return 0;
    }
    case WM_TIMER:
      switch (wparam) {
        case kRetryTimer: r.flags |= kRequestRetrySurfaces; break;
        case kFolderDebounceTimer:
          KillTimer(window, kFolderDebounceTimer);
          r.flags |= kRequestReloadSettings;
          break;
        case kDisplayDebounceTimer:
          KillTimer(window, kDisplayDebounceTimer);
          r.flags |= kRequestRebuildMonitors;
          break;
        case kPausePollTimer: r.flags |= kRequestPollPause; break;
        case kForegroundPollTimer: poll_foreground_window(); break;
        case kTaskbarWatchTimer: watch_taskbar(); break;
        default: break;
      }
      return 0;
    default:
      break;
  }
  if (message != 0 && message == reload_message_id()) {
    r.flags |= kRequestReloadSettings;
    return 0;
  }
  if (std::optional<SystemEvent> event = handle_watcher_message(window, message, wparam, lparam)) {
    r.system_events.push_back(*event);
    // Wakes the loop also when the message came through a modal loop (the tray menu).
    PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

Result<HWND> create_control_window(HINSTANCE module) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = control_window_proc;
  wc.hInstance = module;
  wc.lpszClassName = kControlWindowClass;
  // A second registration in the same process (tests) finds the class already there.
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    return last_error("register window class");
  Result<HWND> w = create_popup_window(WS_EX_TOOLWINDOW, kControlWindowClass, 0, 0, 0, 0, module);
  if (!w) return w;
  g_taskbar_created = RegisterWindowMessageW(L"TaskbarCreated");
  return w;
}

}  // namespace velta
