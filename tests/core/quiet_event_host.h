#pragma once
// The dispatcher's outside world for tests that only pass through it: no pause probe finds anything, the
// balloons are recorded (shown only while `tray` is set), and every other hook does nothing and succeeds.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/app/event_dispatch.h"

namespace velta::testing {

class NoProbe : public PauseProbe {
 public:
  bool fullscreen_notice() override { return false; }
  std::optional<OpenAppInfo> foreground_app() override { return std::nullopt; }
  std::vector<OpenAppInfo> open_apps() override { return {}; }
};

class QuietEventHost : public EventHost {
 public:
  bool tray = false;
  std::vector<std::pair<std::string, std::string>> balloons;
  NoProbe probe;

  bool tray_icon_exists() override { return tray; }
  void tray_add_icon() override {}
  void tray_set_paused_tip(bool) override {}
  void show_balloon(std::string_view title, std::string_view text) override {
    balloons.emplace_back(std::string(title), std::string(text));
  }
  void start_display_debounce() override {}
  bool sync_layer_windows() override { return true; }
  bool move_to_layer(MonitorScene&, LayerMode) override { return true; }
  bool rebuild_particle_atlas(MonitorScene&) override { return true; }
  std::int32_t taskbar_top(const MonitorScene& scene) override { return scene.taskbar_top; }
  std::vector<MonitorRecord> monitors() override { return {}; }
  void create_layer_windows(std::span<MonitorScene>, LayerMode) override {}
  void refresh_fullscreen() override {}
  void set_display_required(bool) override {}
  void lock_workstation() override {}
  void set_start_with_system(bool) override {}
  void launch_settings_window() override {}
  void launch_onboarding() override {}
  void open_guide() override {}
  void export_guide_page() override {}
  void apply_wallpapers() override {}
  PauseProbe& pause_probe() override { return probe; }
  std::int64_t now_ms() override { return 0; }
  void enter_rest_mode(RestKind) override {}
  void leave_rest_mode(bool) override {}
};

}  // namespace velta::testing
