#pragma once
// The weather that settled, drawn in three layers of the frame after the falling particles: the taskbar
// pile along the monitor's bottom (from two cached paths remade only when the pile changes), the piles
// on window tops and desktop icons with the drops that fall from them, and the debris the mascot's tools
// throw. Hashes stand in for random numbers, so every lump and leaf keeps its look from frame to frame.
#include <cstdint>
#include <span>
#include <vector>

#include "core/canvas/canvas.h"
#include "core/settings/options.h"
#include "core/sim/mascot/mascot.h"
#include "core/sim/piles/pile.h"
#include "core/sim/piles/surfaces.h"
#include "core/util/result.h"

namespace velta {

// The taskbar pile as the drawing takes it. Kind none (255) while the pile's fill is 0.
struct PileOutline {
  std::span<const PilePoint> points;  // (x, height above the baseline), sorted by x
  float width = 0;                    // the pile's columns x 8 x scale
  float baseline = 0;                 // the taskbar top
  float wave_phase = 0;
  std::uint32_t revision = 0;
  std::uint8_t kind = kPileNone;  // 0 snow, 1 water, 2 leaves, 255 none
};

// The pile as the drawing takes it, with the taskbar top as its baseline.
PileOutline pile_outline(const Accumulation& pile, float baseline) noexcept;

// The debris kind when there is none.
inline constexpr std::uint8_t kNoDebris = 255;

// The taskbar pile's paths on one canvas, keyed by the pile's kind, revision and baseline.
struct PileShapeCache {
  Path fill;   // the pile's body, closed down to the baseline
  Path ridge;  // its upper edge, one open figure per run of raised points
  std::uint32_t revision = 0;
  float baseline = 0;
  std::uint8_t kind = kPileNone;  // none: nothing cached
  // Reused while building.
  PathGeometry fill_geometry;
  PathGeometry ridge_geometry;
};

// Point `index` of the pile's top edge: (x, baseline - height), a water pile's raised points moved by
// its wave.
Point pile_profile_point(const PileOutline& outline, bool water, std::size_t index) noexcept;

// Appends the profile points first .. end - 1.
void collect_profile_points(std::vector<Point>& out, const PileOutline& outline, bool water, std::size_t first,
                            std::size_t end);

// The taskbar pile. The result is the failure to make its paths (the pile is then not drawn in this
// frame and the cache stays as it was).
[[nodiscard]] Status draw_taskbar_pile(Canvas& canvas, PileShapeCache& cache, const PileOutline& outline,
                                       const OptionValues& settings, float opacity) noexcept;

// The window-top and icon piles, then the drips.
void draw_ledges_and_drips(Canvas& canvas, std::span<const LedgePile> ledges, std::span<const Drip> drips,
                           float ledge_scale, const OptionValues& settings, float opacity) noexcept;

// What the mascot's tools throw: flakes, drops or leaves of the pile's kind (kNoDebris: nothing), at
// their height above the baseline, fading over their last 0.2 s.
void draw_debris(Canvas& canvas, std::span<const MascotParticle> debris, float baseline, float scale,
                 std::uint8_t kind, const OptionValues& settings, float opacity) noexcept;

}  // namespace velta
