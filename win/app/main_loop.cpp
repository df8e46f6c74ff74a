#include "win/app/main_loop.h"

#include <utility>

#include "core/app/frame_driver.h"
#include "core/app/light_editor.h"
#include "core/app/mascot_step.h"
#include "core/app/pacing.h"
#include "core/app/rest_mode.h"
#include "core/app/run_state.h"
#include "core/app/tray_menu.h"
#include "core/settings/setups.h"
#include "core/settings/side_files.h"
#include "core/text/translate.h"
#include "win/app/control.h"
#include "win/platform/folder_watch.h"
#include "win/render/renderer.h"
#include "win/tray/popup_menu.h"
#include "win/tray/tray_icon.h"

namespace velta {
namespace {

// The requests of one turn, carried out on the animation process's state.
class AppRequestSteps final : public RequestSteps {
 public:
  AppRequestSteps(AnimationProcess& process, AppHost& host, EventHost& events)
      : process_(process), app_(process.app), host_(host), events_(events) {}

  void system_event(const SystemEvent& event) override { dispatch(velta::system_event(event)); }
  void overlay_lost() override {
    for (MonitorScene& scene : app_.scenes) {
      if (scene.layer.mode != LayerMode::None && !host_.window_alive(scene)) scene.renderer.reset();
    }
    ensure_retry_timer(app_, host_);
  }
  void rebuild_monitors() override { rebuild_monitor_scenes(app_, host_, events_); }
  void pause_toggle() override { dispatch(menu_event({kMenuPauseToggle})); }
  bool tray_icon_exists() const override { return process_.tray.present; }
  void show_tray_menu() override {
    const std::vector<MenuItem> menu = build_tray_menu(app_.settings, load_setups(), app_.paused);
    const MenuCommand chosen = velta::show_tray_menu(process_.control_window, menu, current_language());
    if (chosen.action != kMenuNone) dispatch(menu_event(chosen));
  }
  void menu_commands() override {
    const std::vector<MenuCommand> commands = std::exchange(loop_requests().menu_commands, {});
    for (const MenuCommand& c : commands) dispatch(menu_event(c));
  }
  void reload_settings() override { dispatch(settings_folder_event()); }
  bool session_inactive() const override { return app_.session_inactive; }
  void poll_pause() override {
    evaluate_pause(app_, host_, events_.pause_probe(), events_.pause_throttle, events_.now_ms(), false);
    // Idle rest mode can start while nothing animates.
    if (!app_.pacing.frames_running && app_.settings.rest_auto) (void)rest_mode_tick(app_, host_, 0);
  }
  bool retry_timer_on() const override { return app_.pacing.retry_timer_on; }
  void retry_surfaces() override {
    ++app_.pacing.retry_count;
    const bool synced = events_.sync_layer_windows();
    switch (retry_outcome(app_.pacing.retry_count, synced)) {
      case RetryOutcome::Continue: return;
      case RetryOutcome::Recovered: break;
      case RetryOutcome::GiveUp:
        if (process_.tray.present) tray_show_balloon(process_.tray, kTrayTitle, translate_current(kTextNoDesktopRain));
        break;
    }
    KillTimer(process_.control_window, kRetryTimer);
    app_.pacing.retry_timer_on = false;
  }
  bool quit_requested() const override { return app_.quit_requested; }

 private:
  static constexpr TextId kTextNoDesktopRain = 227;

  void dispatch(const AppEvent& event) { handle_app_event(app_, host_, events_, event); }

  AnimationProcess& process_;
  AppState& app_;
  AppHost& host_;
  EventHost& events_;
};

MascotActivity mascot_activity(const AnimationProcess& process) {
  const AppState& app = process.app;
  MascotActivity m;
  m.hidden = app.walk.state == kMascotHidden;
  m.animation_requested = app.mascot_request.kind != AnimationKind::None;
  m.effects_empty = app.sparks.sparks.empty() && app.pointer.snowballs.empty() && app.mascot_spray.particles.empty();
  m.wire_editor_open = app.wire_editor.on;
  return m;
}

}  // namespace

int run_main_loop(AnimationProcess& process, AppHost& host, EventHost& events) {
  AppRequestSteps steps(process, host, events);
  return run_main_loop(process, host, events, steps);
}

int run_main_loop(AnimationProcess& process, AppHost& host, EventHost& events, RequestSteps& steps) {
  AppState& app = process.app;
  FramePacing& pacing = app.pacing;
  LoopRequests& requests = loop_requests();
  for (;;) {
    const bool needs_frames = frames_needed(app, mascot_activity(process));
    const TurnPlan plan = plan_turn(needs_frames, pacing);
    if (plan.start_clock) {
      pacing.frame_start = host.counter_now();
      pacing.next_deadline = first_deadline(pacing.frame_start, frame_interval(app));
    }
    if (plan.arm_timer) arm_frame_timer(app, host);
    if (plan.cancel_timer) CancelWaitableTimer(process.frame_timer);
    if (plan.clear_surfaces) clear_all_surfaces(app, host);

    HANDLE handles[2];
    DWORD count = 0;
    DWORD watch_index = MAXDWORD, timer_index = MAXDWORD;
    if (process.folder_watch) {
      watch_index = count;
      handles[count++] = process.folder_watch;
    }
    if (pacing.timer_armed) {
      timer_index = count;
      handles[count++] = process.frame_timer;
    }
    const auto timeout = wait_timeout_ms(needs_frames, pacing.timer_armed);
    const DWORD woke = MsgWaitForMultipleObjectsEx(count, count ? handles : nullptr, timeout ? *timeout : INFINITE,
                                                   QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke == WAIT_FAILED) return 1;
    if (timer_index != MAXDWORD && woke == WAIT_OBJECT_0 + timer_index) {
      pacing.timer_armed = false;
      // A frame starts with the pause rules, at most every 750 ms.
      evaluate_pause(app, host, events.pause_probe(), events.pause_throttle, events.now_ms(), false);
      const FrameOutput out = run_frame(app, host);
      // The wire editor closed with strands: the lights go on at them.
      if (out.light_settings) apply_light_settings(app, host, events, *out.light_settings);
    } else if (watch_index != MAXDWORD && woke == WAIT_OBJECT_0 + watch_index) {
      if (rearm_folder_watch(process.folder_watch)) {
        SetTimer(process.control_window, kFolderDebounceTimer, kFolderDebounceMs, nullptr);
      } else {
        close_folder_watch(process.folder_watch);
        process.folder_watch = nullptr;
      }
    }

    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }

    if (auto code = work_off_requests(requests, steps)) return *code;
  }
}

}  // namespace velta
