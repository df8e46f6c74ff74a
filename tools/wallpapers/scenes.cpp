/*
 * Paints the wallpapers, one function per picture, and lists them with file name and grain
 * strength in the table that scenes() returns. A scene works from back to front on a full-size
 * context: sky, distance, middle ground, then rain, petals or lights in front. The helpers before
 * and between the scenes draw trees, animals and weather at a given position and size. Layout
 * comes from generators with fixed seeds, and one more or one fewer draw shifts whatever the same
 * generator places afterwards. Three scenes take the bear from the sprite sheet; the others ignore
 * that argument.
 */
#include "scenes.h"

#include <algorithm>
#include <functional>

#include "paint.h"

namespace wp {
namespace {

// Tobbo from his sprite sheet: one cell, centred on x with its feet line on feet_y.
void tobbo(cairo_t* cr, cairo_surface_t* sheet, int cell, double x, double feet_y, double height, bool mirror,
           double feet_line = 92, double alpha = 1.0) {
  // Without a sheet the scene is simply painted without him.
  if (!sheet) return;
  // A cell is 96 units high, so height is the size of the whole cell on the picture, not of the
  // bear inside it.
  const double k = height / 96.0;
  cairo_save(cr);
  // Puts the cell's top where its feet line lands on feet_y. With height 100, k is about 1.04 and
  // the feet line lies 95.8 below the top, so feet at 690 put the top at 594.2.
  cairo_translate(cr, x, feet_y - feet_line * k);
  // The flip comes before the shift by 56, so it turns about the cell's centre column and x stays
  // the centre either way.
  if (mirror) cairo_scale(cr, -1, 1);
  cairo_scale(cr, k, k);
  cairo_translate(cr, -56, 0);
  // Without this clip the neighbouring cells of the sheet would be painted as well.
  cairo_rectangle(cr, 0, 0, 112, 96);
  cairo_clip(cr);
  // The sheet has ten cells per row. Cell 36 is column 6, row 3, so the sheet is moved by -672 and
  // -288 to bring that cell to the origin.
  cairo_set_source_surface(cr, sheet, -(cell % 10) * 112.0, -(cell / 10) * 96.0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

void rain_streaks(cairo_t* cr, Rng& rng, int n, double angle, Rgb c, double amax, double len0, double len1) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < n; ++i) {
    // Starting points reach 100 pixels past both sides and 50 above the top, so slanted streaks
    // also enter from outside and the edges are not left thinner.
    const double x = rng.range(-100, kW + 100), y = rng.range(-50, kH), len = rng.range(len0, len1);
    cairo_move_to(cr, x, y);
    // The angle is measured from straight down, positive to the right: at 0.12 a streak of length
    // 40 moves about 4.8 across and 39.7 down.
    cairo_line_to(cr, x + std::sin(angle) * len, y + std::cos(angle) * len);
    cairo_set_line_width(cr, rng.range(0.6, 1.4));
    set(cr, c, rng.range(0.05, amax));
    cairo_stroke(cr);
  }
}

void stars(cairo_t* cr, Rng& rng, int n, double y1, Rgb c, double amax) {
  for (int i = 0; i < n; ++i) {
    // The exponent crowds stars towards the top: a draw of 0.5 becomes 0.38, so with y1 = 520 that
    // star sits near y = 197 instead of 260.
    const double x = rng.range(0, kW), y = std::pow(rng.next(), 1.4) * y1, r = rng.range(0.4, 1.3);
    circle(cr, x, y, r);
    set(cr, c, rng.range(0.15, amax));
    cairo_fill(cr);
  }
}

// A pine: stacked tiers with a little snow resting on each when snowy.
void pine(cairo_t* cr, double x, double base, double h, Rgb c, Rgb snow, double snowy) {
  const int tiers = 4;
  // The trunk reaches up to 0.27 h while the lowest tier ends at 0.22 h, so the foliage painted
  // next covers its top.
  cairo_rectangle(cr, x - h * 0.025, base - h * 0.27, h * 0.05, h * 0.27);
  set(cr, c);
  cairo_fill(cr);
  for (int t = 0; t < tiers; ++t) {
    // Tiers run from the top down, each wider and overlapping the one before. For h = 200 the
    // first spans 200 to 140 above the base with half-width 26, the last 86 to 44 with half-width
    // 71.
    const double top = base - h + t * h * 0.19, bottom = base - h * 0.22 - (tiers - 1 - t) * h * 0.16;
    const double w = h * (0.13 + t * 0.075);
    // Kept as a lambda because the outline is needed twice: filling consumes the path, and the
    // snow then needs it again as a clip.
    auto tier = [&] {
      cairo_move_to(cr, x, top);
      cairo_curve_to(cr, x + w * 0.4, top + (bottom - top) * 0.5, x + w * 0.8, bottom - h * 0.02, x + w, bottom);
      cairo_curve_to(cr, x + w * 0.3, bottom - h * 0.035, x - w * 0.3, bottom - h * 0.035, x - w, bottom);
      cairo_curve_to(cr, x - w * 0.8, bottom - h * 0.02, x - w * 0.4, top + (bottom - top) * 0.5, x, top);
      cairo_close_path(cr);
    };
    tier();
    set(cr, c);
    cairo_fill(cr);
    // snowy is both the switch and the opacity of the snow; zero leaves a bare tree.
    if (snowy > 0) {
      // Snow on the tier's upper slopes: the tier clipped to a band with a scalloped lower edge.
      cairo_save(cr);
      tier();
      cairo_clip(cr);
      const double d = (bottom - top);
      cairo_move_to(cr, x - w * 1.2, top - 2);
      cairo_line_to(cr, x + w * 1.2, top - 2);
      cairo_line_to(cr, x + w * 1.2, top + d * 0.72);
      // Walks back from right to left along the lower edge, alternating between 55% and 67% of the
      // tier's height, which makes the snow line uneven. The clip trims what sticks out past the
      // slopes.
      for (int k = 4; k >= 0; --k) {
        const double px = x - w * 1.2 + w * 2.4 * k / 4.0;
        cairo_line_to(cr, px + w * 0.3, top + d * (0.55 + 0.12 * (k % 2)));
      }
      cairo_close_path(cr);
      set(cr, snow, snowy);
      cairo_fill(cr);
      // Drops the clip; otherwise the next, wider tier would be cut to this one's outline.
      cairo_restore(cr);
    }
  }
}

// A roundish tree: a trunk and a cluster of foliage blobs.
void round_tree(cairo_t* cr, Rng& rng, double x, double base, double h, Rgb trunk, const std::vector<Rgb>& leaves,
                double light) {
  // The trunk tapers from 0.065 h at the ground to 0.03 h, and ends at 0.55 h inside the crown,
  // whose centre is at 0.7 h.
  cairo_move_to(cr, x - h * 0.03, base);
  cairo_line_to(cr, x - h * 0.015, base - h * 0.55);
  cairo_line_to(cr, x + h * 0.015, base - h * 0.55);
  cairo_line_to(cr, x + h * 0.035, base);
  cairo_close_path(cr);
  set(cr, trunk);
  cairo_fill(cr);
  // Boughs: a few thin branches up into the crown.
  for (int b = 0; b < 4; ++b) {
    const double bx = x + rng.range(-h * 0.2, h * 0.2), by = base - h * rng.range(0.7, 0.85);
    // Boughs start below the trunk's top, so they seem to grow out of it, and the foliage painted
    // next hides most of their length.
    cairo_move_to(cr, x, base - h * 0.45);
    cairo_line_to(cr, bx, by);
    cairo_set_line_width(cr, h * 0.012);
    set(cr, trunk);
    cairo_stroke(cr);
  }
  for (int i = 0; i < 34; ++i) {
    // The square root spreads the blobs evenly over the crown's disc; a plain draw would bunch
    // them in the middle.
    const double a = rng.range(0, 2 * kPi), d = std::sqrt(rng.next()) * h * 0.26;
    const double cx = x + std::cos(a) * d * 1.25, cy = base - h * 0.7 + std::sin(a) * d * 0.9;
    const double r = rng.range(h * 0.06, h * 0.11);
    // Cycles through the palette, which must hold at least one colour.
    const Rgb c = leaves[i % leaves.size()];
    // The colour set next darkens with depth in the crown: y points down, so blobs low at the rim
    // mix 80% towards the dark shade for light = 0.6, and those at the top 20%.
    circle(cr, cx, cy, r);
    set(cr, mix(c, scale(c, 0.55), 0.5 + 0.5 * std::sin(a) * light * d / (h * 0.26)));
    cairo_fill(cr);
  }
}

// Pointed at both ends and 2 * s long, centred on (x, y). The transform is saved and restored, so
// scattered calls do not add up their rotations.
void leaf_shape(cairo_t* cr, double x, double y, double s, double angle, Rgb c, double a) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_move_to(cr, -s, 0);
  cairo_curve_to(cr, -s * 0.4, -s * 0.7, s * 0.5, -s * 0.6, s, 0);
  cairo_curve_to(cr, s * 0.5, s * 0.6, -s * 0.4, s * 0.7, -s, 0);
  cairo_close_path(cr);
  set(cr, c, a);
  cairo_fill(cr);
  cairo_restore(cr);
}

void petal(cairo_t* cr, double x, double y, double s, double angle, Rgb c, double a) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_move_to(cr, 0, -s);
  cairo_curve_to(cr, s * 0.9, -s * 0.6, s * 0.6, s * 0.7, 0, s);
  cairo_curve_to(cr, -s * 0.6, s * 0.7, -s * 0.9, -s * 0.6, -s * 0.15, -s * 0.75);
  // This inward corner, closed back to the tip at -s, cuts the small notch at the petal's end.
  cairo_line_to(cr, 0, -s * 0.55);
  cairo_close_path(cr);
  set(cr, c, a);
  cairo_fill(cr);
  cairo_restore(cr);
}

// A tapering branch following a gentle curve; returns nothing, draws into cr.
void branch(cairo_t* cr, double x0, double y0, double x1, double y1, double bend, double w0, double w1, Rgb c) {
  const int n = 24;
  // The control point leaves the chord's middle at a right angle, by bend times the chord length.
  // From (-20, 120) to (420, 60) with bend -0.12 it lies at (192.8, 37.2), so the branch arches
  // upwards; the curve itself covers half that distance.
  const double mx = (x0 + x1) / 2 - (y1 - y0) * bend, my = (y0 + y1) / 2 + (x1 - x0) * bend;
  std::vector<std::pair<double, double>> pts;
  for (int i = 0; i <= n; ++i) {
    const double t = static_cast<double>(i) / n;
    const double x = (1 - t) * (1 - t) * x0 + 2 * (1 - t) * t * mx + t * t * x1;
    const double y = (1 - t) * (1 - t) * y0 + 2 * (1 - t) * t * my + t * t * y1;
    pts.push_back({x, y});
  }
  // Round caps close the gaps at the joints, where pieces of different width and direction meet.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    cairo_move_to(cr, pts[i].first, pts[i].second);
    cairo_line_to(cr, pts[i + 1].first, pts[i + 1].second);
    // A stroke has one width, so the taper comes from 24 short strokes that each get a slightly
    // smaller one.
    cairo_set_line_width(cr, w0 + (w1 - w0) * t);
    set(cr, c);
    cairo_stroke(cr);
  }
}

