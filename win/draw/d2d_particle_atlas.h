#pragma once
// The particle atlas on a Direct2D device context. The realistic sprites are blurred with the Direct2D
// Gaussian blur effect, each shape recorded into a command list first; where command lists or the effect
// are missing (Wine has neither) the atlas is drawn on the software canvas with our own blur and uploaded
// as a bitmap, so it looks the same on every path. The economy atlas, which has no blur, is always drawn
// that way.
#include <d2d1_1.h>

#include "core/draw/weather/particle_atlas.h"
#include "win/draw/d2d_canvas.h"

namespace velta {

struct D2DParticleAtlas {
  ParticleAtlas atlas;
  bool blurred_by_effect = false;  // the Direct2D effect made it (else the software canvas did)
};

// Outside BeginDraw/EndDraw; `canvas` draws on `context`. The context's target is restored afterwards.
[[nodiscard]] Result<D2DParticleAtlas> build_d2d_particle_atlas(ID2D1DeviceContext* context, D2DCanvas& canvas,
                                                                bool realistic) noexcept;

// Only the Direct2D effect path; fails where the platform lacks it.
[[nodiscard]] Result<ParticleAtlas> blur_particle_atlas_with_effect(ID2D1DeviceContext* context,
                                                                    D2DCanvas& canvas) noexcept;

}  // namespace velta
