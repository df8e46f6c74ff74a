#pragma once
// A frame drawn with plain primitives: the weather particles as lines and ellipses and the lightning as
// lines, over a transparent surface. The surfaces use it until the layered frame drawing with its atlases
// and palettes takes its place.
#include "core/draw/canvas.h"
#include "core/render/frame_scene.h"

namespace velta {

// Clears the canvas to transparent and draws the scene's particles and lightning.
void draw_plain_frame(Canvas& canvas, const FrameScene& scene) noexcept;

}  // namespace velta
