#pragma once
// Curves and strokes as polygons, for the software rasterizer: ellipses, rounded rectangles and
// stroke outlines become closed polygons whose union (non-zero winding) is the shape. Every polygon
// here has a positive shoelace area unless it is a hole; holes run the other way.
#include <cstdint>
#include <span>
#include <vector>

#include "core/canvas/canvas.h"
#include "core/canvas/geometry.h"

namespace velta {

// Closed polygons stored back to back; polygon i is points [ends[i - 1], ends[i]).
struct PolygonSet {
  std::vector<Point> points;
  std::vector<std::uint32_t> ends;

  void clear() noexcept {
    points.clear();
    ends.clear();
  }
  void close_polygon() { ends.push_back(std::uint32_t(points.size())); }
  std::size_t count() const noexcept { return ends.size(); }
  std::span<const Point> polygon(std::size_t i) const noexcept {
    const std::uint32_t first = i == 0 ? 0 : ends[i - 1];
    return {points.data() + first, ends[i] - first};
  }
};

// Twice the signed area (shoelace) of a closed polygon.
double signed_area2(std::span<const Point> polygon) noexcept;

// How many straight pieces a full turn of radius `device_radius` needs to stay within a tenth of a
// pixel of the curve (a multiple of 4, 8..512).
int circle_segments(float device_radius) noexcept;

// `scale` is the transform's largest stretch, so curves are as smooth on the device as they look.
void append_ellipse(PolygonSet& out, Point centre, float rx, float ry, float scale, bool hole = false);
void append_rounded_rect(PolygonSet& out, const Rect& rect, float rx, float ry, float scale, bool hole = false);

// Outline of a polyline of the given width. Round: a capsule per segment (a single point gives a
// dot). Plain: a quad per segment with mitred joins (bevelled beyond a miter limit of 10 half
// widths) and flat ends.
void append_stroke(PolygonSet& out, std::span<const Point> points, bool closed, float width, LineStyle style,
                   float scale);
// Ring outlines, the outer edge `width / 2` outside the shape and the inner edge as far inside.
void append_ellipse_outline(PolygonSet& out, Point centre, float rx, float ry, float width, float scale);
void append_rounded_rect_outline(PolygonSet& out, const Rect& rect, float rx, float ry, float width, float scale);

}  // namespace velta
