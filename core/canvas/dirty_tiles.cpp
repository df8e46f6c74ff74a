#include "core/canvas/dirty_tiles.h"

#include <algorithm>
#include <cstring>

namespace velta {

PixelBounds united(const PixelBounds& a, const PixelBounds& b) noexcept {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

DirtyTiles::DirtyTiles(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      columns_((width_ + kSize - 1) >> kShift),
      rows_((height_ + kSize - 1) >> kShift),
      marks_(std::size_t(columns_) * std::size_t(rows_), 0) {}

void DirtyTiles::mark_all() noexcept { std::fill(marks_.begin(), marks_.end(), std::uint8_t{1}); }

void DirtyTiles::clear() noexcept { std::fill(marks_.begin(), marks_.end(), std::uint8_t{0}); }

void DirtyTiles::unite(const DirtyTiles& other) noexcept {
  const std::size_t n = std::min(marks_.size(), other.marks_.size());
  for (std::size_t i = 0; i < n; ++i) marks_[i] |= other.marks_[i];
}

void DirtyTiles::copy_from(const DirtyTiles& other) noexcept {
  const std::size_t n = std::min(marks_.size(), other.marks_.size());
  if (n) std::memcpy(marks_.data(), other.marks_.data(), n);
}

bool DirtyTiles::any() const noexcept {
  return std::any_of(marks_.begin(), marks_.end(), [](std::uint8_t m) { return m != 0; });
}

PixelBounds DirtyTiles::tile(int column, int row) const noexcept {
  const int x = column << kShift, y = row << kShift;
  return {x, y, std::min(x + kSize, width_), std::min(y + kSize, height_)};
}

}  // namespace velta
