#pragma once
// The butterflies drawn from flat-coloured circles, rotated ellipses and round-capped lines: the
// blossoms, the dust motes, then each butterfly (kinds 0..3 seen from the side with four wings, body,
// head and antennae; the moths of kinds 4 and 5 seen from above). One layer of the frame, drawn after
// the mascot.
#include <cstdint>

#include "core/canvas/canvas.h"
#include "core/draw/palettes/palettes.h"
#include "core/sim/creatures/butterflies.h"

namespace velta {

// A butterfly kind's colours: 0 monarch, 1 blue morpho, 2 brimstone, 3 violet, 4 jade moth, 5 rose moth.
struct ButterflyColours {
  Rgb a;     // the forewings and hindwings (the moths' thorax and head)
  Rgb b;     // the far wing (the moths' wings)
  Rgb body;
  Rgb spot;  // the wing spot (kinds 0..3)
};
ButterflyColours butterfly_colours(std::uint8_t kind) noexcept;

// The dust mote colours of a kind: its glow and its bright core.
struct DustColours {
  Rgb glow;
  Rgb core;
};
DustColours dust_colours(std::uint8_t kind) noexcept;

Rgb blossom_petal_colour(std::uint8_t kind) noexcept;

// Draws the scene; every alpha is multiplied by the fade factor (the particle opacity); at 0.01 or less
// nothing is drawn.
void draw_butterflies(Canvas& canvas, const ButterflyScene& scene, float fade) noexcept;

}  // namespace velta
