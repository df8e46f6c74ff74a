#pragma once
// What core's event dispatcher asks of the Windows program, carried out on the animation process: the
// tray icon, the control window's timers, the overlay windows, other processes and the pause rules' view
// of the desktop. The hooks of modules that are not part of the program yet do nothing; each names its
// module.
#include "core/app/event_dispatch.h"
#include "win/app/animation_process.h"
#include "win/watcher/window_facts.h"

namespace velta {

class WinEventHost final : public EventHost {
 public:
  explicit WinEventHost(AnimationProcess& process) : process_(process) {}

  bool tray_icon_exists() override;
  void tray_add_icon() override;
  void tray_set_paused_tip(bool paused) override;
  void show_balloon(std::string_view title, std::string_view text) override;

  void start_display_debounce() override;
  bool sync_layer_windows() override;
  bool move_to_layer(MonitorScene& scene, LayerMode layer) override;
  bool rebuild_particle_atlas(MonitorScene& scene) override;
  std::int32_t taskbar_top(const MonitorScene& scene) override;
  std::vector<MonitorRecord> monitors() override;
  void create_layer_windows(std::span<MonitorScene> scenes, LayerMode layer) override;
  void refresh_fullscreen() override;
  void set_display_required(bool on) override;
  void lock_workstation() override;
  void set_start_with_system(bool on) override;

  void launch_settings_window() override;
  void launch_onboarding() override;
  void open_guide() override;
  void export_guide_page() override;
  void apply_wallpapers() override;

  PauseProbe& pause_probe() override { return probe_; }
  std::int64_t now_ms() override;

  void enter_rest_mode(RestKind kind) override;
  void leave_rest_mode(bool lock) override;

 private:
  AnimationProcess& process_;
  WinPauseProbe probe_;
};

}  // namespace velta
