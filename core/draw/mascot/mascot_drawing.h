#pragma once
// The mascot drawn from his sprite atlas, with a winter hat while it snows, and the pointer effects:
// sparks and snowballs. Two layers of the frame, drawn through the canvas.
#include <cstdint>
#include <span>

#include "core/canvas/canvas.h"
#include "core/settings/options.h"
#include "core/sim/mascot/mascot.h"
#include "core/sim/mascot/snowballs.h"
#include "core/sim/mascot/sparks.h"
#include "core/sim/piles/pile.h"

namespace velta {

// MascotFrame::facing and ::hat when there is no mascot.
inline constexpr std::uint8_t kNoMascot = 2;

// The mascot in this frame: where its cell lies in the mascot atlas and where and how it stands.
struct MascotFrame {
  Rect source;             // the atlas cell, sheet pixels
  Point hat_anchor;        // cell pixels (`mascot_hat_anchor`)
  float x = 0;             // centre
  float bottom = 0;        // the taskbar top minus the pile height under x (`pile_height_under`)
  float height_above_ground = 0;  // positive while in the air
  float scale_x = 1;
  float scale_y = 1;
  float angle = 0;         // radians
  float displayed_height = 0;  // 72 x scale
  float foot_offset = 0;   // cell pixels below the bottom
  std::uint8_t facing = kNoMascot;  // 1 mirrored, 0 as drawn, 2 no mascot
  std::uint8_t hat = kNoMascot;     // 1 with the winter hat, 0 without, 2 no mascot
};

// The winter hat's anchor in the mascot cell, cell pixels.
Point mascot_hat_anchor(std::uint32_t cell) noexcept;

// Whether the mascot wears the hat: while it snows with the pile decorations on.
bool mascot_wears_hat(const OptionValues& settings) noexcept;

// The height of the pile column under x: column floor(x / max(8 x pile scale, 1)), negative x giving
// column 0; 0 beyond the pile's columns.
float pile_height_under(std::span<const float> column_heights, float pile_scale, float x) noexcept;

// The mascot as the frame draws him: his pose on the pile under him, the atlas cell and the hat
// (`mascot_hat_anchor`). Facing and hat are kNoMascot while he is hidden.
MascotFrame build_mascot_frame(const TobboWalk& walk, const Accumulation& pile, float taskbar_top,
                               const OptionValues& settings) noexcept;

// Draws the mascot from the atlas; nothing without a mascot or an atlas.
void draw_mascot(Canvas& canvas, const Image& atlas, const MascotFrame& frame) noexcept;

// The palette colours the sparks and snowballs use.
struct PointerEffectColours {
  Colour snow_body;
  Colour snow_highlight;
  float rain_red = 0;  // a drop's red and green; its blue is 1
  float rain_green = 0;
  Colour leaf;
};
PointerEffectColours pointer_effect_colours(const OptionValues& settings) noexcept;

// Sparks, then snowballs.
void draw_pointer_effects(Canvas& canvas, std::span<const Spark> sparks, std::span<const Snowball> snowballs,
                          const PointerEffectColours& colours, float particle_opacity) noexcept;

}  // namespace velta
