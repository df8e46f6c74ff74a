#pragma once
// A recording AppHost for the frame driver and run-state tests: a counter the test moves, surfaces that
// draw (or fail) as told, and a log of every timer, notice and sound request.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/app/app_host.h"
#include "core/app/app_state.h"
#include "core/draw/decorations/decorations_drawing.h"

namespace velta::testing {

struct FakeRenderer : SceneRenderer {};

struct DrawnFrame {
  std::uintptr_t monitor = 0;
  std::size_t particles = 0;
  bool lightning = false;
  float width = 0;
  float height = 0;
  double time = 0;
  std::size_t ledges = 0;
  std::size_t drips = 0;
  std::uint8_t mascot_hat = kNoMascot;  // kNoMascot: no mascot drawn
  float mascot_x = 0;
  bool pointer_effects = false;
  bool decorations = false;     // the decorations layer was given
  std::size_t bulbs = 0;        // its fairy-light bulbs
  bool wire_editor = false;     // the wire editor's layer was given
  bool koi = false;  // the creature records given to the drawing
  bool jellyfish = false;
  bool fish_school = false;
  bool songbirds = false;
  bool butterflies = false;
  bool kitten = false;
};

class FakeAppHost : public AppHost {
 public:
  std::int64_t now = 0;            // the counter's next reading
  std::int64_t ticks_per_read = 0;  // how far each reading moves the counter

  std::map<std::uintptr_t, bool> window_gone;  // monitors whose overlay window no longer exists
  bool renderer_ok = true;                     // what ensure_renderer achieves
  // The outcome of each draw by monitor; success when unset.
  std::function<Status(std::uintptr_t monitor)> draw_result;
  bool blank_ok = true;
  bool timer_ok = true;

  std::vector<DrawnFrame> drawn;
  std::vector<std::uintptr_t> ensured;
  std::vector<std::uintptr_t> blanked;
  std::vector<std::uintptr_t> trimmed;
  std::vector<std::uintptr_t> destroyed;
  std::vector<std::int64_t> timer_due;
  int retry_starts = 0;
  std::vector<bool> poll_timer;
  std::vector<bool> foreground_poll;
  int error_pauses = 0;
  int sound_failures = 0;
  bool audio_start_ok = true;
  std::vector<AudioThreadStart> audio_threads;  // every thread started, with its channel's receiver
  // The application windows every monitor reports, and what each collection was asked to leave out.
  std::vector<WindowRect> windows;
  std::vector<std::vector<std::uint64_t>> window_queries;

  // The mascot's sprite sheet: which monitors hold it, what loading it gives, and the pointer to report.
  std::map<std::uintptr_t, bool> mascot_sheet;
  std::function<Status()> mascot_load_result;  // success when unset
  int mascot_loads = 0;
  int mascot_releases = 0;
  int mascot_balloons = 0;
  PointerReading pointer;
  // Every change of a window between interactive and click-through: (monitor, interactive).
  std::vector<std::pair<std::uintptr_t, bool>> interactive;

  std::int64_t counter_now() override {
    const std::int64_t v = now;
    now += ticks_per_read;
    return v;
  }
  bool window_alive(const MonitorScene& scene) override { return !window_gone[scene.monitor]; }
  bool ensure_renderer(MonitorScene& scene, bool) override {
    ensured.push_back(scene.monitor);
    if (renderer_ok && !scene.renderer) scene.renderer = std::make_unique<FakeRenderer>();
    return renderer_ok;
  }
  Status draw_frame(MonitorScene& scene, const FrameScene& f) override {
    drawn.push_back({scene.monitor, f.particles.size(), f.lightning != nullptr, f.width, f.height, f.time,
                     f.ledges ? f.ledges->size() : 0, f.drips ? f.drips->size() : 0, f.mascot.hat, f.mascot.x,
                     f.sparks != nullptr, f.decorations != nullptr, f.decorations ? f.decorations->bulbs.size() : 0,
                     f.wire_editor != nullptr, f.koi != nullptr, f.jellyfish != nullptr});
    drawn.back().fish_school = f.fish_school != nullptr;
    drawn.back().songbirds = f.songbirds != nullptr;
    drawn.back().butterflies = f.butterflies != nullptr;
    drawn.back().kitten = f.kitten != nullptr;
    return draw_result ? draw_result(scene.monitor) : Status::ok();
  }
  Status present_blank_frame(MonitorScene& scene) override {
    blanked.push_back(scene.monitor);
    return blank_ok ? Status::ok() : Status(SysError{0x80004005u, "blank"});
  }
  void trim_gpu_memory(MonitorScene& scene) override { trimmed.push_back(scene.monitor); }
  void destroy_overlay_window(MonitorScene& scene) override { destroyed.push_back(scene.monitor); }
  bool arm_frame_timer(std::int64_t due_100ns) override {
    timer_due.push_back(due_100ns);
    return timer_ok;
  }
  void start_retry_timer() override { ++retry_starts; }
  void set_poll_timer(bool on) override { poll_timer.push_back(on); }
  void set_foreground_poll_timer(bool on) override { foreground_poll.push_back(on); }
  void show_error_pause() override { ++error_pauses; }
  void show_sound_failure() override { ++sound_failures; }
  bool start_audio_thread(AudioThreadStart start) override {
    audio_threads.push_back(std::move(start));
    return audio_start_ok;
  }

  void collect_window_rects(std::span<const std::uint64_t> left_out, const ScreenRect&,
                            std::vector<WindowRect>& out) override {
    window_queries.emplace_back(left_out.begin(), left_out.end());
    out = windows;
  }
  bool mascot_atlas_loaded(const MonitorScene& scene) override { return mascot_sheet[scene.monitor]; }
  Status load_mascot_atlas(MonitorScene& scene) override {
    ++mascot_loads;
    Status s = mascot_load_result ? mascot_load_result() : Status::ok();
    mascot_sheet[scene.monitor] = s.is_ok();
    return s;
  }
  void release_mascot_atlas(MonitorScene& scene) override {
    ++mascot_releases;
    mascot_sheet[scene.monitor] = false;
  }
  void show_mascot_images_failure() override { ++mascot_balloons; }
  PointerReading read_pointer() override { return pointer; }
  void set_window_interactive(MonitorScene& scene, bool on) override { interactive.emplace_back(scene.monitor, on); }

  // The messages the latest audio thread has been sent since the last call.
  std::vector<AudioMessage> audio_messages() {
    std::vector<AudioMessage> out;
    if (audio_threads.empty()) return out;
    AudioReceiver& rx = *audio_threads.back().receiver;
    for (;;) {
      const ReceiveResult r = rx.receive_until(std::chrono::steady_clock::now());
      if (r.status != ReceiveStatus::Message) return out;
      out.push_back(r.message);
    }
  }
};

// A scene over the monitor rectangle, with an overlay window above all and a renderer.
inline MonitorScene test_scene(std::uintptr_t monitor, ScreenRect rect, bool primary = false) {
  MonitorScene scene;
  scene.monitor = monitor;
  scene.rect = rect;
  scene.primary = primary;
  scene.layer.window = monitor + 1000;
  scene.layer.mode = LayerMode::AboveAll;
  scene.renderer = std::make_unique<FakeRenderer>();
  const float w = static_cast<float>(rect.right - rect.left);
  const float h = static_cast<float>(rect.bottom - rect.top);
  scene.weather = make_weather_sim(monitor, w, h);
  scene.decorations = make_decorations(monitor, w, h, 1, {});
  return scene;
}

}  // namespace velta::testing