// Vertical light streaks mirrored in wet ground or water.
void reflections(cairo_t* cr, Rng& rng, int n, double y0, double y1, const std::vector<Rgb>& colours, double amax) {
  for (int i = 0; i < n; ++i) {
    const double x = rng.range(0, kW), w = rng.range(3, 14), top = rng.range(y0, y0 + 30);
    const Rgb c = colours[i % colours.size()];
    // The streak is strongest at its top and reaches zero at y1, as a light's reflection weakens
    // towards the viewer.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, rng.range(0.2, amax));
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, x - w / 2, top, w, y1 - top);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
}

// ------------------------------------------------------------------------------------------------

void chuva_neon(cairo_t* cr, cairo_surface_t* sheet) {
  // Used by the rain alone. The other layers seed their own generators, so changing the number of
  // windows or signs does not move the streaks.
  Rng rng(101);
  vertical_gradient(cr, {hex(0x07041a), hex(0x140a34), hex(0x2b0f4e), hex(0x4a1460)}, 0, 560);
  glow(cr, 700, 560, 700, hex(0xd0307a), 0.35);
  glow(cr, 250, 520, 380, hex(0x1ad8ff), 0.18);
  // Far skyline, hazy.
  soft(cr, 3, [&](cairo_t* c) {
    Rng r(7);
    double x = -20;
    // Each step advances by at least 30 pixels, the smallest width less the largest overlap, so
    // the loop ends. Negative gaps let houses overlap and keep the skyline closed.
    while (x < kW) {
      const double w = r.range(40, 110), h = r.range(90, 260);
      cairo_rectangle(c, x, 560 - h, w, h + 10);
      set(c, hex(0x1c0d3c));
      cairo_fill(c);
      // Windows sit on a fixed grid and about 28% are lit. Each grid place takes a draw even when
      // it stays dark.
      for (double wy = 560 - h + 10; wy < 550; wy += 12)
        for (double wx = x + 6; wx < x + w - 6; wx += 10)
          if (r.next() < 0.28) {
            cairo_rectangle(c, wx, wy, 4, 5);
            set(c, r.next() < 0.5 ? hex(0x5ee7ff) : hex(0xff6fcf), r.range(0.2, 0.6));
            cairo_fill(c);
          }
      x += w + r.range(-10, 8);
    }
  });
  // Near buildings at the sides with neon signs.
  bloom(cr, 14, 1.1, [&](cairo_t* c) {
    Rng r(8);
    for (int side = 0; side < 2; ++side) {
      // The left block fills -10 to about 420 and the right one starts at 956, leaving the middle
      // open for the skyline and the pink glow.
      double x = side ? kW - 420 : -10;
      const double end = side ? kW + 20 : 420;
      while (x < end) {
        // Houses stand on y = 620, but the street painted afterwards begins at 600 and covers
        // their feet.
        const double w = r.range(70, 150), h = r.range(330, 560);
        cairo_rectangle(c, x, 620 - h, w, h);
        set(c, hex(0x0c0620));
        cairo_fill(c);
        for (double wy = 620 - h + 16; wy < 600; wy += 18)
          for (double wx = x + 8; wx < x + w - 10; wx += 16)
            if (r.next() < 0.22) {
              cairo_rectangle(c, wx, wy, 7, 9);
              set(c, r.next() < 0.6 ? hex(0xffb86b) : hex(0x7fe9ff), r.range(0.25, 0.7));
              cairo_fill(c);
            }
        if (r.next() < 0.75) {
          // A vertical sign: a glowing frame with little glyph strokes inside.
          const double sw = 26, sh = r.range(90, 170);
          // The sign hugs either the left or the right wall of the house, 4 pixels in from it.
          const double sx = x + (r.next() < 0.5 ? 4 : w - sw - 4), sy = 620 - h + r.range(40, 120);
          const Rgb nc = r.next() < 0.5 ? hex(0x2ef2ff) : hex(0xff3fb4);
          cairo_set_line_width(c, 3);
          cairo_rectangle(c, sx, sy, sw, sh);
          set(c, hex(0x12081c));
          // Keeps the rectangle so that the same path can be stroked as the neon frame.
          cairo_fill_preserve(c);
          set(c, nc, 0.95);
          cairo_stroke(c);
          cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
          // Each row adds a bar and a slightly slanted leg to one path, stroked once below with
          // the frame's colour still set.
          for (double gy = sy + 12; gy < sy + sh - 14; gy += 22) {
            cairo_move_to(c, sx + 7, gy);
            cairo_line_to(c, sx + sw - 7, gy);
            cairo_move_to(c, sx + sw / 2, gy);
            cairo_line_to(c, sx + sw / 2 + r.range(-5, 5), gy + 12);
          }
          cairo_set_line_width(c, 2.4);
          cairo_stroke(c);
        } else {
          const double sx = x + w * 0.15, sy = 620 - h + r.range(30, 90), sw = w * 0.7;
          cairo_move_to(c, sx, sy);
          cairo_line_to(c, sx + sw, sy);
          cairo_set_line_width(c, 4);
          set(c, hex(0xffb86b), 0.9);
          cairo_stroke(c);
        }
        x += w + r.range(0, 10);
      }
    }
  });
  // Wet street.
  vertical_gradient(cr, {hex(0x120826), hex(0x07030f)}, 600, kH);
  soft(cr, 6, [&](cairo_t* c) {
    Rng r(9);
    // Three of the four colours are those of the signs and windows above, so the streaks read as
    // their reflection.
    reflections(c, r, 60, 604, kH, {hex(0x2ef2ff), hex(0xff3fb4), hex(0xffb86b), hex(0x8a5cff)}, 0.55);
  });
  cairo_rectangle(cr, 0, 598, kW, 4);
  set(cr, hex(0xff6fcf), 0.25);
  cairo_fill(cr);
  tobbo(cr, sheet, 1, 930, 690, 100, false);
  {
    // His reflection in the wet street.
    cairo_save(cr);
    // Together with the flip this maps y to 1384 - y. His feet at 690 land at 694, just below the
    // real ones, and the cell's top at 594 goes to 790, past the bottom edge of the picture.
    cairo_translate(cr, 0, 2 * 690 + 4);
    cairo_scale(cr, 1, -1);
    tobbo(cr, sheet, 1, 930, 690, 100, false, 92, 0.22);
    cairo_restore(cr);
  }
  // Rain and bokeh in front.
  soft(cr, 1.2, [&](cairo_t* c) { rain_streaks(c, rng, 900, 0.12, hex(0xbfe8ff), 0.35, 18, 46); });
  // Added rather than laid over, so the discs brighten what lies behind them and never cover it.
  soft(cr, 10, [&](cairo_t* c) {
    Rng r(10);
    bokeh(c, r, 26, 0, 0, kW, kH, 18, 60, {hex(0x2ef2ff), hex(0xff3fb4), hex(0xb07cff)}, 0.08, 0.22);
  }, 1.0, CAIRO_OPERATOR_ADD);
}

// Draws a jagged line of 14-pixel steps and then, while depth lasts, thinner side arms that call
// it again. A length of 360 gives 25 steps; its arms are 126 long with 9 steps, and their arms 44
// long with 3. The caller sets the colour.
void bolt(cairo_t* c, Rng& r, double x, double y, double angle, double len, double w, int depth) {
  double cx = x, cy = y;
  const int steps = static_cast<int>(len / 14);
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(c, cx, cy);
  std::vector<std::pair<double, double>> pts;
  for (int i = 0; i < steps; ++i) {
    // Each step jitters around the same angle instead of the previous step's, so the bolt zigzags
    // without drifting away from its course.
    const double a = angle + r.range(-0.55, 0.55);
    cx += std::sin(a) * 14;
    cy += std::cos(a) * 14;
    cairo_line_to(c, cx, cy);
    pts.push_back({cx, cy});
  }
  cairo_set_line_width(c, w);
  // Must be stroked before the arms are drawn, because each arm builds and strokes a path of its
  // own on this context.
  cairo_stroke(c);
  if (depth > 0)
    for (size_t i = 2; i < pts.size(); i += 3)
      if (r.next() < 0.45)
        bolt(c, r, pts[i].first, pts[i].second, angle + (r.next() < 0.5 ? -0.7 : 0.7), len * 0.35, w * 0.55,
             depth - 1);
}

void tempestade(cairo_t* cr, cairo_surface_t* sheet) {
  Rng rng(202);
  vertical_gradient(cr, {hex(0x05081a), hex(0x0b1330), hex(0x182544), hex(0x22304c), hex(0x141c30)}, 0, kH);
  glow(cr, 930, 330, 520, hex(0x8fb6ff), 0.35);  // cloud lit from within
  // Cloud banks.
  for (int layer = 0; layer < 3; ++layer) {
    // The blur falls from 22 to 16 to 10 as the banks come nearer and lower, which gives depth.
    soft(cr, 22 - layer * 6, [&](cairo_t* c) {
      Rng r(30 + layer);
      for (int i = 0; i < 40; ++i) {
        const double x = r.range(-100, kW + 100), y = r.range(20, 260 + layer * 70), rx = r.range(90, 220),
                     ry = rx * r.range(0.35, 0.6);
        ellipse(c, x, y, rx, ry);
        // Clouds near (930, 330), the spot of the glow behind them, are lightest; the effect falls
        // to nothing 700 pixels away.
        const double lit = std::max(0.0, 1.0 - std::hypot(x - 930, y - 330) / 700.0);
        set(c, mix(hex(0x141d36), hex(0x6a7fae), lit * (0.4 + 0.2 * layer)), r.range(0.45, 0.8));
        cairo_fill(c);
      }
    });
  }
  // The bolt with its glow.
  glow(cr, 950, 420, 260, hex(0xaecbff), 0.22);
  // A second, fainter flash far to the left, so the light does not come from one place alone.
  soft(cr, 30, [&](cairo_t* c) { glow(c, 330, 200, 260, hex(0x9fb8ff), 0.35); }, 1.0, CAIRO_OPERATOR_ADD);
  soft(cr, 16, [&](cairo_t* c) {
    Rng r(44);
    set(c, hex(0xb8d0ff));
    bolt(c, r, 940, 250, 0.08, 360, 9.0, 2);
  }, 0.9, CAIRO_OPERATOR_ADD);
  bloom(cr, 5, 1.4, [&](cairo_t* c) {
    // The seed matches the halo pass above. The bolt's width takes no part in its random draws, so
    // both passes trace the same path and the thin bright core lies inside the wide halo.
    Rng r(44);
    set(c, hex(0xf2f7ff));
    bolt(c, r, 940, 250, 0.08, 360, 3.2, 2);
  });
  // Hills, a tree and a lit cottage.
  Rng hr(5);
  // Both hills draw from one generator, so the far one decides where the near one's random values
  // start.
  ridge(cr, hr, 600, 50, 2, hex(0x0e1528));
  ridge(cr, hr, 660, 40, 1.5, hex(0x070b16));
  {
    const double hx = 300, hy = 650;
    cairo_rectangle(cr, hx - 46, hy - 52, 92, 60);
    set(cr, hex(0x05080f));
    cairo_fill(cr);
    cairo_move_to(cr, hx - 58, hy - 50);
    cairo_line_to(cr, hx, hy - 96);
    cairo_line_to(cr, hx + 58, hy - 50);
    cairo_close_path(cr);
    // The source colour stays set after a fill, so walls, roof and chimney share the one dark tone
    // and merge into a silhouette.
    cairo_fill(cr);
    cairo_rectangle(cr, hx + 22, hy - 104, 12, 30);
    cairo_fill(cr);
    bloom(cr, 16, 1.2, [&](cairo_t* c) {
      cairo_rectangle(c, hx - 30, hy - 36, 20, 20);
      cairo_rectangle(c, hx + 10, hy - 36, 20, 20);
      set(c, hex(0xffc36b));
      cairo_fill(c);
    });
  }
  {
    // A bare tree bent by the wind: branches split three times.
    Rng tr(46);
    // Held in a std::function because a lambda cannot call itself by name otherwise. It captures
    // by reference, so the branches share one generator.
    std::function<void(double, double, double, double, double, int)> grow = [&](double x, double y, double a,
                                                                                 double len, double w, int depth) {
      // The angle is measured from straight up, hence the minus for y, which points down.
      const double x1 = x + std::sin(a) * len, y1 = y - std::cos(a) * len;
      branch(cr, x, y, x1, y1, tr.range(-0.12, 0.12), w, w * 0.62, hex(0x04070e));
      if (depth == 0) return;
      // From depth 4 the splits give 2, 4, 8 and then 24 twigs, 39 pieces with the trunk. Each
      // child starts at 0.62 of its parent's width, where the parent's taper ends, and gets an
      // extra lean of 0.12 to the right, as if blown by the wind.
      const int kids = depth > 1 ? 2 : 3;
      for (int k = 0; k < kids; ++k)
        grow(x1, y1, a + tr.range(-0.7, 0.7) + 0.12, len * tr.range(0.58, 0.75), w * 0.62, depth - 1);
    };
    grow(1130, 690, 0.1, 120, 18, 4);
  }
  soft(cr, 1.0, [&](cairo_t* c) { rain_streaks(c, rng, 1400, 0.22, hex(0xc9dcff), 0.3, 20, 50); });
  (void)sheet;
}

