#pragma once
// Which 16 x 16 pixel tiles of a surface were written: what a software canvas marks as it draws, so that a
// transparent clear only empties what was drawn and the presentation without composition only compares
// and passes on those tiles. Marks are conservative (a tile touched by a shape's bounds counts as written).
#include <cstdint>
#include <vector>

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

class DirtyTiles {
 public:
  static constexpr int kShift = 4;
  static constexpr int kSize = 1 << kShift;

  DirtyTiles() = default;
  // A grid over width x height pixels, nothing marked. Allocates.
  DirtyTiles(int width, int height);

  int width() const noexcept { return width_; }
  int height() const noexcept { return height_; }
  int columns() const noexcept { return columns_; }
  int rows() const noexcept { return rows_; }

  // Marks the tiles under the pixel rectangle [x0, x1) x [y0, y1), clipped to the grid.
  void mark(int x0, int y0, int x1, int y1) noexcept {
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 > width_) x1 = width_;
    if (y1 > height_) y1 = height_;
    if (x1 <= x0 || y1 <= y0) return;
    const int c0 = x0 >> kShift, c1 = (x1 - 1) >> kShift;
    for (int r = y0 >> kShift, r1 = (y1 - 1) >> kShift; r <= r1; ++r) {
      std::uint8_t* row = marks_.data() + std::size_t(r) * std::size_t(columns_);
      for (int c = c0; c <= c1; ++c) row[c] = 1;
    }
  }
  void mark_all() noexcept;
  void clear() noexcept;
  // Every tile marked here or in `other` (a grid of the same size) becomes marked here.
  void unite(const DirtyTiles& other) noexcept;
  // Takes `other`'s marks (a grid of the same size) without allocating.
  void copy_from(const DirtyTiles& other) noexcept;

  bool marked(int column, int row) const noexcept { return marks_[std::size_t(row) * std::size_t(columns_) + column] != 0; }
  bool any() const noexcept;
  // The tile's pixels, clipped to the grid.
  PixelBounds tile(int column, int row) const noexcept;
  // Calls fn(tile's pixels) for every marked tile, row by row.
  template <class Fn>
  void for_each_marked(Fn&& fn) const {
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < columns_; ++c)
        if (marked(c, r)) fn(tile(c, r));
  }
  const std::uint8_t* marks() const noexcept { return marks_.data(); }

 private:
  int width_ = 0;
  int height_ = 0;
  int columns_ = 0;
  int rows_ = 0;
  std::vector<std::uint8_t> marks_;  // one byte per tile, rows of columns
};

}  // namespace velta
