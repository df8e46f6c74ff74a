#pragma once
// The mascot drawn from his sprite atlas, with a winter hat while it snows, and the pointer effects:
// sparks and snowballs. Two layers of the frame, drawn through the canvas.
#include <cstdint>
#include <span>

#include "core/draw/canvas.h"
#include "core/draw/frame_scene.h"
#include "core/settings/options.h"
#include "core/sim/mascot/mascot.h"
#include "core/sim/mascot/snowballs.h"
#include "core/sim/mascot/sparks.h"
#include "core/sim/piles/pile.h"

namespace velta {

// The mascot as the frame draws him: his pose on the pile under him, the atlas cell and the hat
// (`mascot_hat_anchor`, frame_scene.h). Facing and hat are kNoMascot while he is hidden.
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