void inverno_dourado(cairo_t* cr, cairo_surface_t* sheet) {
  Rng rng(303);
  vertical_gradient(cr, {hex(0x1d1530), hex(0x4a2c4a), hex(0x9a5a56), hex(0xe7a55c), hex(0xf6cf87)}, 0, 500);
  glow(cr, 960, 470, 560, hex(0xffc46a), 0.55);
  glow(cr, 960, 470, 140, hex(0xfff0c0), 0.8);
  // Far mountains, lit on their faces.
  Rng mr(6);
  soft(cr, 2, [&](cairo_t* c) { ridge(c, mr, 420, 120, 3, hex(0x8a6478), 0.9); });
  soft(cr, 1.5, [&](cairo_t* c) { ridge(c, mr, 470, 70, 2, hex(0xb98a86), 0.85); });
  // Snow fields with cool shadows and warm light.
  vertical_gradient(cr, {hex(0xf3d3b0), hex(0xc9b1c4), hex(0x7d7aa6)}, 500, kH);
  // A cool veil over the snow: clear around the sun at (960, 470) and half opaque 900 pixels away,
  // so the fields darken with distance from the light.
  cairo_pattern_t* g = cairo_pattern_create_radial(960, 470, 10, 960, 470, 900);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.9, 0.7, 0.0);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.2, 0.18, 0.35, 0.5);
  cairo_set_source(cr, g);
  cairo_rectangle(cr, 0, 500, kW, kH - 500);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // Rolling snow hills.
  {
    Rng r(11);
    for (int k = 0; k < 3; ++k) {
      cairo_new_path(cr);
      cairo_move_to(cr, 0, kH);
      // Each nearer hill lies 70 pixels lower and, through the wider divisor in its curve, rolls
      // in longer waves.
      const double base = 540 + k * 70;
      for (int x = 0; x <= kW; x += 8)
        cairo_line_to(cr, x, base - 40 * std::sin(x / (260.0 + k * 90) + k * 1.7) - 20 * std::sin(x / 97.0 + k));
      cairo_line_to(cr, kW, kH);
      cairo_close_path(cr);
      // Starts 60 pixels above the base, the highest the two sines can lift the crest (40 + 20),
      // so no part of the hill rises above the gradient.
      cairo_pattern_t* hg = cairo_pattern_create_linear(0, base - 60, 0, base + 140);
      // Both ends shift towards cooler tones for the nearer hills, which have less of the low sun
      // on them.
      const Rgb top = mix(hex(0xffe6c4), hex(0xd7c8dc), k * 0.3), bottom = mix(hex(0x9b92bd), hex(0x6c6a98), k * 0.4);
      cairo_pattern_add_color_stop_rgb(hg, 0, top.r, top.g, top.b);
      cairo_pattern_add_color_stop_rgb(hg, 1, bottom.r, bottom.g, bottom.b);
      cairo_set_source(cr, hg);
      cairo_fill(cr);
      cairo_pattern_destroy(hg);
      (void)r;
    }
  }
  // Pines on the left and right.
  Rng pr(12);
  for (int i = 0; i < 9; ++i) {
    // Five pines go to the left and four to the right, keeping the middle clear for the sun.
    double x = i < 5 ? pr.range(20, 360) : pr.range(1060, 1360);
    // Pushes pines out of the strip in front of the cabin at 1180: an x of 1100 becomes 1063 and
    // 1200 becomes 1304, so they end up on either side of it.
    if (i >= 5 && x > 1090 && x < 1270) x = x < 1180 ? 1060 + (x - 1090) * 0.3 : 1290 + (x - 1180) * 0.7;
    const double h = pr.range(120, 260);
    pine(cr, x, pr.range(600, 720), h, hex(0x2c2440), hex(0xf7ead8), 0.95);
  }
  // A cabin with warm windows and a curl of smoke.
  {
    const double cx = 1180, cy = 640;
    cairo_rectangle(cr, cx + 26, cy - 118, 16, 40);
    set(cr, hex(0x3a2634));
    cairo_fill(cr);
    cairo_rectangle(cr, cx - 60, cy - 56, 120, 62);
    set(cr, hex(0x3a2634));
    cairo_fill(cr);
    cairo_rectangle(cr, cx - 8, cy - 30, 18, 36);
    set(cr, hex(0x24161e));
    cairo_fill(cr);
    // The roof goes on after the walls and overlaps them by 4 pixels, so no gap shows at the
    // eaves.
    cairo_move_to(cr, cx - 76, cy - 52);
    cairo_line_to(cr, cx, cy - 104);
    cairo_line_to(cr, cx + 76, cy - 52);
    cairo_close_path(cr);
    set(cr, hex(0xf6ead9));
    cairo_fill(cr);
    bloom(cr, 18, 1.3, [&](cairo_t* c) {
      cairo_rectangle(c, cx - 40, cy - 38, 24, 22);
      cairo_rectangle(c, cx + 14, cy - 38, 24, 22);
      set(c, hex(0xffbf5e));
      cairo_fill(c);
    });
    // A snowman keeping the cabin company.
    const double sx = 1010, sy = 668;
    // From the bottom up, each ball overlaps the one below: their centres are 36 and 27 apart,
    // less than the sums of the radii, 45 and 32.
    for (auto [dy, r] : {std::pair{0.0, 26.0}, std::pair{-36.0, 19.0}, std::pair{-63.0, 13.0}}) {
      circle(cr, sx, sy + dy, r);
      set(cr, hex(0xf7efe8));
      cairo_fill(cr);
      // The shade is shifted down and right, leaving a lit crescent on the side that faces the
      // sun.
      circle(cr, sx + r * 0.25, sy + dy + r * 0.2, r * 0.95);
      set(cr, hex(0xb8b0cc), 0.35);
      cairo_fill(cr);
    }
    circle(cr, sx - 4, sy - 66, 2);
    circle(cr, sx + 5, sy - 66, 2);
    set(cr, hex(0x2a2030));
    cairo_fill(cr);
    cairo_move_to(cr, sx, sy - 61);
    cairo_line_to(cr, sx + 14, sy - 58);
    cairo_line_to(cr, sx, sy - 57);
    cairo_close_path(cr);
    set(cr, hex(0xf08a3a));
    cairo_fill(cr);
    cairo_rectangle(cr, sx - 16, sy - 52, 32, 6);
    set(cr, hex(0xc8403a));
    cairo_fill(cr);
    // The scarf's hanging end uses the same red, which is still the source.
    cairo_rectangle(cr, sx + 6, sy - 52, 7, 20);
    cairo_fill(cr);
    soft(cr, 9, [&](cairo_t* c) {
      // The puffs start over the chimney's middle, at cx + 34, and each rises 22 pixels and grows
      // by 3, from radius 10 to 25. The blur melts them into one plume.
      for (int k = 0; k < 6; ++k) {
        circle(c, cx + 34 + k * 9 + std::sin(k) * 10, cy - 130 - k * 22, 10 + k * 3);
        set(c, hex(0xf4e7e4), 0.18);
        cairo_fill(c);
      }
    });
  }
  // Falling snow, near flakes blurred.
  soft(cr, 1.0, [&](cairo_t* c) {
    Rng r(13);
    for (int i = 0; i < 420; ++i) {
      circle(c, r.range(0, kW), r.range(0, kH), r.range(0.8, 2.2));
      set(c, hex(0xfff6ea), r.range(0.3, 0.9));
      cairo_fill(c);
    }
  });
  // Fewer, larger and strongly blurred flakes pass for snow close to the viewer.
  soft(cr, 6, [&](cairo_t* c) {
    Rng r(14);
    for (int i = 0; i < 40; ++i) {
      circle(c, r.range(0, kW), r.range(0, kH), r.range(5, 10));
      set(c, hex(0xfff6ea), r.range(0.3, 0.6));
      cairo_fill(c);
    }
  });
  (void)rng;
  (void)sheet;
}

