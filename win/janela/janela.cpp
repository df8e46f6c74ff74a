#include "win/janela/janela.h"

#include <commctrl.h>
#include <shellscalingapi.h>

#include <memory>
#include <optional>
#include <string>

#include "core/janela/option_editing.h"
#include "core/settings/config_file.h"
#include "core/settings/setups.h"
#include "core/settings/side_files.h"
#include "core/text/language.h"
#include "core/text/translate.h"
#include "win/janela/estado.h"
#include "win/net/update_check.h"
#include "win/platform/folder_watch.h"
#include "win/platform/wide.h"
#include "win/tray/tray_icon.h"

namespace velta {
namespace {

constexpr TextId kTitleText = 0;
constexpr UINT kDefaultDpi = 96;
constexpr int kProvisionalSize = 100;

// The class's icon, made once per process with the class.
HICON g_class_icon = nullptr;

bool register_settings_class(HINSTANCE module) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExW(module, kSettingsWindowClass, &existing)) return true;
  if (!g_class_icon) g_class_icon = load_app_icon();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = settings_window_proc;
  wc.hInstance = module;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = kSettingsWindowClass;
  wc.hIcon = g_class_icon;
  wc.hIconSm = g_class_icon;
  return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void unregister_settings_class(HINSTANCE module) {
  UnregisterClassW(kSettingsWindowClass, module);
  if (g_class_icon) DestroyIcon(g_class_icon);
  g_class_icon = nullptr;
}

// The work area and effective DPI of the monitor under the pointer (nearest).
struct PointerMonitor {
  RECT work{0, 0, 1024, 768};
  UINT dpi = kDefaultDpi;
};

PointerMonitor pointer_monitor() {
  PointerMonitor out;
  POINT p{};
  GetCursorPos(&p);
  HMONITOR monitor = MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (monitor && GetMonitorInfoW(monitor, &info)) out.work = info.rcWork;
  UINT x = 0, y = 0;
  if (monitor && SUCCEEDED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)) && x > 0) out.dpi = x;
  return out;
}

void init_common_controls() {
  INITCOMMONCONTROLSEX icc{};
  icc.dwSize = sizeof(icc);
  icc.dwICC = ICC_BAR_CLASSES | ICC_TAB_CLASSES | ICC_STANDARD_CLASSES;
  InitCommonControlsEx(&icc);
}

LRESULT destroy_window_state(HWND window) {
  RemovePropW(window, kSettingsFileProperty);
  KillTimer(window, kSliderTimerId);
  SettingsLease lease;
  if (std::unique_ptr<SettingsWindow> record = lease.release()) destroy_settings_controls(record->controls);
  PostQuitMessage(0);
  return 0;
}

LRESULT handle_dpi_changed(HWND window, WPARAM wparam, LPARAM lparam) {
  SettingsLease w;
  if (!w) return 0;
  w->dpi = LOWORD(wparam);
  refresh_settings_window(*w);
  fill_settings_controls(*w);
  if (const RECT* suggested = reinterpret_cast<const RECT*>(lparam))
    SetWindowPos(window, nullptr, suggested->left, suggested->top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return 0;
}

}  // namespace

