#pragma once
// Gaussian blur of premultiplied pixels on the CPU, for atlases built on the software canvas where
// the platform's blur effect is missing. Pixels outside the region count as transparent, so a shape
// blurred inside a cell with a margin of ceil(3 sigma) loses nothing.
#include "core/canvas/pixels.h"
#include "core/util/result.h"

namespace velta {

// Blurs `region` in place with standard deviation `sigma` pixels (a kernel of radius ceil(3 sigma));
// sigma 0 or less leaves it as it is.
[[nodiscard]] Status gaussian_blur(PixelsRef region, float sigma) noexcept;

}  // namespace velta