void aurora(cairo_t* cr, cairo_surface_t* sheet) {
  // Shared by the stars and then the curtains, so changing the number of stars also changes the
  // ragged tops of the aurora.
  Rng rng(404);
  vertical_gradient(cr, {hex(0x020716), hex(0x06143a), hex(0x0b2650), hex(0x14395e), hex(0x102c4a)}, 0, kH);
  stars(cr, rng, 700, 520, hex(0xe8f4ff), 0.9);
  // Aurora curtains: vertical strokes along a wavy band, green at the foot fading to violet.
  soft(cr, 10, [&](cairo_t* c) {
    for (int band = 0; band < 2; ++band)
      for (int x = -40; x < kW + 40; x += 3) {
        const double t = x / static_cast<double>(kW);
        // Two sines of different pace make the foot of the curtain wander, so its folds do not
        // look evenly repeated. The second band hangs 60 pixels higher.
        const double base = 300 - band * 60 + 70 * std::sin(t * 5.2 + band * 1.3) + 30 * std::sin(t * 13 + band);
        // The height stays above 50, as the sine takes away at most 90 from 140; the random part
        // frays the upper edge.
        const double h = 140 + 90 * std::sin(t * 7.7 + band * 2) + rng.range(0, 40);
        const double a = (0.16 + 0.1 * std::sin(t * 23 + band)) * (band ? 0.7 : 1.0);
        // Runs upwards from the foot. The early stop at 8% makes a bright lower fringe, and above
        // it the light thins out over the whole height.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, base, 0, base - h);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.35, 1.0, 0.75, 0);
        cairo_pattern_add_color_stop_rgba(g, 0.08, 0.35, 1.0, 0.75, a * 1.4);
        cairo_pattern_add_color_stop_rgba(g, 0.45, 0.25, 0.9, 1.0, a);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.6, 0.4, 1.0, 0);
        cairo_set_source(c, g);
        // Strips are 3.2 wide but only 3 apart, so neighbours overlap a little and no dark seams
        // appear before the blur.
        cairo_rectangle(c, x, base - h, 3.2, h);
        cairo_fill(c);
        cairo_pattern_destroy(g);
      }
  }, 1.0, CAIRO_OPERATOR_ADD);
  // Mountains with moonlit snow.
  Rng mr(16);
  soft(cr, 1.5, [&](cairo_t* c) { ridge(c, mr, 470, 150, 4, hex(0x1b3454)); });
  {
    Rng r2(17);
    ridge(cr, r2, 540, 110, 3, hex(0x0f2038));
  }
  // A frozen lake reflecting the sky.
  vertical_gradient(cr, {hex(0x16385c), hex(0x0a1a33)}, 590, kH);
  soft(cr, 14, [&](cairo_t* c) {
    for (int x = 0; x < kW; x += 6) {
      const double t = x / static_cast<double>(kW);
      // Uses the same 5.2 as the main wave of the curtains, so the lake's shimmer varies in step
      // with the light above it.
      const double a = 0.08 + 0.06 * std::sin(t * 5.2);
      // The one-pixel gaps between these bars vanish in the blur of 14.
      cairo_rectangle(c, x, 600, 5, 120);
      set(c, hex(0x5effd0), a);
      cairo_fill(c);
    }
  }, 1.0, CAIRO_OPERATOR_ADD);
  // Snowy shore and pines.
  cairo_new_path(cr);
  cairo_move_to(cr, 0, kH);
  // The shore's edge stays between y = 672 and 728, the sum of the two amplitudes around 700.
  for (int x = 0; x <= kW; x += 8) cairo_line_to(cr, x, 700 + 18 * std::sin(x / 140.0) + 10 * std::sin(x / 41.0));
  cairo_line_to(cr, kW, kH);
  cairo_close_path(cr);
  set(cr, hex(0xb9d6ee));
  cairo_fill(cr);
  Rng pr(18);
  for (int i = 0; i < 12; ++i) {
    // Half of the trees stand within 300 pixels of the left edge and half to the right of 1100,
    // leaving the lake and the bear in view.
    const double x = i < 6 ? pr.range(0, 300) : pr.range(1100, kW), h = pr.range(110, 230);
    pine(cr, x, pr.range(600, 640), h, hex(0x071326), hex(0xcfe6ff), 0.85);
  }
  // At x = 420 the shore's edge is near y = 695, so feet at 716 stand on the snow and not on the
  // ice.
  tobbo(cr, sheet, 36, 420, 716, 92, false);
}

void sakura(cairo_t* cr, cairo_surface_t* sheet) {
  Rng rng(505);
  vertical_gradient(cr, {hex(0x1d0f2c), hex(0x4a1f4e), hex(0x9a3f6e), hex(0xe88aa2), hex(0xf7c3c0)}, 0, 545);
  glow(cr, 690, 500, 520, hex(0xffd0d8), 0.4);
  // A distant mountain with a snowy cap.
  cairo_move_to(cr, 380, 520);
  cairo_curve_to(cr, 560, 420, 620, 300, 700, 270);
  cairo_curve_to(cr, 780, 300, 840, 420, 1030, 520);
  cairo_close_path(cr);
  set(cr, hex(0x8a4a78), 0.8);
  cairo_fill(cr);
  // The cap shares the summit at (700, 270) with the mountain below it; its lower edge runs back
  // in short curves, as a ragged snow line.
  cairo_move_to(cr, 640, 300);
  cairo_curve_to(cr, 670, 280, 685, 272, 700, 270);
  cairo_curve_to(cr, 720, 275, 740, 290, 762, 305);
  cairo_curve_to(cr, 740, 316, 720, 300, 702, 318);
  cairo_curve_to(cr, 688, 302, 670, 318, 640, 300);
  set(cr, hex(0xf6dce6), 0.85);
  cairo_fill(cr);
  Rng hr(19);
  soft(cr, 2, [&](cairo_t* c) { ridge(c, hr, 530, 40, 2, hex(0x5a2a56)); });
  // Still water with the sky and the mountain in it.
  vertical_gradient(cr, {hex(0xc9728e), hex(0x6a2e5a), hex(0x2a1232)}, 540, kH);
  soft(cr, 5, [&](cairo_t* c) {
    // Repeats the mountain's x values with the heights turned over: the summit, 250 above its
    // foot, becomes a tip 230 below the waterline. The low alpha lets the water show through.
    cairo_move_to(c, 380, 540);
    cairo_curve_to(c, 560, 620, 620, 740, 700, 770);
    cairo_curve_to(c, 780, 740, 840, 620, 1030, 540);
    cairo_close_path(c);
    set(c, hex(0x7a3a6a), 0.45);
    cairo_fill(c);
  });
  soft(cr, 3, [&](cairo_t* c) {
    Rng r(20);
    for (int i = 0; i < 90; ++i) {
      const double y = r.range(550, kH), w = r.range(40, 220);
      cairo_rectangle(c, r.range(0, kW), y, w, 1.6);
      set(c, hex(0xffd6e2), r.range(0.05, 0.25));
      cairo_fill(c);
    }
  });
  // This strip hides the seam where the sky, drawn to 545, meets the water, which starts at 540.
  cairo_rectangle(cr, 0, 536, kW, 5);
  set(cr, hex(0x5a2a56));
  cairo_fill(cr);
  // Cherry branches from the top corners with blossom clusters.
  const Rgb bark = hex(0x2a1222);
  // The two main limbs start 20 pixels outside the picture, so their cut ends are not seen; the
  // thinner twigs spring from places along them.
  branch(cr, -20, 120, 420, 60, -0.12, 26, 6, bark);
  branch(cr, 160, 95, 300, 200, 0.15, 9, 2, bark);
  branch(cr, 300, 78, 520, 150, 0.1, 7, 2, bark);
  branch(cr, kW + 20, 60, 980, 120, 0.12, 24, 5, bark);
  branch(cr, 1200, 80, 1120, 220, -0.1, 8, 2, bark);
  // Scatters n flowers over a rectangle. Each call has its own seed, so one corner can be changed
  // without disturbing the other.
  auto blossoms = [&](double x0, double x1, double y0, double y1, int n, std::uint64_t seed) {
    bloom(cr, 8, 0.25, [&](cairo_t* c) {
      Rng r(seed);
      for (int i = 0; i < n; ++i) {
        const double x = r.range(x0, x1), y = r.range(y0, y1), s = r.range(5, 11);
        const Rgb col = mix(hex(0xff9cc0), hex(0xffd3e2), r.next());
        for (int p = 0; p < 5; ++p) {
          // Petals are a fifth of a turn apart, each with its own offset of up to one radian, so
          // the flowers look irregular.
          const double a = p * 2 * kPi / 5 + r.range(0, 1);
          circle(c, x + std::cos(a) * s * 0.6, y + std::sin(a) * s * 0.6, s * 0.55);
        }
        set(c, col, 0.95);
        // The five circles are filled as one path, so their overlaps do not become denser than the
        // rest at alpha 0.95.
        cairo_fill(c);
        circle(c, x, y, s * 0.22);
        set(c, hex(0xd14f7e));
        cairo_fill(c);
      }
    });
  };
  blossoms(0, 540, 40, 210, 70, 21);
  blossoms(940, kW, 30, 240, 70, 22);
  // Drifting petals.
  soft(cr, 0.8, [&](cairo_t* c) {
    Rng r(23);
    for (int i = 0; i < 90; ++i)
      petal(c, r.range(0, kW), r.range(0, kH), r.range(3, 6), r.range(0, 6.3), hex(0xffc4d8), r.range(0.5, 0.9));
  });
  // The same petal, bigger and heavily blurred, stands for the few that drift close to the viewer.
  soft(cr, 5, [&](cairo_t* c) {
    Rng r(24);
    for (int i = 0; i < 14; ++i)
      petal(c, r.range(0, kW), r.range(0, kH), r.range(9, 14), r.range(0, 6.3), hex(0xffd6e4), r.range(0.4, 0.7));
  });
  (void)rng;
  (void)sheet;
}

void outono(cairo_t* cr, cairo_surface_t* sheet) {
  Rng rng(606);
  vertical_gradient(cr, {hex(0x1f130f), hex(0x4a2416), hex(0x9a4a1e), hex(0xe0903c), hex(0xf5c46e), hex(0xc47a3e),
                         hex(0x7a3e20)},
                    0, 660);
  glow(cr, 420, 470, 480, hex(0xffb45a), 0.5);
  glow(cr, 420, 470, 110, hex(0xfff0c4), 0.7);
  // Layers of trees, hazier far away.
  const std::vector<std::vector<Rgb>> leaves = {
      {hex(0xb8613a), hex(0xc9803f), hex(0xa34a2e)},
      {hex(0xd26a2a), hex(0xe89a32), hex(0xb8432a), hex(0xf0b64a)},
      {hex(0xc4501f), hex(0xe8862a), hex(0x9c2f1c), hex(0xf2a93a)},
  };
  // From far to near, the blur goes 4, 2.5, 1, the tree line drops from 520 to 660, the number of
  // tries goes 14, 10, 6, and the trees grow by up to 1.9 times.
  for (int layer = 0; layer < 3; ++layer) {
    soft(cr, 4 - layer * 1.5, [&](cairo_t* c) {
      Rng r(40 + layer);
      const double base = 520 + layer * 70;
      const int n = 14 - layer * 4;
      for (int i = 0; i < n; ++i) {
        const double x = r.range(-40, kW + 40);
        // The nearest layer leaves this range free for the path and the bear. A skipped tree is
        // not replaced, so fewer than six may stand there.
        if (layer == 2 && x > 380 && x < 1000) continue;
        const double h = r.range(160, 260) * (1 + layer * 0.45);
        std::vector<Rgb> ls;
        // Mixes the far leaves 56% and the middle ones 28% towards a dull brown, as haze; the
        // nearest keep their full colour.
        for (Rgb l : leaves[layer]) ls.push_back(mix(l, hex(0x6a3a3a), (2 - layer) * 0.28));
        round_tree(c, r, x, base + r.range(0, 30), h, mix(hex(0x2a1610), hex(0x5a3024), (2 - layer) * 0.3), ls, 0.6);
      }
    }, layer == 0 ? 0.8 : 1.0);
    // A thin warm glow after each of the two rear layers pales it before the next is painted over
    // it.
    if (layer < 2) glow(cr, 420, 520 + layer * 40, 700, hex(0xf0a050), 0.12);
  }
  // Ground fading in from the haze, and a winding path.
  {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 600, 0, kH);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.35, 0.17, 0.08, 0);
    // The soil becomes opaque at a quarter of the way, y = 642, so the feet of the trees fade into
    // it without a hard line.
    cairo_pattern_add_color_stop_rgba(g, 0.25, 0.35, 0.17, 0.08, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.16, 0.08, 0.04, 1);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, 600, kW, kH - 600);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
  // The outline is 80 pixels wide at y = 640 and 380 at the bottom edge, which makes the path seem
  // to come towards the viewer.
  cairo_move_to(cr, 560, 640);
  cairo_curve_to(cr, 620, 680, 420, 710, 380, kH);
  cairo_line_to(cr, 760, kH);
  cairo_curve_to(cr, 700, 720, 760, 670, 640, 640);
  cairo_close_path(cr);
  set(cr, hex(0xb06a3a), 0.55);
  cairo_fill(cr);
  // Fallen leaves on the ground.
  {
    Rng r(50);
    for (int i = 0; i < 260; ++i)
      leaf_shape(cr, r.range(0, kW), r.range(650, kH), r.range(3, 6), r.range(0, 6.3),
                 leaves[2][i % leaves[2].size()], r.range(0.6, 1.0));
  }
  // Placed after the ground leaves and before the flying ones, so he stands on the former and
  // behind the latter. At y = 716 his x of 520 lies on the path.
  tobbo(cr, sheet, 65, 520, 716, 96, false);
  // Leaves in the air.
  soft(cr, 0.8, [&](cairo_t* c) {
    Rng r(51);
    // The colour is picked with a fixed modulo of 4, so palette 1 must keep at least four colours;
    // palette 2 has the same condition in the loop below.
    for (int i = 0; i < 70; ++i)
      leaf_shape(c, r.range(0, kW), r.range(0, 640), r.range(4, 8), r.range(0, 6.3), leaves[1][i % 4], 0.9);
  });
  soft(cr, 6, [&](cairo_t* c) {
    Rng r(52);
    for (int i = 0; i < 12; ++i)
      leaf_shape(c, r.range(0, kW), r.range(0, kH), r.range(12, 18), r.range(0, 6.3), leaves[2][i % 4], 0.7);
  });
  (void)rng;
}

