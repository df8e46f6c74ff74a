#include "core/app/run_state.h"

#include "core/app/light_editor.h"

namespace velta {

bool animation_active(const AppState& app, bool covered) {
  if (app.session_inactive) return false;
  if (rest_shows(app.rest)) return true;
  return !app.paused && app.pause_state != PauseState::Paused && !(covered && app.settings.pause_fullscreen);
}

void refresh_run_state(AppState& app, AppHost& host) {
  bool lost_surface = false;
  for (MonitorScene& scene : app.scenes) {
    const bool active = animation_active(app, scene.covered);
    if (scene.active && !active && scene.renderer) {
      if (!host.present_blank_frame(scene)) {
        scene.renderer.reset();
        lost_surface = true;
      }
    }
    scene.active = active;
  }
  if (lost_surface) ensure_retry_timer(app, host);
  sync_audio(app, host);
}

AudioRunState audio_run_state(const AppState& app) {
  AudioRunState run;
  run.session_active = !app.session_inactive;
  run.program_paused = app.paused;
  run.pause_state = static_cast<std::uint8_t>(app.pause_state);
  run.fullscreen_covered = !app.covered_monitors.empty();
  return run;
}

void sync_audio(AppState& app, AppHost& host) {
  const AudioThreadStarter start = [&host](AudioThreadStart s) { return host.start_audio_thread(std::move(s)); };
  sync_audio_thread(app.audio, build_audio_settings(app.settings, audio_run_state(app)), start, app.lofi_clips);
}

void enter_error_pause(AppState& app, AppHost& host) {
  app.paused = true;
  app.pacing.surfaces_blank = false;
  host.show_error_pause();
  refresh_run_state(app, host);
}

void clear_all_surfaces(AppState& app, AppHost& host) {
  const bool realistic = app.settings.style == VisualStyle::Realistic;
  bool rebuild_failed = false;
  for (MonitorScene& scene : app.scenes) {
    if (!scene.renderer) continue;
    host.release_mascot_atlas(scene);
    host.trim_gpu_memory(scene);
    if (host.present_blank_frame(scene)) continue;
    scene.renderer.reset();
    if (!host.ensure_renderer(scene, realistic)) rebuild_failed = true;
  }
  if (rebuild_failed) start_retry_timer(app, host);
}

void start_retry_timer(AppState& app, AppHost& host) {
  app.pacing.retry_count = 0;
  app.pacing.retry_timer_on = true;
  host.start_retry_timer();
}

void ensure_retry_timer(AppState& app, AppHost& host) {
  if (!app.pacing.retry_timer_on) start_retry_timer(app, host);
}

LayerMode wanted_layer(const AppState& app) {
  if (rest_shows(app.rest)) return LayerMode::AboveAll;
  return app.settings.layer == ScreenLayer::Desktop ? LayerMode::Desktop : LayerMode::AboveAll;
}

void check_surfaces(AppState& app, AppHost& host) {
  const LayerMode wanted = wanted_layer(app);
  for (const MonitorScene& scene : app.scenes) {
    const LayerMode mode = scene.layer.mode;
    if (!scene.renderer || mode == LayerMode::None || mode != wanted || !host.window_alive(scene)) {
      ensure_retry_timer(app, host);
      return;
    }
  }
}

void recreate_all_surfaces(AppState& app, AppHost& host) {
  const bool realistic = app.settings.style == VisualStyle::Realistic;
  bool failed = false;
  for (MonitorScene& scene : app.scenes)
    if (!host.ensure_renderer(scene, realistic)) failed = true;
  if (failed) start_retry_timer(app, host);
  // New windows are made click-through; rest mode and the wire editor want theirs to take the pointer.
  update_click_through(app, host);
  app.pacing.surfaces_blank = false;
  refresh_run_state(app, host);
}

std::vector<SceneCarryOver> take_down_surfaces(AppState& app, AppHost& host) {
  for (MonitorScene& scene : app.scenes) {
    scene.renderer.reset();
    if (scene.layer.mode != LayerMode::None) host.destroy_overlay_window(scene);
  }
  return take_scene_piles(app.scenes);
}

bool poll_timer_wanted(const AppState& app) {
  const OptionValues& s = app.settings;
  const bool some_rule = s.pause_games || s.pause_meetings || !app.pause_list.empty() || s.rest_auto;
  return some_rule && !app.session_inactive;
}

bool foreground_poll_wanted(const AppState& app) {
  return app.poll_foreground && app.settings.pause_fullscreen && !app.session_inactive;
}

void update_poll_timer(AppState& app, AppHost& host) {
  host.set_poll_timer(poll_timer_wanted(app));
  if (app.poll_foreground) host.set_foreground_poll_timer(foreground_poll_wanted(app));
}

void evaluate_pause(AppState& app, AppHost& host, PauseProbe& probe, PauseThrottle& throttle,
                    std::int64_t now_ms, bool force) {
  if (!force && throttle.last_ms && now_ms - *throttle.last_ms < kPauseEvaluationIntervalMs) return;
  throttle.last_ms = now_ms;
  const PauseRuleContext context{!app.session_inactive, app.rest.active};
  const PauseState state = decide_pause(app.settings, app.pause_list, context, probe);
  if (state == app.pause_state) return;
  app.pause_state = state;
  app.pacing.surfaces_blank = false;
  refresh_run_state(app, host);
}

}  // namespace velta
