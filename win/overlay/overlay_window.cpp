#include "win/overlay/overlay_window.h"

#include <algorithm>
#include <optional>

#include "core/canvas/draw_status.h"
#include "win/geometry/desktop.h"
#include "win/messages/control_messages.h"
#include "win/overlay/composition_support.h"
#include "win/platform/wine.h"

namespace velta {
namespace {

constexpr wchar_t kProgmanClass[] = L"Progman";
constexpr wchar_t kIconViewClass[] = L"SHELLDLL_DefView";
// Asks Progman to make the WorkerW behind the desktop icons.
constexpr UINT kSpawnWorkerMessage = 0x052C;
constexpr UINT kSpawnWorkerTimeoutMs = 1000;

std::optional<bool> g_desktop_host_expected;

struct OverlayThreadState {
  std::vector<HWND> overlays;
  std::vector<HWND> unshown_stand_ins;  // desktop stand-ins whose first frame is still to come
  HWINEVENTHOOK foreground_hook = nullptr;
  bool hook_installed = false;
};
thread_local OverlayThreadState t_state;

SysError last_error(const char* what) { return SysError{static_cast<std::uint32_t>(GetLastError()), what}; }
SysError failure(const char* what) { return SysError{kHrFail, what}; }

// Removes every occurrence; true when the window was listed.
bool unlist(HWND window) {
  auto& list = t_state.overlays;
  const auto end = std::remove(list.begin(), list.end(), window);
  const bool listed = end != list.end();
  list.erase(end, list.end());
  return listed;
}

bool register_overlay_class(HINSTANCE module) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = overlay_window_proc;
  wc.hInstance = module;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kOverlayWindowClass;
  return RegisterClassExW(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void install_foreground_hook() {
  if (t_state.hook_installed) return;
  HWINEVENTHOOK hook = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                                       on_foreground_changed, 0, 0, WINEVENT_OUTOFCONTEXT);
  if (!hook) return;  // the next window tries again
  t_state.foreground_hook = hook;
  t_state.hook_installed = true;
}

BOOL CALLBACK find_desktop_host_proc(HWND window, LPARAM param) {
  const WindowClassName cls(window);
  if (is_desktop_window_class(cls.view()) && hosts_icon_view(window)) {
    *reinterpret_cast<HWND*>(param) = window;
    return FALSE;
  }
  return TRUE;
}

bool is_listed_overlay(HWND window) {
  const auto& list = t_state.overlays;
  return std::find(list.begin(), list.end(), window) != list.end();
}

// Brings a window of any process to the top of the screen's stacking without activating it, and leaves it
// in its band of the z-order (topmost or not).
void raise_on_screen(HWND window) {
  constexpr UINT kFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
  // A program that does not answer gets the request posted, so that it cannot stall this thread.
  DWORD_PTR ignored = 0;
  const bool answers = GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId() ||
                       SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 100, &ignored) != 0;
  const UINT flags = kFlags | (answers ? 0 : SWP_ASYNCWINDOWPOS);
  const bool topmost = (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, flags);
  if (!topmost) SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, flags);
}

// Wine stacks its windows on the screen only upwards: a new window shows over every older one, though
// its place in the z-order is at the bottom, until each of them is raised again. The windows that were
// there before the stand-in are raised once, the lowest first, so that the screen shows them over it in
// their own order.
void lift_windows_over_stand_in(HWND stand_in) {
  std::vector<HWND> older;  // topmost first
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
    if (w != stand_in && IsWindowVisible(w) && !is_listed_overlay(w)) older.push_back(w);
  for (auto it = older.rbegin(); it != older.rend(); ++it) raise_on_screen(*it);
}


HWND insert_after_for(ZPlace place) {
  switch (place) {
    case ZPlace::Top: return HWND_TOP;
    case ZPlace::Bottom: return HWND_BOTTOM;
    case ZPlace::Topmost: break;
  }
  return HWND_TOPMOST;
}

}  // namespace

Result<HWND> find_progman_window() {
  HWND progman = FindWindowW(kProgmanClass, nullptr);
  if (!progman) return last_error("find Progman");
  return progman;
}