// A koi seen from above: a tapered body along a gently curved spine, patches clipped to the body, and
// translucent fins.
void koi_fish(cairo_t* c, Rng& r, double x, double y, double len, double angle, double bend) {
  cairo_save(c);
  cairo_translate(c, x, y);
  cairo_rotate(c, angle);
  // Spine from the head (t = 0, +x) to the tail (t = 1), bending sideways.
  auto spine = [&](double t) {
    // t = 0 is the head at +len / 2 and t = 1 the tail at -len / 2.
    const double sx = len * (0.5 - t);
    // The square keeps the head nearly straight and puts the bend into the tail: bend = 4 moves
    // the tail's end 12 pixels sideways but the middle only 3.
    const double sy = bend * 3.0 * t * t;
    return std::pair{sx, sy};
  };
  auto half_width = [&](double t) {
    // Widest at t = 0.2. For len = 170, w is 28.9: the half-width starts at 20.8, grows to about
    // 29 and shrinks to 2.9 at the tail, where the added constants keep it from closing to a
    // point.
    const double w = len * 0.17;
    if (t < 0.2) return w * (0.72 + 0.28 * std::sin(t / 0.2 * kPi / 2));
    return w * std::pow(std::max(0.0, 1 - (t - 0.2) / 0.8), 0.85) * 0.92 + w * 0.08 + 0.6;
  };
  auto body = [&] {
    // The outline runs along one side from head to tail and back along the other, so that the
    // snout can close it at the head.
    cairo_new_path(c);
    const int n = 24;
    for (int i = 0; i <= n; ++i) {
      const double t = static_cast<double>(i) / n;
      auto [sx, sy] = spine(t);
      if (i == 0)
        cairo_move_to(c, sx, sy - half_width(t));
      else
        cairo_line_to(c, sx, sy - half_width(t));
    }
    for (int i = n; i >= 0; --i) {
      const double t = static_cast<double>(i) / n;
      auto [sx, sy] = spine(t);
      cairo_line_to(c, sx, sy + half_width(t));
    }
    // A rounded snout.
    auto [hx, hy] = spine(0);
    cairo_save(c);
    cairo_translate(c, hx, hy);
    cairo_scale(c, 1.3, 1.0);
    // Begins at the side where the loop above stopped and passes through +x, so the arc bulges
    // forward. The scale of 1.3 lengthens the snout; restoring it does not disturb the path
    // already laid down.
    cairo_arc_negative(c, 0, 0, half_width(0), kPi / 2, -kPi / 2);
    cairo_restore(c);
    cairo_close_path(c);
  };
  // next() stays below 1, so the product truncates to 0, 1 or 2.
  const int kind = static_cast<int>(r.next() * 3);  // 0 white with red, 1 orange, 2 white with red and black
  const Rgb base = kind == 1 ? hex(0xf08a32) : hex(0xf6f0e6);
  const Rgb fin = kind == 1 ? hex(0xf7a860) : hex(0xf4ece4);
  // Tail fin.
  {
    auto [tx, ty] = spine(1.0);
    cairo_move_to(c, tx + len * 0.04, ty);
    // The bend is added to the outer points, so the fin swings to the same side as the tail.
    cairo_curve_to(c, tx - len * 0.08, ty - len * 0.05, tx - len * 0.2, ty - len * 0.14 + bend, tx - len * 0.22,
                   ty - len * 0.1 + bend * 2);
    cairo_curve_to(c, tx - len * 0.14, ty - len * 0.02 + bend, tx - len * 0.14, ty + len * 0.02 + bend,
                   tx - len * 0.22, ty + len * 0.1 + bend * 2);
    cairo_curve_to(c, tx - len * 0.2, ty + len * 0.14 + bend, tx - len * 0.08, ty + len * 0.05, tx + len * 0.04, ty);
    set(c, fin, 0.7);
    cairo_fill(c);
  }
  // Pectoral fins.
  for (int side = -1; side <= 1; side += 2) {
    auto [fx, fy] = spine(0.22);
    // The fins are rooted at 80% of the half-width, inside the body, which is painted afterwards
    // and hides their roots.
    cairo_move_to(c, fx, fy + side * half_width(0.22) * 0.8);
    cairo_curve_to(c, fx - len * 0.04, fy + side * len * 0.2, fx - len * 0.16, fy + side * len * 0.2,
                   fx - len * 0.12, fy + side * half_width(0.3) * 0.9);
    cairo_close_path(c);
    set(c, fin, 0.65);
    cairo_fill(c);
  }
  body();
  set(c, base);
  // The path is kept because the next step uses it as the clip that holds the patches within the
  // body.
  cairo_fill_preserve(c);
  cairo_save(c);
  cairo_clip(c);
  const int patches = kind == 1 ? 2 : 3;
  for (int k = 0; k < patches; ++k) {
    const double t = r.range(0.05, 0.6);
    auto [px, py] = spine(t);
    ellipse(c, px, py + r.range(-len * 0.05, len * 0.05), r.range(len * 0.08, len * 0.14), r.range(len * 0.08, len * 0.13),
            r.range(0, 3));
    Rgb col = kind == 1 ? hex(0xf6e2b8) : hex(0xe2462a);
    // The third patch turns black only for kind 2, and it comes last, so it lies over the red
    // ones.
    if (kind == 2 && k == 2) col = hex(0x221614);
    set(c, col);
    cairo_fill(c);
  }
  // A soft light along the back.
  cairo_new_path(c);
  // The stroke covers the front 70% of the spine and follows its curve; it is still inside the
  // body clip.
  for (int i = 0; i <= 12; ++i) {
    auto [sx, sy] = spine(i / 12.0 * 0.7);
    if (i == 0)
      cairo_move_to(c, sx, sy);
    else
      cairo_line_to(c, sx, sy);
  }
  cairo_set_line_width(c, len * 0.05);
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  set(c, hex(0xffffff), 0.18);
  cairo_stroke(c);
  // Ends the clip before the eyes are drawn.
  cairo_restore(c);
  // Eyes.
  for (int side = -1; side <= 1; side += 2) {
    // Just ahead of the spine's start at 0.5 * len, and so on the rounded snout.
    circle(c, len * 0.52, side * len * 0.075, len * 0.016);
    set(c, hex(0x1a1210));
    cairo_fill(c);
  }
  cairo_restore(c);
}

void lily_pad(cairo_t* c, double x, double y, double r, double notch, Rgb col, bool flower, Rng& rr) {
  cairo_move_to(c, x, y);
  // Starts from the centre and leaves out 0.3 radians on either side of the notch direction, a
  // wedge of about 34 degrees.
  cairo_arc(c, x, y, r, notch + 0.3, notch + 2 * kPi - 0.3);
  cairo_close_path(c);
  set(c, col);
  cairo_fill(c);
  cairo_set_line_width(c, 1.2);
  for (int k = 0; k < 7; ++k) {
    // Seven veins, the first and last 0.6 radians from the notch, so none falls into the gap: the
    // six intervals share the remaining angle.
    const double a = notch + 0.6 + k * (2 * kPi - 1.2) / 6;
    cairo_move_to(c, x, y);
    cairo_line_to(c, x + std::cos(a) * r * 0.85, y + std::sin(a) * r * 0.85);
  }
  set(c, mix(col, hex(0xcff7a0), 0.35), 0.5);
  cairo_stroke(c);
  if (flower) {
    // Eight petals at 45-degree steps with a little jitter, alternating strong and pale pink. The
    // generator is used only when there is a flower.
    for (int p = 0; p < 8; ++p) {
      const double a = p * kPi / 4 + rr.range(0, 0.3);
      ellipse(c, x + std::cos(a) * r * 0.28, y + std::sin(a) * r * 0.28, r * 0.3, r * 0.13, a);
      set(c, mix(hex(0xffb3cf), hex(0xfff0f5), p % 2 ? 0.6 : 0.1));
      cairo_fill(c);
    }
    circle(c, x, y, r * 0.12);
    set(c, hex(0xffd45e));
    cairo_fill(c);
  }
}

void lago_carpas(cairo_t* cr, cairo_surface_t* sheet) {
  Rng rng(707);
  // The inner circle lies up and left of the outer one, so the light falls off unevenly. The outer
  // radius of 900 reaches past the farthest corner, about 806 away.
  cairo_pattern_t* g = cairo_pattern_create_radial(640, 330, 50, 700, 400, 900);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.07, 0.26, 0.29);
  cairo_pattern_add_color_stop_rgb(g, 0.5, 0.03, 0.13, 0.17);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.01, 0.05, 0.07);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  // Stones on the pond bed, deep and blurred.
  soft(cr, 12, [&](cairo_t* c) {
    Rng r(60);
    for (int i = 0; i < 40; ++i) {
      ellipse(c, r.range(0, kW), r.range(0, kH), r.range(30, 90), r.range(20, 60), r.range(0, 3));
      set(c, hex(0x0b3a3c), r.range(0.3, 0.6));
      cairo_fill(c);
    }
  });
  // Caustic shimmer.
  soft(cr, 2.5, [&](cairo_t* c) {
    Rng r(61);
    cairo_set_line_width(c, 1.4);
    for (int i = 0; i < 260; ++i) {
      // The end point goes off in any direction while the control points head right, which yields
      // the hooked, wavering lines of light on a pond bed.
      const double x = r.range(0, kW), y = r.range(0, kH), l = r.range(20, 60), a = r.range(0, 6.3);
      cairo_move_to(c, x, y);
      cairo_curve_to(c, x + l * 0.3, y + r.range(-12, 12), x + l * 0.7, y + r.range(-12, 12), x + l * std::cos(a),
                     y + l * std::sin(a));
      set(c, hex(0x7ff0d8), r.range(0.04, 0.12));
      cairo_stroke(c);
    }
  }, 1.0, CAIRO_OPERATOR_ADD);
  // Koi under the surface: shadow first, then the fish slightly blurred.
  struct K {
    double x, y, len, a, bend;
  };
  // Both passes below read this table, so each shadow stays with its fish. The fish also share one
  // generator, so reordering the rows changes their patterns.
  const std::vector<K> koi = {{330, 520, 170, -0.5, 4},  {520, 260, 140, 0.4, -3}, {980, 560, 190, 2.7, 5},
                              {1090, 250, 130, 3.4, -4}, {760, 660, 120, -0.1, 3}, {210, 210, 110, 0.9, 2}};
  soft(cr, 10, [&](cairo_t* c) {
    Rng r(62);
    for (const K& k : koi) {
      // Shifted 12 right and 18 down, which makes the fish seem to float above the bed. It ignores
      // the bend, which the blur of 10 conceals.
      ellipse(c, k.x + 12, k.y + 18, k.len * 0.42, k.len * 0.12, k.a);
      set(c, hex(0x000a0c), 0.5);
      cairo_fill(c);
    }
    (void)r;
  });
  soft(cr, 1.6, [&](cairo_t* c) {
    Rng r(63);
    for (const K& k : koi) koi_fish(c, r, k.x, k.y, k.len, k.a, k.bend);
  }, 0.92);
  // Lily pads on top, with ripples.
  {
    Rng r(64);
    const Rgb greens[3] = {hex(0x2f7a3a), hex(0x3d8f44), hex(0x25652f)};
    soft(cr, 8, [&](cairo_t* c) {
      Rng s(65);
      for (int i = 0; i < 9; ++i) {
        circle(c, s.range(0, kW) + 10, s.range(0, kH) + 14, s.range(40, 70));
        set(c, hex(0x000808), 0.4);
        cairo_fill(c);
      }
    });
    const double pads[][3] = {{120, 640, 70}, {230, 700, 46}, {1210, 120, 78}, {1300, 230, 50},
                              {1180, 680, 60}, {90, 90, 54},  {700, 90, 40}};
    // The count must match the rows of the table. Pads 0, 3 and 6 carry a flower.
    for (int i = 0; i < 7; ++i)
      lily_pad(cr, pads[i][0], pads[i][1], pads[i][2], r.range(0, 6.3), greens[i % 3], i % 3 == 0, r);
    cairo_set_line_width(cr, 1.5);
    for (int i = 0; i < 5; ++i) {
      const double x = r.range(300, 1100), y = r.range(150, 650);
      // Three rings per ripple, with half-widths of 20, 40 and 60, fade as they spread: alpha
      // 0.12, 0.06, 0.04.
      for (int k = 1; k <= 3; ++k) {
        ellipse(cr, x, y, 20 * k, 12 * k);
        set(cr, hex(0xbff6ea), 0.12 / k);
        cairo_stroke(cr);
      }
    }
  }
  (void)rng;
  (void)sheet;
}

