#pragma once
// The foreground, full-screen and session watcher of the animation process: the window-event hooks, the
// power, session and app-bar registrations on the control window, the list of monitors covered by a
// full-screen window, and the control window's watcher messages turned into SystemEvents. Everything here
// is thread-local to the main thread, which owns the control window.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/app/loop.h"
#include "core/watcher/window_watch.h"

namespace velta {

struct WatcherRegistration {
  std::vector<HWINEVENTHOOK> hooks;           // the hooks that could be set
  std::vector<HPOWERNOTIFY> power_notifications;  // the registrations that succeeded
  HWND control_window = nullptr;              // owner of every registration
  SessionFlags session;                       // locked, display off, remote
  bool last_active = true;                    // session activity last reported
  UINT taskbar_message = 0;                   // "TaskbarCreated"
  bool session_notifications = false;
  bool app_bar = false;
};

// The power settings the watcher follows; declared here from their documented values.
inline constexpr GUID kPowerSourceSetting = {0x5d3e9a59, 0xe9d5, 0x4b00, {0xa6, 0xbd, 0xff, 0x34, 0xff, 0x51, 0x65, 0x48}};
inline constexpr GUID kConsoleDisplaySetting = {0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};

// Makes the registrations on the control window (each that fails is left out), sets the session's start
// state (a remote session starts inactive, reported through the watcher queue), probes the full-screen
// state once with force, and keeps the registration in this thread's slot.
void register_watchers(HWND control_window, UINT taskbar_message);
// Every hook unhooked, every power notification unregistered, the session notifications and the app-bar
// registration undone when they were made; the slot, the full-screen list and the watcher queue emptied.
void unregister_watchers();
// The registration in this thread's slot, or null.
const WatcherRegistration* watcher_registration();

// Probes the listed full-screen windows and the foreground window again, replaces the list and queues the
// monitors that became covered or uncovered (all covered ones with force), waking the control window.
// Nothing while no registration exists.
void recompute_fullscreen(bool force);
// The recomputation with force, for freshly built scenes.
void refresh_fullscreen();
// The stand-in for the foreground event where the system raises none (Wine), run by timer 5: when the
// foreground window is another than at the last look, the full-screen list is recomputed.
void poll_foreground_window();
// The stand-in for the notice that the taskbar moved where the system gives none (Wine's taskbar shows
// itself only once a program has a tray icon, after Velta measured it), run by timer 6: taskbar
// rectangles other than at the last look queue a work-area change.
void watch_taskbar();

// The app-bar registration made (on) or removed (off) for the window.
bool register_fullscreen_appbar(HWND window, bool on);

// A watcher message of the control window: its SystemEvent when it gives one. Nothing while no
// registration exists or while it is in use (a re-entrant message), and never for message 0. The caller
// queues the event and passes the message on to DefWindowProcW.
std::optional<SystemEvent> handle_watcher_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace velta
