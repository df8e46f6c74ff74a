#include "win/watcher/window_facts.h"

#include <dwmapi.h>
#include <shellapi.h>

#include <memory>

#include "win/platform/wide.h"

namespace velta {
namespace {

constexpr int kTitleUnits = 256;
constexpr int kClassUnits = 256;
constexpr DWORD kImagePathUnits = 512;

struct HandleCloser {
  void operator()(HANDLE h) const { CloseHandle(h); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

ScreenRect to_screen_rect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

std::string window_text(HWND window) {
  wchar_t text[kTitleUnits] = L"";
  const int n = GetWindowTextW(window, text, kTitleUnits);
  return n > 0 ? narrow(std::wstring_view(text, static_cast<std::size_t>(n))) : std::string();
}

std::string class_name(HWND window) {
  wchar_t text[kClassUnits] = L"";
  const int n = GetClassNameW(window, text, kClassUnits);
  return n > 0 ? narrow(std::wstring_view(text, static_cast<std::size_t>(n))) : std::string();
}

struct CollectContext {
  DWORD own_process_id = 0;
  std::vector<OpenAppInfo>* out = nullptr;
};

BOOL CALLBACK collect_one(HWND window, LPARAM data) {
  auto& context = *reinterpret_cast<CollectContext*>(data);
  if (auto info = describe_window(window, context.own_process_id)) context.out->push_back(std::move(*info));
  return TRUE;
}

}  // namespace

std::optional<std::string> process_image_path(DWORD process_id) {
  if (process_id == 0) return std::nullopt;
  // Owned at once, so the handle is closed on every path out.
  OwnedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
  if (!process) return std::nullopt;
  wchar_t path[kImagePathUnits];
  DWORD units = kImagePathUnits;
  if (!QueryFullProcessImageNameW(process.get(), 0, path, &units)) return std::nullopt;
  return narrow(std::wstring_view(path, units));
}

bool is_cloaked(HWND window) {
  DWORD value = 0;
  return SUCCEEDED(DwmGetWindowAttribute(window, DWMWA_CLOAKED, &value, sizeof(value))) && value != 0;
}

bool is_remote_session() { return GetSystemMetrics(SM_REMOTESESSION) != 0; }

WindowFacts read_window_facts(HWND window, bool with_process) {
  WindowFacts f;
  if (!window || !IsWindow(window)) return f;
  f.exists = true;
  f.visible = IsWindowVisible(window) != FALSE;
  f.minimised = IsIconic(window) != FALSE;
  f.cloaked = is_cloaked(window);
  f.maximised = IsZoomed(window) != FALSE;
  f.has_caption = (GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
  f.class_name = class_name(window);
  RECT r{};
  if (GetWindowRect(window, &r)) f.window_rect = to_screen_rect(r);
  HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
  f.monitor = reinterpret_cast<std::uintptr_t>(monitor);
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  if (monitor && GetMonitorInfoW(monitor, &mi)) f.monitor_rect = to_screen_rect(mi.rcMonitor);
  if (with_process) {
    f.title = window_text(window);
    DWORD process_id = 0;
    GetWindowThreadProcessId(window, &process_id);
    f.process_id = process_id;
    f.image_path = process_image_path(process_id);
  }
  return f;
}

std::optional<OpenAppInfo> describe_window(HWND window, DWORD own_process_id) {
  return describe_open_window(read_window_facts(window, true), own_process_id);
}

std::vector<OpenAppInfo> collect_open_windows(DWORD own_process_id) {
  std::vector<OpenAppInfo> out;
  CollectContext context{own_process_id, &out};
  EnumWindows(collect_one, reinterpret_cast<LPARAM>(&context));
  return out;
}

FullscreenState probe_window_fullscreen(HWND window) {
  return probe_fullscreen(reinterpret_cast<std::uintptr_t>(window), read_window_facts(window, false));
}

bool WinPauseProbe::fullscreen_notice() {
  QUERY_USER_NOTIFICATION_STATE state{};
  if (FAILED(SHQueryUserNotificationState(&state))) return false;
  return state == QUNS_BUSY || state == QUNS_RUNNING_D3D_FULL_SCREEN || state == QUNS_PRESENTATION_MODE;
}

std::optional<OpenAppInfo> WinPauseProbe::foreground_app() {
  HWND front = GetForegroundWindow();
  if (!front) return std::nullopt;
  return describe_window(front, GetCurrentProcessId());
}

std::vector<OpenAppInfo> WinPauseProbe::open_apps() { return collect_open_windows(GetCurrentProcessId()); }

}  // namespace velta