void jellyfish(cairo_t* c, Rng& r, double x, double y, double s, Rgb col, double pulse) {
  // Tentacles.
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  for (int t = 0; t < 7; ++t) {
    // Spaced evenly around x and reaching 0.66 * s to each side, about the width of the bell.
    const double tx = x + (t - 3) * s * 0.22;
    cairo_move_to(c, tx, y + s * 0.1);
    const double len = s * r.range(1.4, 2.4);
    for (int k = 1; k <= 12; ++k) {
      const double fy = y + s * 0.1 + len * k / 12.0;
      // The sway grows from 0.38 to 1.3 times 0.12 * s towards the tip, so the tentacles hang
      // still at the root. t gives each its own phase, and pulse sets jellyfish apart from one
      // another.
      cairo_line_to(c, tx + std::sin(k * 0.7 + t + pulse) * s * 0.12 * (k / 12.0 + 0.3), fy);
    }
    cairo_set_line_width(c, t % 2 ? s * 0.03 : s * 0.05);
    set(c, col, 0.55);
    cairo_stroke(c);
  }
  // Bell.
  cairo_move_to(c, x - s * 0.6, y + s * 0.12);
  // The bell is painted over the tentacles and hides where they start; its lower edge curves up on
  // one side and down on the other.
  cairo_curve_to(c, x - s * 0.62, y - s * 0.7, x + s * 0.62, y - s * 0.7, x + s * 0.6, y + s * 0.12);
  cairo_curve_to(c, x + s * 0.3, y + s * 0.02, x - s * 0.3, y + s * 0.22, x - s * 0.6, y + s * 0.12);
  cairo_close_path(c);
  // The bright inner circle sits higher than the outer one, so the bell looks lit from above.
  cairo_pattern_t* g = cairo_pattern_create_radial(x, y - s * 0.2, s * 0.05, x, y - s * 0.1, s * 0.7);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.9);
  cairo_pattern_add_color_stop_rgba(g, 0.4, col.r, col.g, col.b, 0.75);
  cairo_pattern_add_color_stop_rgba(g, 1, col.r, col.g, col.b, 0.35);
  cairo_set_source(c, g);
  cairo_fill(c);
  cairo_pattern_destroy(g);
}

void aguas_vivas(cairo_t* cr, cairo_surface_t* sheet) {
  Rng rng(808);
  vertical_gradient(cr, {hex(0x0a2a55), hex(0x061a3a), hex(0x030c22), hex(0x020714)});
  // Light shafts from the surface.
  soft(cr, 26, [&](cairo_t* c) {
    Rng r(70);
    for (int i = 0; i < 9; ++i) {
      const double x = r.range(100, kW - 100), w = r.range(30, 90);
      cairo_move_to(c, x, -10);
      cairo_line_to(c, x + w, -10);
      // Shafts slant to the right and widen: one 60 wide at the top spans x + 160 to x + 380 at
      // the bottom, 220 pixels.
      cairo_line_to(c, x + w * 3 + 200, kH);
      cairo_line_to(c, x + 160, kH);
      cairo_close_path(c);
      cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kH);
      cairo_pattern_add_color_stop_rgba(g, 0, 0.5, 0.85, 1.0, 0.16);
      cairo_pattern_add_color_stop_rgba(g, 1, 0.5, 0.85, 1.0, 0);
      cairo_set_source(c, g);
      cairo_fill(c);
      cairo_pattern_destroy(g);
    }
  }, 1.0, CAIRO_OPERATOR_ADD);
  const Rgb cols[4] = {hex(0x5ff2ff), hex(0xff6fd8), hex(0xa98bff), hex(0x7dffc8)};
  // Far jellies, blurred; near ones crisp with a bloom.
  soft(cr, 7, [&](cairo_t* c) {
    Rng r(71);
    for (int i = 0; i < 9; ++i)
      jellyfish(c, r, r.range(0, kW), r.range(80, 650), r.range(24, 44), cols[i % 4], r.range(0, 6));
  }, 0.7, CAIRO_OPERATOR_ADD);
  bloom(cr, 18, 0.9, [&](cairo_t* c) {
    Rng r(72);
    // Each row is x, y and size. These five are placed by hand, so the large ones do not hide each
    // other.
    const double spots[][3] = {{230, 250, 95}, {1130, 210, 80}, {1010, 560, 62}, {380, 590, 52}, {640, 120, 44}};
    // Colours start one further in the list than for the far ones, and the pulse step of 1.3 gives
    // each a different sway.
    for (int i = 0; i < 5; ++i) jellyfish(c, r, spots[i][0], spots[i][1], spots[i][2], cols[(i + 1) % 4], i * 1.3);
  });
  // Marine snow.
  soft(cr, 1.2, [&](cairo_t* c) {
    Rng r(73);
    for (int i = 0; i < 300; ++i) {
      circle(c, r.range(0, kW), r.range(0, kH), r.range(0.6, 1.8));
      set(c, hex(0xcfeaff), r.range(0.1, 0.5));
      cairo_fill(c);
    }
  });
  (void)rng;
  (void)sheet;
}

void bird(cairo_t* c, double x, double y, double s, bool mirror, Rgb body, Rgb belly) {
  // Everything below is measured in s from the body's centre, with the bird facing right; mirror
  // flips the whole drawing about x.
  cairo_save(c);
  cairo_translate(c, x, y);
  if (mirror) cairo_scale(c, -1, 1);
  // Tail.
  cairo_move_to(c, -s * 0.7, -s * 0.2);
  cairo_line_to(c, -s * 1.35, s * 0.05);
  cairo_line_to(c, -s * 1.25, s * 0.3);
  cairo_line_to(c, -s * 0.6, s * 0.2);
  cairo_close_path(c);
  set(c, scale(body, 0.8));
  cairo_fill(c);
  // Belly, head, beak and eye follow and overlap the body in that order, and the wing comes last
  // so that it lies on top.
  ellipse(c, 0, 0, s * 0.85, s * 0.7);
  set(c, body);
  cairo_fill(c);
  ellipse(c, s * 0.25, s * 0.22, s * 0.5, s * 0.42, -0.2);
  set(c, belly);
  cairo_fill(c);
  circle(c, s * 0.55, -s * 0.45, s * 0.48);
  set(c, body);
  cairo_fill(c);
  cairo_move_to(c, s * 0.98, -s * 0.5);
  cairo_line_to(c, s * 1.28, -s * 0.4);
  cairo_line_to(c, s * 0.98, -s * 0.3);
  cairo_close_path(c);
  set(c, hex(0xf2b24a));
  cairo_fill(c);
  circle(c, s * 0.7, -s * 0.55, s * 0.11);
  set(c, hex(0x120a10));
  cairo_fill(c);
  circle(c, s * 0.73, -s * 0.59, s * 0.035);
  set(c, hex(0xffffff));
  cairo_fill(c);
  ellipse(c, -s * 0.15, -s * 0.05, s * 0.5, s * 0.3, 0.3);
  set(c, scale(body, 0.75));
  cairo_fill(c);
  cairo_restore(c);
}

void passaros(cairo_t* cr, cairo_surface_t* sheet) {
  Rng rng(909);
  // The ledge's top edge; the town, window bar, birds and wall take their heights from it.
  constexpr double sill = 598;
  vertical_gradient(cr, {hex(0x140e2a), hex(0x2e1a46), hex(0x6a3a66), hex(0xc2708a), hex(0xf3b9a6)}, 0, sill);
  glow(cr, 420, 520, 520, hex(0xffc8b0), 0.35);
  stars(cr, rng, 120, 220, hex(0xfff2f6), 0.6);
  // Soft clouds.
  soft(cr, 18, [&](cairo_t* c) {
    Rng r(80);
    for (int i = 0; i < 24; ++i) {
      ellipse(c, r.range(0, kW), r.range(260, 470), r.range(80, 200), r.range(14, 30));
      set(c, hex(0xf6b8c2), r.range(0.12, 0.3));
      cairo_fill(c);
    }
  });
  // A distant town with warm windows, just above the sill.
  Rng tr(81);
  soft(cr, 1.5, [&](cairo_t* c) {
    double x = 0;
    while (x < kW) {
      const double w = tr.range(28, 60), h = tr.range(24, 80);
      const double top = sill - 6 - h;
      // The walls run to 14 pixels below the sill. The ledge is painted later and covers that
      // part, so no sky shows under the houses.
      cairo_rectangle(c, x, top, w, h + 20);
      set(c, hex(0x3a2040));
      cairo_fill(c);
      // The gable overhangs the walls by 4 pixels on each side and is filled in the same colour.
      cairo_move_to(c, x - 4, top);
      cairo_line_to(c, x + w / 2, top - w * 0.35);
      cairo_line_to(c, x + w + 4, top);
      cairo_close_path(c);
      cairo_fill(c);
      for (int k = 0; k < 3; ++k)
        if (tr.next() < 0.6) {
          cairo_rectangle(c, x + tr.range(6, w - 14), top + tr.range(10, h - 6), 7, 9);
          set(c, hex(0xffc878), 0.9);
          cairo_fill(c);
        }
      x += w + tr.range(2, 14);
    }
  });
  soft(cr, 8, [&](cairo_t* c) {
    Rng r(82);
    bokeh(c, r, 24, 0, 430, kW, sill, 8, 22, {hex(0xffd08a), hex(0xff9ab8)}, 0.2, 0.45);
  }, 1.0, CAIRO_OPERATOR_ADD);
  // The window: frame, middle bar, the ledge outside and the wall below lit by a lamp.
  const Rgb frame = hex(0x1c1222);
  // The four bars go into one path and one fill. The side bars run to the bottom, but the ledge
  // and wall bands then cover them below the sill.
  cairo_rectangle(cr, 0, 0, 52, kH);
  cairo_rectangle(cr, kW - 52, 0, 52, kH);
  cairo_rectangle(cr, 0, 0, kW, 38);
  cairo_rectangle(cr, 676, 0, 24, sill);
  set(cr, frame);
  cairo_fill(cr);
  // These bands span the full width and are painted after the view outside, so they cut off
  // whatever reaches below the sill.
  vertical_gradient(cr, {hex(0x3a2436), hex(0x24162a)}, sill, sill + 26);
  vertical_gradient(cr, {hex(0x170e1a), hex(0x0c070f)}, sill + 26, kH);
  glow(cr, 1150, kH, 420, hex(0xffb070), 0.22);
  cairo_rectangle(cr, 0, sill, kW, 3);
  set(cr, hex(0xf0a8a0), 0.35);
  cairo_fill(cr);
  // Birds on the ledge.
  bird(cr, 930, sill - 30, 34, false, hex(0x6a4a5e), hex(0xf08a6a));
  // The mirrored one faces left, towards its neighbour at 930, so the two seem to talk.
  bird(cr, 1040, sill - 33, 38, true, hex(0x55597e), hex(0xf2d08a));
  bird(cr, 300, sill - 28, 31, false, hex(0x7a5a4a), hex(0xf29a8a));
  // A vine with leaves down the left frame.
  branch(cr, 30, 0, 150, 330, 0.2, 6, 2, hex(0x1d2a22));
  {
    Rng r(83);
    for (int i = 0; i < 18; ++i) {
      // Leaves follow the straight line from (30, 0) to (150, 330), the vine's end points, with up
      // to 12 pixels of scatter to soften the difference from its curve.
      const double t = i / 18.0;
      leaf_shape(cr, 30 + 120 * t + r.range(-12, 12), 330 * t + r.range(-10, 10), r.range(11, 17), r.range(0, 6.3),
                 mix(hex(0x2a4a36), hex(0x3d6a48), r.next()), 0.95);
    }
  }
  (void)sheet;
}

