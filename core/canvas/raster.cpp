#include "core/canvas/raster.h"

#include <climits>

namespace velta {

namespace {

constexpr double kFar = 1e7;  // coordinates are limited to this before rasterizing

// Integral of the pixel's covered fraction: 0 below 0, s^2 / 2 up to 1, then s - 1/2.
inline double ramp_integral(double s) noexcept { return s <= 0 ? 0 : s <= 1 ? 0.5 * s * s : s - 0.5; }

}  // namespace

void CoverageRaster::begin(int width, int height) noexcept {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  edges_.clear();
  min_x_ = min_y_ = 1e30f;
  max_x_ = max_y_ = -1e30f;
}

void CoverageRaster::add(const PolygonSet& polygons, const Transform& t) {
  for (std::size_t i = 0; i < polygons.count(); ++i) {
    const std::span<const Point> poly = polygons.polygon(i);
    const std::size_t n = poly.size();
    if (n < 3) continue;
    bool ok = true;
    const std::size_t first = edges_.size();
    Point prev = t.apply(poly[n - 1]);
    for (std::size_t k = 0; k < n && ok; ++k) {
      const Point p = t.apply(poly[k]);
      ok = std::isfinite(p.x) && std::isfinite(p.y);
      edges_.push_back({prev.x, prev.y, p.x, p.y});
      prev = p;
    }
    if (!ok) {
      edges_.resize(first);
      continue;
    }
    for (std::size_t k = first; k < edges_.size(); ++k) {
      Edge& e = edges_[k];
      e.x0 = float(std::clamp(double(e.x0), -kFar, kFar));
      e.y0 = float(std::clamp(double(e.y0), -kFar, kFar));
      e.x1 = float(std::clamp(double(e.x1), -kFar, kFar));
      e.y1 = float(std::clamp(double(e.y1), -kFar, kFar));
      min_x_ = std::min({min_x_, e.x0, e.x1});
      max_x_ = std::max({max_x_, e.x0, e.x1});
      min_y_ = std::min({min_y_, e.y0, e.y1});
      max_y_ = std::max({max_y_, e.y0, e.y1});
    }
  }
}

bool CoverageRaster::accumulate() {
  if (edges_.empty() || width_ == 0 || height_ == 0) {
    edges_.clear();
    return false;
  }
  const int x0 = std::max(int(std::floor(std::max(min_x_, -1.0f))), 0);
  const int y0 = std::max(int(std::floor(std::max(min_y_, -1.0f))), 0);
  const int x1 = std::min(int(std::ceil(std::min(max_x_, float(width_) + 1))), width_);
  const int y1 = std::min(int(std::ceil(std::min(max_y_, float(height_) + 1))), height_);
  if (x1 <= x0 || y1 <= y0) {
    edges_.clear();
    return false;
  }
  ox_ = x0;
  oy_ = y0;
  bw_ = x1 - x0;
  bh_ = y1 - y0;
  const std::size_t cells = (std::size_t(bw_) + 2) * std::size_t(bh_);
  if (acc_.size() < cells) acc_.resize(cells, 0.0f);  // the sweep leaves every cell at 0 again
  if (row_min_.size() < std::size_t(bh_)) {
    row_min_.resize(std::size_t(bh_), INT32_MAX);
    row_max_.resize(std::size_t(bh_), -1);
  }
  for (const Edge& e : edges_) add_clipped(e.x0 - ox_, e.y0 - oy_, e.x1 - ox_, e.y1 - oy_);
  return true;
}

// Pieces left of the grid become vertical at its left edge (they still cover everything to their
// right), pieces right of it vertical at its right edge (they cover nothing visible).
void CoverageRaster::add_clipped(double x0, double y0, double x1, double y1) {
  if (y0 == y1) return;
  const double right = bw_;
  auto y_at = [&](double x) { return y0 + (y1 - y0) * (x - x0) / (x1 - x0); };
  if ((x0 < 0) != (x1 < 0)) {
    const double ym = y_at(0);
    if (x0 < 0) {
      add_line(0, y0, 0, ym);
      add_clipped(0, ym, x1, y1);
    } else {
      add_clipped(x0, y0, 0, ym);
      add_line(0, ym, 0, y1);
    }
    return;
  }
  if (x0 < 0) {
    add_line(0, y0, 0, y1);
    return;
  }
  if ((x0 > right) != (x1 > right)) {
    const double ym = y_at(right);
    if (x0 > right) {
      add_line(right, y0, right, ym);
      add_line(right, ym, x1, y1);
    } else {
      add_line(x0, y0, right, ym);
      add_line(right, ym, right, y1);
    }
    return;
  }
  if (x0 > right) {
    add_line(right, y0, right, y1);
    return;
  }
  add_line(x0, y0, x1, y1);
}

void CoverageRaster::add_line(double x0, double y0, double x1, double y1) {
  if (y0 == y1) return;
  double dir = 1;
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
    dir = -1;
  }
  const double dxdy = (x1 - x0) / (y1 - y0);
  const int r0 = std::max(int(std::floor(y0)), 0);
  const int r1 = std::min(int(std::ceil(y1)), bh_);
  const std::size_t stride = std::size_t(bw_) + 2;
  const int max_cell = bw_ + 1;
  for (int r = r0; r < r1; ++r) {
    const double ya = std::max(y0, double(r));
    const double yb = std::min(y1, double(r + 1));
    const double dy = yb - ya;
    if (dy <= 0) continue;
    const double xa = x0 + (ya - y0) * dxdy;
    const double xb = x0 + (yb - y0) * dxdy;
    const double xl = std::clamp(std::min(xa, xb), 0.0, double(bw_));
    const double xr = std::clamp(std::max(xa, xb), 0.0, double(bw_));
    const double d = dir * dy;
    float* acc = acc_.data() + std::size_t(r) * stride;
    const int cl = int(std::floor(xl));
    if (xr - xl < 1e-3 || xr <= cl + 1) {
      // Within one cell: the part of it right of the piece, at the piece's mean x.
      const double xm = 0.5 * (xl + xr);
      const int c = std::min(int(std::floor(xm)), bw_);
      const double right_part = c + 1 - xm;
      acc[c] += float(d * right_part);
      acc[c + 1] += float(d * (1 - right_part));
      touch(r, c, c + 1);
    } else {
      // Across cells: the covered part of cell c is d / w times the integral of the ramp.
      const double k = d / (xr - xl);
      const int cr = std::min(int(std::ceil(xr)), max_cell - 1);
      double before = 0;
      for (int c = cl; c <= cr; ++c) {
        const double cov = k * (ramp_integral(c + 1 - xl) - ramp_integral(c + 1 - xr));
        acc[c] += float(cov - before);
        before = cov;
      }
      touch(r, cl, cr);
    }
  }
}

}  // namespace velta
