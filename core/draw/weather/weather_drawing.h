#pragma once
// The weather as it falls, in four layers of the frame: the rain and snow sprites from the particle atlas
// (particle_atlas.h), the lightning bolt, the autumn leaves and the shooting stars. Colours come from the
// palettes; every alpha is scaled by the particle opacity.
#include <span>

#include "core/canvas/canvas.h"
#include "core/draw/weather/particle_atlas.h"
#include "core/settings/options.h"
#include "core/sim/weather/lightning.h"
#include "core/sim/weather/weather.h"

namespace velta {

// The rain and snow sprites of the frame with their atlas cells, colours and rotations, into the list
// (cleared first, keeping its capacity). Leaves and stars are drawn as shapes instead.
void fill_weather_sprites(SpriteList& list, const ParticleAtlas& atlas, std::span<const ParticleSprite> particles,
                          const OptionValues& settings, float particle_opacity) noexcept;

// The bolt, a wide faint glow under a thin bright core.
void draw_lightning(Canvas& canvas, const LightningBolt& bolt, float brightness, float particle_opacity) noexcept;

// Each leaf a turned ellipse with a darker vein; the transform is identity afterwards.
void draw_leaves(Canvas& canvas, std::span<const ParticleSprite> particles, const OptionValues& settings,
                 float particle_opacity) noexcept;

// Each star a fading tail, a brighter inner tail and a head; the two deeper layers sparkle.
void draw_shooting_stars(Canvas& canvas, std::span<const ParticleSprite> particles, const OptionValues& settings,
                         float particle_opacity) noexcept;

}  // namespace velta
