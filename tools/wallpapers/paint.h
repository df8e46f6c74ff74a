#pragma once
// A small painting kit over cairo for the wallpapers: colours, seeded randomness, soft layers, blur and
// glow, bokeh, grain and JPEG output.
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace wp {

constexpr int kW = 1376, kH = 768;
constexpr double kPi = 3.14159265358979323846;

struct Rgb {
  double r = 0, g = 0, b = 0;
};
inline Rgb hex(unsigned v) { return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0}; }
inline Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Rgb scale(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }

struct Rng {
  std::uint64_t s;
  explicit Rng(std::uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  double next() {
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    return static_cast<double>((s * 2685821657736338717ull) >> 40) / static_cast<double>(1ull << 24);
  }
  double range(double a, double b) { return a + (b - a) * next(); }
  double gauss() {
    double u = 0;
    for (int i = 0; i < 4; ++i) u += next();
    return (u - 2.0) * 1.7;
  }
};

void set(cairo_t* cr, Rgb c, double a = 1.0);
// A vertical gradient through evenly spaced colours over the whole picture.
void vertical_gradient(cairo_t* cr, const std::vector<Rgb>& stops, double y0 = 0, double y1 = kH);
// A soft radial glow.
void glow(cairo_t* cr, double x, double y, double r, Rgb c, double a);
void ellipse(cairo_t* cr, double x, double y, double rx, double ry, double angle = 0);
void circle(cairo_t* cr, double x, double y, double r);

// A transparent layer the size of the picture; painted, optionally blurred, then composited.
struct Layer {
  cairo_surface_t* surface;
  cairo_t* cr;
  Layer();
  ~Layer();
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;
  void blur(double radius);
  void draw_onto(cairo_t* target, double alpha = 1.0, cairo_operator_t op = CAIRO_OPERATOR_OVER);
};

// Paints with `paint` into a layer, blurs it and composites it; with add_glow the blurred copy is added
// on top of a sharp copy, like light blooming.
void soft(cairo_t* cr, double blur, const std::function<void(cairo_t*)>& paint, double alpha = 1.0,
          cairo_operator_t op = CAIRO_OPERATOR_OVER);
void bloom(cairo_t* cr, double blur, double strength, const std::function<void(cairo_t*)>& paint);

// A wobbly silhouette: a ridge line from the left to the right edge, filled down to the bottom.
void ridge(cairo_t* cr, Rng& rng, double base_y, double amp, double roughness, Rgb colour, double alpha = 1);

// Out-of-focus light discs.
void bokeh(cairo_t* cr, Rng& rng, int count, double x0, double y0, double x1, double y1, double rmin,
           double rmax, const std::vector<Rgb>& colours, double amin, double amax);

// Film grain and a gentle vignette over the finished picture.
void finish(cairo_surface_t* s, std::uint64_t seed, double grain, double vignette);

std::vector<std::uint8_t> encode_jpeg(cairo_surface_t* s, int quality);

}  // namespace wp
