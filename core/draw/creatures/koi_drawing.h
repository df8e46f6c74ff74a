#pragma once
// The koi pond drawn from flat-coloured circles, rotated ellipses, stroked circles and round-capped
// lines: the ripples, the food pellets, each koi (shadow, fins, body, markings, eyes, barbels) and the
// lily pads over them. One layer of the frame, drawn under the weather.
#include <cstdint>

#include "core/canvas/canvas.h"
#include "core/draw/palettes/palettes.h"
#include "core/sim/creatures/koi_pond.h"

namespace velta {

inline constexpr std::uint8_t kKoiPatterns = 5;

// The body and fin colours of a pattern (id mod 5): 0 and 1 white with red (and black), 2 gold,
// 3 white with a red crown, 4 blue-grey with orange fins.
struct KoiColours {
  Rgb body;
  Rgb fins;
};
KoiColours koi_colours(std::uint8_t pattern) noexcept;

// Draws the pond; every alpha is multiplied by the fade factor (the particle opacity), and at 0.01 or
// less nothing is drawn.
void draw_koi_pond(Canvas& canvas, const KoiPond& pond, float fade) noexcept;

}  // namespace velta
