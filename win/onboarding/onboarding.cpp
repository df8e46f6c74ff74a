#include "win/onboarding/onboarding.h"

#include <dwmapi.h>
#include <objbase.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <variant>

#include "core/app/tour_record.h"
#include "core/canvas/draw_status.h"
#include "core/settings/config.h"
#include "core/settings/config_editor.h"
#include "core/settings/config_file.h"
#include "core/settings/side_files.h"
#include "core/text/language.h"
#include "win/messages/control_messages.h"
#include "win/overlay/composition_support.h"
#include "win/platform/logon_entry.h"
#include "win/platform/process.h"
#include "win/tray/tray_icon.h"

namespace velta {
namespace {

constexpr wchar_t kTourWindowTitle[] = L"Velta & Tobbo";
constexpr wchar_t kTourInstanceMutex[] = L"Local\\Velta.InstanciaUnica";
constexpr COLORREF kBackground = RGB(19, 24, 35);
constexpr unsigned kDefaultDpi = 96;
// Not in the MinGW headers.
constexpr DWORD kDwmUseImmersiveDarkMode = 20;
constexpr DWORD kDwmWindowCornerPreference = 33;
constexpr DWORD kDwmCornerRound = 2;

HICON g_icon = nullptr;
HBRUSH g_brush = nullptr;

OnboardingWindow* state_of(HWND window) {
  return reinterpret_cast<OnboardingWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

bool register_onboarding_class(HINSTANCE module) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExW(module, kOnboardingWindowClass, &existing)) return true;
  if (!g_icon) g_icon = load_app_icon();
  if (!g_brush) g_brush = CreateSolidBrush(kBackground);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = onboarding_wnd_proc;
  wc.hInstance = module;
  wc.hIcon = g_icon;
  wc.hIconSm = g_icon;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = g_brush;
  wc.lpszClassName = kOnboardingWindowClass;
  return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void release_class_resources(HINSTANCE module) {
  UnregisterClassW(kOnboardingWindowClass, module);
  if (g_icon) DestroyIcon(g_icon);
  if (g_brush) DeleteObject(g_brush);
  g_icon = nullptr;
  g_brush = nullptr;
}

int scaled(float dips, unsigned dpi) { return int(std::lround(dips * float(dpi) / 96.0f)); }

// Sized for the DPI and centred in the work area of the nearest monitor.
void place_window(HWND window, unsigned dpi) {
  const int w = scaled(kTourPageWidth, dpi), h = scaled(kTourPageHeight, dpi);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  RECT work{0, 0, w, h};
  if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info)) work = info.rcWork;
  const int left = work.left + (work.right - work.left - w) / 2;
  const int top = work.top + (work.bottom - work.top - h) / 2;
  SetWindowPos(window, nullptr, left, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The back end core picks for this process; the software canvas when Direct2D's cannot be made.
std::unique_ptr<TourGraphics> make_graphics(OnboardingWindow& state) {
  if (!state.dwrite) {
    IUnknown* factory = nullptr;
    if (SUCCEEDED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory), &factory)))
      state.dwrite.Attach(static_cast<IDWriteFactory*>(factory));
  }
  const TourBackEnd chosen = choose_tour_back_end(present_path_for_new_window());
  std::unique_ptr<TourGraphics> g = make_tour_graphics(state.window, chosen, state.dwrite.Get());
  if (!g && chosen != TourBackEnd::Software) g = make_tour_graphics(state.window, TourBackEnd::Software, state.dwrite.Get());
  return g;
}

TourKey tour_key(WPARAM key) {
  switch (key) {
    case VK_ESCAPE: return TourKey::Escape;
    case VK_LEFT: return TourKey::Left;
    case VK_RIGHT: return TourKey::Right;
    default: return TourKey::Other;
  }
}

void apply(OnboardingWindow& state, const OnboardingAction& action) {
  apply_onboarding_action(state.session, *state.host, action);
}

}  // namespace

