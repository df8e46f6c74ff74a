#include "win/app/control.h"


namespace velta {
namespace {

thread_local LoopRequests t_requests;
UINT g_taskbar_created = 0;

SysError last_error(const char* what) { return SysError{static_cast<std::uint32_t>(GetLastError()), what}; }

}  // namespace

LoopRequests& loop_requests() { return t_requests; }

UINT reload_message_id() {
  static const UINT id = RegisterWindowMessageW(kReloadMessageName);
  return id;
}

UINT taskbar_created_message() { return g_taskbar_created; }

std::size_t broadcast_reload() {
  const UINT message = reload_message_id();
  std::size_t count = 0;
  HWND previous = nullptr;
  while (HWND w = FindWindowExW(nullptr, previous, kControlWindowClass, nullptr)) {
    if (message != 0) PostMessageW(w, message, 0, 0);
    ++count;
    previous = w;
  }
  return count;
}

Result<HWND> create_popup_window(DWORD ex_style, const wchar_t* window_class, int x, int y, int width,
                                 int height, HINSTANCE module) {
  HWND w = CreateWindowExW(ex_style, window_class, kWindowTitle, WS_POPUP, x, y, width, height, nullptr, nullptr,
                           module, nullptr);
  if (!w) return last_error("create window");
  return w;
}

LRESULT CALLBACK control_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  LoopRequests& r = t_requests;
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
    case WM_COMMAND:
      // TODO(tray menu): decode_menu_command on LOWORD(wparam) and queue the MenuCommand for the loop.
      return 0;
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
  // TODO(foreground and session watcher): while a WatcherRegistration exists and is not in use, turn
  // "TaskbarCreated", WM_SETTINGCHANGE (SPI_SETWORKAREA), WM_DISPLAYCHANGE, WM_DPICHANGED,
  // WM_POWERBROADCAST, WM_WTSSESSION_CHANGE, kWatcherQueueMessage and kAppBarMessage into SystemEvents
  // (appended to r.system_events, then a WM_NULL thread message wakes the loop) before DefWindowProcW.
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