void fit_window_for_dpi(HWND window, UINT dpi, int content_width, int content_height, const RECT* centre) {
  if (!window) return;
  RECT r{0, 0, content_width, content_height};
  if (!AdjustWindowRectExForDpi(&r, kSettingsWindowStyle, FALSE, 0, dpi))
    AdjustWindowRectEx(&r, kSettingsWindowStyle, FALSE, 0);
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  if (centre) {
    const int x = centre->left + (centre->right - centre->left - width) / 2;
    const int y = centre->top + (centre->bottom - centre->top - height) / 2;
    SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

bool bring_settings_window_forward(std::uint64_t identity) {
  HWND w = nullptr;
  while ((w = FindWindowExW(nullptr, w, kSettingsWindowClass, nullptr)) != nullptr) {
    const auto value = reinterpret_cast<UINT_PTR>(GetPropW(w, kSettingsFileProperty));
    if (value != identity) continue;
    if (IsIconic(w)) ShowWindow(w, SW_RESTORE);
    SetForegroundWindow(w);
    return true;
  }
  return false;
}

HWND open_settings_window(const SettingsWindowIdentity& identity) {
  auto record = std::make_unique<SettingsWindow>();
  SettingsWindow& w = *record;
  w.state.config_override = config_override_path().has_value();

  // A file that can be neither read nor created gives the defaults, without a syntax error.
  const std::optional<LoadedConfigFile> loaded = load_or_create_config();
  w.state.file = settings_state_from_text(loaded ? std::string_view(loaded->text) : std::string_view());
  init_language(w.state.file.values.language);
  init_common_controls();

  HINSTANCE module = GetModuleHandleW(nullptr);
  if (!module || !register_settings_class(module)) return nullptr;
  const PointerMonitor monitor = pointer_monitor();
  w.dpi = monitor.dpi;
  HWND window = CreateWindowExW(0, kSettingsWindowClass, widen(translate_current(kTitleText)).c_str(),
                                kSettingsWindowStyle, monitor.work.left, monitor.work.top, kProvisionalSize,
                                kProvisionalSize, nullptr, nullptr, module, nullptr);
  if (!window) return nullptr;
  w.window = window;
  SetPropW(window, kSettingsFileProperty, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(identity.value)));

  w.state.user_setups = w.host.load_setups();
  if (WireList wires = w.host.load_fairy_lights(); !wires.empty()) w.state.draft_strands = std::move(wires);
  w.host.export_guide_page(w.state.file.values);
  start_update_check();
  w.controls = build_settings_controls(window, w.dpi);
  w.origin = std::chrono::steady_clock::now();
  w.state.last_save_ms = 0;
  w.state.page = 0;
  w.state.slider = SliderThrottle{};
  w.state.draft = w.state.file.values;
  load_setup_into_builder(w, std::string(), w.state.draft);
  show_pause_apps(w.controls.pause_edit, w.host.load_pause_apps());
  fill_settings_controls(w);
  fit_window_for_dpi(window, w.dpi, w.controls.content_width, w.controls.content_height, &monitor.work);

  HWND tabs = w.controls.tabs;
  store_settings_window(std::move(record));
  ShowWindow(window, SW_SHOWNORMAL);
  SetForegroundWindow(window);
  if (tabs) SetFocus(tabs);
  return window;
}

void handle_settings_loop_message(HWND window, MSG& msg) {
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000)) {
    // Consumed whether or not the state is free.
    SettingsLease w;
    if (w) select_settings_tab(*w, ctrl_tab_page(w->state.page, (GetKeyState(VK_SHIFT) & 0x8000) != 0));
    return;
  }
  if (window && IsWindow(window) && IsDialogMessageW(window, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

void reload_settings_from_folder(SettingsWindow& w) {
  const FolderReload reload = reload_from_folder(w.state, w.host);
  show_pause_apps(w.controls.pause_edit, reload.pause_apps);
  if (reload.settings_replaced) {
    follow_language_setting(w);
    fill_settings_controls(w);
  } else if (reload.setups_replaced) {
    fill_setup_list(w, false, 0);
    show_setup_summary(w);
  }
}

int run_settings_window() {
  const SettingsWindowIdentity identity = settings_window_identity(config_override_path());
  HANDLE mutex = CreateMutexW(nullptr, FALSE, widen(identity.mutex_name).c_str());
  if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
    (void)bring_settings_window_forward(identity.value);
    CloseHandle(mutex);
    return 0;
  }
  // Without a mutex the window starts anyway, unguarded.

  HWND window = open_settings_window(identity);
  if (!window) {
    if (mutex) CloseHandle(mutex);
    return 1;
  }
  std::optional<HANDLE> watch;
  if (Result<HANDLE> made = watch_settings_folder()) watch = *made;

  int code = 0;
  for (bool running = true; running;) {
    HANDLE handles[1] = {watch ? *watch : nullptr};
    const DWORD woke = MsgWaitForMultipleObjectsEx(watch ? 1 : 0, watch ? handles : nullptr, INFINITE,
                                                   QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke == WAIT_FAILED) {
      code = 1;
      break;
    }
    if (watch && woke == WAIT_OBJECT_0) {
      if (!rearm_folder_watch(*watch)) {
        close_folder_watch(watch);
        watch.reset();
      }
      SettingsLease w;
      if (w) reload_settings_from_folder(*w);
    }
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        code = static_cast<int>(msg.wParam);
        running = false;
        break;
      }
      handle_settings_loop_message(window, msg);
    }
  }
  close_folder_watch(watch);
  if (IsWindow(window)) DestroyWindow(window);
  if (mutex) CloseHandle(mutex);
  unregister_settings_class(GetModuleHandleW(nullptr));
  return code;
}

LRESULT CALLBACK settings_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      if (handle_settings_command(window, LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam)))
        return 0;
      break;
    case WM_HSCROLL:
      if (handle_settings_scroll(window, wparam, reinterpret_cast<HWND>(lparam))) return 0;
      break;
    case WM_TIMER:
      if (handle_settings_timer(window, wparam)) return 0;
      break;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (header && header->idFrom == static_cast<UINT_PTR>(kTabControlId) && header->code == TCN_SELCHANGE) {
        SettingsLease w;
        if (!w) return 0;
        const LRESULT selected = SendMessageW(header->hwndFrom, TCM_GETCURSEL, 0, 0);
        select_settings_tab(*w, selected < 0 ? 0 : selected);
        return 0;
      }
      break;
    }
    case WM_CTLCOLORSTATIC: {
      // The status line reports a problem with the settings file: it stands out in a warning colour.
      HWND control = reinterpret_cast<HWND>(lparam);
      if (control && GetDlgCtrlID(control) == kStatusLineId) {
        HDC dc = reinterpret_cast<HDC>(wparam);
        SetTextColor(dc, RGB(0xB0, 0x1E, 0x1E));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    }
    case WM_DPICHANGED:
      return handle_dpi_changed(window, wparam, lparam);
    case kRebuildMessage: {
      SettingsLease w;
      if (w) {
        refresh_settings_window(*w);
        fill_settings_controls(*w);
      }
      return 0;
    }
    case WM_DESTROY:
      return destroy_window_state(window);
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace velta
