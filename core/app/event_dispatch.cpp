#include "core/app/event_dispatch.h"

#include <algorithm>

#include "core/app/light_editor.h"
#include "core/app/mascot_step.h"
#include "core/app/menu_actions.h"
#include "core/app/run_state.h"
#include "core/app/settings_apply.h"
#include "core/settings/config_editor.h"
#include "core/settings/config_file.h"
#include "core/settings/setups.h"
#include "core/settings/side_files.h"
#include "core/sim/piles/pile.h"
#include "core/sim/weather/weather.h"
#include "core/text/translate.h"

namespace velta {
namespace {

constexpr TextId kTextCouldNotSave = 218;
constexpr TextId kTextChangeForThisRun = 230;

void settings_balloon(EventHost& events, TextId text) {
  if (!events.tray_icon_exists()) return;
  events.show_balloon(translate_current(kTextSettingsBalloonTitle), translate_current(text));
}

void force_pause_rules(AppState& app, AppHost& host, EventHost& events) {
  evaluate_pause(app, host, events.pause_probe(), events.pause_throttle, events.now_ms(), true);
}

void pause_toggle(AppState& app, AppHost& host, EventHost& events) {
  const bool resuming = app.paused;
  app.paused = !app.paused;
  app.pacing.surfaces_blank = false;
  if (resuming) {
    // A fresh start for surfaces that failed before the pause.
    app.pacing.timer_failures = 0;
    for (MonitorScene& scene : app.scenes) {
      if (scene.draw_failures == 0) continue;
      scene.draw_failures = 0;
      scene.renderer.reset();
    }
    const bool realistic = app.settings.style == VisualStyle::Realistic;
    bool failed = false;
    for (MonitorScene& scene : app.scenes)
      if (!host.ensure_renderer(scene, realistic)) failed = true;
    if (failed) start_retry_timer(app, host);
  }
  if (events.tray_icon_exists()) events.tray_set_paused_tip(app.paused);
  refresh_run_state(app, host);
}

void lock_now(AppState& app, AppHost& host, EventHost& events) {
  if (app.rest.active || app.rest.fade > 0) {
    events.leave_rest_mode(true);
    return;
  }
  app.display_required = false;
  events.set_display_required(false);
  clear_all_surfaces(app, host);
  app.pacing.surfaces_blank = true;
  events.lock_workstation();
}

void handle_menu_command(AppState& app, AppHost& host, EventHost& events, const MenuCommand& command,
                         FileSystem& fs) {
  if (is_settings_action(command.action)) {
    const std::vector<Setup> user_setups =
        command.action == kMenuUserSetup ? load_setups(fs) : std::vector<Setup>{};
    if (std::optional<MenuSettingsChange> change = menu_settings_change(command, app.settings, user_setups)) {
      if (change->wires) {
        (void)save_fairy_lights(*change->wires, fs);
        set_scene_wires(app.scenes, *change->wires);
      }
      if (config_changed(app.settings, change->values)) {
        save_settings(app, events, change->values, fs);
        apply_settings(app, host, events, change->values);
      }
    }
    check_surfaces(app, host);
    return;
  }
  switch (command.action) {
    case kMenuPauseToggle: pause_toggle(app, host, events); break;
    case kMenuLightEditor: enter_light_editor(app, host, events, fs); break;
    case kMenuRest: events.enter_rest_mode(RestKind::Rest); break;
    case kMenuRestThenLock: events.enter_rest_mode(RestKind::Lock); break;
    case kMenuLockNow: lock_now(app, host, events); break;
    case kMenuSettings: events.launch_settings_window(); break;
    case kMenuWelcomeTour: events.launch_onboarding(); break;
    case kMenuGuide: events.open_guide(); break;
    case kMenuQuit: app.quit_requested = true; break;
    default: break;
  }
}

void handle_system_event(AppState& app, AppHost& host, EventHost& events, const AppEvent& e) {
  switch (e.code) {
    case SystemEvent::kCoveredChange: {
      const std::uintptr_t monitor = static_cast<std::uintptr_t>(e.index);
      const bool covered = e.argument == 1;
      std::erase(app.covered_monitors, monitor);
      if (covered) app.covered_monitors.push_back(monitor);
      for (MonitorScene& scene : app.scenes)
        if (scene.monitor == monitor) scene.covered = covered;
      refresh_run_state(app, host);
      break;
    }
    case SystemEvent::kPowerSource: {
      app.on_battery = e.argument == 1;
      const WeatherParams params = weather_params(app.settings, app.on_battery);
      const CreaturePopulation population = creature_population(app.settings, app.on_battery);
      for (MonitorScene& scene : app.scenes) {
        sim_apply_weather(scene.weather, params);
        set_creature_populations(scene.creatures, population);
      }
      break;
    }
    case SystemEvent::kSessionActivity: {
      const bool was_inactive = app.session_inactive;
      app.session_inactive = e.argument == 0;
      if (!was_inactive && app.session_inactive && app.rest.active) events.leave_rest_mode(false);
      update_poll_timer(app, host);
      app.pacing.surfaces_blank = false;
      refresh_run_state(app, host);
      break;
    }
    case SystemEvent::kDisplayChange: events.start_display_debounce(); break;
    case SystemEvent::kTaskbarCreated:
      if (!events.sync_layer_windows()) start_retry_timer(app, host);
      if (events.tray_icon_exists()) events.tray_add_icon();
      break;
    case SystemEvent::kWorkAreaChange:
      reset_mascot(app);
      for (MonitorScene& scene : app.scenes) scene.taskbar_top = events.taskbar_top(scene);
      break;
    default: break;
  }
}

bool file_exists(FileSystem& fs, const std::string& path) {
  const Result<PathKind> kind = fs.stat(path);
  return kind && *kind == PathKind::File;
}

// Deletes a flag file that exists; a flag that cannot be deleted is acted upon all the same.
bool take_flag(FileSystem& fs, const std::string& path) {
  if (!file_exists(fs, path)) return false;
  (void)fs.remove_file(path);
  return true;
}

void reload_settings(AppState& app, AppHost& host, EventHost& events, FileSystem& fs) {
  if (take_flag(fs, settings_file(kLightEditingFlagFile))) enter_light_editor(app, host, events, fs);
  if (const auto tutorial = tutorial_flag_path(); tutorial && take_flag(fs, *tutorial)) events.open_guide();
  if (!settings_dir().empty() && take_flag(fs, settings_file(kOnboardingFlagFile))) events.launch_onboarding();
  const std::string rest_flag = settings_file(kRestFlagFile);
  if (Result<std::string> text = fs.read_file(rest_flag)) {
    (void)fs.remove_file(rest_flag);
    enter_launch_mode(events, rest_flag_mode(*text));
  }

  app.pause_list = load_pause_apps(fs);
  update_poll_timer(app, host);
  force_pause_rules(app, host, events);

  if (!app.wire_editor.on) set_scene_wires(app.scenes, load_fairy_lights(fs));

  const bool preview_was_active = app.preview_active;
  if (std::optional<OptionValues> preview = load_onboarding_preview(fs)) {
    // The welcome tour's live preview: shown without touching the settings file or its text.
    app.preview_active = true;
    if (preview_was_active && !config_changed(app.settings, *preview)) return;
    // The snow preview with lights has the mascot shovel, unless he is out or already asked for.
    if (preview_wants_shovel(*preview) && app.walk.state == kMascotHidden &&
        app.mascot_request.kind == AnimationKind::None)
      app.mascot_request = {static_cast<AnimationKind>(kShovelAnimation), kShovelDelaySeconds};
    apply_settings(app, host, events, *preview);
    return;
  }
  app.preview_active = false;
  std::optional<std::string> text = read_config_text(fs);
  if (!text) return;
  // The process's own last write or read; after a preview the file is shown again even when unchanged.
  if (!preview_was_active && *text == app.settings_text) return;
  LoadedConfig loaded = load_config(*text);
  app.settings_text = std::move(*text);
  report_config_problems(events, loaded.warnings);
  const bool syntax_error = std::any_of(loaded.warnings.begin(), loaded.warnings.end(),
                                        [](const ConfigWarning& w) { return w.is_syntax_error || w.is_unreadable; });
  app.settings_invalid = syntax_error;
  if (syntax_error) return;
  apply_settings(app, host, events, loaded.values);
}

}  // namespace

AppEvent menu_event(const MenuCommand& command) {
  return {AppEvent::kMenuCommand, command.action, command.choice, command.value, command.index};
}

AppEvent system_event(const SystemEvent& event) {
  return {AppEvent::kSystemEvent, event.code, event.argument, event.value, event.payload};
}

AppEvent settings_folder_event() { return {AppEvent::kSettingsFolder, 0, 0, 0, 0}; }

void handle_app_event(AppState& app, AppHost& host, EventHost& events, const AppEvent& event, FileSystem& fs) {
  switch (event.family) {
    case AppEvent::kMenuCommand:
      handle_menu_command(app, host, events, {event.code, event.argument, event.value, event.index}, fs);
      break;
    case AppEvent::kSettingsFolder: reload_settings(app, host, events, fs); break;
    case AppEvent::kSystemEvent: handle_system_event(app, host, events, event); break;
    default: break;
  }
}

void save_settings(AppState& app, EventHost& events, const OptionValues& new_values, FileSystem& fs) {
  if (app.settings_invalid) {
    settings_balloon(events, kTextChangeForThisRun);
    return;
  }
  ConfigEditResult r = edit_config_in_place(app.settings, new_values, fs);
  switch (r.outcome) {
    case ConfigEditOutcome::Written: app.settings_text = std::move(r.text); break;
    case ConfigEditOutcome::SyntaxError:
      app.settings_invalid = true;
      settings_balloon(events, kTextChangeForThisRun);
      break;
    case ConfigEditOutcome::Failed: settings_balloon(events, kTextCouldNotSave); break;
  }
}

void apply_settings(AppState& app, AppHost& host, EventHost& events, const OptionValues& new_values) {
  const OptionValues old_values = app.settings;
  const std::uint32_t steps = apply_steps(old_values, new_values);
  app.settings = new_values;

  events.apply_wallpapers();
  if (steps & kApplyLanguage) {
    init_language(new_values.language);
    if (events.tray_icon_exists()) events.tray_set_paused_tip(app.paused);
  }
  events.export_guide_page();
  if (steps & kApplyDiagnostics) app.diagnostics = open_diagnostic_log(new_values.diagnostics, host.counter_now());
  if ((steps & kApplyStartWithSystem) && !config_override_path())
    events.set_start_with_system(new_values.start_with_system);
  if (steps & kApplyPauseRules) {
    update_poll_timer(app, host);
    force_pause_rules(app, host, events);
  } else if (old_values.pause_fullscreen != new_values.pause_fullscreen) {
    update_poll_timer(app, host);
  }
  if (steps & kApplyEmptyPiles) {
    for (MonitorScene& scene : app.scenes)
      if (scene.pile.fill > 0) accumulation_reset(scene.pile);
    app.pacing.surfaces_blank = false;
  }
  // Switched off, the mascot leaves by himself at the next frame and keeps the pile as it is.
  if (steps & kApplyMascotSettings) apply_mascot_settings(app, new_values);

  if (steps & kApplyRebuildMonitors) {
    rebuild_monitor_scenes(app, host, events);
    return;
  }

  // The scenes are updated in place.
  const bool weather_changed = (steps & kApplyWeather) != 0;
  const WeatherParams params = weather_params(new_values, app.on_battery);
  const bool windows_stay = rest_shows(app.rest) || !(steps & kApplyLayerWindows);
  const LayerMode layer = wanted_layer(app);
  const CreaturePopulation population = creature_population(new_values, app.on_battery);
  bool retry = false;
  for (MonitorScene& scene : app.scenes) {
    if (weather_changed) sim_apply_weather(scene.weather, params);
    // Every creature record gets the population; the chosen one is fitted to its monitor.
    set_creature_populations(scene.creatures, population);
    const SceneSize size = scene_size(scene);
    fit_chosen_creatures(scene.creatures, new_values.animals,
                         {static_cast<float>(size.width), static_cast<float>(size.height),
                          static_cast<float>(scene.taskbar_top), scene.scale});
    if ((steps & kApplyParticleAtlas) && scene.renderer && !events.rebuild_particle_atlas(scene))
      scene.renderer.reset();
    if (!windows_stay && scene.layer.mode != LayerMode::None) {
      if (events.move_to_layer(scene, layer)) {
        scene.renderer.reset();  // made again on the moved window
      } else {
        retry = true;
      }
    }
  }
  if (retry) start_retry_timer(app, host);
  recreate_all_surfaces(app, host);
}

void rebuild_monitor_scenes(AppState& app, AppHost& host, EventHost& events) {
  reset_mascot(app);
  // The new scenes start uncovered; the forced probe below reports the monitors that still are. A monitor
  // left in the list would stay covered for good, since no later change would name it.
  app.covered_monitors.clear();
  std::vector<SceneCarryOver> piles = take_down_surfaces(app, host);
  OptionValues settings = app.settings;
  if (rest_shows(app.rest)) settings.layer = ScreenLayer::AboveAll;
  app.scenes = build_monitor_scenes(settings, app.on_battery, std::move(piles), events.monitors(), load_fairy_lights());
  events.create_layer_windows(app.scenes, wanted_layer(app));
  recreate_all_surfaces(app, host);
  events.refresh_fullscreen();
}

std::vector<ConfigWarning> adopt_loaded_settings(AppState& app, std::optional<LoadedConfigFile> loaded) {
  if (!loaded) {
    app.settings = default_options();
    return {};
  }
  app.settings = loaded->config.values;
  app.settings_text = std::move(loaded->text);
  app.settings_invalid = std::any_of(loaded->config.warnings.begin(), loaded->config.warnings.end(),
                                     [](const ConfigWarning& w) { return w.is_syntax_error || w.is_unreadable; });
  return std::move(loaded->config.warnings);
}

void report_config_problems(EventHost& events, std::span<const ConfigWarning> warnings) {
  if (warnings.empty() || !events.tray_icon_exists()) return;
  events.show_balloon(translate_current(kTextSettingsBalloonTitle),
                      config_problems_text(warnings, current_language()));
}

void enter_launch_mode(EventHost& events, LaunchMode mode) {
  switch (mode) {
    case LaunchMode::Rest: events.enter_rest_mode(RestKind::Rest); break;
    case LaunchMode::LockScreen: events.enter_rest_mode(RestKind::Lock); break;
    case LaunchMode::None: break;
  }
}

}  // namespace velta
