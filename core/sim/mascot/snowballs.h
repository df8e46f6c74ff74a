#pragma once
// Playing with the mascot and the snow through the mouse on the primary monitor: a click on the mascot
// makes him hop and change costume, a press on a snow pile scoops a snowball that follows the pointer and
// is thrown on release (a gentle release throws it at the mascot), and a hit sends a puff of snow back
// towards the pointer. Every such moment bursts into sparkles (sparks.h).
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/settings/options.h"
#include "core/sim/mascot/mascot.h"
#include "core/sim/mascot/sparks.h"
#include "core/sim/piles/pile.h"

namespace velta {

// Snowball::state
enum SnowballState : std::int32_t { kSnowballHeld = 0, kSnowballThrown = 1, kSnowballPuff = 2 };

struct Snowball {
  std::int32_t state = kSnowballHeld;
  float x = 0;  // pixels in the primary monitor
  float y = 0;
  float vx = 0;  // pixels per second
  float vy = 0;
  float size = 0;  // the radius while thrown, the age while a returning puff
};

// The pointer effects' state in AppState.
struct PointerEffects {
  std::vector<Snowball> snowballs;
  bool grab_valid = false;  // the last press or drag position
  float grab_x = 0;
  float grab_y = 0;
  bool button_was_down = false;  // the left button in the previous frame
  bool scooped = false;          // this frame: snow was scooped
  bool poked = false;            // this frame: the mascot was poked
};

// The left button and the cursor, relative to the primary monitor's top-left corner.
struct PointerInput {
  bool left_down = false;
  float x = 0;
  float y = 0;
};

// What a press looks at on the primary monitor.
struct PointerScene {
  float taskbar_top = 0;
  float scale = 1;
  WeatherKind weather = WeatherKind::Off;
};

bool has_pending_snowball(std::span<const Snowball> snowballs);

// Throws every held snowball from the release point: a flick keeps its speed, a gentle release aims at the
// mascot (or, without him, straight up or towards the release point). Thrown ones move to the end of the list.
void launch_pending_snowballs(std::vector<Snowball>& snowballs, float release_x, float release_y, float taskbar_top,
                              const TobboWalk& walk, float scale);

struct ThrowContext {
  float dt = 0;
  float scale = 1;
  std::optional<HitBox> mascot;
  float taskbar_top = 0;
  float monitor_width = 0;
};

struct ThrowStep {
  bool stays = true;
  bool hit = false;    // a thrown snowball met the mascot
  bool burst = false;  // a returning puff burst
};

// Advances one snowball by a frame.
ThrowStep step_thrown_item(Snowball& ball, const ThrowContext& context);

// What a frame's press was: whether the button went down this frame, and whether a held snowball, the
// mascot or the snow pile took it (a press they did not take reaches the creature scene).
struct PointerPress {
  bool pressed = false;
  bool taken = false;
};

// The pointer of one frame: a new press, a drag or a release. `interactive` is tobbo.interativo; the
// pile is the primary scene's.
PointerPress handle_mascot_pointer(PointerEffects& effects, SparkList& sparks, TobboWalk& walk, Accumulation& pile,
                           const PointerScene& scene, const PointerInput& input, double raw_dt, bool interactive);

struct PointerSounds {
  bool scooped = false;
  bool hit = false;
  bool burst = false;
  bool poked = false;
};

struct PointerFrame {
  float dt = 0;  // clamped to 0.1 s
  float scale = 1;
  float taskbar_top = 0;
  float width = 0;  // the primary monitor
  float height = 0;
};

// Moves the sparks and snowballs on the primary monitor; a hit makes the mascot hop and starts a puff.
// Gives the frame's sounds and clears the one-frame flags.
PointerSounds step_pointer_effects(PointerEffects& effects, SparkList& sparks, TobboWalk& walk,
                                   const PointerFrame& frame);

}  // namespace velta
