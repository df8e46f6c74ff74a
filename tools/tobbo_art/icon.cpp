/*
 * Paints the character's face, with or without a cloud, and returns it as an image of the
 * requested pixel size. draw_icon scales cairo so that 32 units span the picture, then chooses a
 * layout: under 32 pixels the face alone, from 32 up a smaller, lower face with the cloud painted
 * over it. Both helpers collect shapes, hand them to draw_group with an outline width, and paint
 * the details on top, so call order is stacking order.
 */
#include "icon.h"

#include "rig.h"

namespace art {
namespace {

// Tobbo's face, front on, in a 32-unit square; `small` drops the details that blur at 16 and 24 pixels.
void face(cairo_t* cr, bool small) {
  // Thicker at small sizes to stay visible: at 16 pixels a unit is 0.53 pixel after the 1.06
  // enlargement, so 1.35 gives about 0.7 pixel.
  const double ow = small ? 1.35 : 1.1;  // half outline width, units
  const Pt head{15.0, 19.0};
  const double rx = 12.6, ry = 11.2;
  std::vector<Shape> ears;
  for (Pt c : {Pt{5.4, 10.6}, Pt{24.6, 10.6}}) {
    Shape e;
    e.path = [c](cairo_t* cr) { circle_path(cr, c, 4.6); };
    e.colour = pal::fur;
    ears.push_back(e);
  }
  draw_group(cr, ears, pal::outline, ow);
  for (Pt c : {Pt{5.9, 11.1}, Pt{24.1, 11.1}}) {
    cairo_new_path(cr);
    circle_path(cr, c, 2.4);
    set(cr, pal::inner_ear);
    cairo_fill(cr);
  }
  Shape h;
  h.path = [head, rx, ry](cairo_t* cr) { ellipse_path(cr, head, rx, ry); };
  h.fill = [head](cairo_t* cr) {
    cairo_pattern_t* g = cairo_pattern_create_radial(head.x - 4, head.y - 6, 1, head.x - 4, head.y - 6, 19);
    cairo_pattern_add_color_stop_rgb(g, 0, pal::fur_light.r, pal::fur_light.g, pal::fur_light.b);
    cairo_pattern_add_color_stop_rgb(g, 0.55, pal::fur.r, pal::fur.g, pal::fur.b);
    cairo_pattern_add_color_stop_rgb(g, 1, pal::fur_shade.r, pal::fur_shade.g, pal::fur_shade.b);
    cairo_set_source(cr, g);
    // Cairo holds its own reference to the current source, so ours can go at once.
    cairo_pattern_destroy(g);
  };
  draw_group(cr, {h}, pal::outline, ow);
  // Cheeks, muzzle, eyes, nose, mouth.
  for (double x : {6.6, 23.4}) {
    cairo_new_path(cr);
    ellipse_path(cr, {x, 23.0}, 2.4, 1.5);
    set(cr, pal::cheek, 0.7);
    cairo_fill(cr);
  }
  cairo_new_path(cr);
  ellipse_path(cr, {15, 24.2}, 5.4, 4.1);
  set(cr, pal::cream);
  cairo_fill(cr);
  for (double x : {10.0, 20.0}) {
    cairo_new_path(cr);
    ellipse_path(cr, {x, 19.2}, small ? 1.9 : 1.6, small ? 2.3 : 2.1);
    set(cr, pal::eye);
    cairo_fill(cr);
    if (!small) {
      cairo_new_path(cr);
      circle_path(cr, {x + 0.6, 18.4}, 0.75);
      set(cr, pal::glint);
      cairo_fill(cr);
    }
  }
  cairo_new_path(cr);
  ellipse_path(cr, {15, 22.4}, 2.2, 1.5);
  set(cr, pal::nose);
  cairo_fill(cr);
  if (!small) {
    cairo_new_path(cr);
    cairo_move_to(cr, 12.6, 24.6);
    cairo_curve_to(cr, 13.2, 26.0, 14.6, 26.0, 15.0, 24.6);
    cairo_curve_to(cr, 15.4, 26.0, 16.8, 26.0, 17.4, 24.6);
    cairo_set_line_width(cr, 0.9);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    set(cr, pal::outline);
    cairo_stroke(cr);
  }
}

// A little rain cloud resting on his right ear, with a drop.
void cloud(cairo_t* cr, bool small) {
  const Rgb body = hex(0xf2f7ff), shade = hex(0xc5d7ef), edge = hex(0x3c4f6e);
  std::vector<Shape> puffs;
  const std::vector<std::pair<Pt, double>> parts = {
      {{22.6, 6.4}, 2.8}, {{25.9, 4.5}, 3.4}, {{29.0, 6.2}, 2.5}, {{25.8, 7.1}, 2.9}};
  for (auto [c, r] : parts) {
    Shape s;
    // Structured bindings cannot be captured directly in C++17, hence the copies; the path also
    // runs after this loop step has ended.
    s.path = [c = c, r = r](cairo_t* cr) { circle_path(cr, c, r); };
    s.colour = body;
    puffs.push_back(s);
  }
  draw_group(cr, puffs, edge, small ? 1.2 : 0.95);
  cairo_new_path(cr);
  ellipse_path(cr, {25.6, 9.2}, 5.6, 1.4);
  set(cr, shade, 0.9);
  cairo_save(cr);
  cairo_new_path(cr);
  for (auto [c, r] : parts) circle_path(cr, c, r);
  // The puffs' circles form the clip, so the shade ellipse, which reaches down to 11.2, is cut off
  // at the cloud's lower edge.
  cairo_clip(cr);
  cairo_new_path(cr);
  ellipse_path(cr, {25.8, 9.4}, 6.0, 1.8);
  set(cr, shade);
  cairo_fill(cr);
  // Without this the clip would hide the drop, which starts at y 11 while the puffs end at 10.
  cairo_restore(cr);
  if (!small) {
    // One drop falling beside his head.
    cairo_new_path(cr);
    const Pt d{29.6, 13.6};
    cairo_move_to(cr, d.x, d.y - 2.6);
    cairo_curve_to(cr, d.x + 1.8, d.y, d.x + 1.5, d.y + 1.7, d.x, d.y + 1.7);
    cairo_curve_to(cr, d.x - 1.5, d.y + 1.7, d.x - 1.8, d.y, d.x, d.y - 2.6);
    set(cr, hex(0x5fb4ee));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 0.8);
    set(cr, hex(0x245f96));
    cairo_stroke(cr);
  }
}

}  // namespace

Image draw_icon(int size) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(s);
  cairo_scale(cr, size / 32.0, size / 32.0);
  const bool small = size < 32;
  if (small) {
    // At 16 and 24 pixels the face alone fills the square; the cloud would only blur.
    cairo_translate(cr, 16, 16.4);
    cairo_scale(cr, 1.06, 1.06);
    // The last transform applies first: face point (15, 18.2) lands on (16, 16.4).
    cairo_translate(cr, -15, -18.2);
    face(cr, small);
  } else {
    cairo_save(cr);
    cairo_translate(cr, 14.2, 22);
    cairo_scale(cr, 0.93, 0.93);
    // Keeps the chin in the square: the outline's bottom at 31.3 maps to 22 + 0.93 * 10.7, about
    // 31.95.
    cairo_translate(cr, -15, -20.6);
    face(cr, small);
    cairo_restore(cr);
    cloud(cr, small);
  }
  cairo_destroy(cr);
  Image img = image_from_surface(s);
  cairo_surface_destroy(s);
  return img;
}

}  // namespace art
