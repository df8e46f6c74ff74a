#include "core/app/frame_driver.h"

#include <cmath>

#include "core/app/creature_dispatch.h"
#include "core/app/light_editor.h"
#include "core/app/mascot_step.h"
#include "core/app/pacing.h"
#include "core/app/rest_mode.h"
#include "core/app/run_state.h"
#include "core/canvas/draw_status.h"
#include "core/draw/decorations/decorations_drawing.h"
#include "core/draw/frame_scene.h"
#include "core/draw/mascot/mascot_drawing.h"
#include "core/text/language.h"

namespace velta {
namespace {

using SurfaceSound = std::optional<std::uint8_t>;

// The mascot, his debris and the pointer effects, drawn on the mascot's monitor only.
void fill_mascot_layers(FrameScene& f, const AppState& app, const MonitorScene& scene, const OptionValues& settings) {
  const float ground = static_cast<float>(scene.taskbar_top);
  f.debris = &app.mascot_spray.particles;
  f.debris_baseline = ground;
  f.debris_scale = scene.scale;
  f.debris_kind = scene.pile.fill > 0 ? scene.pile.kind : std::uint8_t{kPileSnow};
  f.sparks = &app.sparks.sparks;
  f.snowballs = &app.pointer.snowballs;
  f.mascot = build_mascot_frame(app.walk, scene.pile, ground, settings);
}

// Counts a draw's outcome: a success clears the count; a failure drops the renderer and, before the third
// in a row, makes it again at once after a lost device or leaves it to the retry timer.
void account_draw(MonitorScene& scene, const Status& drawn, bool realistic, AppHost& host, FrameOutput& out) {
  if (drawn) {
    scene.draw_failures = 0;
    return;
  }
  ++scene.draw_failures;
  scene.renderer.reset();
  if (scene.draw_failures >= kDrawFailuresToPause) {
    out.error_pause = true;
  } else if (is_device_lost(drawn.error())) {
    if (!host.ensure_renderer(scene, realistic)) out.retry_surfaces = true;
  } else {
    out.retry_surfaces = true;
  }
}

// The program's own windows, left out of the window rectangles: the control window and every overlay.
void gather_own_windows(AppState& app) {
  app.own_windows.clear();
  if (app.control_window) app.own_windows.push_back(app.control_window);
  for (const MonitorScene& scene : app.scenes)
    if (scene.layer.window) app.own_windows.push_back(scene.layer.window);
}

// The scene's window or desktop-icon rectangles for this frame.
void gather_window_rects(AppState& app, MonitorScene& scene, const OptionValues& settings, AppHost& host,
                         bool& icons_copied) {
  scene.window_rects.clear();
  if (scene.layer.mode == LayerMode::AboveAll && !app.rest.active) {
    if (wants_window_rects(settings, app.wire_editor.on))
      host.collect_window_rects(app.own_windows, scene.rect, scene.window_rects);
  } else if (scene.layer.mode == LayerMode::Desktop && app.icon_scan) {
    if (!icons_copied) copy_desktop_icons(*app.icon_scan, app.icon_copy);
    icons_copied = true;
    icon_window_rects(app.icon_copy, scene.rect, scene.window_rects);
  }
}

SurfaceSound step_scene_surfaces(AppState& app, MonitorScene& scene, const OptionValues& settings,
                                 const FrameTimeSteps& steps) {
  SurfaceStepInput in;
  in.rects = scene.window_rects;
  in.weather = settings.weather;
  in.pile_taskbar = settings.pile_taskbar;
  in.pile_windows = settings.pile_windows;
  in.pile_icons = settings.pile_icons;
  in.shake_windows = settings.shake_windows;
  in.desktop_layer = scene.layer.mode == LayerMode::Desktop;
  in.on_battery = app.on_battery;
  in.scale = scene.scale;
  in.dt = steps.dt_01;
  in.dt_valid = steps.valid;
  return step_window_surfaces(scene.surfaces, scene.weather, scene.surface_rng, in).shed_sound;
}

// The chosen creature scene of one monitor: its population and size, its step with the monitor's windows
// as obstacles while above all windows, and its reaction to the mascot on his monitor.
void step_scene_creatures(AppState& app, MonitorScene& scene, bool is_primary, const OptionValues& settings,
                          const FrameTimeSteps& steps, SoundEventSet& sounds) {
  if (settings.animals == AnimalKind::Off) return;
  const SceneSize size = scene_size(scene);
  CreatureStep step;
  step.chosen = settings.animals;
  step.population = creature_population(settings, app.on_battery);
  step.surface = {static_cast<float>(size.width), static_cast<float>(size.height),
                  static_cast<float>(scene.taskbar_top), scene.scale};
  step.dt_008 = steps.dt_008;
  step.dt_005 = steps.dt_005;
  step.raw_dt = steps.dt;
  if (scene.layer.mode == LayerMode::AboveAll) step.windows = scene.window_rects;
  step.interactive = settings.animals_interactive;
  step.rest = app.rest.active;
  if (is_primary && app.walk.state != kMascotHidden)
    step.mascot = {true, app.walk.phase != kPhaseCycle, app.walk.x};
  if (step_creatures(scene.creatures, step, app.sparks, sounds).mascot_hop) tobbo_hop(app.walk, kCreatureHopSpeed);
}

}  // namespace

FrameScene build_frame_scene(const MonitorScene& scene, const OptionValues& settings, double clock, bool simulated) {
  FrameScene f;
  f.time = clock;
  f.settings = &settings;
  if (simulated) {
    f.particles = scene.weather.sprites;
    if (scene.weather.has_bolt) {
      f.lightning = &scene.weather.bolt;
      f.lightning_brightness = scene.weather.brightness;
    }
    f.pile = pile_outline(scene.pile, static_cast<float>(scene.taskbar_top));
    if (!scene.surfaces.ledges.empty() || !scene.surfaces.drips.empty()) {
      f.ledges = &scene.surfaces.ledges;
      f.drips = &scene.surfaces.drips;
      f.ledge_scale = scene.scale;
    }
    fill_creature_layer(f, scene.creatures, settings.animals);
  }
  f.particle_opacity = static_cast<float>(settings.opacity) / 100.0f;
  const SceneSize size = scene_size(scene);
  f.width = static_cast<float>(size.width);
  f.height = static_cast<float>(size.height);
  f.scale = scene.scale;
  return f;
}

void step_scene_decorations(MonitorScene& scene, const AppState& app, const OptionValues& settings, double dt,
                            bool is_primary) {
  DecorationStepInput in;
  in.settings = &settings;
  in.dt = dt > 0 && std::isfinite(dt) ? static_cast<float>(std::min(dt, 0.1)) : 0.0f;
  in.editor_open = app.wire_editor.on;
  in.editor_here = app.wire_editor.on && is_primary;
  in.rest_active = app.rest.active;
  in.above_all = scene.layer.mode == LayerMode::AboveAll;
  in.windows = scene.window_rects;
  in.taskbar_top = static_cast<float>(scene.taskbar_top);
  in.pile = &scene.pile;
  step_decorations(scene.decorations, in);
}

FrameTimeSteps frame_time_steps(double dt) {
  FrameTimeSteps t;
  t.dt = dt;
  t.dt_01 = clamp_step(dt, 0.1f);
  t.dt_008 = clamp_step(dt, 0.08f);
  t.dt_005 = clamp_step(dt, 0.05f);
  t.valid = dt > 0 && std::isfinite(dt);
  return t;
}

FrameOutput run_frame(AppState& app, AppHost& host, FileSystem& fs) {
  FrameOutput out;
  FramePacing& pacing = app.pacing;

  // Time. The clock only moves forward.
  const std::int64_t start = host.counter_now();
  const FrameTimeSteps steps = frame_time_steps(counter_seconds(pacing.frame_start, start, pacing.frequency));
  pacing.frame_start = start;
  if (steps.valid) pacing.clock += steps.dt;

  // Rest mode first: input may end it, and a lock ends the frame before anything is drawn.
  if (rest_mode_tick(app, host, static_cast<float>(steps.dt))) {
    pacing.next_deadline = next_deadline(pacing.next_deadline, start, frame_interval(app));
    arm_frame_timer(app, host);
    return out;
  }

  OptionValues settings = app.settings;
  const bool frozen = app.paused || app.pause_state == PauseState::Paused || app.session_inactive;
  const bool rest = rest_shows(app.rest);
  const bool realistic = settings.style == VisualStyle::Realistic;
  const PileRate pile_rate = pile_kind_for(settings);

  // Taskbar piles, before the mascot looks at them.
  if (!frozen && steps.valid) {
    for (MonitorScene& scene : app.scenes)
      if (!(scene.covered && settings.pause_fullscreen)) step_pile(scene.pile, pile_rate, steps.dt_01);
  }

  // The mascot on the primary scene: his walk tells the piles what he cleared, the primary pile gets his
  // footprint and the others none, then his spray flies.
  const std::optional<std::size_t> primary = primary_scene_index(app.scenes);
  const MascotPileEvent mascot_event = step_mascot(app, host, primary, settings, steps.dt_01, steps.dt, steps.valid);
  apply_mascot_event(app.scenes, mascot_event, primary);
  const SweepFootprint footprint = tobbo_sweep_metrics(app.walk);
  for (std::size_t i = 0; i < app.scenes.size(); ++i)
    accumulation_set_footprint(app.scenes[i].pile, primary && i == *primary ? footprint : SweepFootprint{});
  step_spray(app, primary, settings, steps.dt_01, steps.valid);

  // The wire editor takes the pointer while it is open. Closing it with strands turns the lights on at
  // them; this frame shows them already, the caller saves and applies the settings.
  const bool editing = app.wire_editor.on;
  if (editing) {
    out.light_settings = light_editor_frame(app, host, primary, fs);
    if (out.light_settings) {
      settings.fairy_lights = out.light_settings->fairy_lights;
      settings.fairy_lights_position = out.light_settings->fairy_lights_position;
    }
  }

  // The pointer: pokes, scoops, drags and throws on the primary monitor.
  const bool pointer_wanted = settings.mascot_interactive ||
                              (settings.animals != AnimalKind::Off && settings.animals_interactive);
  if (primary && !editing && !app.rest.active && pointer_wanted) {
    MonitorScene& scene = app.scenes[*primary];
    const std::optional<PointerReadout> pointer =
        handle_pointer(app, host, scene, settings, steps.dt, frozen || (scene.covered && settings.pause_fullscreen));
    // Then the chosen creature scene: a press the mascot and the pile left, and the hover.
    if (pointer && settings.animals != AnimalKind::Off && settings.animals_interactive && !rest) {
      const bool click = pointer->press.pressed && !pointer->press.taken;
      creatures_pointer(scene.creatures, settings.animals, {pointer->input.x, pointer->input.y, click, steps.dt});
    }
  }

  // The desktop-icon scanner reads only while icons can carry weather.
  if (app.icon_scan)
    app.icon_scan->enabled = !app.rest.active && !frozen && settings.layer == ScreenLayer::Desktop &&
                             settings.weather != WeatherKind::Off && settings.pile_taskbar && settings.pile_icons;
  gather_own_windows(app);
  bool icons_copied = false;
  DecorationsFrame decorations;  // the drawing input of the scene being drawn
  // The rest-mode column, the same on every monitor; its texts keep their room from frame to frame.
  RestTexts& rest_texts = app.rest_texts;
  if (rest) {
    update_rest_backdrop(app, fs);
    update_rest_texts(rest_texts, settings, host.local_time(), current_language(), app.rest.lock_after);
  }

  for (std::size_t index = 0; index < app.scenes.size(); ++index) {
    MonitorScene& scene = app.scenes[index];
    const bool is_primary = primary && index == *primary;
    const bool held = frozen || (scene.covered && settings.pause_fullscreen);
    if (held && !rest) continue;
    const bool simulated = !held;
    if (simulated) {
      WeatherSim& weather = scene.weather;
      if (steps.valid && weather.width > 0 && weather.height > 0) {
        step_precipitation(weather, steps.dt_01);
        step_lightning(weather, steps.dt_01);
      }
      // The sparkles and snowballs, and the mascot's catch of an autumn leaf.
      if (is_primary && steps.valid) step_pointer_and_catch(app, scene, settings, steps.dt_01, out.sounds);
      gather_window_rects(app, scene, settings, host, icons_copied);
      if (const SurfaceSound shed = step_scene_surfaces(app, scene, settings, steps))
        out.sounds.raise(SoundEvent::ShedLedge, *shed);
    }
    step_scene_creatures(app, scene, is_primary, settings, steps, out.sounds);
    // Thunder on the first frame of a bolt, once for all monitors.
    const bool bolt_now = simulated && scene.weather.has_bolt;
    if (bolt_now && !scene.bolt_last_frame) out.sounds.raise(SoundEvent::Thunder);
    scene.bolt_last_frame = bolt_now;
    out.particles += scene.weather.sprites.size();

    if (scene.layer.mode == LayerMode::None || !host.window_alive(scene)) {
      scene.renderer.reset();
      continue;
    }
    if (simulated) step_scene_decorations(scene, app, settings, steps.dt, is_primary);
    if (!scene.renderer) continue;  // the retry timer brings it back
    FrameScene frame = build_frame_scene(scene, settings, pacing.clock, simulated);
    if (simulated) {
      decorations = decorations_frame(scene.decorations, static_cast<float>(scene.taskbar_top));
      frame.decorations = &decorations;
    }
    if (simulated && is_primary) fill_mascot_layers(frame, app, scene, settings);
    if (is_primary && app.wire_editor.on) frame.wire_editor = &app.wire_editor;
    if (rest) fill_rest_frame(frame, rest_texts, app);
    account_draw(scene, host.draw_frame(scene, frame), realistic, host, out);
  }

  const AudioFrameOutcome audio = audio_frame_step(app.audio, out.sounds, out.error_pause);
  if (out.error_pause) {
    enter_error_pause(app, host);
  } else {
    if (out.retry_surfaces) ensure_retry_timer(app, host);
    if (audio.show_failure_balloon) host.show_sound_failure();
    if (audio.resync) sync_audio(app, host);
  }

  if (app.diagnostics) {
    const std::int64_t now = host.counter_now();
    const auto work_ms = static_cast<float>(counter_seconds(start, now, pacing.frequency) * 1000.0);
    if (auto line = diagnostic_log_step(*app.diagnostics, work_ms, now, pacing.frequency, out.particles))
      write_diagnostic_line(fs, app.diagnostics->path, line->text());
  }
  pacing.next_deadline = next_deadline(pacing.next_deadline, start, frame_interval(app));
  arm_frame_timer(app, host);
  return out;
}

}  // namespace velta
