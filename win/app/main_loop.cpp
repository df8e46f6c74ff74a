#include "win/app/main_loop.h"

#include <vector>

#include "win/app/control.h"
#include "win/platform/folder_watch.h"

namespace velta {
namespace {

std::int64_t counter_now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

// The requests of one turn, carried out on the animation process's state.
class AppRequestSteps final : public RequestSteps {
 public:
  explicit AppRequestSteps(AnimationProcess& app) : app_(app) {}

  void system_event(const SystemEvent& event) override {
    // TODO(event dispatcher): handle_app_event with family 2 and the event.
  }
  void overlay_lost() override {
    // TODO(overlay windows): release the renderer of every scene whose layer window is gone, then
    // ensure_retry_timer.
  }
  void rebuild_monitors() override {
    // TODO(monitor scenes): reset_mascot, empty the covered list, take_down_surfaces keeping the piles,
    // build_monitor_scenes (layer forced above all while rest mode shows), recreate_all_surfaces,
    // refresh_fullscreen.
  }
  void pause_toggle() override {
    // TODO(event dispatcher): handle_app_event with menu command 0 (pause toggle).
  }
  bool tray_icon_exists() const override { return app_.tray_present; }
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
  bool retry_timer_on() const override { return app_.retry_timer_on; }
  void retry_surfaces() override {
    ++app_.retry_count;
    // TODO(overlay windows): synced = sync_layer_windows(app_).
    const bool synced = false;
    switch (retry_outcome(app_.retry_count, synced)) {
      case RetryOutcome::Continue: return;
      case RetryOutcome::Recovered: break;
      case RetryOutcome::GiveUp:
        // TODO(tray icon): balloon "Velta" with text 227 when the tray icon exists.
        break;
    }
    KillTimer(app_.control_window, kRetryTimer);
    app_.retry_timer_on = false;
  }
  bool quit_requested() const override { return app_.quit_requested; }

 private:
  AnimationProcess& app_;
};

// Whether any scene needs frames this turn.
bool frames_needed(const AnimationProcess& app) {
  // TODO(mascot, wire editor): MascotActivity from the mascot's walk, request and effects.
  const bool primary_need = primary_needs_frames(MascotActivity{.animation_requested = app.mascot_request != 255});
  // TODO(monitor scenes): one SceneActivity per MonitorScene, in list order.
  std::vector<SceneActivity> scenes;
  return any_scene_needs_frames(scenes, primary_need);
}

// Ticks between frames.
std::int64_t frame_interval(const AnimationProcess& app) {
  // TODO(frame pacing): frame_interval over the active scenes' frame_rate_cap; 30 per second without one.
  return app.counter_frequency / 30 > 0 ? app.counter_frequency / 30 : 1;
}

void run_one_frame(AnimationProcess& app) {
  // TODO(frame driver): run_frame(app) steps every scene, draws, sends the sound events and re-arms.
  // Until then the frame keeps the clock and the deadline rule so the loop paces itself.
  const std::int64_t start = counter_now();
  app.clock += static_cast<float>(start - app.frame_start) / static_cast<float>(app.counter_frequency);
  app.frame_start = start;
  const std::int64_t interval = frame_interval(app);
  app.next_deadline = start < app.next_deadline + interval ? app.next_deadline + interval : start + interval;
  arm_frame_timer(app);
}

}  // namespace

void arm_frame_timer(AnimationProcess& app) {
  std::int64_t remaining = app.next_deadline - counter_now();
  if (remaining < 1) remaining = 0;
  // 100 ns units, through a 128-bit product so a long wait cannot overflow.
  const auto due = static_cast<std::int64_t>(static_cast<__int128>(remaining) * 10'000'000 /
                                             app.counter_frequency);
  LARGE_INTEGER when;
  when.QuadPart = -(due < 1 ? 1 : due);
  app.frame_flags.timer_armed = SetWaitableTimer(app.frame_timer, &when, 0, nullptr, nullptr, FALSE) != 0;
  if (app.frame_flags.timer_armed) {
    app.timer_failures = 0;
  } else if (++app.timer_failures >= 3) {
    app.timer_failures = 0;
    // TODO(frame pacing): enter_error_pause.
  }
}

int run_main_loop(AnimationProcess& app) {
  AppRequestSteps steps(app);
  return run_main_loop(app, steps);
}

int run_main_loop(AnimationProcess& app, RequestSteps& steps) {
  LoopRequests& requests = loop_requests();
  for (;;) {
    const bool needs_frames = frames_needed(app);
    const TurnPlan plan = plan_turn(needs_frames, app.frame_flags);
    if (plan.start_clock) {
      app.frame_start = counter_now();
      app.next_deadline = app.frame_start + frame_interval(app);
    }
    if (plan.arm_timer) arm_frame_timer(app);
    if (plan.cancel_timer) CancelWaitableTimer(app.frame_timer);
    if (plan.clear_surfaces) {
      // TODO(renderer): clear_all_surfaces.
    }

    HANDLE handles[2];
    DWORD count = 0;
    DWORD watch_index = MAXDWORD, timer_index = MAXDWORD;
    if (app.folder_watch) {
      watch_index = count;
      handles[count++] = app.folder_watch;
    }
    if (app.frame_flags.timer_armed) {
      timer_index = count;
      handles[count++] = app.frame_timer;
    }
    const auto timeout = wait_timeout_ms(needs_frames, app.frame_flags.timer_armed);
    const DWORD woke = MsgWaitForMultipleObjectsEx(count, count ? handles : nullptr, timeout ? *timeout : INFINITE,
                                                   QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke == WAIT_FAILED) return 1;
    if (timer_index != MAXDWORD && woke == WAIT_OBJECT_0 + timer_index) {
      app.frame_flags.timer_armed = false;
      run_one_frame(app);
    } else if (watch_index != MAXDWORD && woke == WAIT_OBJECT_0 + watch_index) {
      if (rearm_folder_watch(app.folder_watch)) {
        SetTimer(app.control_window, kFolderDebounceTimer, kFolderDebounceMs, nullptr);
      } else {
        close_folder_watch(app.folder_watch);
        app.folder_watch = nullptr;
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
