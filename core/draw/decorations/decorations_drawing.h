#pragma once
// The decorations layer of a frame: fireflies, drops on the glass, the set pieces standing on the taskbar
// pile (glowing puddles, a pumpkin and a toadstool, the snowman, and while it snows a decorated tree,
// candy canes with holly, a nutcracker and a toy train), the garland in both top corners, and the
// fairy-light wires with their bulbs on top. The decorations state (core/sim/decorations/decorations.h)
// decides what exists and where; this draws it. No state survives between frames: all motion comes from the clock.
#include <cstdint>
#include <span>

#include "core/canvas/canvas.h"
#include "core/settings/options.h"
#include "core/sim/decorations/decorations.h"

namespace velta {

// DecorationsFrame::snow_extras when the toys are off.
inline constexpr std::uint32_t kSnowExtrasOff = 2;

// One frame of the decorations as the drawing takes it; the lists are the state's.
struct DecorationsFrame {
  std::span<const FairyBulb> bulbs;
  std::span<const WireSegment> segments;  // the visible pieces of the wires
  std::span<const Firefly> fireflies;
  std::span<const GlassDrop> glass_drops;
  std::int32_t set_piece = kSetPieceNone;  // 2 none, 1 a snowman, 0 set pieces without snowman
  float snowman_x = 0;      // centre of the bottom ball
  float snowman_size = 0;   // 0..1
  std::uint32_t snow_extras = kSnowExtrasOff;  // 2 off; otherwise 1 with the tree, 0 without
  float tree_x = 0;
  bool nutcracker_shown = false;
  float nutcracker_x = 0;
  bool candy_canes_shown = false;
  float candy_canes_x = 0;
  bool train_shown = false;
  float train_x = 0;  // the locomotive's front reference
  float train_direction = 1;
  float train_scale = 1;  // its unit is max(this, 0.5)
  double train_clock = 0;  // the decorations clock
  float leaf_strength = 0;   // pumpkin and toadstool, 0..1
  float water_strength = 0;  // glowing puddles, 0..1
  float baseline = 0;        // y where the set pieces stand: the taskbar top
  double time = 0;           // the decorations clock, seconds
  float scale = 1;
  std::uint8_t garland = kGarlandNone;  // 0 winter, 1 autumn, 2 none
};

// The frame of a scene's decorations standing on the baseline. While it snows the toys take their places
// by the room there is: the tree left of the snowman, candy canes and the nutcracker at the right, the
// train wherever the walker is.
DecorationsFrame decorations_frame(const DecorationState& state, float baseline) noexcept;

// Draws the layer at the opacity (limited to 0..1; nothing at 0.01 or below) with the snowman in the
// colours of the snow palette. W is the surface width.
void draw_decorations(Canvas& canvas, const DecorationsFrame& frame, float W, float opacity,
                      SnowPalette snow_palette) noexcept;

// A striped cane of 23 dots standing at (x, y), height L, its hook bending towards the direction (+1 or
// -1), tilted by the angle about its foot; colours at the opacity q.
void draw_candy_cane(Canvas& canvas, float x, float y, float L, float direction, float tilt, float q) noexcept;

// (x + a cos - b sin, y + a sin + b cos).
Point rotate_translate(Point p, float cos_a, float sin_a, Point origin) noexcept;

// Fills the rectangle spanned by two corners, whatever their order.
void fill_rect_between(Canvas& canvas, Point a, Point b, Colour colour) noexcept;

}  // namespace velta
