#include "core/render/layered_frame.h"

#include <algorithm>
#include <array>

namespace velta {
namespace {

constexpr std::size_t kFloorCount = std::size(kShapeFloors);

}  // namespace

PixelBounds united(const PixelBounds& a, const PixelBounds& b) noexcept {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

ShapeFit fit_shape(ConstPixels frame, std::size_t limit) noexcept {
  ShapeFit fit;
  if (!frame.data || frame.width <= 0 || frame.height <= 0) return fit;

  // One pass for the bounds and the runs at every floor at once: where the alpha rises from p to a, a run
  // starts for every floor f with p <= f < a.
  std::array<std::size_t, kFloorCount> runs{};
  PixelBounds b{frame.width, frame.height, 0, 0};
  for (int y = 0; y < frame.height; ++y) {
    const std::uint32_t* row = frame.row(y);
    std::uint8_t previous = 0;
    int first = -1, last = -1;
    for (int x = 0; x < frame.width; ++x) {
      const std::uint8_t a = pixel_alpha(row[x]);
      if (a > previous) {
        std::size_t f = 0;
        while (f < kFloorCount && kShapeFloors[f] < previous) ++f;
        for (; f < kFloorCount && kShapeFloors[f] < a; ++f) ++runs[f];
      }
      if (a != 0) {
        if (first < 0) first = x;
        last = x;
      }
      previous = a;
    }
    if (first >= 0) {
      b.left = std::min(b.left, first);
      b.right = std::max(b.right, last + 1);
      b.top = std::min(b.top, y);
      b.bottom = y + 1;
    }
  }
  fit.bounds = b.empty() ? PixelBounds{} : b;
  for (std::size_t f = 0; f < kFloorCount; ++f) {
    fit.floor = kShapeFloors[f];
    fit.runs = runs[f];
    if (runs[f] <= limit) return fit;
  }
  fit.fits = false;
  return fit;
}

void drop_faint_pixels(PixelsRef frame, std::uint8_t floor, const PixelBounds& within) noexcept {
  if (!frame.data) return;
  const int left = std::max(within.left, 0), right = std::min(within.right, frame.width);
  const int top = std::max(within.top, 0), bottom = std::min(within.bottom, frame.height);
  for (int y = top; y < bottom; ++y) {
    std::uint32_t* row = frame.row(y);
    for (int x = left; x < right; ++x)
      if (pixel_alpha(row[x]) <= floor) row[x] = 0;
  }
}

}  // namespace velta
