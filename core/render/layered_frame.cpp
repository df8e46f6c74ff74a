#include "core/render/layered_frame.h"

#include <algorithm>
#include <array>

namespace velta {
namespace {

constexpr std::size_t kFloorCount = std::size(kShapeFloors);

// Runs of pixels with alpha above the floor in one row.
std::size_t row_runs(const std::uint32_t* row, int from, int to, std::uint8_t floor) noexcept {
  std::size_t runs = 0;
  bool inside = false;
  for (int x = from; x < to; ++x) {
    const bool visible = pixel_alpha(row[x]) > floor;
    runs += visible && !inside;
    inside = visible;
  }
  return runs;
}

}  // namespace

PixelBounds united(const PixelBounds& a, const PixelBounds& b) noexcept {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

ShapeFit fit_shape(ConstPixels frame, std::size_t limit) noexcept {
  ShapeFit fit;
  if (!frame.data || frame.width <= 0 || frame.height <= 0) return fit;

  // One pass for the bounds and the runs of every visible pixel: nearly every frame ends here.
  PixelBounds b{frame.width, frame.height, 0, 0};
  std::size_t runs = 0;
  for (int y = 0; y < frame.height; ++y) {
    const std::uint32_t* row = frame.row(y);
    int x = 0;
    bool any = false;
    while (x < frame.width) {
      while (x < frame.width && pixel_alpha(row[x]) == 0) ++x;
      if (x == frame.width) break;
      if (!any) {
        b.left = std::min(b.left, x);
        any = true;
      }
      ++runs;
      while (x < frame.width && pixel_alpha(row[x]) != 0) ++x;
      b.right = std::max(b.right, x);
    }
    if (any) {
      b.top = std::min(b.top, y);
      b.bottom = y + 1;
    }
  }
  fit.bounds = b.empty() ? PixelBounds{} : b;
  fit.runs = runs;
  if (runs <= limit) return fit;

  // Too many: count the runs at the higher floors within the bounds.
  std::array<std::size_t, kFloorCount> counts{};
  for (int y = fit.bounds.top; y < fit.bounds.bottom; ++y) {
    const std::uint32_t* row = frame.row(y);
    for (std::size_t f = 1; f < kFloorCount; ++f)
      counts[f] += row_runs(row, fit.bounds.left, fit.bounds.right, kShapeFloors[f]);
  }
  for (std::size_t f = 1; f < kFloorCount; ++f) {
    fit.floor = kShapeFloors[f];
    fit.runs = counts[f];
    if (counts[f] <= limit) return fit;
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
