#pragma once
// What the frame driver and the run-state rules ask of the platform: the clock, the surfaces and overlay
// windows, the control window's timers, the tray and the audio thread. The Windows program implements it;
// tests and benchmarks use fakes.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/audio/audio_thread.h"
#include "core/draw/frame_scene.h"
#include "core/draw/rest_texts.h"
#include "core/sim/scene.h"
#include "core/util/result.h"

namespace velta {

struct PointerReading {
  bool left_down = false;
  std::int32_t x = 0;
  std::int32_t y = 0;
  // What the wire editor reads besides: the right button and four keys.
  bool right_down = false;
  bool backspace_down = false;
  bool delete_down = false;
  bool enter_down = false;
  bool escape_down = false;
};

class AppHost {
 public:
  virtual ~AppHost() = default;

  // The performance counter now.
  virtual std::int64_t counter_now() = 0;

  // Whether the scene's overlay window still exists.
  virtual bool window_alive(const MonitorScene& scene) = 0;
  // Makes sure the scene has a renderer; true when it has one afterwards.
  virtual bool ensure_renderer(MonitorScene& scene, bool realistic) = 0;
  // Draws and presents one frame on the scene's renderer (which exists). A failure's code is an HRESULT
  // through filter_device_lost (core/canvas/draw_status.h): 0 for a lost device.
  virtual Status draw_frame(MonitorScene& scene, const FrameScene& frame) = 0;
  // Clears the scene's surface to a transparent frame and presents it.
  virtual Status present_blank_frame(MonitorScene& scene) = 0;
  // Asks the scene's renderer (which exists) to give cached GPU memory back, as when frames stop.
  virtual void trim_gpu_memory(MonitorScene& scene) {}
  // Destroys the scene's overlay window (its layer mode is not none).
  virtual void destroy_overlay_window(MonitorScene& scene) = 0;

  // Arms the frame timer to fire once after the relative due time; false when that failed.
  virtual bool arm_frame_timer(std::int64_t due_100ns) = 0;
  // Starts the repeating 250 ms surface retry timer (timer 1).
  virtual void start_retry_timer() = 0;
  // Starts (repeating, 1,000 ms) or stops the pause-poll timer (timer 4).
  virtual void set_poll_timer(bool on) = 0;
  // Starts (repeating, 500 ms) or stops the look at the foreground window where the platform raises no
  // foreground event.
  virtual void set_foreground_poll_timer(bool on) {}

  // The error pause: the paused tooltip and the balloon saying drawing failed, when the tray icon exists.
  virtual void show_error_pause() = 0;
  // The balloon saying the sound could not be played, when the tray icon exists.
  virtual void show_sound_failure() = 0;

  // The mascot's sprite sheet on the scene's renderer (which exists).
  virtual bool mascot_atlas_loaded(const MonitorScene& scene) { return false; }
  // Loads it with the renderer's current tint. A failure's code is an HRESULT through filter_device_lost
  // (0: the device was lost).
  virtual Status load_mascot_atlas(MonitorScene& scene) { return SysError{0x80004001u, "mascot atlas"}; }
  virtual void release_mascot_atlas(MonitorScene& scene) {}
  // The balloon saying Tobbo's images could not be loaded (text 228), when the tray icon exists.
  virtual void show_mascot_images_failure() {}

  // The mouse buttons and the wire editor's keys (read with the asynchronous key state) and the cursor, in
  // virtual-screen pixels.
  virtual PointerReading read_pointer() { return {}; }
  // Makes the scene's overlay window take mouse input and the foreground, or click-through again.
  virtual void set_window_interactive(MonitorScene& scene, bool interactive) {}

  // Rest mode's readings: how long ago the last input came (absent when it cannot be read), the cursor
  // in virtual-screen pixels (absent likewise), whether any of these virtual keys or mouse buttons is
  // down now, and the local time.
  virtual std::optional<std::uint64_t> idle_milliseconds() { return std::nullopt; }
  virtual std::optional<Point> cursor_position() { return std::nullopt; }
  virtual bool any_key_down(std::span<const std::uint8_t> keys) { return false; }
  virtual LocalTime local_time() { return {}; }
  // Keeps the display on, or lets it go (SetThreadExecutionState).
  virtual void set_execution_state(bool display_required) {}
  virtual void lock_workstation() {}
  // The scene's overlay window in that layer, made again when it is in another one; false on failure.
  virtual bool move_to_layer(MonitorScene& scene, LayerMode layer) { return false; }
  // Starts the audio thread "velta-som" with these parameters; false when no thread could be made.
  virtual bool start_audio_thread(AudioThreadStart start) = 0;

  // The rectangles of the visible application windows on the monitor, topmost first, leaving out the
  // given windows, into out (cleared first). Without a window manager there are none.
  virtual void collect_window_rects(std::span<const std::uint64_t> left_out, const ScreenRect& monitor,
                                    std::vector<WindowRect>& out) {
    (void)left_out;
    (void)monitor;
    out.clear();
  }
};

}  // namespace velta
