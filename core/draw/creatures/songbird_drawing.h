#pragma once
// The songbirds drawn from flat-coloured ellipses, rotated ellipses and round-capped lines: the seeds,
// then each bird (shadow, legs, wings, tail, body with breast, head with its colour's marks, beak, eye),
// then the note marks over them. One layer of the frame, drawn under the weather after the jellyfish.
#include <cstdint>

#include "core/canvas/canvas.h"
#include "core/draw/palettes/palettes.h"
#include "core/sim/creatures/songbirds.h"

namespace velta {

// A songbird's colours (0 sparrow, 1 robin, 2 canary, 3 cardinal, 4 bluebird).
struct SongbirdColours {
  Rgb body;  // body and head
  Rgb breast;
  Rgb wing;  // wings and tail
  Rgb beak;
  Rgb note;  // its song's note marks
};
SongbirdColours songbird_colours(std::uint8_t colour) noexcept;

// Draws the flock; every alpha is multiplied by the fade factor (the particle opacity); at 0.01 or less
// nothing is drawn.
void draw_songbirds(Canvas& canvas, const BirdFlock& flock, float fade) noexcept;

}  // namespace velta
