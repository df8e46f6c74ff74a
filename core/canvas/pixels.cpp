#include "core/canvas/pixels.h"

#include <algorithm>
#include <cmath>

namespace velta {

Surface::Surface(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), data_(std::size_t(width_) * height_, 0u) {}

namespace {
float clamp01(float v) noexcept { return v > 0 ? (v < 1 ? v : 1) : 0; }  // NaN gives 0
std::uint8_t to_byte(float v) noexcept { return std::uint8_t(clamp01(v) * 255.0f + 0.5f); }
}  // namespace

std::uint32_t premultiplied_pixel(Colour c) noexcept {
  const float a = clamp01(c.a);
  return make_pixel(to_byte(clamp01(c.r) * a), to_byte(clamp01(c.g) * a), to_byte(clamp01(c.b) * a), to_byte(a));
}

Colour straight_colour(std::uint32_t p) noexcept {
  const float a = pixel_alpha(p) / 255.0f;
  if (a <= 0) return {0, 0, 0, 0};
  return {std::min(pixel_red(p) / 255.0f / a, 1.0f), std::min(pixel_green(p) / 255.0f / a, 1.0f),
          std::min(pixel_blue(p) / 255.0f / a, 1.0f), a};
}

}  // namespace velta
