#pragma once
// The jellyfish drawn from flat-coloured ellipses, rotated ellipses, stroked circles and round-capped
// lines: the rings, the glow sparks, then each jellyfish (halo, tentacles with beads, bell, lobes and
// highlight). One layer of the frame, drawn under the weather after the koi pond's.
#include <cstdint>

#include "core/canvas/canvas.h"
#include "core/draw/palettes/palettes.h"
#include "core/sim/creatures/jellyfish.h"

namespace velta {

inline constexpr std::uint8_t kJellyColours = 4;

// A jellyfish colour (0 cyan, 1 pink, 2 violet, 3 amber): the main colour of the halo, tentacles,
// bell, rings and sparks, and the accent of the tentacle beads and the lobes.
struct JellyColours {
  Rgb main;
  Rgb accent;
};
JellyColours jelly_colours(std::uint8_t colour) noexcept;

// The bell's radii across and along the heading at a contraction: a contracting bell narrows and
// lengthens.
struct BellShape {
  float across = 0;
  float along = 0;
};
BellShape bell_shape(float bell_radius, float contraction) noexcept;

// Draws the scene; every alpha is multiplied by the fade factor (the particle opacity) and then capped
// where the look asks for it; at 0.01 or less nothing is drawn.
void draw_jellyfish(Canvas& canvas, const JellyfishScene& scene, float fade) noexcept;

}  // namespace velta
