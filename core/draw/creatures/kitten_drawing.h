#pragma once
// The kitten scene drawn from flat-coloured ellipses, rotated ellipses, stroked ellipses and round-capped
// lines: the water rings, the lily pads, the glowflies, the frogs, the yarn balls, the kittens, then the
// hearts and sleepy marks. One layer of the frame, drawn over the mascot with the butterflies.
#include <cstdint>

#include "core/canvas/canvas.h"
#include "core/draw/palettes/palettes.h"
#include "core/sim/creatures/kitten_scene.h"

namespace velta {

struct KittenCoat {
  Rgb fur;
  Rgb marks;
  Rgb belly;  // and the muzzle
  Rgb inner_ear;
  Rgb collar;
  Rgb iris;
};
KittenCoat kitten_coat(std::uint8_t coat) noexcept;  // coat taken mod 4

struct FrogColours {
  Rgb body;
  Rgb hind_leg;
  Rgb belly;
  Rgb iris;
};
FrogColours frog_colours(std::uint8_t colour) noexcept;  // colour taken mod 3

Rgb yarn_colour(std::uint8_t colour) noexcept;     // mod 4
Rgb glowfly_colour(std::uint8_t colour) noexcept;  // mod 3

// Draws the scene; every alpha is multiplied by the fade factor (the particle opacity); at 0.01 or less
// nothing is drawn.
void draw_kitten_scene(Canvas& canvas, const KittenScene& scene, float fade) noexcept;

}  // namespace velta