// --- host -------------------------------------------------------------------------------------------

void WinOnboardingHost::save_preview(const OptionValues& values) { (void)save_onboarding_preview(values); }
void WinOnboardingHost::remove_preview() { remove_onboarding_preview(); }
void WinOnboardingHost::broadcast_reload() { (void)velta::broadcast_reload(); }
void WinOnboardingHost::edit_config(const OptionValues& old_values, const OptionValues& new_values) {
  (void)edit_config_in_place(old_values, new_values);
}
bool WinOnboardingHost::config_overridden() { return config_override_path().has_value(); }
void WinOnboardingHost::set_start_with_system(bool on) { (void)velta::set_start_with_system(on); }
void WinOnboardingHost::mark_tour_completed() { velta::mark_tour_completed(); }
void WinOnboardingHost::minimise() {
  if (*window_) ShowWindow(*window_, SW_MINIMIZE);
}
void WinOnboardingHost::close_window() {
  if (*window_) PostMessageW(*window_, kOnboardingCloseMessage, 0, 0);
}
void WinOnboardingHost::repaint() {
  if (*window_) InvalidateRect(*window_, nullptr, FALSE);
}

// --- the window -------------------------------------------------------------------------------------

void paint_onboarding(OnboardingWindow& state, HDC target) {
  state.buttons.clear();
  if (!state.graphics) return;
  TourGraphics& g = *state.graphics;
  RECT client{};
  GetClientRect(state.window, &client);
  if (!g.begin(client.right - client.left, client.bottom - client.top, state.dpi)) return;
  g.pictures.load_for_page(state.session.choices.page, g.canvas(), g.decoder);
  TourPaintInput input;
  input.choices = state.session.choices;
  input.hovered = state.hovered;
  input.tick = state.tick;
  input.atlas = &state.atlas;
  paint_onboarding_page(g.canvas(), g.page_transform(state.dpi), input, g.pictures, state.buttons);
  if (Status shown = g.end(target); !shown && is_device_lost(shown.error())) {
    state.graphics = make_graphics(state);
    InvalidateRect(state.window, nullptr, FALSE);
  }
}

std::unique_ptr<OnboardingWindow> make_onboarding_state() {
  auto state = std::make_unique<OnboardingWindow>();
  OptionValues settings = default_options();
  if (auto loaded = load_or_create_config()) settings = loaded->config.values;
  init_language(settings.language);
  state->session = start_onboarding_session(settings, current_language(), tour_completed());
  state->host = std::make_unique<WinOnboardingHost>(&state->window);
  return state;
}

HWND open_onboarding_window(OnboardingWindow& state) {
  HINSTANCE module = GetModuleHandleW(nullptr);
  if (!register_onboarding_class(module)) return nullptr;
  const unsigned system_dpi = std::max<unsigned>(GetDpiForSystem(), kDefaultDpi);
  HWND window = CreateWindowExW(WS_EX_APPWINDOW, kOnboardingWindowClass, kTourWindowTitle,
                                WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX, CW_USEDEFAULT,
                                CW_USEDEFAULT, scaled(kTourPageWidth, system_dpi),
                                scaled(kTourPageHeight, system_dpi), nullptr, nullptr, module, &state);
  if (!window) return nullptr;
  state.dpi = std::max<unsigned>(GetDpiForWindow(window), kDefaultDpi);
  place_window(window, state.dpi);
  const BOOL dark = TRUE;
  const DWORD corners = kDwmCornerRound;
  (void)DwmSetWindowAttribute(window, kDwmWindowCornerPreference, &corners, sizeof(corners));
  (void)DwmSetWindowAttribute(window, kDwmUseImmersiveDarkMode, &dark, sizeof(dark));
  state.graphics = make_graphics(state);
  SetForegroundWindow(window);
  SetTimer(window, kOnboardingTimer, kTourTickMs, nullptr);
  InvalidateRect(window, nullptr, FALSE);
  return window;
}

