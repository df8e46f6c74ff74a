#pragma once
// What the presentation without composition decides about a drawn frame before it is shown with
// UpdateLayeredWindow: which part of the window changed (the dirty rectangle), and whether the frame's
// shape is too complex to show. A window system without composition turns a per-pixel-alpha window into a
// shape of one rectangle per run of visible pixels in each row (Wine on X11 does). Its cost grows with
// about the square of the runs (on Xvfb about 40 ms a frame at 3,000 runs, 200 ms at 7,800 and 800 ms at
// 18,000), and beyond about 32,000 rectangles a shape no longer fits in one request to the X server, which
// ends the process. So a frame with too many runs loses its faintest pixels until it fits; they are the
// ones that such a window system shows as dark specks anyway, having no blending.
#include <cstddef>
#include <cstdint>

#include "core/draw/pixels.h"

namespace velta {

// A rectangle of whole pixels (right and bottom exclusive); empty when it covers no pixel.
struct PixelBounds {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool empty() const noexcept { return right <= left || bottom <= top; }
  friend bool operator==(const PixelBounds&, const PixelBounds&) = default;
};

// The smallest rectangle holding both (an empty one adds nothing).
PixelBounds united(const PixelBounds& a, const PixelBounds& b) noexcept;

// Runs of visible pixels a frame's shape may have: about 60 ms a frame on Xvfb.
inline constexpr std::size_t kMaxShapeRuns = 5000;

// The alpha floors tried in turn, ascending: a pixel is kept when its alpha is above the floor.
inline constexpr std::uint8_t kShapeFloors[] = {0, 16, 32, 48, 64, 96, 128, 192, 254};

struct ShapeFit {
  PixelBounds bounds;     // the pixels with any alpha
  std::size_t runs = 0;   // runs of pixels above the floor, summed over the rows
  std::uint8_t floor = 0; // the lowest floor of kShapeFloors whose runs fit (or the last one)
  bool fits = true;       // false when even the last floor leaves too many runs
};

// Scans the frame: its visible bounds and the lowest floor at which its runs fit the limit.
ShapeFit fit_shape(ConstPixels frame, std::size_t limit = kMaxShapeRuns) noexcept;

// Makes every pixel with alpha at or below the floor transparent, inside the bounds.
void drop_faint_pixels(PixelsRef frame, std::uint8_t floor, const PixelBounds& within) noexcept;

}  // namespace velta
