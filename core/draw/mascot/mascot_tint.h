#pragma once
// Tobbo's sprite sheet recoloured to match the snow palette: the near-white pixels (his fur) take the
// palette's snow colour scaled by their own brightness, everything else keeps its colour. Done once per
// palette on the CPU, in one pass over the sheet; the white palette leaves the sheet as it is.
#include <cstdint>
#include <optional>

#include "core/canvas/pixels.h"
#include "core/draw/palettes/palettes.h"

namespace velta {

// The tint of a `paleta_neve` index: none for 0 (white), the snow body colour of bluish (1) and golden (2).
std::optional<Rgb> mascot_tint_colour(std::uint8_t tint) noexcept;

// Whether an un-premultiplied colour counts as the sheet's white.
constexpr bool mascot_near_white(int red, int green, int blue) noexcept {
  return red > 217 && green > 223 && blue > 229 && blue - red <= 28;
}

// One premultiplied BGRA pixel recoloured; transparent and not near-white pixels come back unchanged,
// and the alpha never changes.
std::uint32_t tint_mascot_pixel(std::uint32_t premultiplied, Rgb tint) noexcept;

// Recolours the sheet in place for the tint index; index 0 (or any unknown index) changes nothing.
void tint_mascot_sheet(PixelsRef sheet, std::uint8_t tint) noexcept;

}  // namespace velta