void butterfly(cairo_t* c, double x, double y, double s, double angle, Rgb w1, Rgb w2) {
  cairo_save(c);
  cairo_translate(c, x, y);
  cairo_rotate(c, angle);
  for (int side = -1; side <= 1; side += 2) {
    cairo_save(c);
    // side = -1 mirrors the wing, so one description serves both halves. The inner save and
    // restore keep the flip from carrying over to the next turn.
    cairo_scale(c, side, 1);
    // Fore wing.
    cairo_move_to(c, s * 0.05, -s * 0.1);
    cairo_curve_to(c, s * 0.3, -s * 0.9, s * 1.1, -s * 1.0, s * 1.05, -s * 0.55);
    cairo_curve_to(c, s * 1.0, -s * 0.2, s * 0.5, -s * 0.02, s * 0.05, s * 0.02);
    cairo_close_path(c);
    set(c, w1, 0.92);
    cairo_fill(c);
    // Hind wing.
    cairo_move_to(c, s * 0.05, s * 0.02);
    cairo_curve_to(c, s * 0.6, s * 0.05, s * 0.8, s * 0.45, s * 0.55, s * 0.7);
    cairo_curve_to(c, s * 0.35, s * 0.9, s * 0.1, s * 0.6, s * 0.04, s * 0.3);
    cairo_close_path(c);
    set(c, w2, 0.92);
    cairo_fill(c);
    // Spots and a darker wing edge.
    circle(c, s * 0.7, -s * 0.55, s * 0.13);
    set(c, hex(0xffffff), 0.55);
    cairo_fill(c);
    cairo_move_to(c, s * 0.3, -s * 0.78);
    // Follows the upper outline of the fore wing roughly and ends exactly on its tip, (1.05 s,
    // -0.55 s), as a dark border.
    cairo_curve_to(c, s * 0.7, -s * 0.98, s * 1.1, -s * 0.9, s * 1.05, -s * 0.55);
    cairo_set_line_width(c, s * 0.07);
    set(c, scale(w1, 0.45), 0.8);
    cairo_stroke(c);
    // Antenna.
    cairo_move_to(c, s * 0.02, -s * 0.45);
    cairo_curve_to(c, s * 0.1, -s * 0.8, s * 0.2, -s * 0.95, s * 0.32, -s * 1.0);
    cairo_set_line_width(c, s * 0.035);
    set(c, hex(0x1a1020));
    cairo_stroke(c);
    cairo_restore(c);
  }
  // The body goes on last: its half-width of 0.07 s covers the wing roots, which start about 0.05
  // s from the middle.
  ellipse(c, 0, -s * 0.05, s * 0.07, s * 0.45);
  set(c, hex(0x1a1020));
  cairo_fill(c);
  cairo_restore(c);
}

void borboletas(cairo_t* cr, cairo_surface_t* sheet) {
  Rng rng(1010);
  vertical_gradient(cr, {hex(0x0c0a1e), hex(0x1a1434), hex(0x2e2046), hex(0x3a2a48)}, 0, kH);
  stars(cr, rng, 260, 400, hex(0xf2eaff), 0.7);
  glow(cr, 1080, 150, 260, hex(0xf6e7ff), 0.25);
  // The moon's disc is painted after its glow and shares its centre, so it stays crisp.
  circle(cr, 1080, 150, 46);
  set(cr, hex(0xfbf4ff), 0.92);
  cairo_fill(cr);
  // Distant treeline.
  Rng hr(90);
  soft(cr, 2, [&](cairo_t* c) { ridge(c, hr, 560, 60, 14, hex(0x1c1630)); });
  // Garden: tall grass and flowers catching the moonlight.
  soft(cr, 1.0, [&](cairo_t* c) {
    Rng r(91);
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 500; ++i) {
      const double x = r.range(-20, kW + 20), h = r.range(60, 220), lean = r.range(-30, 30);
      // Blades are rooted at the bottom edge. The first control point is straight above the root,
      // so they rise upright and bend only towards the tip.
      cairo_move_to(c, x, kH);
      cairo_curve_to(c, x, kH - h * 0.5, x + lean * 0.5, kH - h * 0.8, x + lean, kH - h);
      cairo_set_line_width(c, r.range(1.5, 3.5));
      set(c, mix(hex(0x140f22), hex(0x2a3a3a), r.next() * 0.5));
      cairo_stroke(c);
    }
    for (int i = 0; i < 46; ++i) {
      // Flower heads sit 90 to 230 pixels above the bottom, within the upper reach of the grass,
      // and are painted after it so that they stand out.
      const double x = r.range(0, kW), y = kH - r.range(90, 230), s = r.range(6, 13);
      const Rgb col = i % 3 == 0 ? hex(0xff9ac8) : (i % 3 == 1 ? hex(0xb89cff) : hex(0xffd27a));
      cairo_move_to(c, x, kH);
      cairo_line_to(c, x + r.range(-8, 8), y);
      cairo_set_line_width(c, 2);
      set(c, hex(0x1a2228));
      cairo_stroke(c);
      for (int p = 0; p < 6; ++p) {
        const double a = p * kPi / 3;
        circle(c, x + std::cos(a) * s * 0.6, y + std::sin(a) * s * 0.6, s * 0.5);
      }
      set(c, scale(col, 0.75), 0.9);
      cairo_fill(c);
      circle(c, x, y, s * 0.3);
      set(c, hex(0xffe08a), 0.9);
      cairo_fill(c);
    }
  });
  // Fireflies.
  bloom(cr, 10, 1.6, [&](cairo_t* c) {
    Rng r(92);
    // Kept above the last 20 pixels and below y = 260, so the lights hover over the garden and not
    // in the sky.
    for (int i = 0; i < 70; ++i) {
      circle(c, r.range(0, kW), r.range(260, kH - 20), r.range(1.6, 3.2));
      set(c, hex(0xe8ff8a), r.range(0.6, 1.0));
      cairo_fill(c);
    }
  });
  // Butterflies with softly glowing wings.
  bloom(cr, 12, 0.35, [&](cairo_t* c) {
    butterfly(c, 240, 420, 40, -0.3, hex(0xff8ac4), hex(0xffc0de));
    butterfly(c, 1160, 470, 34, 0.25, hex(0x8ab8ff), hex(0xc8dcff));
    butterfly(c, 990, 610, 24, -0.15, hex(0xffb86a), hex(0xffd8a8));
    butterfly(c, 120, 610, 20, 0.4, hex(0xb89cff), hex(0xdacbff));
    butterfly(c, 1290, 330, 18, -0.5, hex(0xff8ac4), hex(0xffc0de));
  });
  (void)sheet;
}

