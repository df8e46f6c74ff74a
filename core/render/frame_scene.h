#pragma once
// What one monitor's surface draws in one frame, filled by the frame driver from the MonitorScene and the
// application state. It refers to lists the scene owns and lives only for the draw call. Layers join it
// with their modules (piles, ledges, mascot, creatures, decorations, rest texts).
#include <span>

#include "core/settings/options.h"
#include "core/sim/lightning.h"
#include "core/sim/weather.h"

namespace velta {

struct FrameScene {
  double time = 0;  // the application clock, seconds
  const OptionValues* settings = nullptr;  // the settings in force for this frame
  std::span<const ParticleSprite> particles;
  const LightningBolt* lightning = nullptr;  // present while a bolt shows
  float lightning_brightness = 0;
  float particle_opacity = 1;  // opacidade / 100
  float width = 0;             // the monitor rectangle's size
  float height = 0;
  float scale = 1;  // the monitor's DPI scale
};

}  // namespace velta
