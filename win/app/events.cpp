#include "win/app/events.h"

#include "core/app/layer_sync.h"
#include "core/app/rest_mode.h"
#include "core/guide/guide_page.h"
#include "core/guide/guide_state.h"
#include "win/app/control.h"
#include "win/app/host.h"
#include "win/geometry/desktop.h"
#include "win/guide/guide_server.h"
#include "win/overlay/composition_support.h"
#include "win/overlay/overlay_window.h"
#include "win/platform/child_roles.h"
#include "win/platform/logon_entry.h"
#include "win/render/renderer.h"
#include "win/tray/tray_icon.h"
#include "win/wallpaper/wallpaper_win.h"
#include "win/watcher/watcher.h"

namespace velta {

bool WinEventHost::tray_icon_exists() { return process_.tray.present; }

void WinEventHost::tray_add_icon() { velta::tray_add_icon(process_.tray); }

void WinEventHost::tray_set_paused_tip(bool paused) { velta::tray_set_paused_tip(process_.tray, paused); }

void WinEventHost::show_balloon(std::string_view title, std::string_view text) {
  tray_show_balloon(process_.tray, title, text);
}

void WinEventHost::start_display_debounce() {
  SetTimer(process_.control_window, kDisplayDebounceTimer, kDisplayDebounceMs, nullptr);
}

bool WinEventHost::sync_layer_windows() {
  WinAppHost host(process_);
  OverlayWindowOps overlays;
  return velta::sync_layer_windows(process_.app, host, overlays);
}

bool WinEventHost::move_to_layer(MonitorScene& scene, LayerMode layer) {
  return static_cast<bool>(ensure_layer_window(scene.layer, layer));
}

bool WinEventHost::rebuild_particle_atlas(MonitorScene& scene) {
  return rebuild_scene_atlas(scene, process_.app.settings.style == VisualStyle::Realistic);
}

std::int32_t WinEventHost::taskbar_top(const MonitorScene& scene) { return taskbar_top_in_monitor(scene.rect); }

std::vector<MonitorRecord> WinEventHost::monitors() { return monitor_records(); }

void WinEventHost::create_layer_windows(std::span<MonitorScene> scenes, LayerMode layer) {
  // New monitors, new windows: what was learnt of composition on the old ones is asked again.
  forget_composition_support();
  OverlayWindowOps overlays;
  velta::create_layer_windows(scenes, layer, overlays);
}

void WinEventHost::refresh_fullscreen() { velta::refresh_fullscreen(); }

void WinEventHost::set_display_required(bool on) {
  SetThreadExecutionState(on ? ES_CONTINUOUS | ES_DISPLAY_REQUIRED : ES_CONTINUOUS);
}

void WinEventHost::lock_workstation() { LockWorkStation(); }

void WinEventHost::set_start_with_system(bool on) { (void)velta::set_start_with_system(on); }

void WinEventHost::launch_settings_window() { launch_settings_window_process(); }

void WinEventHost::launch_onboarding() { launch_onboarding_process(); }

void WinEventHost::open_guide() { velta::open_guide(process_.app.settings); }

void WinEventHost::export_guide_page() {
  (void)velta::export_guide_page(process_.app.settings, current_guide_language());
}

void WinEventHost::apply_wallpapers() { apply_system_wallpapers(process_.app.wallpapers, process_.app.settings); }

std::int64_t WinEventHost::now_ms() { return static_cast<std::int64_t>(GetTickCount64()); }

void WinEventHost::enter_rest_mode(RestKind kind) {
  WinAppHost host(process_);
  velta::enter_rest_mode(process_.app, host, *this, kind);
}

void WinEventHost::leave_rest_mode(bool lock) {
  WinAppHost host(process_);
  velta::leave_rest_mode(process_.app, host, lock);
}

}  // namespace velta