int run_onboarding_window() {
  (void)SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  auto uninitialise = [&] {
    if (SUCCEEDED(com)) CoUninitialize();
  };
  std::unique_ptr<OnboardingWindow> state = make_onboarding_state();
  AtlasParseResult atlas = parse_atlas_description();
  if (!std::holds_alternative<AtlasDescription>(atlas)) {
    uninitialise();
    return 1;
  }
  state->atlas = std::get<AtlasDescription>(atlas);
  (void)save_onboarding_preview(preview_options(state->session.choices, state->session.settings));
  if (!config_override_path()) {
    // The preview needs an animation process to show it.
    if (HANDLE running = OpenMutexW(SYNCHRONIZE, FALSE, kTourInstanceMutex)) {
      CloseHandle(running);
    } else {
      const std::string args[] = {"--sem-onboarding"};
      (void)start_own_executable(args);
    }
  }
  (void)broadcast_reload();
  HWND window = open_onboarding_window(*state);
  if (!window) {
    release_class_resources(GetModuleHandleW(nullptr));
    uninitialise();
    return 1;
  }
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  state->graphics.reset();
  release_class_resources(GetModuleHandleW(nullptr));
  uninitialise();
  return 0;
}

LRESULT CALLBACK onboarding_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    auto* state = static_cast<OnboardingWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    if (state) state->window = window;
    return 0;
  }
  OnboardingWindow* state = state_of(window);
  if (!state) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case kOnboardingCloseMessage:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      KillTimer(window, kOnboardingTimer);
      state->host->remove_preview();
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      state->window = nullptr;
      PostQuitMessage(0);
      return 0;
    case WM_SIZE:
      // The next paint sizes the surface to the client area.
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      paint_onboarding(*state, dc);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_CLOSE:
      apply(*state, {OnboardingActionKind::Close, 0});
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_KEYDOWN: {
      const OnboardingAction action = onboarding_key_action(tour_key(wparam));
      if (action.kind == OnboardingActionKind::None) break;
      apply(*state, action);
      return 0;
    }
    case WM_TIMER:
      if (wparam != kOnboardingTimer) break;
      ++state->tick;
      if (tour_page_animated(state->session.choices.page)) InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_MOUSEMOVE: {
      if (!state->tracking) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
        state->tracking = TrackMouseEvent(&track) != FALSE;
      }
      const DipPoint p = mouse_to_dips(std::uint32_t(lparam), state->dpi);
      const OnboardingAction hit = onboarding_hit_test(state->buttons, p.x, p.y);
      if (!(hit == state->hovered)) {
        state->hovered = hit;
        InvalidateRect(window, nullptr, FALSE);
      }
      SetCursor(LoadCursorW(nullptr, hit.kind == OnboardingActionKind::None ? IDC_ARROW : IDC_HAND));
      return 0;
    }
    case WM_SETCURSOR:
      // Over a button the hand stays (the class cursor would put the arrow back on every move).
      if (LOWORD(lparam) == HTCLIENT && state->hovered.kind != OnboardingActionKind::None) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    case WM_LBUTTONDOWN: {
      const DipPoint p = mouse_to_dips(std::uint32_t(lparam), state->dpi);
      const OnboardingAction hit = onboarding_hit_test(state->buttons, p.x, p.y);
      if (hit.kind != OnboardingActionKind::None) {
        apply(*state, hit);
      } else {
        // Anywhere else the page drags the window.
        ReleaseCapture();
        SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
      }
      return 0;
    }
    case WM_MOUSELEAVE:
      state->tracking = false;
      if (state->hovered.kind != OnboardingActionKind::None) {
        state->hovered = {};
        InvalidateRect(window, nullptr, FALSE);
      }
      return 0;
    case WM_DPICHANGED: {
      state->dpi = std::max<unsigned>(HIWORD(wparam), kDefaultDpi);
      const RECT* r = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace velta
