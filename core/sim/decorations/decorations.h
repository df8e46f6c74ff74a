#pragma once
// The seasonal extras of one monitor: fairy lights (a wire with bulbs along the top edge, along the
// taskbar or along the user's own strands), fireflies, raindrops sliding down the glass, a corner garland
// and the pile set piece (a snow figure, leaf or water ornaments, and the toys that stand on the snow
// while it snows, with a little train that runs across). Every MonitorScene owns one DecorationState; the
// frame driver steps it after the creature scene. What it produces is drawn by
// core/draw/decorations/decorations_drawing.h.
#include <cstdint>
#include <span>
#include <vector>

#include "core/geometry/desktop_geometry.h"
#include "core/settings/light_wires.h"
#include "core/settings/options.h"
#include "core/sim/piles/pile.h"
#include "core/sim/piles/surfaces.h"
#include "core/util/rng.h"

namespace velta {

inline constexpr std::size_t kMaxFireflies = 24;
inline constexpr std::size_t kMaxGlassDrops = 8;
inline constexpr std::size_t kMaxGlassDropsInStorm = 14;

struct FairyBulb {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;
  float x = 0;
  float y = 0;
  float brightness = 0;  // 0.42..1
};

struct WireSegment {
  float x0 = 0;
  float y0 = 0;
  float x1 = 0;
  float y1 = 0;

  bool operator==(const WireSegment&) const = default;
};

struct Firefly {
  float x = 0;
  float y = 0;
  float vx = 0;
  float vy = 0;
  float phase = 0;
  float rate = 0;
  float size = 0;
  float brightness = 0.4f;
  float tint = 0;  // 0..1, the drawing's hue
};

struct GlassDrop {
  float x = 0;
  float y = 0;        // the head
  float trail_y = 0;  // the top of its trail
  float speed = 0;    // pixels per second
  float size = 0;     // pixels
  float alpha = 0;
  float wait = 0;  // seconds before it starts to slide
};

// PileSetPiece::kind
enum SetPieceKind : std::uint8_t {
  kSetPieceOrnaments = 0,  // set pieces without the snow figure
  kSetPieceSnowman = 1,
  kSetPieceNone = 2,
};

// What stands on the taskbar pile this frame.
struct PileSetPiece {
  std::uint8_t kind = kSetPieceNone;
  float snowman_x = 0;
  float amount = 0;       // the snow figure's size 0..1
  float mean_height = 0;  // of the pile outline, pixels
  float figure_size = 0;  // max(0.085 width, 56 scale)
  // While it snows: the toys, by the room the width gives (220, 260 and 320 x scale), and the x of the
  // right-hand group; the train is the walker.
  bool snow_extras = false;
  bool wide_220 = false;
  bool wide_260 = false;
  bool wide_320 = false;
  float extra_x = 0;
  float walker_x = 0;
  float walker_dir = 1;
  bool walker_shown = false;
  float leaf_amount = 0;   // 0..1
  float water_amount = 0;  // 0..1
  double clock = 0;  // the decorations clock
  float scale = 1;
};

// DecorationState::garland
enum GarlandKind : std::uint8_t { kGarlandWinter = 0, kGarlandAutumn = 1, kGarlandNone = 2 };

struct DecorationState {
  std::vector<FairyBulb> bulbs;        // rebuilt every frame
  std::vector<WireSegment> segments;   // the visible wire, rebuilt every frame
  std::vector<ParamInterval> spans;    // the visible parts of one segment while windows cut it
  std::vector<WindowRect> scratch;     // the windows near the run of pieces or bulbs being cut
  std::vector<WireSegment> visible;    // the segments being rebuilt by the cut
  WireList wires;                      // this monitor's copy of the custom strands
  std::vector<Firefly> fireflies;      // at most 24
  std::vector<GlassDrop> glass_drops;  // at most 8, 14 in a storm
  Rng rng;
  PileSetPiece set_piece;  // recomputed every frame
  double clock = 0;        // seconds since the scene began (core/util/periodic.h)
  float width = 0;
  float height = 0;
  float scale = 1;
  float drop_timer = 0;  // seconds until the next glass drop may start
  float walker_x = 0;
  float walker_dir = 1;  // +1 right, -1 left
  float walker_pause = 0;
  bool walker_active = false;
  std::uint8_t garland = kGarlandNone;
};

// A fresh state for a monitor: its seed, its size (each at least 0), its scale (at least 0.5) and a copy
// of the custom strands.
DecorationState make_decorations(std::uint64_t seed, float width, float height, float scale, const WireList& wires);

// What one frame of the decorations takes besides the state.
struct DecorationStepInput {
  const OptionValues* settings = nullptr;
  float dt = 0;                 // the frame time clamped to 0..0.1 s
  bool editor_here = false;     // the wire editor runs on this monitor: the lights show on the strands
  bool editor_open = false;     // the wire editor runs on some monitor
  bool rest_active = false;
  bool above_all = false;       // the overlay sits above all windows
  std::span<const WindowRect> windows;  // this frame's window rectangles, topmost first
  float taskbar_top = 0;        // from the monitor's top
  const Accumulation* pile = nullptr;  // the monitor's taskbar pile
};

// One frame: lights rebuilt (cut by the windows for custom strands above all windows), fireflies and glass
// drops moved, the walker and the set piece, the garland, and the clock.
void step_decorations(DecorationState& d, const DecorationStepInput& in);

// The lights alone (step_decorations calls it): the wire and its bulbs for the effective mode and
// position, before any cut.
void build_fairy_lights(DecorationState& d, FairyLights mode, FairyLightsPosition position, float taskbar_top);

// Removes from the segments and bulbs what the windows (desktop icons excluded) cover and, when the
// taskbar top lies inside the surface, what lies on or below the taskbar.
void cut_lights_by_windows(DecorationState& d, std::span<const WindowRect> windows, float taskbar_top);

// The mean height of the pile outline's points; 0 without points.
float pile_mean_height(const Accumulation& pile);

}  // namespace velta