bool hosts_icon_view(HWND window) { return FindWindowExW(window, nullptr, kIconViewClass, nullptr) != nullptr; }

Result<HWND> find_desktop_host() {
  Result<HWND> progman = find_progman_window();
  if (!progman) return progman;
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(*progman, kSpawnWorkerMessage, 0xD, 1, SMTO_NORMAL, kSpawnWorkerTimeoutMs, &ignored);
  progman = find_progman_window();
  if (!progman) return failure("find Progman again");
  if (hosts_icon_view(*progman)) return *progman;
  HWND host = nullptr;
  EnumWindows(find_desktop_host_proc, reinterpret_cast<LPARAM>(&host));
  if (!host) return failure("find desktop host");
  return host;
}

void set_z_order(HWND window, HWND insert_after) {
  SetWindowPos(window, insert_after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void restore_z_place(HWND window) {
  const std::intptr_t mark = GetWindowLongPtrW(window, GWLP_USERDATA);
  set_z_order(window, insert_after_for(repair_place(mark, GetParent(window) != nullptr)));
}

bool is_window_alive(HWND window) { return window && IsWindow(window); }

Status attach_to_desktop(HWND window) {
  HWND parent = GetParent(window);
  if (parent && hosts_icon_view(parent)) {
    set_z_order(window, HWND_TOP);
    return {};
  }
  Result<HWND> host = find_desktop_host();
  if (!host) return host.error();
  RECT r{};
  if (!GetWindowRect(window, &r)) return last_error("read window rectangle");
  SetWindowLongPtrW(window, GWL_STYLE, WS_CHILD | WS_VISIBLE);
  SetLastError(0);
  if (!SetParent(window, *host) && GetLastError() != 0) return last_error("attach to the desktop");
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  MapWindowPoints(nullptr, *host, corners, 2);
  if (!SetWindowPos(window, HWND_TOP, corners[0].x, corners[0].y, corners[1].x - corners[0].x,
                    corners[1].y - corners[0].y, SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOACTIVATE))
    return last_error("place on the desktop");
  return {};
}

bool desktop_host_expected() {
  if (!g_desktop_host_expected) g_desktop_host_expected = !running_under_wine();
  return *g_desktop_host_expected;
}

void set_desktop_host_expected(bool expected) { g_desktop_host_expected = expected; }

Status place_on_desktop(HWND window) {
  Status attached = attach_to_desktop(window);
  if (!attached && !GetParent(window) &&
      missing_desktop_host(desktop_host_expected()) == MissingDesktopHost::StandIn) {
    set_z_order(window, HWND_BOTTOM);
    return {};
  }
  return attached;
}

Result<HWND> create_overlay_window(const ScreenRect& rect, bool desktop) {
  // The desktop host; a system without one gets the stand-in, and one whose host is missing for now gets
  // no window until the surface check finds the host again.
  HWND host = nullptr;
  if (desktop) {
    Result<HWND> found = find_desktop_host();
    if (found) {
      host = *found;
    } else if (missing_desktop_host(desktop_host_expected()) == MissingDesktopHost::Fail) {
      return found.error();
    }
  }
  HINSTANCE module = GetModuleHandleW(nullptr);
  if (!module) return last_error("module handle");
  if (!register_overlay_class(module)) return last_error("register overlay class");
  install_foreground_hook();

  const LayerMode mode = desktop ? LayerMode::Desktop : LayerMode::AboveAll;
  const PresentPath path = present_path_for_new_window();
  Result<HWND> made = create_popup_window(overlay_ex_style(mode, path), kOverlayWindowClass, rect.left, rect.top,
                                          rect.right - rect.left, rect.bottom - rect.top, module);
  if (!made) return made;
  HWND window = *made;
  SetWindowLongPtrW(window, GWLP_USERDATA, layer_mark(mode));

  if (uses_layered_attributes(path) && !SetLayeredWindowAttributes(window, 0, 255, LWA_ALPHA)) {
    SysError e = last_error("layered window attributes");
    DestroyWindow(window);
    return e;
  }
  if (host) {
    if (Status attached = attach_to_desktop(window); !attached) {
      DestroyWindow(window);
      return attached.error();
    }
  } else {
    // The desktop layer's stand-in lies at the bottom of the z-order, under every application window.
    ShowWindow(window, SW_SHOWNOACTIVATE);
    set_z_order(window, desktop ? HWND_BOTTOM : HWND_TOPMOST);
    if (desktop) t_state.unshown_stand_ins.push_back(window);
  }
  t_state.overlays.push_back(window);
  return window;
}

LayerWindow create_layer_window(const MonitorInfo& monitor, LayerMode mode) {
  LayerWindow layer;
  layer.monitor = monitor;
  if (mode == LayerMode::None) return layer;
  Result<HWND> window = create_overlay_window(monitor.rect, mode == LayerMode::Desktop);
  if (window) {
    layer.window = reinterpret_cast<std::uintptr_t>(*window);
    layer.mode = mode;
  }
  return layer;
}

Status recreate_layer_window(LayerWindow& layer, LayerMode mode) {
  if (mode == LayerMode::None) return failure("no layer");
  Result<HWND> window = create_overlay_window(layer.monitor.rect, mode == LayerMode::Desktop);
  if (!window) return window.error();
  if (layer.window) destroy_overlay_window(window_of(layer));
  layer.window = reinterpret_cast<std::uintptr_t>(*window);
  layer.mode = mode;
  return {};
}

Status ensure_layer_window(LayerWindow& layer, LayerMode mode) {
  if (layer.mode == mode && is_window_alive(window_of(layer))) return {};
  return recreate_layer_window(layer, mode);
}

void note_frame_presented(HWND window) {
  auto& pending = t_state.unshown_stand_ins;
  const auto it = std::find(pending.begin(), pending.end(), window);
  if (it == pending.end()) return;
  pending.erase(it);
  // Wine puts a layered window on the screen with its first frame, over every window there.
  if (running_under_wine()) lift_windows_over_stand_in(window);
}

void destroy_overlay_window(HWND window) {
  std::erase(t_state.unshown_stand_ins, window);
  unlist(window);
  if (is_window_alive(window)) DestroyWindow(window);
}

void set_window_interactive(HWND window, bool interactive) {
  const auto ex = static_cast<std::uint32_t>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  SetWindowLongPtrW(window, GWL_EXSTYLE, static_cast<LONG_PTR>(interactive_ex_style(ex, interactive)));
  if (interactive) {
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(window);
  } else {
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
  }
}

const std::vector<HWND>& overlay_windows() { return t_state.overlays; }

LRESULT CALLBACK overlay_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      // Closing an overlay ends the program's loop.
      PostQuitMessage(0);
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_NCHITTEST:
      return overlay_hit_test(static_cast<std::uint32_t>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    case WM_NCDESTROY:
      // Destroyed by someone else (Explorer taking its desktop host down): the loop makes it again.
      std::erase(t_state.unshown_stand_ins, window);
      if (unlist(window)) loop_requests().overlay_lost = true;
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void CALLBACK on_foreground_changed(HWINEVENTHOOK, DWORD, HWND window, LONG, LONG, DWORD, DWORD) {
  if (!window || !is_desktop_window_class(WindowClassName(window).view())) return;
  // A copy: re-ordering sends messages that can reach overlay_window_proc, which edits the list.
  const std::vector<HWND> overlays = t_state.overlays;
  for (HWND overlay : overlays) restore_z_place(overlay);
}

void OverlayWindowOps::create_layer_window(LayerWindow& layer, LayerMode mode) {
  layer = velta::create_layer_window(layer.monitor, mode);
}

Status OverlayWindowOps::ensure_layer_window(LayerWindow& layer, LayerMode mode) {
  return velta::ensure_layer_window(layer, mode);
}

Status OverlayWindowOps::recreate_layer_window(LayerWindow& layer, LayerMode mode) {
  return velta::recreate_layer_window(layer, mode);
}

Status OverlayWindowOps::attach_to_desktop(LayerWindow& layer) { return place_on_desktop(window_of(layer)); }

void OverlayWindowOps::set_topmost(LayerWindow& layer) { set_z_order(window_of(layer), HWND_TOPMOST); }

}  // namespace velta
