#pragma once
// The neon fish school drawn from flat-coloured circles, rotated ellipses, stroked circles and
// round-capped lines: the rings, the bubbles, the sparkles, the pellets, then each fish (halo, tail,
// body, neon stripe, light stripe and eye). One layer of the frame, drawn over the wire editor and under
// the mascot.
#include <cstdint>

#include "core/canvas/canvas.h"
#include "core/draw/palettes/palettes.h"
#include "core/sim/creatures/fish_school.h"

namespace velta {

inline constexpr std::uint8_t kSchoolColours = 5;

// A school colour: the glow of the halo, stripe, rings, sparkles and pellets, the body and tail, and the
// light stripe.
struct SchoolColours {
  Rgb glow;
  Rgb body;
  Rgb light;
};
SchoolColours school_palette(std::uint8_t index) noexcept;  // index taken mod 5

// Draws the school; every alpha is multiplied by the fade factor (the particle opacity); at 0.01 or less
// nothing is drawn.
void draw_fish_school(Canvas& canvas, const FishSchool& school, float fade) noexcept;

}  // namespace velta
