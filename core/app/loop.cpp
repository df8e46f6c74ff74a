#include "core/app/loop.h"

#include <utility>

#include "core/app/run_state.h"
#include "core/sim/piles/pile.h"

namespace velta {

std::optional<int> work_off_requests(LoopRequests& requests, RequestSteps& steps) {
  const std::uint8_t flags = std::exchange(requests.flags, 0);

  std::vector<SystemEvent> events = std::exchange(requests.system_events, {});
  for (const SystemEvent& e : events) steps.system_event(e);

  if (std::exchange(requests.overlay_lost, false)) steps.overlay_lost();
  if (flags & kRequestRebuildMonitors) steps.rebuild_monitors();
  if (flags & kRequestTrayLeftClick) steps.pause_toggle();
  if ((flags & kRequestTrayRightClick) && steps.tray_icon_exists()) steps.show_tray_menu();
  steps.menu_commands();
  if (flags & kRequestReloadSettings) steps.reload_settings();
  if ((flags & kRequestPollPause) && !steps.session_inactive()) steps.poll_pause();
  if ((flags & kRequestRetrySurfaces) && steps.retry_timer_on()) steps.retry_surfaces();
  if (steps.quit_requested()) return 0;
  return std::nullopt;
}

RetryOutcome retry_outcome(std::uint32_t retry_count, bool synced) {
  if (synced) return RetryOutcome::Recovered;
  return retry_count >= kRetryLimit ? RetryOutcome::GiveUp : RetryOutcome::Continue;
}

bool primary_needs_frames(const MascotActivity& mascot) {
  return !(mascot.hidden && !mascot.animation_requested && mascot.effects_empty && !mascot.wire_editor_open);
}

bool scene_needs_frames(const SceneActivity& s, bool primary_need) {
  if (!s.animates || !s.has_renderer) return false;
  if (s.rest_shows || s.weather_on || s.live_particles || s.creature_chosen || s.pile_melting ||
      s.pile_footprint || s.pile_shrinking || s.falling_pieces)
    return true;
  // A filled pile whose kind is no longer kept must melt away; one that is kept just stays on screen.
  if (s.pile_filled && !s.pile_kind_kept) return true;
  return s.primary && primary_need;
}

bool any_scene_needs_frames(std::span<const SceneActivity> scenes, bool primary_need) {
  for (const SceneActivity& s : scenes)
    if (scene_needs_frames(s, primary_need)) return true;
  return false;
}

SceneActivity scene_activity(const AppState& app, const MonitorScene& scene) {
  SceneActivity a;
  a.animates = animation_active(app, scene.covered);
  a.has_renderer = scene.renderer != nullptr;
  a.primary = scene.primary;
  a.rest_shows = rest_shows(app.rest);
  a.weather_on = scene.weather.params.tag != kWeatherNone;
  a.live_particles = !scene.weather.sprites.empty();
  a.creature_chosen = app.settings.animals != AnimalKind::Off;
  a.pile_melting = scene.pile.melting;
  a.pile_footprint = scene.pile.footprint.kind != 255;
  a.pile_shrinking = scene.pile.clearing;
  // Shed lumps and drips still falling from window tops (shed flakes and leaves are live particles).
  a.falling_pieces = !scene.surfaces.drips.empty();
  a.pile_filled = scene.pile.fill > 0 && scene.pile.kind != kPileNone;
  // A pile the settings no longer build must melt, with frames, until it is gone.
  a.pile_kind_kept = pile_kind_for(app.settings).kind != kPileNone;
  return a;
}

bool frames_needed(const AppState& app, const MascotActivity& mascot) {
  const bool primary_need = primary_needs_frames(mascot);
  for (const MonitorScene& scene : app.scenes)
    if (scene_needs_frames(scene_activity(app, scene), primary_need)) return true;
  return false;
}

TurnPlan plan_turn(bool needs_frames, FramePacing& flags) {
  TurnPlan plan;
  if (needs_frames) {
    if (flags.timer_armed) return plan;
    if (!flags.frames_running) {
      plan.start_clock = true;
      flags.frames_running = true;
      flags.surfaces_blank = false;
    }
    plan.arm_timer = true;
    return plan;
  }
  flags.frames_running = false;
  if (flags.timer_armed) {
    plan.cancel_timer = true;
    flags.timer_armed = false;
  }
  if (!flags.surfaces_blank) {
    plan.clear_surfaces = true;
    flags.surfaces_blank = true;
  }
  return plan;
}

std::optional<std::uint32_t> wait_timeout_ms(bool needs_frames, bool timer_armed) {
  if (!needs_frames || timer_armed) return std::nullopt;
  return 100;
}

}  // namespace velta
