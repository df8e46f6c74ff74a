#include "core/canvas/geometry.h"

#include <cmath>

namespace velta {

Transform Transform::scale(float sx, float sy, Point about) noexcept {
  return {sx, 0, 0, sy, about.x - sx * about.x, about.y - sy * about.y};
}

Transform Transform::rotation(float angle, Point about) noexcept {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return {c, s, -s, c, about.x - about.x * c + about.y * s, about.y - about.x * s - about.y * c};
}

Transform Transform::then(const Transform& n) const noexcept {
  return {m11 * n.m11 + m12 * n.m21,
          m11 * n.m12 + m12 * n.m22,
          m21 * n.m11 + m22 * n.m21,
          m21 * n.m12 + m22 * n.m22,
          dx * n.m11 + dy * n.m21 + n.dx,
          dx * n.m12 + dy * n.m22 + n.dy};
}

bool Transform::invert(Transform& out) const noexcept {
  const double det = double(m11) * m22 - double(m12) * m21;
  if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
  const double i = 1.0 / det;
  Transform r;
  r.m11 = float(m22 * i);
  r.m12 = float(-m12 * i);
  r.m21 = float(-m21 * i);
  r.m22 = float(m11 * i);
  r.dx = float(-(dx * double(r.m11) + dy * double(r.m21)));
  r.dy = float(-(dx * double(r.m12) + dy * double(r.m22)));
  if (!std::isfinite(r.dx) || !std::isfinite(r.dy)) return false;
  out = r;
  return true;
}

float Transform::max_scale() const noexcept {
  // Largest singular value of the 2x2 part.
  const double a = m11, b = m12, c = m21, d = m22;
  const double s = a * a + b * b + c * c + d * d;
  const double det = a * d - b * c;
  const double disc = std::sqrt(std::fmax(s * s - 4 * det * det, 0.0));
  return float(std::sqrt((s + disc) / 2));
}

}  // namespace velta
