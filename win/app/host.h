#pragma once
// What core's frame driver and run-state rules ask of the Windows program, carried out on the animation
// process's handles.
#include "core/app/app_host.h"
#include "win/app/animation_process.h"

namespace velta {

class WinAppHost final : public AppHost {
 public:
  explicit WinAppHost(AnimationProcess& process) : process_(process) {}

  std::int64_t counter_now() override;
  bool window_alive(const MonitorScene& scene) override;
  bool ensure_renderer(MonitorScene& scene, bool realistic) override;
  Status draw_frame(MonitorScene& scene, const FrameScene& frame) override;
  Status present_blank_frame(MonitorScene& scene) override;
  void trim_gpu_memory(MonitorScene& scene) override;
  bool mascot_atlas_loaded(const MonitorScene& scene) override;
  Status load_mascot_atlas(MonitorScene& scene) override;
  void release_mascot_atlas(MonitorScene& scene) override;
  void destroy_overlay_window(MonitorScene& scene) override;
  bool arm_frame_timer(std::int64_t due_100ns) override;
  void start_retry_timer() override;
  void set_poll_timer(bool on) override;
  void set_foreground_poll_timer(bool on) override;
  void show_error_pause() override;
  void show_sound_failure() override;
  bool start_audio_thread(AudioThreadStart start) override;
  void collect_window_rects(std::span<const std::uint64_t> left_out, const ScreenRect& monitor,
                            std::vector<WindowRect>& out) override;
  void show_mascot_images_failure() override;
  PointerReading read_pointer() override;
  void set_window_interactive(MonitorScene& scene, bool interactive) override;

  // Rest mode's readings and system calls (rest_mode_win.cpp).
  std::optional<std::uint64_t> idle_milliseconds() override;
  std::optional<Point> cursor_position() override;
  bool any_key_down(std::span<const std::uint8_t> keys) override;
  LocalTime local_time() override;
  void set_execution_state(bool display_required) override;
  void lock_workstation() override;
  bool move_to_layer(MonitorScene& scene, LayerMode layer) override;

 private:
  AnimationProcess& process_;
};

}  // namespace velta
