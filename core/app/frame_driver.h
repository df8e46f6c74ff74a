#pragma once
// The frame driver: advances the whole animation by one frame. The main loop calls run_frame each time
// the frame timer fires; it steps every monitor's scene, draws each one through the host, sends the
// frame's sound events over the audio link, and arms the timer for the next deadline.
#include <cstdint>
#include <optional>

#include "core/app/app_host.h"
#include "core/app/app_state.h"
#include "core/audio/link.h"
#include "core/draw/frame_scene.h"
#include "core/platform/fs.h"

namespace velta {

// The time steps of one frame, each module integrating its own clamp of the frame time.
struct FrameTimeSteps {
  double dt = 0;       // the frame time as measured
  float dt_01 = 0;     // piles, mascot, pointer effects, weather, lightning, window surfaces, decorations
  float dt_008 = 0;    // koi, kitten, neon fish
  float dt_005 = 0;    // jellyfish, songbirds, butterflies
  bool valid = false;  // the frame time is positive and finite: gates the piles, the mascot walk, the
                       // weather and the pointer effects
};
FrameTimeSteps frame_time_steps(double dt);

// Draw failures in a row on one monitor that pause the program.
inline constexpr std::uint32_t kDrawFailuresToPause = 3;

struct FrameOutput {
  SoundEventSet sounds;  // raised by any monitor, sent once each
  std::uint64_t particles = 0;   // precipitation particles of every processed scene
  bool error_pause = false;      // the frame entered the error pause
  bool retry_surfaces = false;   // the frame asked for the surface retry
  // The wire editor closed in this frame with strands that want the lights on at "personalizado": the
  // settings to save in place and apply (apply_light_settings). The frame itself already shows them.
  std::optional<OptionValues> light_settings;
};

// The drawing input of one scene in this frame. A scene held while rest mode shows (paused or covered)
// is not simulated: it gets no weather, no bolt and no pile, so only the backdrop and the texts show.
FrameScene build_frame_scene(const MonitorScene& scene, const OptionValues& settings, double clock, bool simulated);

// The decorations of one simulated scene in this frame (after its creature scene): the frame time clamped
// to 0..0.1 s, the wire editor's strands shown on its monitor, the lights cut by this frame's windows.
void step_scene_decorations(MonitorScene& scene, const AppState& app, const OptionValues& settings, double dt,
                            bool is_primary);

// One frame. The clock is the host's counter; the diagnostic log (when open) is written through fs.
FrameOutput run_frame(AppState& app, AppHost& host, FileSystem& fs = real_fs());

}  // namespace velta