void gatinho_sapo(cairo_t* cr, cairo_surface_t* sheet) {
  Rng rng(1111);
  vertical_gradient(cr, {hex(0x050e18), hex(0x0a1e2c), hex(0x12303c)}, 0, 470);
  stars(cr, rng, 300, 420, hex(0xe8fff8), 0.8);
  glow(cr, 900, 120, 260, hex(0xdffff4), 0.22);
  circle(cr, 900, 120, 40);
  set(cr, hex(0xf4fff8), 0.95);
  cairo_fill(cr);
  Rng hr(100);
  soft(cr, 2, [&](cairo_t* c) { ridge(c, hr, 460, 40, 10, hex(0x0a1a22)); });
  // The pond with the moon's path on it.
  vertical_gradient(cr, {hex(0x0f2a34), hex(0x071820), hex(0x030b10)}, 470, kH);
  soft(cr, 3, [&](cairo_t* c) {
    Rng r(101);
    for (int i = 0; i < 70; ++i) {
      // Glints widen towards the viewer: the factor is 1 at the far shore and 2.44 at the bottom
      // edge.
      const double y = r.range(480, kH), w = r.range(20, 90) * (1 + (y - 480) / 200);
      // Centred on the moon's x of 900 with up to 40 pixels of scatter, so the path lies right
      // beneath it.
      cairo_rectangle(c, 900 - w / 2 + r.range(-40, 40), y, w, 2);
      set(c, hex(0xdffff4), r.range(0.1, 0.5));
      cairo_fill(c);
    }
  });
  // Lily pads with a frog on the biggest.
  Rng pr(102);
  const Rgb greens[3] = {hex(0x24603a), hex(0x2f7a44), hex(0x1d5032)};
  const double pads[][3] = {{760, 640, 64}, {600, 700, 40}, {1040, 700, 52}, {1220, 600, 36}, {480, 600, 30}};
  for (int i = 0; i < 5; ++i) {
    cairo_save(cr);
    cairo_translate(cr, pads[i][0], pads[i][1]);
    // Flattens the round pad to 38% of its height for a view from low over the water. Moving to
    // the pad's centre first keeps the squash from shifting it.
    cairo_scale(cr, 1, 0.38);
    lily_pad(cr, 0, 0, pads[i][2], pr.range(0, 6.3), greens[i % 3], i == 2, pr);
    cairo_restore(cr);
  }
  {
    // The frog: a round body, two eye bumps and a pale throat.
    const double fx = 760, fy = 622;
    ellipse(cr, fx, fy, 30, 20);
    set(cr, hex(0x5fae52));
    cairo_fill(cr);
    ellipse(cr, fx + 4, fy + 8, 16, 9);
    set(cr, hex(0xcfe8a0));
    cairo_fill(cr);
    // Each eye is three circles: a green bump, a pale ball and a pupil. Both pupils are moved one
    // pixel to the right.
    for (int s = -1; s <= 1; s += 2) {
      circle(cr, fx + s * 14, fy - 16, 9);
      set(cr, hex(0x5fae52));
      cairo_fill(cr);
      circle(cr, fx + s * 14, fy - 17, 5);
      set(cr, hex(0xf8f4d8));
      cairo_fill(cr);
      circle(cr, fx + s * 14 + 1, fy - 17, 2.6);
      set(cr, hex(0x101810));
      cairo_fill(cr);
    }
    cairo_move_to(cr, fx - 10, fy + 1);
    cairo_curve_to(cr, fx - 4, fy + 5, fx + 4, fy + 5, fx + 10, fy + 1);
    cairo_set_line_width(cr, 1.6);
    set(cr, hex(0x2a5a2a));
    cairo_stroke(cr);
  }
  // The near shore with reeds and a kitten silhouette on a rock.
  cairo_move_to(cr, 0, 520);
  cairo_curve_to(cr, 160, 520, 300, 600, 380, kH);
  cairo_line_to(cr, 0, kH);
  cairo_close_path(cr);
  set(cr, hex(0x06100e));
  cairo_fill(cr);
  ellipse(cr, 220, 580, 110, 44);
  set(cr, hex(0x0c1a1a));
  cairo_fill(cr);
  {
    // Kitten sitting, seen from behind-side, looking at the frog; moonlit rim.
    const double kx = 230, ky = 540;
    const Rgb fur = hex(0x34465a);
    // The body's lower end at y = 580 is level with the rock's centre, so the kitten sits on the
    // rock and not behind it.
    ellipse(cr, kx, ky, 34, 40);
    set(cr, fur);
    cairo_fill(cr);
    circle(cr, kx + 18, ky - 48, 24);
    cairo_fill(cr);
    // Mirrors the ear about the head's centre at kx + 18.
    for (int s = -1; s <= 1; s += 2) {
      cairo_move_to(cr, kx + 18 + s * 18, ky - 58);
      cairo_line_to(cr, kx + 18 + s * 14, ky - 84);
      cairo_line_to(cr, kx + 18 + s * 2, ky - 68);
      cairo_close_path(cr);
      cairo_fill(cr);
    }
    cairo_move_to(cr, kx - 28, ky + 28);
    cairo_curve_to(cr, kx - 90, ky + 30, kx - 80, ky - 20, kx - 50, ky - 30);
    cairo_set_line_width(cr, 9);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The tail is a thick stroke in the fur colour, which is still the source from the body.
    cairo_stroke(cr);
    cairo_set_line_width(cr, 3);
    set(cr, hex(0xbff5e6), 0.85);
    cairo_new_path(cr);
    // The rim is drawn one pixel inside the head and only on the right, from up to slightly down,
    // because the moon hangs to the upper right at (900, 120).
    cairo_arc(cr, kx + 18, ky - 48, 23, -0.9, 0.45);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, kx, ky, 33, -1.1, 0.5);
    cairo_stroke(cr);
    // A little white chest tuft and the ear's inside.
    cairo_new_path(cr);
    ellipse(cr, kx + 22, ky - 12, 6, 9, 0.3);
    set(cr, hex(0xdfe8ee), 0.9);
    cairo_fill(cr);
  }
  soft(cr, 0.8, [&](cairo_t* c) {
    Rng r(103);
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 40; ++i) {
      // The reeds frame the picture, 26 on the left and 14 on the right, and leave the pond with
      // the frog open.
      const double x = i < 26 ? r.range(0, 330) : r.range(1230, kW), h = r.range(80, 230);
      const double base = x < 400 ? kH : 720;
      cairo_move_to(c, x, base);
      cairo_curve_to(c, x, base - h * 0.5, x + 6, base - h * 0.8, x + r.range(-16, 16), base - h);
      cairo_set_line_width(c, 3);
      set(c, hex(0x08140f));
      cairo_stroke(c);
      // One reed in four carries a brown head, near 85% of its height.
      if (i % 4 == 0) {
        ellipse(c, x + 2, base - h * 0.85, 4.5, 14);
        set(c, hex(0x2a1c12));
        cairo_fill(c);
      }
    }
  });
  bloom(cr, 9, 1.4, [&](cairo_t* c) {
    Rng r(104);
    for (int i = 0; i < 28; ++i) {
      circle(c, r.range(300, kW), r.range(380, 700), r.range(1.4, 2.8));
      set(c, hex(0xd8ff8a), r.range(0.6, 1.0));
      cairo_fill(c);
    }
  });
  (void)sheet;
}

void neon_fish(cairo_t* c, double x, double y, double s, double angle) {
  cairo_save(c);
  cairo_translate(c, x, y);
  cairo_rotate(c, angle);
  // The fish points to +x, with half-length s and half-height 0.3 s; the body is translucent so
  // that the stripes dominate.
  ellipse(c, 0, 0, s, s * 0.3);
  set(c, hex(0x5a6f96), 0.55);
  cairo_fill(c);
  ellipse(c, s * 0.05, -s * 0.06, s * 0.72, s * 0.07);
  set(c, hex(0x3af2ff));
  cairo_fill(c);
  ellipse(c, -s * 0.42, s * 0.1, s * 0.42, s * 0.1);
  set(c, hex(0xff3a5a), 0.95);
  cairo_fill(c);
  circle(c, s * 0.72, -s * 0.04, s * 0.06);
  set(c, hex(0x0a0a14));
  cairo_fill(c);
  // The tail starts at 0.95 s, just inside the body's end, so the two join without a gap.
  cairo_move_to(c, -s * 0.95, 0);
  cairo_line_to(c, -s * 1.35, -s * 0.28);
  cairo_line_to(c, -s * 1.35, s * 0.28);
  cairo_close_path(c);
  set(c, hex(0x8aa8c8), 0.5);
  cairo_fill(c);
  cairo_restore(c);
}

void cardume(cairo_t* cr, cairo_surface_t* sheet) {
  Rng rng(1212);
  vertical_gradient(cr, {hex(0x0a1a3e), hex(0x0a1030), hex(0x0e0a26), hex(0x07051a)});
  glow(cr, 980, 300, 520, hex(0x7a4cff), 0.18);
  glow(cr, 380, 520, 480, hex(0x1adfff), 0.14);
  soft(cr, 22, [&](cairo_t* c) {
    Rng r(110);
    for (int i = 0; i < 7; ++i) {
      const double x = r.range(200, kW - 100);
      cairo_move_to(c, x, -10);
      cairo_line_to(c, x + 60, -10);
      cairo_line_to(c, x + 240, kH);
      cairo_line_to(c, x + 120, kH);
      cairo_close_path(c);
      set(c, hex(0x9fd8ff), 0.06);
      cairo_fill(c);
    }
  }, 1.0, CAIRO_OPERATOR_ADD);
  // Seaweed and rocks along the bottom.
  soft(cr, 1.5, [&](cairo_t* c) {
    Rng r(111);
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 34; ++i) {
      const double x = r.range(0, kW), h = r.range(80, 260);
      // Skips tall plants in the middle to keep the school in view. Shorter ones remain, and
      // skipped ones are not replaced.
      if (x > 420 && x < 960 && h > 140) continue;
      cairo_move_to(c, x, kH + 5);
      // Ten points climb from the bottom to height h while the sine bends the stem; adding i gives
      // each plant a different phase.
      for (int k = 1; k <= 10; ++k)
        cairo_line_to(c, x + std::sin(k * 0.8 + i) * 14, kH - h * k / 10.0);
      cairo_set_line_width(c, r.range(5, 10));
      set(c, mix(hex(0x0c2a30), hex(0x2a1a4a), r.next()));
      cairo_stroke(c);
    }
    for (int i = 0; i < 10; ++i) {
      ellipse(c, r.range(0, kW), kH - r.range(0, 20), r.range(40, 120), r.range(20, 40));
      set(c, hex(0x0a0a1e));
      cairo_fill(c);
    }
  });
  // The school: neon fish swirling around a centre off to the right.
  bloom(cr, 7, 0.55, [&](cairo_t* c) {
    Rng r(112);
    // A ribbon of fish sweeping across the picture: position along a curve plus a spread around it.
    for (int i = 0; i < 170; ++i) {
      const double t = r.next();
      // The range runs from 60 pixels left of the picture to 60 right of it, so the ribbon has no
      // visible ends.
      const double x = -60 + t * (kW + 120);
      const double yc = 360 - 150 * std::sin(t * kPi * 1.3 + 0.3) + 60 * std::sin(t * 7);
      // The derivative of the curve above with respect to t, divided by the change in x per unit
      // of t, which gives the true slope on the picture. Changing the curve means changing this
      // too. At t = 0 it is about -0.11, a heading some 6 degrees upwards.
      const double slope = (-150 * std::cos(t * kPi * 1.3 + 0.3) * kPi * 1.3 + 420 * std::cos(t * 7)) / (kW + 120);
      // The ribbon is narrow at both ends, 40, and widest in the middle, 90.
      const double spread = 40 + 50 * std::sin(t * kPi);
      // gauss() lies within plus or minus 3.4, so a fish in the middle strays at most 153 pixels
      // from the curve, and most stay much closer.
      const double y = yc + r.gauss() * spread * 0.5;
      // Fish in the middle are half as large again as those at the ends, 1.2 against 0.8, which
      // makes the school bulge towards the viewer.
      const double size = r.range(12, 20) * (0.8 + 0.4 * std::sin(t * kPi));
      neon_fish(c, x + r.gauss() * 10, y, size, std::atan(slope) + r.range(-0.12, 0.12));
    }
  });
  // Bubbles.
  soft(cr, 0.8, [&](cairo_t* c) {
    Rng r(113);
    cairo_set_line_width(c, 1.2);
    for (int i = 0; i < 60; ++i) {
      const double x = r.range(0, kW), y = r.range(0, kH), rad = r.range(2, 6);
      // Outlined and not filled, so the bubbles stay hollow.
      circle(c, x, y, rad);
      set(c, hex(0xbfe8ff), r.range(0.2, 0.5));
      cairo_stroke(c);
    }
  });
  soft(cr, 12, [&](cairo_t* c) {
    Rng r(114);
    bokeh(c, r, 18, 0, 0, kW, kH, 20, 50, {hex(0x3af2ff), hex(0xff5ad0), hex(0x8a6cff)}, 0.06, 0.16);
  }, 1.0, CAIRO_OPERATOR_ADD);
  (void)rng;
  (void)sheet;
}

}  // namespace

// Built once on the first call and kept for the life of the program, so the returned reference
// stays valid. The order matters: the caller derives the grain seed and the place on the contact
// sheet from the position. The last value of each row is the grain strength passed to finish.
const std::vector<Scene>& scenes() {
  static const std::vector<Scene> s = {
      {"01_chuva_neon.jpg", chuva_neon, 5},         {"02_tempestade_eletrica.jpg", tempestade, 5},
      {"03_inverno_dourado.jpg", inverno_dourado, 4}, {"04_neve_azul_gelo.jpg", aurora, 4},
      {"05_outono_sakura.jpg", sakura, 4},           {"06_outono_classico.jpg", outono, 4},
      {"07_lago_carpas.jpg", lago_carpas, 4},         {"08_aguas_vivas.jpg", aguas_vivas, 4},
      {"09_passaros_janela.jpg", passaros, 4},       {"10_borboletas_jardim.jpg", borboletas, 4},
      {"11_gatinho_sapo.jpg", gatinho_sapo, 4},       {"12_cardume_lofi.jpg", cardume, 6},
  };
  return s;
}

}  // namespace wp
