#include "win/app/app.h"

#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/app/command_line.h"
#include "core/app/diagnostic_log.h"
#include "core/app/event_dispatch.h"
#include "core/app/launch.h"
#include "core/app/run_state.h"
#include "core/app/tour_record.h"
#include "core/audio/builtin_clips.h"
#include "core/guide/guide_page.h"
#include "core/guide/guide_state.h"
#include "core/render/layer_windows.h"
#include "core/settings/config_file.h"
#include "core/settings/setups.h"
#include "core/settings/side_files.h"
#include "core/sim/mascot/atlas.h"
#include "core/sim/mascot/mascot.h"
#include "core/text/language.h"
#include "win/app/animation_process.h"
#include "win/app/control.h"
#include "win/app/events.h"
#include "win/app/host.h"
#include "win/app/main_loop.h"
#include "win/geometry/desktop.h"
#include "win/janela/janela.h"
#include "win/net/update_check.h"
#include "win/onboarding/onboarding.h"
#include "win/overlay/overlay_window.h"
#include "win/platform/child_roles.h"
#include "win/platform/folder_watch.h"
#include "win/platform/logon_entry.h"
#include "win/platform/wide.h"
#include "win/platform/wine.h"
#include "win/tray/tray_icon.h"
#include "win/wallpaper/wallpaper_win.h"
#include "win/watcher/watcher.h"

namespace velta {
namespace {

constexpr wchar_t kSingleInstanceMutex[] = L"Local\\Velta.InstanciaUnica";

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr DWORD CREATE_WAITABLE_TIMER_HIGH_RESOLUTION = 0x00000002;
#endif

// The roles whose windows live in their own modules.
int run_settings_window_role() { return run_settings_window(); }

int run_welcome_tour_role() { return run_onboarding_window(); }

// What start-up made and shutdown takes apart again, whichever step the process ends at.
class Resources {
 public:
  Resources() = default;
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;
  ~Resources() {
    if (mutex) CloseHandle(mutex);
    if (com_initialised) CoUninitialize();
  }
  HANDLE mutex = nullptr;
  bool com_initialised = false;
};

// Asks the running animation process for the mode and hands over: the flag file, then the reload message.
int pass_request_on(SecondStartAction action) {
  request_rest_mode(action == SecondStartAction::RequestLock);
  broadcast_reload();
  return 0;
}

HANDLE create_frame_timer() {
  HANDLE t = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
  if (!t) t = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  return t;
}

// Takes the animation process's state apart in order and gives the loop's code back.
int shut_down(AnimationProcess& process, AppHost& host, int code) {
  AppState& app = process.app;
  if (app.display_required) {
    SetThreadExecutionState(ES_CONTINUOUS);
    app.display_required = false;
  }
  remove_tray_icon(process.tray);
  unregister_watchers();
  // Every scene in list order: its renderer released, its overlay window destroyed.
  (void)take_down_surfaces(app, host);
  if (process.control_window) KillTimer(process.control_window, kPausePollTimer);
  if (process.frame_timer) {
    CloseHandle(process.frame_timer);
    process.frame_timer = nullptr;
  }
  if (process.control_window) {
    DestroyWindow(process.control_window);
    process.control_window = nullptr;
    app.control_window = 0;
  }
  if (process.folder_watch) {
    close_folder_watch(process.folder_watch);
    process.folder_watch = nullptr;
  }
  app.settings_text.clear();
  app.diagnostics.reset();
  // The audio thread ends by itself once its channel closes, fading out within 0.7 s. It is waited for
  // (a little longer at most): a process that ends under a thread still inside the output device can crash.
  const bool sound_thread = app.audio.sender != nullptr;
  app.audio.sender.reset();
  if (sound_thread && app.audio.flags) {
    for (int waited_ms = 0; waited_ms < 1000 && !app.audio.flags->ended.load(); waited_ms += 10) Sleep(10);
  }
  // The desktop-icon scanner: its stop flag set and a bounded wait for it.
  if (process.icon_scanner) {
    (void)stop_icon_scanner(*process.icon_scanner);
    process.icon_scanner.reset();
  }
  app.icon_scan.reset();
  return code;
}

int run_animation_process(const LaunchArgs& launch) {
  Resources res;

  // Single instance, only for the default settings file.
  if (!launch.config_path) {
    HANDLE m = CreateMutexW(nullptr, FALSE, kSingleInstanceMutex);
    if (m && GetLastError() == ERROR_ALREADY_EXISTS) {
      CloseHandle(m);
      const SecondStartAction action = second_start_action(launch);
      if (action == SecondStartAction::RunSettingsWindow) return run_settings_window_role();
      return pass_request_on(action);
    }
    res.mutex = m;  // null when the creation failed: go on as the first instance
  }

  res.com_initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));

  AnimationProcess process;
  AppState& app = process.app;
  WinAppHost host(process);
  WinEventHost events(process);

  std::optional<LoadedConfigFile> loaded = load_or_create_config();
  const bool settings_read = loaded.has_value();
  const std::vector<ConfigWarning> warnings = adopt_loaded_settings(app, std::move(loaded));

