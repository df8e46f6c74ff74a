#pragma once
// Plain 2-D geometry of the drawing layer: points, rectangles and the 3x2 affine transform.
// Coordinates are pixels with y downward; pixel (i, j) covers [i, i + 1) x [j, j + 1).
#include <cstdint>

namespace velta {

struct Point {
  float x = 0;
  float y = 0;
};

struct Rect {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;

  float width() const noexcept { return right - left; }
  float height() const noexcept { return bottom - top; }
};

// A rectangle of whole pixels, as atlas cells are given (left, top inclusive; right, bottom exclusive).
struct RectU {
  std::uint32_t left = 0;
  std::uint32_t top = 0;
  std::uint32_t right = 0;
  std::uint32_t bottom = 0;

  friend bool operator==(const RectU&, const RectU&) = default;
};

// Row-vector affine transform: x' = x m11 + y m21 + dx, y' = x m12 + y m22 + dy (the layout of a
// Direct2D 3x2 matrix, so a rotation by a is (cos a, sin a, -sin a, cos a, ...)).
struct Transform {
  float m11 = 1;
  float m12 = 0;
  float m21 = 0;
  float m22 = 1;
  float dx = 0;
  float dy = 0;

  static constexpr Transform identity() noexcept { return {}; }
  static Transform translation(float x, float y) noexcept { return {1, 0, 0, 1, x, y}; }
  // Scale by (sx, sy) keeping `about` in place.
  static Transform scale(float sx, float sy, Point about = {}) noexcept;
  // Rotation by `angle` radians (clockwise on screen, y being downward) about `about`.
  static Transform rotation(float angle, Point about = {}) noexcept;

  Point apply(Point p) const noexcept { return {p.x * m11 + p.y * m21 + dx, p.x * m12 + p.y * m22 + dy}; }
  // This transform first, then `next`.
  Transform then(const Transform& next) const noexcept;
  // False (and `out` untouched) when the matrix is singular or not finite.
  bool invert(Transform& out) const noexcept;
  float determinant() const noexcept { return m11 * m22 - m12 * m21; }
  // The largest factor by which the transform stretches a length.
  float max_scale() const noexcept;
  bool is_identity() const noexcept { return m11 == 1 && m12 == 0 && m21 == 0 && m22 == 1 && dx == 0 && dy == 0; }
  // No rotation or shear: rectangles stay rectangles with horizontal and vertical sides.
  bool is_axis_aligned() const noexcept { return m12 == 0 && m21 == 0; }

  friend bool operator==(const Transform&, const Transform&) = default;
};

}  // namespace velta
