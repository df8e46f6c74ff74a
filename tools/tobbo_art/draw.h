#pragma once
// Small drawing helpers over cairo shared by the character, the props and the icon.
#include <cairo.h>

#include <cmath>
#include <functional>
#include <vector>

namespace art {

constexpr double kPi = 3.14159265358979323846;

struct Pt {
  double x = 0, y = 0;
};
inline Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
inline Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
inline Pt operator*(Pt a, double k) { return {a.x * k, a.y * k}; }
inline Pt lerp(Pt a, Pt b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
// Rotation in screen space (y down): a positive angle turns clockwise on screen.
inline Pt rotate(Pt p, double a) {
  return {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)};
}
inline double length(Pt p) { return std::hypot(p.x, p.y); }

struct Rgb {
  double r = 0, g = 0, b = 0;
};
inline Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Rgb hex(unsigned v) { return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0}; }

void set(cairo_t* cr, Rgb c, double a = 1.0);
void ellipse_path(cairo_t* cr, Pt c, double rx, double ry, double angle = 0);
void circle_path(cairo_t* cr, Pt c, double r);
// A stadium from a to b with radius r.
void capsule_path(cairo_t* cr, Pt a, Pt b, double r);
// A stroke tapering from width w0 at a to w1 at b (a filled quad with round ends).
void tapered_path(cairo_t* cr, Pt a, Pt b, double w0, double w1);
void poly_path(cairo_t* cr, const std::vector<Pt>& pts, bool close = true);
// A smooth closed curve through the points (Catmull-Rom turned into Bezier segments).
void smooth_closed_path(cairo_t* cr, const std::vector<Pt>& pts);
void smooth_open_path(cairo_t* cr, const std::vector<Pt>& pts);
void line(cairo_t* cr, Pt a, Pt b, double w, Rgb c, double alpha = 1.0);

// One filled part of an outlined group: a path and how to fill it.
struct Shape {
  std::function<void(cairo_t*)> path;
  std::function<void(cairo_t*)> fill;  // sets the source; default: the colour below
  Rgb colour;
  double alpha = 1.0;
};

// Draws the shapes as one sticker-like group: first the union with a dark outline of the given width,
// then every fill in order, so parts of the group show no seams between them.
void draw_group(cairo_t* cr, const std::vector<Shape>& shapes, Rgb outline, double width);

// A tiny deterministic generator for the scattered details (sparkles, leaves, snow crumbs).
struct Rng {
  unsigned long long s;
  explicit Rng(unsigned long long seed) : s(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  double next() {
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    return static_cast<double>((s * 2685821657736338717ull) >> 40) / static_cast<double>(1ull << 24);
  }
  double range(double a, double b) { return a + (b - a) * next(); }
};

}  // namespace art
