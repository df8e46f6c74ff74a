#include "win/messages/control_messages.h"

namespace velta {
namespace {

thread_local LoopRequests t_requests;

}  // namespace

LoopRequests& loop_requests() { return t_requests; }

UINT reload_message_id() {
  static const UINT id = RegisterWindowMessageW(kReloadMessageName);
  return id;
}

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
  if (!w) return SysError{static_cast<std::uint32_t>(GetLastError()), "create window"};
  return w;
}

}  // namespace velta
