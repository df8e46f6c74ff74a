#include "core/canvas/canvas.h"

namespace velta {

Paint Paint::linear(Point from, Point to, std::span<const GradientStop> stops) noexcept {
  Paint p;
  p.kind = Kind::linear;
  p.start = from;
  p.end = to;
  p.stops = stops;
  return p;
}

Paint Paint::radial(Point centre, float radius_x, float radius_y, std::span<const GradientStop> stops) noexcept {
  Paint p;
  p.kind = Kind::radial;
  p.start = centre;
  p.radius_x = radius_x;
  p.radius_y = radius_y;
  p.stops = stops;
  return p;
}

void PathGeometry::begin_figure(Point start, bool filled) {
  figures_.push_back({std::uint32_t(points_.size()), 1, filled, false});
  points_.push_back(start);
}

void PathGeometry::line_to(Point p) {
  if (figures_.empty()) begin_figure(p, true);
  else {
    points_.push_back(p);
    ++figures_.back().count;
  }
}

void PathGeometry::end_figure(bool closed) {
  if (!figures_.empty()) figures_.back().closed = closed;
}

void PathGeometry::clear() noexcept {
  points_.clear();
  figures_.clear();
}

void SpriteList::clear() noexcept {
  destinations_.clear();
  sources_.clear();
  colours_.clear();
  transforms_.clear();
}

void SpriteList::reserve(std::size_t n) {
  destinations_.reserve(n);
  sources_.reserve(n);
  colours_.reserve(n);
  transforms_.reserve(n);
}

void SpriteList::add(const Rect& destination, const RectU& source, Colour colour, const Transform& transform) {
  destinations_.push_back(destination);
  sources_.push_back(source);
  colours_.push_back(colour);
  transforms_.push_back(transform);
}

void fill_rotated_ellipse(Canvas& canvas, Point centre, float radius_x, float radius_y, float angle,
                          Colour colour) noexcept {
  canvas.set_transform(Transform::rotation(angle, centre));
  canvas.fill_ellipse(centre, radius_x, radius_y, colour);
  canvas.set_transform(Transform::identity());
}

void fill_triangle(Canvas& canvas, Point a, Point b, Point c, Colour colour) noexcept {
  const Point points[] = {a, b, c};
  canvas.fill_polygon(points, colour);
}

}  // namespace velta
