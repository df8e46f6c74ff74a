/*
 * Implements the drawing helpers on top of cairo, plus the steps that work on raw pixels: blur,
 * grain with vignette, and JPEG encoding. Shapes such as ellipse and circle only add to the
 * current path, so the caller sets a colour and fills or strokes. soft and bloom hand a callback a
 * fresh transparent Layer, blur it and composite it onto the target. Code that touches pixels
 * flushes the surface first, and marks it dirty afterwards if it wrote to it. finish comes last on
 * a picture, before encode_jpeg reads it.
 */
#include "paint.h"

#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace wp {

void set(cairo_t* cr, Rgb c, double a) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

void vertical_gradient(cairo_t* cr, const std::vector<Rgb>& stops, double y0, double y1) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  // Stops are spread evenly, so three colours sit at 0, 0.5 and 1. A single colour goes to offset
  // 0, which avoids dividing by zero.
  for (size_t i = 0; i < stops.size(); ++i)
    cairo_pattern_add_color_stop_rgb(g, stops.size() == 1 ? 0 : static_cast<double>(i) / (stops.size() - 1),
                                     stops[i].r, stops[i].g, stops[i].b);
  cairo_set_source(cr, g);
  cairo_rectangle(cr, 0, y0, kW, y1 - y0);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// Fades quickly near the centre and slowly outside: with a = 0.4 the alpha is 0.4 in the middle,
// 0.18 at 35% of the radius and 0 at the rim, so no edge shows. Expects an empty current path,
// because the arc would otherwise be joined to it.
void glow(cairo_t* cr, double x, double y, double r, Rgb c, double a) {
  cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
  cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, a);
  cairo_pattern_add_color_stop_rgba(g, 0.35, c.r, c.g, c.b, a * 0.45);
  cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, g);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// Adds a unit circle stretched by rx and ry, which must both be non-zero or the matrix cannot be
// inverted. The transform is restored before returning, so a later stroke keeps an even line
// width.
void ellipse(cairo_t* cr, double x, double y, double rx, double ry, double angle) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_close_path(cr);
  cairo_restore(cr);
}

void circle(cairo_t* cr, double x, double y, double r) {
  // Starts a separate subpath so that no line runs in from the previous point; several circles can
  // then share one fill.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  cairo_close_path(cr);
}

Layer::Layer() {
  // An ARGB32 surface starts fully transparent, so whatever the painter leaves untouched lets the
  // target show through.
  surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  cr = cairo_create(surface);
}

Layer::~Layer() {
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

namespace {
// One box-blur pass of the given radius along rows (horizontal) or columns, on premultiplied channels.
void box_pass(std::vector<float>& src, std::vector<float>& dst, int w, int h, int r, bool horizontal) {
  const int n = horizontal ? w : h, lines = horizontal ? h : w;
  const float inv = 1.0f / (2 * r + 1);
  for (int l = 0; l < lines; ++l) {
    for (int c = 0; c < 4; ++c) {
      auto at = [&](int i) -> float& {
        // Reads past either end repeat the border pixel, so the blur does not darken or fade
        // towards the picture edges.
        i = std::clamp(i, 0, n - 1);
        const int x = horizontal ? i : l, y = horizontal ? l : i;
        return src[(static_cast<size_t>(y) * w + x) * 4 + c];
      };
      float acc = 0;
      // Builds the window sum for pixel 0. The loop below then slides it by adding the entering
      // sample and dropping the leaving one, so the cost per pixel does not grow with the radius.
      for (int i = -r; i <= r; ++i) acc += at(i);
      for (int i = 0; i < n; ++i) {
        const int x = horizontal ? i : l, y = horizontal ? l : i;
        dst[(static_cast<size_t>(y) * w + x) * 4 + c] = acc * inv;
        acc += at(i + r + 1) - at(i - r);
      }
    }
  }
}
}  // namespace

void Layer::blur(double radius) {
  if (radius < 0.5) return;
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Float buffers keep the fractions between passes; rounding to bytes each time would cause
  // banding in faint glows.
  std::vector<float> a(static_cast<size_t>(kW) * kH * 4), b(a.size());
  for (int y = 0; y < kH; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < kW; ++x) {
      const std::uint32_t p = row[x];
      float* o = &a[(static_cast<size_t>(y) * kW + x) * 4];
      o[0] = (p >> 24) & 255;
      o[1] = (p >> 16) & 255;
      o[2] = (p >> 8) & 255;
      o[3] = p & 255;
    }
  }
  // Three box passes approximate a Gaussian of sigma ~ radius.
  const int r = std::max(1, static_cast<int>(std::lround(radius * 0.9)));
  // A radius of 10 gives r = 9, a window of 19 pixels. Each round goes a to b along rows and b to
  // a along columns, so the result ends up in a, which is read back below.
  for (int pass = 0; pass < 3; ++pass) {
    box_pass(a, b, kW, kH, r, true);
    box_pass(b, a, kW, kH, r, false);
  }
  for (int y = 0; y < kH; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < kW; ++x) {
      const float* o = &a[(static_cast<size_t>(y) * kW + x) * 4];
      auto q = [](float v) { return static_cast<std::uint32_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
      const std::uint32_t al = q(o[0]);
      // Colours are capped at alpha because cairo's ARGB32 is premultiplied; rounding could
      // otherwise leave a channel above it, which is not a valid pixel.
      row[x] = (al << 24) | (std::min(q(o[1]), al) << 16) | (std::min(q(o[2]), al) << 8) | std::min(q(o[3]), al);
    }
  }
  cairo_surface_mark_dirty(surface);
}

