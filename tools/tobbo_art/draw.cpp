/*
 * Builds shapes as cairo paths and paints them, alone or as an outlined group. The path helpers
 * append to the context's current path and paint nothing, so several can be combined before one
 * fill or stroke. line and draw_group start by discarding the current path, do their own painting
 * and leave the path empty. draw_group gets its geometry from the shapes' callbacks, which can
 * call the path helpers.
 */
#include "draw.h"

namespace art {

void set(cairo_t* cr, Rgb c, double a) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

void ellipse_path(cairo_t* cr, Pt c, double rx, double ry, double angle) {
  cairo_save(cr);
  cairo_translate(cr, c.x, c.y);
  cairo_rotate(cr, angle);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_close_path(cr);
  // Restoring before any stroke keeps the pen round: the path survives the restore, the uneven
  // scale does not.
  cairo_restore(cr);
}

void circle_path(cairo_t* cr, Pt c, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, c.x, c.y, r, 0, 2 * kPi);
  cairo_close_path(cr);
}

void capsule_path(cairo_t* cr, Pt a, Pt b, double r) {
  double ang = std::atan2(b.y - a.y, b.x - a.x);
  cairo_new_sub_path(cr);
  cairo_arc(cr, b.x, b.y, r, ang - kPi / 2, ang + kPi / 2);
  cairo_arc(cr, a.x, a.y, r, ang + kPi / 2, ang + 3 * kPi / 2);
  cairo_close_path(cr);
}

void tapered_path(cairo_t* cr, Pt a, Pt b, double w0, double w1) {
  Pt d = b - a;
  double len = length(d);
  // Coinciding ends give no direction, so nothing is added.
  if (len < 1e-6) return;
  double ang = std::atan2(d.y, d.x);
  cairo_new_sub_path(cr);
  cairo_arc(cr, b.x, b.y, w1 / 2, ang - kPi / 2, ang + kPi / 2);
  cairo_arc(cr, a.x, a.y, w0 / 2, ang + kPi / 2, ang + 3 * kPi / 2);
  cairo_close_path(cr);
}

void poly_path(cairo_t* cr, const std::vector<Pt>& pts, bool close) {
  if (pts.empty()) return;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, pts[0].x, pts[0].y);
  for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
  if (close) cairo_close_path(cr);
}

void smooth_closed_path(cairo_t* cr, const std::vector<Pt>& p) {
  const size_t n = p.size();
  if (n < 3) return;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, p[0].x, p[0].y);
  for (size_t i = 0; i < n; ++i) {
    // Neighbours wrap round: with 4 points, i = 0 uses points 3, 0, 1, 2.
    Pt p0 = p[(i + n - 1) % n], p1 = p[i], p2 = p[(i + 1) % n], p3 = p[(i + 2) % n];
    // With p0 = (0,0), p1 = (6,0), p2 = (12,6), c1 is (8,1).
    Pt c1 = p1 + (p2 - p0) * (1.0 / 6.0);
    Pt c2 = p2 - (p3 - p1) * (1.0 / 6.0);
    cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, p2.x, p2.y);
  }
  cairo_close_path(cr);
}

void smooth_open_path(cairo_t* cr, const std::vector<Pt>& p) {
  const size_t n = p.size();
  if (n < 2) return;
  // Continues the current path when there is one, so callers can close a shape around the curve.
  if (cairo_has_current_point(cr))
    cairo_line_to(cr, p[0].x, p[0].y);
  else
    cairo_move_to(cr, p[0].x, p[0].y);
  for (size_t i = 0; i + 1 < n; ++i) {
    // The ends have no outer neighbour, so the end point itself stands in for it.
    Pt p0 = p[i == 0 ? 0 : i - 1], p1 = p[i], p2 = p[i + 1], p3 = p[i + 2 < n ? i + 2 : n - 1];
    Pt c1 = p1 + (p2 - p0) * (1.0 / 6.0);
    Pt c2 = p2 - (p3 - p1) * (1.0 / 6.0);
    cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, p2.x, p2.y);
  }
}

void line(cairo_t* cr, Pt a, Pt b, double w, Rgb c, double alpha) {
  cairo_new_path(cr);
  cairo_move_to(cr, a.x, a.y);
  cairo_line_to(cr, b.x, b.y);
  cairo_set_line_width(cr, w);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  set(cr, c, alpha);
  cairo_stroke(cr);
}

void draw_group(cairo_t* cr, const std::vector<Shape>& shapes, Rgb outline, double width) {
  // The outline: every part stroked wide and filled in the outline colour, as one opaque group so that
  // overlapping parts do not darken each other.
  cairo_push_group(cr);
  for (const Shape& s : shapes) {
    cairo_new_path(cr);
    s.path(cr);
    set(cr, outline, 1.0);
    // Half the pen falls inside the edge, so a width of 3 needs a 6 wide stroke to show 3 outside.
    cairo_set_line_width(cr, width * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
  }
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
  for (const Shape& s : shapes) {
    cairo_new_path(cr);
    // The outline pass consumed the path, so the callback runs again and must yield the same
    // geometry.
    s.path(cr);
    // Runs with the shape's path current, so it must leave that path intact for the fill below.
    if (s.fill)
      s.fill(cr);
    else
      set(cr, s.colour, s.alpha);
    cairo_fill(cr);
  }
  cairo_new_path(cr);
}

}  // namespace art
