#pragma once
// The frame resources of one Windows surface: the particle atlas of the style made on the surface's
// canvas (through the Direct2D blur effect when the canvas is a Direct2D one and the effect exists),
// pictures decoded with WIC, files read from disk and the embedded mascot sheet. COM must be initialised
// on the thread.
#include <d2d1_1.h>

#include "core/draw/frame.h"

namespace velta {

// `context` is the device context the canvas draws on, or null for a software canvas. Outside
// BeginDraw/EndDraw.
[[nodiscard]] Result<FrameResources> make_frame_resources(Canvas& canvas, ID2D1DeviceContext* context,
                                                          bool realistic) noexcept;

// A style change: the atlas made again for the new style; the resources are unchanged on failure.
[[nodiscard]] Status rebuild_particle_atlas(FrameResources& resources, Canvas& canvas, ID2D1DeviceContext* context,
                                            bool realistic) noexcept;

}  // namespace velta
