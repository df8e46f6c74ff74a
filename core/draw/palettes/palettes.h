#pragma once
// Every colour of the weather, the piles, the pointer effects and the rest-mode backdrop, chosen from the
// settings. The four palette settings pick among fixed sets; an index (a particle's place in its list, a
// pile point's place, a hash) makes neighbours differ. Colours are straight RGBA 0..1; the drawing
// multiplies the alpha by its own opacities.
#include <cstdint>

#include "core/canvas/colour.h"
#include "core/settings/options.h"

namespace velta {

struct Rgb {
  float r = 0;
  float g = 0;
  float b = 0;

  friend bool operator==(const Rgb&, const Rgb&) = default;
};

constexpr Colour with_alpha(Rgb c, float a) noexcept { return {c.r, c.g, c.b, a}; }

// The rest-mode backdrop: gradient top and bottom, and the accent of the glow, the padlock's keyhole and
// the pill.
struct BackdropColours {
  Rgb top;
  Rgb bottom;
  Rgb accent;

  friend bool operator==(const BackdropColours&, const BackdropColours&) = default;
};

struct PileColours {
  Colour fill;
  Colour edge;

  friend bool operator==(const PileColours&, const PileColours&) = default;
};

// Pile kinds as the colours take them; any other value is drawn as snow.
inline constexpr std::uint8_t kPileColourSnow = 0;
inline constexpr std::uint8_t kPileColourWater = 1;
inline constexpr std::uint8_t kPileColourLeaves = 2;

// By the creature scene first; with none, by the weather and its palette.
BackdropColours backdrop_colours(const OptionValues& settings) noexcept;

// Fill and edge of a settled pile of that kind.
PileColours accumulation_colours(std::uint8_t pile_kind, std::uint32_t index, const OptionValues& settings) noexcept;

Colour star_colour(std::uint32_t index, StarPalette palette) noexcept;

// Drops and water details: the rain palette, or the star colours during starfall.
Colour rain_colour(std::uint32_t index, const OptionValues& settings) noexcept;

// A falling particle by its sprite kind: 0..2 rain, 3..10 snow (leaves in autumn), 11 and above stars.
Colour particle_colour(std::uint32_t sprite_kind, std::uint32_t index, const OptionValues& settings) noexcept;

// Read directly by the ledges, the pointer effects and the mascot tint: the snow pile's fill and edge
// colours without their alphas.
Rgb snow_body(SnowPalette palette) noexcept;
Rgb snow_highlight(SnowPalette palette) noexcept;

// Red and green of a drop (blue is 1).
struct RainPair {
  float red = 0;
  float green = 0;

  friend bool operator==(const RainPair&, const RainPair&) = default;
};
RainPair rain_pair(RainPalette palette) noexcept;

Rgb leaf_colour(LeafPalette palette) noexcept;

}  // namespace velta
