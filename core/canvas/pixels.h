#pragma once
// Premultiplied BGRA pixels: one 32-bit word per pixel, 0xAARRGGBB, so the bytes in memory are
// B, G, R, A (the layout of DXGI_FORMAT_B8G8R8A8_UNORM and of a 32-bit DIB).
#include <cstdint>
#include <vector>

#include "core/canvas/colour.h"

namespace velta {

// A writable view of pixels owned elsewhere (a Surface, a DIB section). Stride is in pixels.
struct PixelsRef {
  std::uint32_t* data = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;

  std::uint32_t* row(int y) const noexcept { return data + std::ptrdiff_t(y) * stride; }
  // The sub-rectangle (x, y, w, h), which must lie inside.
  PixelsRef sub(int x, int y, int w, int h) const noexcept { return {row(y) + x, w, h, stride}; }
};

struct ConstPixels {
  const std::uint32_t* data = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;

  ConstPixels() = default;
  ConstPixels(const std::uint32_t* d, int w, int h, int s) : data(d), width(w), height(h), stride(s) {}
  ConstPixels(const PixelsRef& p) : data(p.data), width(p.width), height(p.height), stride(p.stride) {}  // NOLINT
  const std::uint32_t* row(int y) const noexcept { return data + std::ptrdiff_t(y) * stride; }
};

// An owned, tightly packed pixel buffer, transparent when made.
class Surface {
 public:
  Surface() = default;
  Surface(int width, int height);

  int width() const noexcept { return width_; }
  int height() const noexcept { return height_; }
  PixelsRef pixels() noexcept { return {data_.data(), width_, height_, width_}; }
  ConstPixels pixels() const noexcept { return {data_.data(), width_, height_, width_}; }
  std::uint32_t at(int x, int y) const noexcept { return data_[std::size_t(y) * width_ + x]; }
  std::uint32_t& at(int x, int y) noexcept { return data_[std::size_t(y) * width_ + x]; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> data_;
};

inline std::uint8_t pixel_alpha(std::uint32_t p) noexcept { return std::uint8_t(p >> 24); }
inline std::uint8_t pixel_red(std::uint32_t p) noexcept { return std::uint8_t(p >> 16); }
inline std::uint8_t pixel_green(std::uint32_t p) noexcept { return std::uint8_t(p >> 8); }
inline std::uint8_t pixel_blue(std::uint32_t p) noexcept { return std::uint8_t(p); }
inline std::uint32_t make_pixel(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) noexcept {
  return std::uint32_t(a) << 24 | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b;
}

// A straight colour to a premultiplied pixel (channels clamped to 0..1, rounded).
std::uint32_t premultiplied_pixel(Colour c) noexcept;
// A premultiplied pixel back to a straight colour (transparent black for alpha 0).
Colour straight_colour(std::uint32_t pixel) noexcept;

}  // namespace velta
