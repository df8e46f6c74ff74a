#pragma once
// Exact-area coverage of polygons on the pixel grid. Each edge adds, to the cells it crosses, the
// signed area it leaves to its right; a running sum along a row then gives every pixel's winding
// coverage, and min(|sum|, 1) is its antialiased coverage under the non-zero rule. Work and memory
// follow the shape's bounding box, clipped to the grid.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "core/canvas/flatten.h"
#include "core/canvas/geometry.h"

namespace velta {

class CoverageRaster {
 public:
  // Starts a new shape on a grid of width x height pixels.
  void begin(int width, int height) noexcept;
  // Adds closed polygons, mapped by `t` to grid coordinates. Allocates; callers catch bad_alloc.
  void add(const PolygonSet& polygons, const Transform& t);

  // Accumulates the edges added since `begin`, then calls fn(y, x, n, coverage) for every row stretch
  // that may be covered (coverage[i] in 0..1 belongs to pixel x + i). Allocates; callers catch.
  template <class SpanFn>
  void sweep(SpanFn&& fn);

 private:
  struct Edge {
    float x0, y0, x1, y1;
  };
  bool accumulate();
  void add_clipped(double x0, double y0, double x1, double y1);
  void add_line(double x0, double y0, double x1, double y1);
  void touch(int row, int c0, int c1) noexcept {
    row_min_[std::size_t(row)] = std::min(row_min_[std::size_t(row)], c0);
    row_max_[std::size_t(row)] = std::max(row_max_[std::size_t(row)], c1);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<Edge> edges_;
  float min_x_ = 0, min_y_ = 0, max_x_ = 0, max_y_ = 0;
  // The accumulation grid: the bounding box, two spare columns on the right.
  int ox_ = 0, oy_ = 0, bw_ = 0, bh_ = 0;
  std::vector<float> acc_;
  std::vector<int> row_min_, row_max_;
  std::vector<float> coverage_;
};

template <class SpanFn>
void CoverageRaster::sweep(SpanFn&& fn) {
  if (!accumulate()) return;
  const std::size_t stride = std::size_t(bw_) + 2;
  if (coverage_.size() < std::size_t(bw_)) coverage_.resize(std::size_t(bw_));
  for (int r = 0; r < bh_; ++r) {
    int lo = row_min_[std::size_t(r)];
    int hi = row_max_[std::size_t(r)];
    if (lo > hi) continue;
    float* acc = acc_.data() + std::size_t(r) * stride;
    float sum = 0;
    const int last = std::min(hi, bw_ - 1);
    for (int c = lo; c <= last; ++c) {
      sum += acc[c];
      acc[c] = 0;
      coverage_[std::size_t(c - lo)] = std::min(std::fabs(sum), 1.0f);
    }
    for (int c = std::max(last + 1, lo); c <= hi; ++c) acc[c] = 0;
    int end = last + 1;
    // A shape that runs past the grid's right edge keeps its coverage up to the edge.
    const float rest = std::min(std::fabs(sum), 1.0f);
    if (rest > 1.0f / 1024 && end < bw_) {
      std::fill(coverage_.begin() + (end - lo), coverage_.begin() + (bw_ - lo), rest);
      end = bw_;
    }
    row_min_[std::size_t(r)] = INT32_MAX;
    row_max_[std::size_t(r)] = -1;
    if (end > lo) fn(oy_ + r, ox_ + lo, end - lo, coverage_.data());
  }
  edges_.clear();
}

}  // namespace velta
