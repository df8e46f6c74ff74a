#include "win/watcher/watcher.h"

#include <shellapi.h>
#include <wtsapi32.h>

#include <cstring>
#include <deque>
#include <memory>

#include "win/geometry/desktop.h"
#include "win/messages/control_messages.h"
#include "win/watcher/window_facts.h"

namespace velta {
namespace {

thread_local std::unique_ptr<WatcherRegistration> t_registration;
thread_local bool t_in_use = false;
thread_local std::vector<FullscreenEntry> t_fullscreen;
thread_local std::deque<SystemEvent> t_queue;
thread_local HWND t_polled_foreground = nullptr;
thread_local std::vector<ScreenRect> t_watched_taskbars;

HWND as_window(std::uintptr_t handle) { return reinterpret_cast<HWND>(handle); }

void post_queue_message() { PostMessageW(t_registration->control_window, kWatcherQueueMessage, 0, 0); }

void CALLBACK on_window_event(HWINEVENTHOOK, DWORD event, HWND, LONG object, LONG, DWORD, DWORD) {
  // The end of moving or sizing counts only for the window itself, not its parts.
  if (event == EVENT_SYSTEM_MOVESIZEEND && object != OBJID_WINDOW) return;
  recompute_fullscreen(false);
}

SystemEvent session_event(bool active) { return {SystemEvent::kSessionActivity, static_cast<std::uint8_t>(active ? 1 : 0), 0, 0}; }

// The session's activity after a change of its flags: an event only when it changed.
std::optional<SystemEvent> session_change(WatcherRegistration& r) {
  const std::uint8_t active = update_session_active(r.last_active, r.session);
  if (active == kSessionUnchanged) return std::nullopt;
  return session_event(active == 1);
}

std::optional<SystemEvent> power_setting_change(WatcherRegistration& r, const POWERBROADCAST_SETTING& setting) {
  if (setting.DataLength < sizeof(DWORD)) return std::nullopt;
  DWORD data = 0;
  std::memcpy(&data, setting.Data, sizeof(data));
  if (IsEqualGUID(setting.PowerSetting, kPowerSourceSetting))
    return SystemEvent{SystemEvent::kPowerSource, static_cast<std::uint8_t>(data == 1 ? 1 : 0), 0, 0};
  if (IsEqualGUID(setting.PowerSetting, kConsoleDisplaySetting)) {
    r.session.display_off = data == 0;
    return session_change(r);
  }
  return std::nullopt;
}

std::optional<SystemEvent> watcher_event(WatcherRegistration& r, HWND window, UINT message, WPARAM wparam,
                                         LPARAM lparam) {
  if (r.taskbar_message != 0 && message == r.taskbar_message) {
    if (r.app_bar) register_fullscreen_appbar(window, false);
    r.app_bar = register_fullscreen_appbar(window, true);
    return SystemEvent{SystemEvent::kTaskbarCreated, 0, 0, 0};
  }
  switch (message) {
    case WM_SETTINGCHANGE:
      if (wparam == SPI_SETWORKAREA) return SystemEvent{SystemEvent::kWorkAreaChange, 0, 0, 0};
      return std::nullopt;
    case WM_DISPLAYCHANGE:
    case WM_DPICHANGED: return SystemEvent{SystemEvent::kDisplayChange, 0, 0, 0};
    case WM_POWERBROADCAST:
      if (wparam != PBT_POWERSETTINGCHANGE || lparam == 0) return std::nullopt;
      return power_setting_change(r, *reinterpret_cast<const POWERBROADCAST_SETTING*>(lparam));
    case WM_WTSSESSION_CHANGE:
      if (wparam == WTS_SESSION_LOCK) r.session.locked = true;
      if (wparam == WTS_SESSION_UNLOCK) r.session.locked = false;
      r.session.remote = is_remote_session();
      return session_change(r);
    case kWatcherQueueMessage: {
      if (t_queue.empty()) return std::nullopt;
      const SystemEvent e = t_queue.front();
      t_queue.pop_front();
      if (!t_queue.empty()) PostMessageW(window, kWatcherQueueMessage, 0, 0);
      return e;
    }
    case kAppBarMessage:
      if (wparam == ABN_POSCHANGED) return SystemEvent{SystemEvent::kWorkAreaChange, 0, 0, 0};
      if (wparam == ABN_FULLSCREENAPP) recompute_fullscreen(false);
      return std::nullopt;
    default: return std::nullopt;
  }
}

}  // namespace

bool register_fullscreen_appbar(HWND window, bool on) {
  APPBARDATA data{};
  data.cbSize = sizeof(data);
  data.hWnd = window;
  data.uCallbackMessage = kAppBarMessage;
  return SHAppBarMessage(on ? ABM_NEW : ABM_REMOVE, &data) != 0;
}

void register_watchers(HWND control_window, UINT taskbar_message) {
  auto r = std::make_unique<WatcherRegistration>();
  r->control_window = control_window;
  r->taskbar_message = taskbar_message;
  for (DWORD event : {EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_MOVESIZEEND}) {
    if (HWINEVENTHOOK hook = SetWinEventHook(event, event, nullptr, on_window_event, 0, 0, WINEVENT_OUTOFCONTEXT))
      r->hooks.push_back(hook);
  }
  for (const GUID& setting : {kPowerSourceSetting, kConsoleDisplaySetting}) {
    if (HPOWERNOTIFY n = RegisterPowerSettingNotification(control_window, &setting, DEVICE_NOTIFY_WINDOW_HANDLE))
      r->power_notifications.push_back(n);
  }
  r->session_notifications = WTSRegisterSessionNotification(control_window, NOTIFY_FOR_THIS_SESSION) != FALSE;
  r->app_bar = register_fullscreen_appbar(control_window, true);
  if (is_remote_session()) {
    // A remote session counts as inactive until the next session change.
    r->session = {false, false, true};
    r->last_active = false;
  }
  const bool remote = r->session.remote;
  t_registration = std::move(r);
  t_watched_taskbars = visible_taskbars();
  if (remote) {
    t_queue.push_back(session_event(false));
    post_queue_message();
  }
  recompute_fullscreen(true);
}

void unregister_watchers() {
  std::unique_ptr<WatcherRegistration> r = std::move(t_registration);
  t_fullscreen.clear();
  t_queue.clear();
  if (!r) return;
  for (HWINEVENTHOOK hook : r->hooks) UnhookWinEvent(hook);
  for (HPOWERNOTIFY n : r->power_notifications) UnregisterPowerSettingNotification(n);
  if (r->session_notifications) WTSUnRegisterSessionNotification(r->control_window);
  if (r->app_bar) register_fullscreen_appbar(r->control_window, false);
}

const WatcherRegistration* watcher_registration() { return t_registration.get(); }

void recompute_fullscreen(bool force) {
  // Changes are reported to the control window of the registration; without one nobody listens.
  if (!t_registration) return;
  const auto foreground = reinterpret_cast<std::uintptr_t>(GetForegroundWindow());
  std::vector<FullscreenState> probed;
  for (std::uintptr_t w : windows_to_probe(t_fullscreen, foreground)) probed.push_back(probe_window_fullscreen(as_window(w)));
  std::vector<FullscreenEntry> fresh = fullscreen_list(probed);
  const std::vector<FullscreenEntry> none;
  const std::vector<CoverChange> changes = window_list_changes(force ? none : t_fullscreen, fresh);
  t_fullscreen = std::move(fresh);
  if (changes.empty()) return;
  for (const CoverChange& c : changes)
    t_queue.push_back({SystemEvent::kCoveredChange, static_cast<std::uint8_t>(c.covered ? 1 : 0), 0, c.monitor});
  post_queue_message();
}

void refresh_fullscreen() { recompute_fullscreen(true); }

void watch_taskbar() {
  if (!t_registration) return;
  std::vector<ScreenRect> bars = visible_taskbars();
  if (bars == t_watched_taskbars) return;
  t_watched_taskbars = std::move(bars);
  t_queue.push_back({SystemEvent::kWorkAreaChange, 0, 0, 0});
  post_queue_message();
}

void poll_foreground_window() {
  HWND now = GetForegroundWindow();
  if (now == t_polled_foreground) return;
  t_polled_foreground = now;
  recompute_fullscreen(false);
}

std::optional<SystemEvent> handle_watcher_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == 0 || !t_registration || t_in_use) return std::nullopt;
  t_in_use = true;
  std::optional<SystemEvent> e = watcher_event(*t_registration, window, message, wparam, lparam);
  t_in_use = false;
  return e;
}

}  // namespace velta
