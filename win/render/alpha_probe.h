#pragma once
// How this machine shows a layered window, measured: two 1 x 1 topmost layered windows at the primary
// monitor's top-left corner, an opaque green one under a half-transparent red one, and the screen read back
// there until it shows either answer (core/render/layered_frame.h). A read-back tells what the user sees;
// the time an update takes would only hint at it. A few milliseconds, run when a layered surface is made.
#include "core/render/layered_frame.h"

namespace velta {

LayeredLook measure_layered_look();

}  // namespace velta