void Layer::draw_onto(cairo_t* target, double alpha, cairo_operator_t op) {
  cairo_save(target);
  cairo_set_operator(target, op);
  cairo_set_source_surface(target, surface, 0, 0);
  cairo_paint_with_alpha(target, alpha);
  cairo_restore(target);
}

// The callback draws on the layer's own context, so the target's line settings, clip and transform
// do not reach it. The target's clip and transform do apply when the layer is composited.
void soft(cairo_t* cr, double blur, const std::function<void(cairo_t*)>& paint, double alpha, cairo_operator_t op) {
  Layer l;
  paint(l.cr);
  l.blur(blur);
  l.draw_onto(cr, alpha, op);
}

void bloom(cairo_t* cr, double blur, double strength, const std::function<void(cairo_t*)>& paint) {
  Layer l;
  paint(l.cr);
  // The sharp copy must go down before the blur, which overwrites the layer in place.
  l.draw_onto(cr);
  l.blur(blur);
  l.draw_onto(cr, strength, CAIRO_OPERATOR_ADD);
}

void ridge(cairo_t* cr, Rng& rng, double base_y, double amp, double roughness, Rgb colour, double alpha) {
  // Sum of a few sines with random phases, plus fine jitter.
  double ph[4], fr[4];
  for (int i = 0; i < 4; ++i) {
    ph[i] = rng.range(0, 2 * kPi);
    // Wave i makes roughly i + 1 cycles across the picture and is weighted by 1 / (i + 1) below.
    // The weights add up to 25/12, so after the factor 0.6 the line stays within 1.25 * amp of
    // base_y, plus half the roughness.
    fr[i] = (i + 1) * rng.range(0.7, 1.3);
  }
  cairo_new_path(cr);
  cairo_move_to(cr, 0, kH);
  for (int x = 0; x <= kW; x += 4) {
    const double t = static_cast<double>(x) / kW;
    double y = 0;
    for (int i = 0; i < 4; ++i) y += std::sin(t * 2 * kPi * fr[i] + ph[i]) / (i + 1);
    y = base_y - amp * y * 0.6 + roughness * (rng.next() - 0.5);
    cairo_line_to(cr, x, y);
  }
  cairo_line_to(cr, kW, kH);
  cairo_close_path(cr);
  set(cr, colour, alpha);
  cairo_fill(cr);
}

void bokeh(cairo_t* cr, Rng& rng, int count, double x0, double y0, double x1, double y1, double rmin, double rmax,
           const std::vector<Rgb>& colours, double amin, double amax) {
  for (int i = 0; i < count; ++i) {
    const double x = rng.range(x0, x1), y = rng.range(y0, y1), r = rng.range(rmin, rmax);
    // The list must not be empty, as its size is the divisor.
    const Rgb c = colours[static_cast<size_t>(rng.next() * colours.size()) % colours.size()];
    const double a = rng.range(amin, amax);
    cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, a * 0.55);
    cairo_pattern_add_color_stop_rgba(g, 0.8, c.r, c.g, c.b, a * 0.75);
    // Alpha peaks just inside the rim and is lower in the middle, which gives the disc the bright
    // edge of an out-of-focus light.
    cairo_pattern_add_color_stop_rgba(g, 0.93, c.r, c.g, c.b, a);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
}

void finish(cairo_surface_t* s, std::uint64_t seed, double grain, double vignette) {
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  Rng rng(seed);
  for (int y = 0; y < kH; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < kW; ++x) {
      const double dx = (x - kW / 2.0) / (kW / 2.0), dy = (y - kH / 2.0) / (kH / 2.0);
      // The bracket reaches 1 in the corners, where a vignette of 0.35 leaves 65% of the
      // brightness. Halfway down a side edge it is 0.8 / 1.8, leaving about 88%.
      const double v = 1.0 - vignette * std::pow(std::min(1.0, (dx * dx * 0.8 + dy * dy) / 1.8), 1.3);
      // Two uniform draws summed give noise that favours small values within plus or minus grain.
      // One value serves the three channels, so the grain shifts brightness rather than hue.
      const double n = (rng.next() + rng.next() - 1.0) * grain;
      const std::uint32_t p = row[x];
      auto ch = [&](int shift) {
        const double c = ((p >> shift) & 255) * v + n;
        return static_cast<std::uint32_t>(std::clamp(c + 0.5, 0.0, 255.0));
      };
      row[x] = 0xff000000u | (ch(16) << 16) | (ch(8) << 8) | ch(0);
    }
  }
  cairo_surface_mark_dirty(s);
}

std::vector<std::uint8_t> encode_jpeg(cairo_surface_t* s, int quality) {
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  // libjpeg allocates and grows this buffer itself; it belongs to the caller, hence the free at
  // the end.
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = kW;
  c.image_height = kH;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // Needs in_color_space to be set already, and resets the other parameters, so quality, coding
  // and progression follow it.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  c.optimize_coding = TRUE;
  jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> line(kW * 3);
  while (c.next_scanline < c.image_height) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(c.next_scanline) * stride);
    for (int x = 0; x < kW; ++x) {
      line[x * 3] = (row[x] >> 16) & 255;
      line[x * 3 + 1] = (row[x] >> 8) & 255;
      line[x * 3 + 2] = row[x] & 255;
    }
    JSAMPROW r = line.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  // The pointer and size are final only after jpeg_finish_compress, so the copy is taken here and
  // before the buffer is freed.
  std::vector<std::uint8_t> out(mem, mem + size);
  jpeg_destroy_compress(&c);
  std::free(mem);
  return out;
}

}  // namespace wp
