#include "core/canvas/flatten.h"

#include <algorithm>
#include <cmath>

namespace velta {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kMiterLimit = 10;

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Appends the polygon that starts at `first`, reversed when its orientation is not the wanted one.
void close_oriented(PolygonSet& out, std::size_t first, bool hole) {
  std::span<const Point> poly(out.points.data() + first, out.points.size() - first);
  const double a = signed_area2(poly);
  if ((a < 0) != hole && a != 0) std::reverse(out.points.begin() + std::ptrdiff_t(first), out.points.end());
  out.close_polygon();
}

// Chords cut a little area off a curve; pushing the points out by this factor gives each piece
// the area of its sector, so flattened shapes keep the curve's area.
double chord_correction(double step) { return step > 1e-6 ? std::sqrt(step / std::sin(step)) : 1.0; }

// Points of an arc of radii (rx, ry) about c from angle a0 to a1, both ends included. The ends stay
// on the curve (straight sides meet them there); the points between are pushed out.
// Successive points come from turning a unit vector by the step (one sine and cosine per arc).
void arc(std::vector<Point>& pts, Point c, float rx, float ry, double a0, double a1, int pieces) {
  const double step = (a1 - a0) / pieces;
  const double k = chord_correction(std::fabs(step));
  const double cs = std::cos(step), sn = std::sin(step);
  double ux = std::cos(a0), uy = std::sin(a0);
  for (int i = 0; i <= pieces; ++i) {
    const double f = i == 0 || i == pieces ? 1.0 : k;
    pts.push_back({float(c.x + f * rx * ux), float(c.y + f * ry * uy)});
    const double nx = ux * cs - uy * sn;
    uy = ux * sn + uy * cs;
    ux = nx;
  }
}

void append_capsule(PolygonSet& out, Point a, Point b, float hw, float scale) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len = std::sqrt(dx * dx + dy * dy);
  if (len < 1e-6) {
    append_ellipse(out, a, hw, hw, scale);
    return;
  }
  const double dir = std::atan2(dy, dx);
  const int half = std::max(circle_segments(hw * scale) / 2, 4);
  const std::size_t first = out.points.size();
  // Round end at b from +90 to -90 degrees about the direction, then at a from -90 to -270.
  arc(out.points, b, hw, hw, dir - kPi / 2, dir + kPi / 2, half);
  arc(out.points, a, hw, hw, dir + kPi / 2, dir + 3 * kPi / 2, half);
  close_oriented(out, first, false);
}

void append_quad(PolygonSet& out, Point a, Point b, float hw) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len = std::sqrt(dx * dx + dy * dy);
  if (len < 1e-6) return;
  const float nx = float(-dy / len * hw), ny = float(dx / len * hw);
  const std::size_t first = out.points.size();
  out.points.push_back({a.x + nx, a.y + ny});
  out.points.push_back({b.x + nx, b.y + ny});
  out.points.push_back({b.x - nx, b.y - ny});
  out.points.push_back({a.x - nx, a.y - ny});
  close_oriented(out, first, false);
}

// The wedge that fills the outer side of the corner at p between directions d0 and d1 (unit).
void append_miter_join(PolygonSet& out, Point p, double d0x, double d0y, double d1x, double d1y, float hw) {
  const double cross = d0x * d1y - d0y * d1x;
  const double dot = d0x * d1x + d0y * d1y;
  if (std::fabs(cross) < 1e-9 && dot > 0) return;  // straight on
  const double s = cross > 0 ? -1 : 1;             // the outer side
  const Point o0{float(p.x - s * d0y * hw), float(p.y + s * d0x * hw)};
  const Point o1{float(p.x - s * d1y * hw), float(p.y + s * d1x * hw)};
  const std::size_t first = out.points.size();
  out.points.push_back(p);
  out.points.push_back(o0);
  const double cos_half = std::sqrt(std::max((1 + dot) / 2, 0.0));
  if (cos_half > 1e-6 && 1 / cos_half <= kMiterLimit) {
    double mx = -s * d0y - s * d1y, my = s * d0x + s * d1x;  // sum of the outer normals
    const double ml = std::sqrt(mx * mx + my * my);
    if (ml > 1e-9) {
      mx = mx / ml * hw / cos_half;
      my = my / ml * hw / cos_half;
      out.points.push_back({float(p.x + mx), float(p.y + my)});
    }
  }
  out.points.push_back(o1);
  close_oriented(out, first, false);
}

}  // namespace

double signed_area2(std::span<const Point> poly) noexcept {
  double a = 0;
  const std::size_t n = poly.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Point p = poly[i], q = poly[(i + 1) % n];
    a += double(p.x) * q.y - double(q.x) * p.y;
  }
  return a;
}

int circle_segments(float device_radius) noexcept {
  if (!(device_radius > 0.1f)) return 8;
  if (!(device_radius < 1e6f)) return 512;
  const double tolerance = 0.1;
  const double step = 2 * std::acos(std::max(1 - tolerance / device_radius, -1.0));
  int n = int(std::ceil(2 * kPi / step));
  n = (n + 3) / 4 * 4;
  return std::clamp(n, 8, 512);
}

