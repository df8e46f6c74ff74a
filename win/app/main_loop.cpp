#include "win/app/main_loop.h"

#include "core/app/pacing.h"
#include "core/app/run_state.h"
#include "core/sim/frame.h"
#include "core/sim/mascot_step.h"
#include "win/app/control.h"
#include "win/geometry/desktop.h"
#include "win/platform/folder_watch.h"

namespace velta {
namespace {

// The requests of one turn, carried out on the animation process's state.
class AppRequestSteps final : public RequestSteps {
 public:
  AppRequestSteps(AnimationProcess& process, AppHost& host) : process_(process), app_(process.app), host_(host) {}

  void system_event(const SystemEvent& event) override {
    // TODO(event dispatcher): handle_app_event with family 2 and the event.
  }
  void overlay_lost() override {
    for (MonitorScene& scene : app_.scenes) {
      if (scene.layer.mode != LayerMode::None && !host_.window_alive(scene)) scene.renderer.reset();
    }
    ensure_retry_timer(app_, host_);
  }
  void rebuild_monitors() override {
    reset_mascot(app_);
    app_.covered_monitors.clear();
    std::vector<SceneCarryOver> piles = take_down_surfaces(app_, host_);
    OptionValues settings = app_.settings;
    if (rest_shows(app_.rest)) settings.layer = ScreenLayer::AboveAll;
    app_.scenes = build_monitor_scenes(settings, app_.on_battery, std::move(piles), monitor_records());
    recreate_all_surfaces(app_, host_);
    // TODO(foreground and session watcher): refresh_fullscreen.
  }
  void pause_toggle() override {
    // TODO(event dispatcher): handle_app_event with menu command 0 (pause toggle).
  }
  bool tray_icon_exists() const override { return process_.tray_present; }
  void show_tray_menu() override {
    // TODO(tray icon): build and show the tray menu and handle its choice at once.
  }
  void menu_commands() override {
    // TODO(event dispatcher): every queued MenuCommand through handle_app_event (family 0).
  }
  void reload_settings() override {
    // TODO(settings reload): handle_app_event with family 1.
  }
  bool session_inactive() const override { return app_.session_inactive; }
  void poll_pause() override {
    // TODO(pause rules): evaluate_pause without force; then, when frames are not running and
    // descanso_automatico is on, rest_mode_tick with a time step of 0.
  }
  bool retry_timer_on() const override { return app_.pacing.retry_timer_on; }
  void retry_surfaces() override {
    ++app_.pacing.retry_count;
    // TODO(overlay windows): synced = sync_layer_windows.
    const bool synced = false;
    switch (retry_outcome(app_.pacing.retry_count, synced)) {
      case RetryOutcome::Continue: return;
      case RetryOutcome::Recovered: break;
      case RetryOutcome::GiveUp:
        // TODO(tray icon): balloon "Velta" with text 227 when the tray icon exists.
        break;
    }
    KillTimer(process_.control_window, kRetryTimer);
    app_.pacing.retry_timer_on = false;
  }
  bool quit_requested() const override { return app_.quit_requested; }

 private:
  AnimationProcess& process_;
  AppState& app_;
  AppHost& host_;
};

MascotActivity mascot_activity(const AnimationProcess& process) {
  // TODO(wire editor): whether the editor is open.
  const AppState& app = process.app;
  MascotActivity m;
  m.hidden = app.walk.state == kMascotHidden;
  m.animation_requested = app.mascot_request.kind != AnimationKind::None;
  m.effects_empty = app.sparks.sparks.empty() && app.pointer.snowballs.empty() && app.mascot_spray.particles.empty();
  return m;
}

void clear_all_surfaces(AppState& app, AppHost& host) {
  bool dropped = false;
  for (MonitorScene& scene : app.scenes) {
    if (scene.renderer && !host.present_blank_frame(scene)) {
      scene.renderer.reset();
      dropped = true;
    }
  }
  if (dropped) ensure_retry_timer(app, host);
}

}  // namespace

int run_main_loop(AnimationProcess& process, AppHost& host) {
  AppRequestSteps steps(process, host);
  return run_main_loop(process, host, steps);
}

int run_main_loop(AnimationProcess& process, AppHost& host, RequestSteps& steps) {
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
      run_frame(app, host);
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