  // "--setup": the user's setups, then the built-in presets.
  const SetupApplier named_setup = [](std::string_view name, OptionValues& values) {
    return apply_named_setup(name, values, load_setups());
  };
  const LaunchContent content = apply_content_switches(launch, app.settings, named_setup);
  process.mascot_request = content.mascot_request;

  init_language(app.settings.language);

  if (should_launch_tour(launch, tour_completed())) launch_onboarding_process();

  HINSTANCE module = GetModuleHandleW(nullptr);
  if (!module) return 1;
  Result<HWND> control = create_control_window(module);
  if (!control) return 1;
  process.control_window = *control;
  app.control_window = reinterpret_cast<std::uintptr_t>(*control);
  register_watchers(process.control_window, taskbar_created_message());
  // Wine tells nobody when its taskbar shows up or moves: it is looked at every second.
  if (running_under_wine()) SetTimer(process.control_window, kTaskbarWatchTimer, kTaskbarWatchMs, nullptr);

  process.frame_timer = create_frame_timer();
  if (!process.frame_timer) return shut_down(process, host, 1);
  LARGE_INTEGER frequency;
  if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart < 1) return shut_down(process, host, 1);
  app.pacing.frequency = frequency.QuadPart;

  AtlasParseResult atlas = parse_atlas_description();
  if (!std::holds_alternative<AtlasDescription>(atlas)) return shut_down(process, host, 1);
  process.atlas = std::get<AtlasDescription>(atlas);
  init_tobbo_walk(app.walk, process.atlas, app.settings);
  app.mascot_request = {static_cast<AnimationKind>(process.mascot_request), process.mascot_request_delay};

  app.scenes = build_monitor_scenes(app.settings, false, {}, monitor_records(), load_fairy_lights());
  OverlayWindowOps overlay_ops;
  create_layer_windows(app.scenes, wanted_layer(app), overlay_ops);
  if (content.pile_level) {
    for (MonitorScene& scene : app.scenes) {
      Accumulation& pile = scene.pile;
      pile.melting = false;
      pile.kind = app.settings.weather == WeatherKind::Snow     ? kPileSnow
                  : app.settings.weather == WeatherKind::Autumn ? kPileLeaves
                                                                : kPileWater;
      pile.fill = std::clamp(*content.pile_level, 0.0f, 1.0f);
      accumulation_recompute(pile);
    }
  }

  app.exe_folder = executable_folder();
  app.wallpapers = WallpaperState{kNoWallpaper, kWallpaperUndetermined};
  apply_system_wallpapers(app.wallpapers, app.settings);
  start_update_check();
  app.preview_active = load_onboarding_preview().has_value();
  process.tray = TrayIcon{true, process.control_window, load_app_icon(), false};
  tray_add_icon(process.tray);
  if (Result<HANDLE> watch = watch_settings_folder()) process.folder_watch = *watch;
  app.diagnostics = open_diagnostic_log(app.settings.diagnostics, host.counter_now());
  process.icon_scanner = start_icon_scanner();
  if (process.icon_scanner) app.icon_scan = process.icon_scanner->scan;
  app.pause_list = load_pause_apps();
  app.lofi_clips = builtin_lofi_clips();
  app.poll_foreground = running_under_wine();

  // The log-on entry follows the settings only when they were really read, and never for a "--config" file.
  if (settings_read && !app.settings_invalid && !launch.config_path)
    (void)set_start_with_system(app.settings.start_with_system);
  report_config_problems(events, warnings);
  bool surfaces_failed = false;
  for (MonitorScene& scene : app.scenes)
    if (!host.ensure_renderer(scene, app.settings.style == VisualStyle::Realistic)) surfaces_failed = true;
  if (surfaces_failed) start_retry_timer(app, host);
  // The pause rules with force. The run state is refreshed whatever they decide: the fresh scenes get their
  // active flags and the audio thread its settings.
  evaluate_pause(app, host, events.pause_probe(), events.pause_throttle, events.now_ms(), true);
  refresh_run_state(app, host);
  update_poll_timer(app, host);
  (void)export_guide_page(app.settings, current_guide_language());
  enter_launch_mode(events, launch.mode);

  const int code = run_main_loop(process, host, events);
  return shut_down(process, host, code);
}

}  // namespace

int run_velta() {
  const std::vector<std::string> args = split_command_line(narrow(GetCommandLineW()));
  const LaunchArgs launch = parse_launch_args(args);
  if (launch.config_path) set_config_override_path(*launch.config_path);

  switch (launch_role(launch)) {
    case ProcessRole::LockNow:
      // A lock that did not happen is a failure, not a normal end.
      return LockWorkStation() ? 0 : 1;
    case ProcessRole::WelcomeTour:
      return run_welcome_tour_role();
    case ProcessRole::SettingsWindow:
      return run_settings_window_role();
    case ProcessRole::Animation:
      break;
  }
  return run_animation_process(launch);
}

}  // namespace velta