void append_ellipse(PolygonSet& out, Point c, float rx, float ry, float scale, bool hole) {
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  if (!(rx > 0) || !(ry > 0) || !finite(c)) return;
  const int n = circle_segments(std::max(rx, ry) * scale);
  const std::size_t first = out.points.size();
  const double step = 2 * kPi / n;
  const double k = chord_correction(step);
  const double cs = std::cos(step), sn = std::sin(step);
  double ux = 1, uy = 0;
  for (int i = 0; i < n; ++i) {
    out.points.push_back({float(c.x + k * rx * ux), float(c.y + k * ry * uy)});
    const double nx = ux * cs - uy * sn;
    uy = ux * sn + uy * cs;
    ux = nx;
  }
  close_oriented(out, first, hole);
}

void append_rounded_rect(PolygonSet& out, const Rect& r0, float rx, float ry, float scale, bool hole) {
  Rect r{std::min(r0.left, r0.right), std::min(r0.top, r0.bottom), std::max(r0.left, r0.right),
         std::max(r0.top, r0.bottom)};
  if (!(r.width() > 0) || !(r.height() > 0)) return;
  rx = std::clamp(std::fabs(rx), 0.0f, r.width() / 2);
  ry = std::clamp(std::fabs(ry), 0.0f, r.height() / 2);
  const std::size_t first = out.points.size();
  if (rx <= 0 || ry <= 0) {
    out.points.insert(out.points.end(), {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}});
  } else {
    const int q = std::max(circle_segments(std::max(rx, ry) * scale) / 4, 2);
    arc(out.points, {r.right - rx, r.top + ry}, rx, ry, -kPi / 2, 0, q);
    arc(out.points, {r.right - rx, r.bottom - ry}, rx, ry, 0, kPi / 2, q);
    arc(out.points, {r.left + rx, r.bottom - ry}, rx, ry, kPi / 2, kPi, q);
    arc(out.points, {r.left + rx, r.top + ry}, rx, ry, kPi, 1.5 * kPi, q);
  }
  close_oriented(out, first, hole);
}

void append_stroke(PolygonSet& out, std::span<const Point> pts, bool closed, float width, LineStyle style,
                   float scale) {
  const float hw = std::fabs(width) / 2;
  if (!(hw > 0) || pts.empty()) return;
  for (Point p : pts)
    if (!finite(p)) return;
  const std::size_t n = pts.size();
  if (style == LineStyle::round) {
    bool any = false;
    const std::size_t segs = closed ? n : n - 1;
    for (std::size_t i = 0; i < segs; ++i) {
      const Point a = pts[i], b = pts[(i + 1) % n];
      if (std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f) continue;
      append_capsule(out, a, b, hw, scale);
      any = true;
    }
    if (!any) append_ellipse(out, pts[0], hw, hw, scale);  // a dot, as round caps draw it
    return;
  }
  // Plain: drop repeated points so that every join sees two real directions.
  std::vector<Point> p;
  p.reserve(n);
  for (Point q : pts)
    if (p.empty() || std::fabs(q.x - p.back().x) > 1e-6f || std::fabs(q.y - p.back().y) > 1e-6f) p.push_back(q);
  if (closed && p.size() > 1 && std::fabs(p.front().x - p.back().x) < 1e-6f &&
      std::fabs(p.front().y - p.back().y) < 1e-6f)
    p.pop_back();
  const std::size_t m = p.size();
  if (m < 2) return;
  const std::size_t segs = closed ? m : m - 1;
  for (std::size_t i = 0; i < segs; ++i) append_quad(out, p[i], p[(i + 1) % m], hw);
  auto unit = [&](std::size_t i, std::size_t j, double& ux, double& uy) {
    const double dx = p[j].x - p[i].x, dy = p[j].y - p[i].y;
    const double l = std::sqrt(dx * dx + dy * dy);
    ux = dx / l;
    uy = dy / l;
  };
  const std::size_t first_join = closed ? 0 : 1;
  const std::size_t last_join = closed ? m : m - 1;
  for (std::size_t i = first_join; i < last_join; ++i) {
    if (closed && m < 3) break;
    double d0x, d0y, d1x, d1y;
    unit((i + m - 1) % m, i, d0x, d0y);
    unit(i, (i + 1) % m, d1x, d1y);
    append_miter_join(out, p[i], d0x, d0y, d1x, d1y, hw);
  }
}

void append_ellipse_outline(PolygonSet& out, Point c, float rx, float ry, float width, float scale) {
  const float hw = std::fabs(width) / 2;
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  if (!(hw > 0)) return;
  append_ellipse(out, c, rx + hw, ry + hw, scale);
  if (rx - hw > 0 && ry - hw > 0) append_ellipse(out, c, rx - hw, ry - hw, scale, true);
}

void append_rounded_rect_outline(PolygonSet& out, const Rect& r0, float rx, float ry, float width, float scale) {
  const float hw = std::fabs(width) / 2;
  if (!(hw > 0)) return;
  Rect r{std::min(r0.left, r0.right), std::min(r0.top, r0.bottom), std::max(r0.left, r0.right),
         std::max(r0.top, r0.bottom)};
  rx = std::clamp(std::fabs(rx), 0.0f, r.width() / 2);
  ry = std::clamp(std::fabs(ry), 0.0f, r.height() / 2);
  const bool round = rx > 0 && ry > 0;
  append_rounded_rect(out, {r.left - hw, r.top - hw, r.right + hw, r.bottom + hw}, round ? rx + hw : 0,
                      round ? ry + hw : 0, scale);
  const Rect inner{r.left + hw, r.top + hw, r.right - hw, r.bottom - hw};
  if (inner.width() > 0 && inner.height() > 0)
    append_rounded_rect(out, inner, std::max(rx - hw, 0.0f), std::max(ry - hw, 0.0f), scale, true);
}

}  // namespace velta
