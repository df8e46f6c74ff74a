/*
 * Draws the sprite cells of a cartoon figure with cairo and lists the animations that play them.
 * Each cell function returns a Cell whose draw closure builds a Pose, reads its joints, places
 * hands and props, and passes the pose and its Hooks to draw_tobbo. Order matters inside a
 * closure: first what moves the body (feet, lean, bob, x), then joints_of, then hands and props,
 * because points already computed don't follow later changes. Props sit either at offsets from
 * joints or at fixed cell coordinates. The cell numbers in animations() and cells() must agree, as
 * nothing else ties a name to its drawings.
 */
#include "animations.h"

#include "rig.h"

namespace art {
namespace {

// ---------------------------------------------------------------------------------------------
// Walking

struct Gait {
  Foot near, far;
  double bob = 0;
  double swing = 0;  // the near arm's swing, radians forward; the far arm swings the other way
};

// One foot through a step cycle: planted and sliding back for the first half, lifted and carried
// forward for the second.
Foot step_foot(double psi, double stride, double lift) {
  // Keeps only the fraction of the cycle, so a caller may pass any phase: the far foot at 0.75 +
  // 0.5 = 1.25 is treated as 0.25.
  psi -= std::floor(psi);
  Foot f;
  if (psi < 0.5) {
    const double t = psi / 0.5;
    // Slides at constant speed from +stride to -stride, so a planted foot moves evenly against the
    // body. With stride 9 the foot is at 9, 0 and -9 for t = 0, 0.5 and 1.
    f.x = stride - 2 * stride * t;
    f.lift = 0;
    // Three parts: the landing angle 0.22 fades to flat over the first fifth, the foot stays flat
    // in the middle, and over the last fifth it turns to -0.18 for the push-off.
    f.rot = t < 0.2 ? 0.22 * (1 - t / 0.2) : (t > 0.8 ? -0.18 * (t - 0.8) / 0.2 : 0.0);
  } else {
    const double t = (psi - 0.5) / 0.5;
    // Smoothstep: the foot starts and ends its way forward with zero speed. It begins at -stride
    // and ends at +stride, exactly where the planted half ends and begins, so x has no jump
    // between the halves.
    const double e = t * t * (3 - 2 * t);
    f.x = -stride + 2 * stride * e;
    // Zero at both ends and highest in the middle, so the foot leaves and meets the ground without
    // a step in height.
    f.lift = lift * std::sin(kPi * t);
    f.rot = -0.2 * std::sin(kPi * t * 0.7) + 0.3 * std::max(0.0, t - 0.6);
  }
  return f;
}

// phase 0: near foot forward on the ground (contact); 0.25: passing, body at its highest.
Gait gait(double phase, double stride, double lift, double bob) {
  Gait g;
  g.near = step_foot(phase, stride, lift);
  // Half a cycle behind the near foot, so that one foot is planted while the other is carried.
  g.far = step_foot(phase + 0.5, stride, lift);
  // The square makes the body rise twice per cycle, once for each passing foot: 0 at phase 0 and
  // 0.5, the full bob at 0.25 and 0.75.
  g.bob = bob * std::pow(std::sin(2 * kPi * phase), 2);
  // Opposite in sign to the near foot: at phase 0 that foot is furthest forward and the near arm
  // furthest back, at -0.45.
  g.swing = -0.45 * std::cos(2 * kPi * phase);
  return g;
}

// Feet and bob go into the pose before joints_of, because the hanging hands are measured from the
// resulting joints. The hands are then fixed points: a caller that changes x, lean or bob
// afterwards has to call swing_arms or place the hands itself, or they stay behind at the old
// position.
Pose walking(double phase, double stride, double lift, double bob) {
  Gait g = gait(phase, stride, lift, bob);
  Pose p;
  p.near = g.near;
  p.far = g.far;
  p.bob = g.bob;
  Joints j = joints_of(p);
  p.near_hand = hand_swing(j, true, g.swing);
  p.far_hand = hand_swing(j, false, -g.swing);
  p.near_hand_set = p.far_hand_set = true;
  return p;
}

// Moves the whole figure sideways so the top of his head lies at x (where the renderer puts the
// winter hat).
void align_head(Pose& p, double x) { p.x += x - joints_of(p).head_top.x; }

// Leans him forward or back until the top of his head lies at x.
void lean_head_to(Pose& p, double x) {
  // Bisection on the lean, which works because leaning forward moves the head towards larger x.
  // Forty halvings shrink the 1.1 wide interval to about 1e-12. A target out of reach ends at the
  // nearer limit, -0.5 or 0.6, without any report. Unlike align_head this leaves p.x alone, so
  // seated feet and the sled keep their places.
  double lo = -0.5, hi = 0.6;
  for (int k = 0; k < 40; ++k) {
    const double mid = (lo + hi) / 2;
    p.lean = mid;
    (joints_of(p).head_top.x < x ? lo : hi) = mid;
  }
}

// The hat anchor's x for a cell, less the small offset between the hat's centre and its anchor.
double hat_x(double anchor_x) { return anchor_x - 0.7; }

// Re-derives hanging hands after the pose moved (lean, bob, x), keeping the swing.
void swing_arms(Pose& p, double swing) {
  // The hands placed earlier are dropped first, so that the joints are read from a pose without
  // them, and the flags are set again once the new points are in.
  p.near_hand_set = p.far_hand_set = false;
  Joints j = joints_of(p);
  p.near_hand = hand_swing(j, true, swing);
  p.far_hand = hand_swing(j, false, -swing);
  p.near_hand_set = p.far_hand_set = true;
}

// ---------------------------------------------------------------------------------------------
// Small shared details

void stroke(cairo_t* cr, double w, Rgb c, double a = 1.0) {
  // Strokes and then clears the current path, as cairo_stroke does. A shape that needs both an
  // outline and a coloured core must therefore have its path built twice, which is why many
  // helpers here repeat the same moves with a wide dark stroke and then a narrow one.
  cairo_set_line_width(cr, w);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  set(cr, c, a);
  cairo_stroke(cr);
}

// A four-pointed sparkle.
void sparkle(cairo_t* cr, Pt c, double r, Rgb col, double a = 1.0) {
  cairo_new_path(cr);
  cairo_move_to(cr, c.x, c.y - r);
  // Both control points coincide close to the centre, at 0.12 r, which pulls each side inwards and
  // leaves four thin points.
  cairo_curve_to(cr, c.x + r * 0.12, c.y - r * 0.12, c.x + r * 0.12, c.y - r * 0.12, c.x + r, c.y);
  cairo_curve_to(cr, c.x + r * 0.12, c.y + r * 0.12, c.x + r * 0.12, c.y + r * 0.12, c.x, c.y + r);
  cairo_curve_to(cr, c.x - r * 0.12, c.y + r * 0.12, c.x - r * 0.12, c.y + r * 0.12, c.x - r, c.y);
  cairo_curve_to(cr, c.x - r * 0.12, c.y - r * 0.12, c.x - r * 0.12, c.y - r * 0.12, c.x, c.y - r);
  cairo_close_path(cr);
  set(cr, col, a);
  cairo_fill(cr);
}

// Adds a star to the current path and neither clears it nor paints. Callers start with an empty
// path, left so by the stroke or fill before, and fill afterwards.
void star_path(cairo_t* cr, Pt c, double r, double angle) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < 10; ++i) {
    // Ten corners 36 degrees apart alternate between the tip radius r and the notch radius 0.45 r.
    // The quarter turn taken off the angle puts the first tip straight up when angle is 0.
    const double rr = (i % 2 == 0) ? r : r * 0.45;
    const double a = angle - kPi / 2 + i * kPi / 5;
    const double x = c.x + rr * std::cos(a), y = c.y + rr * std::sin(a);
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

// Curved wind streaks.
void wind_lines(cairo_t* cr, Pt at, double len, double bend, double a = 0.75) {
  for (int i = 0; i < 3; ++i) {
    // Each streak starts 4 further right and 7 lower than the one above and is 3 shorter: with len
    // 18 they measure 18, 15 and 12.
    Pt s = at + Pt{i * 4.0, i * 7.0};
    cairo_new_path(cr);
    cairo_move_to(cr, s.x + len - i * 3, s.y);
    cairo_curve_to(cr, s.x + len * 0.6, s.y - bend, s.x + len * 0.3, s.y + bend, s.x, s.y - bend * 0.4);
    stroke(cr, 1.3, hex(0xf2f6ff), a);
  }
}

// A breath cloud: a few overlapping puffs.
void breath(cairo_t* cr, Pt at, double size, double a) {
  // The three circles share one path and one fill, so a translucent alpha is applied once and the
  // overlaps don't turn out denser.
  cairo_new_path(cr);
  circle_path(cr, at, 2.4 * size);
  circle_path(cr, at + Pt{3.2 * size, -1.2 * size}, 2.9 * size);
  circle_path(cr, at + Pt{6.4 * size, 0.2 * size}, 2.2 * size);
  set(cr, pal::snow, a);
  cairo_fill(cr);
}

// A soft snow mound standing on the ground, from x0 to x1.
const Rgb kSnowEdge = hex(0x9aa6bd);
void snow_mound(cairo_t* cr, double x0, double x1, double ground, double height, unsigned seed) {
  Rng rng(seed);
  std::vector<Pt> top;
  // Seven steps give eight outline points, as the loop includes both ends.
  const int n = 7;
  for (int i = 0; i <= n; ++i) {
    const double t = static_cast<double>(i) / n;
    // The sine runs over 0.08 to 0.92 of its half wave instead of the whole, so the mound has
    // blunt ends: about a third of the height at either side, the full height in the middle. The
    // last factor roughens the outline, and the seed fixes that roughness, so a mound redrawn with
    // the same seed keeps its bumps.
    const double h = height * std::pow(std::sin(kPi * (0.08 + 0.84 * t)), 0.8) * (0.9 + 0.2 * rng.next());
    top.push_back({x0 + (x1 - x0) * t, ground - h});
  }
  cairo_new_path(cr);
  cairo_move_to(cr, x0 - 1, ground);
  smooth_open_path(cr, top);
  cairo_line_to(cr, x1 + 1, ground);
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, ground - height, 0, ground);
  cairo_pattern_add_color_stop_rgb(g, 0, pal::snow.r, pal::snow.g, pal::snow.b);
  cairo_pattern_add_color_stop_rgb(g, 1, pal::snow_shade.r, pal::snow_shade.g, pal::snow_shade.b);
  cairo_set_source(cr, g);
  // The context holds its own reference to the pattern after cairo_set_source, so ours can be
  // released before the fill.
  cairo_pattern_destroy(g);
  cairo_fill_preserve(cr);
  stroke(cr, 1.6, kSnowEdge);
  // A couple of highlight dabs.
  for (int i = 0; i < 2; ++i) {
    const double t = 0.3 + 0.3 * i;
    cairo_new_path(cr);
    ellipse_path(cr, {x0 + (x1 - x0) * t, ground - height * 0.72}, 3.2, 1.3, -0.2);
    set(cr, hex(0xffffff), 0.9);
    cairo_fill(cr);
  }
}

// Crumbs of snow in the air.
void snow_crumbs(cairo_t* cr, Pt around, double spread, int count, unsigned seed) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    // Braces evaluate x before y, so the random numbers are used up in a fixed order and a seed
    // always gives the same crumbs. The cloud is flatter than wide: 0.6 of the spread in height.
    Pt c = around + Pt{rng.range(-spread, spread), rng.range(-spread * 0.6, spread * 0.6)};
    const double r = rng.range(1.2, 2.4);
    cairo_new_path(cr);
    circle_path(cr, c, r);
    set(cr, pal::snow);
    cairo_fill_preserve(cr);
    stroke(cr, 0.8, kSnowEdge, 0.9);
  }
}

// ---------------------------------------------------------------------------------------------
// The umbrella. In its own frame the shaft runs up the y axis from the handle (0, 0) to the tip.

const Rgb kCanopy = hex(0xe4484f), kCanopyLight = hex(0xf57e73), kCanopyInside = hex(0xa92f3a);
const Rgb kShaft = hex(0x5b4a45), kHandle = hex(0x7c4a2b);
// The canopy's height is part of the shaft length: upright, the apex is at -60 and the rib ends
// start at -60 + 19 = -41. A caller that draws the shaft separately has to stop it to match.
constexpr double kShaftLen = 60, kCanopyR = 40, kCanopyH = 19;

// inside_out blends the rib ends smoothly from dome to cup, but the outline of the panels switches
// at 0.5, so a value near the middle would mix the two looks; the cells use 0, 0.8 and 1. flap
// moves the cup only, since its effect is scaled by inside_out. shaft shortens the umbrella while
// the canopy keeps its size.
void umbrella_canopy(cairo_t* cr, Pt handle, double tilt, double inside_out, double flap = 0,
                     double shaft = kShaftLen) {
  cairo_save(cr);
  cairo_translate(cr, handle.x, handle.y);
  cairo_rotate(cr, tilt);
  const double rim = -shaft + kCanopyH;  // where the ribs end, in the umbrella's frame
  const double apex = -shaft;
  // Shaft tip.
  cairo_new_path(cr);
  // Upright, the tip pokes out 4 above the apex. Turned inside out it stays below, within the cup.
  const double tip_y = inside_out > 0.5 ? apex + 12 : apex - 4;
  cairo_move_to(cr, 0, rim);
  cairo_line_to(cr, 0, tip_y);
  stroke(cr, 2.0, pal::outline);
  cairo_new_path(cr);
  circle_path(cr, {0, tip_y}, 1.6);
  set(cr, kShaft);
  cairo_fill(cr);

  // The rib ends: a dome (inside_out 0) turns into a cup (1).
  const int ribs = 5;
  std::vector<Pt> ends;
  for (int i = 0; i < ribs; ++i) {
    const double t = static_cast<double>(i) / (ribs - 1) * 2 - 1;  // -1..1
    // The outer ribs hang a little lower than the middle one: with the shaft at 60 the middle rib
    // ends at y -41 and the outer ones, 40 to each side, at -38.
    const double dome_x = t * kCanopyR, dome_y = rim + (1 - std::cos(t * kPi / 2)) * 3.0;
    // The cup is narrower, 32 to each side, and opens upwards. With a shaft of 36 and no flap its
    // middle rib ends at -36 - 9 - 2 = -47 and the outer ones at -36 - 9 - 6 = -51. Flap pushes
    // the middle rib sideways and lifts one outer end while it lowers the other, so the canopy
    // rocks.
    const double cup_x = t * kCanopyR * 0.8 + flap * (1 - std::abs(t)) * 3,
                 cup_y = apex - 9 - (1 - std::abs(t)) * 2 - std::abs(t) * std::abs(t) * 6 + flap * t * 3;
    ends.push_back({dome_x + (cup_x - dome_x) * inside_out, dome_y + (cup_y - dome_y) * inside_out});
  }
  // Panels: between neighbouring rib ends, bulging away from the hub.
  const Pt hub{0, inside_out > 0.5 ? apex + 10 * inside_out : apex};
  const Pt top{0, apex + (apex - 12 - apex) * inside_out};
  // Five rib ends make four panels. Each is filled and outlined in turn, so a later panel covers
  // half of the seam line of its neighbour.
  for (int i = 0; i + 1 < ribs; ++i) {
    Pt a = ends[i], b = ends[i + 1];
    Pt mid = lerp(a, b, 0.5);
    // The scallop between two rib ends sags towards the hub side when closed, away when inverted.
    Pt sag = mid + Pt{0, inside_out < 0.5 ? -3.5 : 3.5};
    cairo_new_path(cr);
    Pt h = inside_out < 0.5 ? Pt{0, apex} : hub;
    cairo_move_to(cr, h.x, h.y);
    if (inside_out < 0.5) {
      // Dome: curved from the apex out to the rib ends.
      cairo_curve_to(cr, a.x * 0.55, apex + 0.5, a.x * 0.95, a.y - kCanopyH * 0.55, a.x, a.y);
      // The scalloped rim: the control points lie a fifth of the panel's width to each side of the
      // middle, at the height of the sag.
      cairo_curve_to(cr, sag.x - (b.x - a.x) * 0.2, sag.y, sag.x + (b.x - a.x) * 0.2, sag.y, b.x, b.y);
      cairo_curve_to(cr, b.x * 0.95, b.y - kCanopyH * 0.55, b.x * 0.55, apex + 0.5, h.x, h.y);
    } else {
      cairo_line_to(cr, a.x, a.y);
      cairo_curve_to(cr, sag.x - (b.x - a.x) * 0.2, sag.y, sag.x + (b.x - a.x) * 0.2, sag.y, b.x, b.y);
      cairo_close_path(cr);
    }
    cairo_close_path(cr);
    Rgb c = (i % 2 == 0) ? kCanopy : kCanopyLight;
    // The two middle panels of an inverted canopy are darkened towards the inside colour, which
    // makes the cup look hollow.
    if (inside_out > 0.5 && (i == 1 || i == 2)) c = mix(c, kCanopyInside, 0.55);
    set(cr, c);
    cairo_fill_preserve(cr);
    stroke(cr, 1.5, pal::outline);
  }
  (void)top;
  // Rib tips.
  for (Pt e : ends) {
    cairo_new_path(cr);
    circle_path(cr, e, 1.3);
    set(cr, pal::outline);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// The shaft below the canopy and the crook handle; `top` is how far up the shaft this piece goes.
void umbrella_shaft(cairo_t* cr, Pt handle, double tilt, double from, double to) {
  // Draws the piece between two distances from the handle, measured up the shaft, so a caller can
  // put parts of one shaft on different layers. Callers pass the same handle and tilt as for the
  // canopy, or the pieces don't line up.
  cairo_save(cr);
  cairo_translate(cr, handle.x, handle.y);
  cairo_rotate(cr, tilt);
  cairo_new_path(cr);
  cairo_move_to(cr, 0, -from);
  cairo_line_to(cr, 0, -to);
  stroke(cr, 3.6, pal::outline);
  cairo_new_path(cr);
  cairo_move_to(cr, 0, -from);
  cairo_line_to(cr, 0, -to);
  stroke(cr, 1.6, kShaft);
  // Only a piece that begins at the handle gets the crook, so a shaft split in two has one crook.
  if (from <= 0.01) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 0, 4);
    cairo_curve_to(cr, 0, 8.5, -6, 8.5, -6, 4);
    stroke(cr, 4.4, pal::outline);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 0, 4);
    cairo_curve_to(cr, 0, 8.5, -6, 8.5, -6, 4);
    stroke(cr, 2.4, kHandle);
  }
  cairo_restore(cr);
}



Cell umbrella_walk(int i) {
  Cell c;
  // i is captured by value, here and in the other cells, because the closure is kept in the Cell
  // and runs after this function has returned.
  c.draw = [i](cairo_t* cr) {
    const double phase = i / 3.0;
    Pose p = walking(phase, 7, 4, 1.6);
    p.x = 55;
    // Run again because p.x was changed after walking() had placed the hands. Only the far hand
    // keeps the result; the near hand is moved to the grip below.
    swing_arms(p, -gait(phase, 7, 4, 1.6).swing);
    Joints j = joints_of(p);
    const double tilt = -0.2 + 0.03 * std::sin(2 * kPi * phase);
    const Pt grip = j.near_shoulder + Pt{7.5, 9.5};
    // The hand holds the shaft 3 above the handle's origin, so the origin lies 3 below the grip
    // along the tilted shaft. Turning the offset by the same tilt keeps the hand on the shaft at
    // every angle.
    const Pt handle = grip + rotate({0, 3.0}, tilt);
    p.near_hand = grip;
    p.eyes = (i == 2) ? Eyes::Happy : Eyes::Open;
    p.mouth = (i == 2) ? Mouth::Grin : Mouth::Smile;
    Hooks h;
    h.behind = [handle, tilt](cairo_t* cr, const Joints&) {
      // The upper piece runs from 20 to the canopy's rim at 60 - 19 = 41 and is drawn behind him
      // with the canopy. The neck hook adds the lower piece from 0 to 28; the overlap between 20
      // and 28 hides the joint.
      umbrella_shaft(cr, handle, tilt, 20, kShaftLen - kCanopyH);
      umbrella_canopy(cr, handle, tilt, 0);
    };
    h.neck = [handle, tilt](cairo_t* cr, const Joints&) { umbrella_shaft(cr, handle, tilt, 0, 28); };
    draw_tobbo(cr, p, h);
  };
  return c;
}

// The gust: the canopy flips up and tugs him off balance.
Cell umbrella_gust() {
  Cell c;
  c.draw = [](cairo_t* cr) {
    Pose p;
    p.x = 45;
    p.lean = -0.16;
    p.near = {9, 3.5, 0.35};
    p.far = {-4, 0, 0.1};
    p.bob = 1.0;
    p.eyes = Eyes::Wide;
    p.mouth = Mouth::Oh;
    p.tuft_wind = 0.8;
    Joints j = joints_of(p);
    const double tilt = 0.42;
    const Pt grip = j.near_shoulder + Pt{16, 0};
    const Pt handle = grip + rotate({0, 3.0}, tilt);
    p.near_hand = grip;
    // The second paw holds on 6.5 further down the tilted shaft, which is 3.5 below the handle's
    // origin and so on the crook. The small shift left keeps the paws from lying exactly in line.
    p.far_hand = grip + rotate({0, 6.5}, tilt) + Pt{-1.5, 0};
    p.near_hand_set = p.far_hand_set = true;
    p.far_arm_front = true;
    Hooks h;
    h.middle = [handle, tilt](cairo_t* cr, const Joints&) {
      umbrella_shaft(cr, handle, tilt, 0, 40 - kCanopyH * 0.2);
      // Four fifths of the way to a full cup, on a shaft shortened from 60 to 40. The shaft drawn
      // above ends at 36.2, past the hub at 32, so no gap shows between them.
      umbrella_canopy(cr, handle, tilt, 0.8, 1.0, 40);
    };
    h.front = [](cairo_t* cr, const Joints&) { wind_lines(cr, {88, 58}, 18, 3.0); };
    draw_tobbo(cr, p, h);
  };
  return c;
}

// Walking on into the wind with the umbrella inside out.
Cell umbrella_inside_out_walk(int i) {
  Cell c;
  c.draw = [i](cairo_t* cr) {
    const double phase = i / 3.0;
    Pose p = walking(phase, 7, 3.5, 1.4);
    p.x = 47;
    p.lean = 0.12;
    // Needed after the changes to x and lean. Both hands are then replaced by points on the
    // umbrella, so what remains of this call are the hand flags, already set.
    swing_arms(p, 0);
    Joints j = joints_of(p);
    const double tilt = 0.36 + 0.1 * std::sin(2 * kPi * phase + 0.6);
    const Pt grip = j.near_shoulder + Pt{16.5, 1};
    const Pt handle = grip + rotate({0, 3.0}, tilt);
    p.near_hand = grip;
    p.far_hand = grip + rotate({0, 6.5}, tilt) + Pt{-1.5, 0};
    p.far_arm_front = true;
    p.eyes = Eyes::Worried;
    p.brows = 1.0;
    p.mouth = (i == 1) ? Mouth::Oh : Mouth::Wobbly;
    p.tuft_wind = 1.0;
    p.ear_droop = 1.0;
    Hooks h;
    h.middle = [handle, tilt, i](cairo_t* cr, const Joints&) {
      umbrella_shaft(cr, handle, tilt, 0, 36);
      // The cell number feeds the flap, so the canopy rocks differently in each of the three
      // cells: sin(0), sin(2.1) and sin(4.2) give about 0, 0.86 and -0.87.
      umbrella_canopy(cr, handle, tilt, 1.0, std::sin(i * 2.1), 36);
    };
    h.front = [i](cairo_t* cr, const Joints&) {
      wind_lines(cr, {90.0 + i * 2, 60.0 - i * 3}, 16, 2.5, 0.6);
    };
    draw_tobbo(cr, p, h);
  };
  return c;
}

// ---------------------------------------------------------------------------------------------
// The squeegee, pushed along in rain boots.

const Rgb kWood = hex(0xa0683a), kWoodDark = hex(0x7a4a27);
const Rgb kWater = hex(0x5fb4ee), kWaterLight = hex(0xb5e2ff);

void stick(cairo_t* cr, Pt a, Pt b, double w, Rgb c) {
  cairo_new_path(cr);
  cairo_move_to(cr, a.x, a.y);
  cairo_line_to(cr, b.x, b.y);
  // The outline is widened by kOutline on both sides, so the coloured core keeps the width w that
  // was asked for.
  stroke(cr, w + 2 * kOutline, pal::outline);
  cairo_new_path(cr);
  cairo_move_to(cr, a.x, a.y);
  cairo_line_to(cr, b.x, b.y);
  stroke(cr, w, c);
}

// A wave 16 wide that starts at x0, has its crest near height h and falls off to the right. wobble
// bends the crest up on one side and the slope down on the other. The drops are thrown 3 to 9
// above the crest.
void water_wave(cairo_t* cr, double x0, double ground, double h, double wobble, unsigned seed) {
  cairo_new_path(cr);
  cairo_move_to(cr, x0, ground);
  cairo_curve_to(cr, x0, ground - h * 1.2, x0 + 4, ground - h * 1.25 - wobble, x0 + 8, ground - h);
  cairo_curve_to(cr, x0 + 11, ground - h * 0.7 + wobble, x0 + 13, ground - 2, x0 + 16, ground);
  cairo_close_path(cr);
  set(cr, kWater, 0.85);
  cairo_fill_preserve(cr);
  stroke(cr, 1.2, hex(0x2e78b6), 0.9);
  cairo_new_path(cr);
  cairo_move_to(cr, x0 + 2, ground - h * 0.9);
  cairo_curve_to(cr, x0 + 3, ground - h * 1.1, x0 + 5, ground - h * 1.1, x0 + 7, ground - h * 0.95);
  stroke(cr, 1.2, kWaterLight, 0.95);
  Rng rng(seed);
  for (int k = 0; k < 3; ++k) {
    Pt d{x0 + rng.range(6, 18), ground - h - rng.range(3, 9)};
    cairo_new_path(cr);
    ellipse_path(cr, d, 1.3, 1.7, 0.4);
    set(cr, kWater, 0.9);
    cairo_fill_preserve(cr);
    stroke(cr, 0.7, hex(0x2e78b6), 0.8);
  }
}

Cell squeegee_walk(int i) {
  Cell c;
  c.draw = [i](cairo_t* cr) {
    // Two whole step cycles over six cells: the phases are 0, 1/3, 2/3 and again 0, 1/3, 2/3. The
    // loop therefore closes without a jump, while the cell number still varies the water.
    const double phase = std::fmod(i * 2 / 6.0, 1.0);
    Pose p = walking(phase, 9, 3.5, 1.5);
    p.x = 45;
    p.lean = 0.14;
    p.boots = true;
    p.bob += 1.0;
    const double push = 1.5 * std::sin(2 * kPi * phase);
    // The tool is laid out in cell coordinates first and the hands are then put on it, so the paws
    // can't slip off as it moves. The body's x is set separately; shifting one without the other
    // changes how far the arms reach.
    const Pt blade{91 + push, 92};
    const Pt top = blade + Pt{-40, -40};
    // Measured from the blade upwards. At phase 0 the handle runs from (91, 92) to (51, 52), which
    // puts the near hand at (66.2, 67.2) and the far hand at (57.4, 58.4).
    p.near_hand = lerp(blade, top, 0.62);
    p.far_hand = lerp(blade, top, 0.84);
    p.near_hand_set = p.far_hand_set = true;
    p.far_arm_front = true;
    p.eyes = (i % 3 == 2) ? Eyes::Happy : Eyes::Open;
    p.mouth = (i % 3 == 2) ? Mouth::Grin : Mouth::Smile;
    Hooks h;
    h.middle = [blade, top, i](cairo_t* cr, const Joints&) {
      // The seed changes with the cell, so the drops are scattered anew each time, even in cells
      // that share a walking phase.
      water_wave(cr, blade.x + 3.5, 92, 5.0 + (i % 3) * 0.8, (i % 2) ? 1.0 : -0.5, 40u + i);
      stick(cr, blade + Pt{-1, -6}, top, 2.6, kWood);
      // The squeegee head, end-on: a blue bar with its black rubber lip on the ground.
      cairo_new_path(cr);
      cairo_rectangle(cr, blade.x - 3.5, blade.y - 11, 7.5, 8);
      set(cr, hex(0x2f7fc1));
      cairo_fill_preserve(cr);
      stroke(cr, 1.5, pal::outline);
      cairo_new_path(cr);
      cairo_rectangle(cr, blade.x - 1.4, blade.y - 3.2, 3.8, 3.2);
      set(cr, hex(0x2a2a2e));
      cairo_fill_preserve(cr);
      stroke(cr, 1.0, pal::outline);
    };
    draw_tobbo(cr, p, h);
  };
  return c;
}

// ---------------------------------------------------------------------------------------------
// Swimming in the float ring; the water line is the description's feet line.

constexpr double kWaterLine = 82;
const Rgb kRingRed = hex(0xe8474f), kRingCream = hex(0xfaedd9);

// The float ring seen a little from above: the far half goes behind him, the near half in front.
void ring(cairo_t* cr, Pt c, bool near_half, double tilt) {
  // Outer and inner radii, across and down. The flat ellipses give the view from slightly above.
  const double ro = 27, rro = 10.5, ri = 12.5, rri = 3.6;
  cairo_save(cr);
  cairo_translate(cr, c.x, c.y);
  cairo_rotate(cr, tilt);
  if (near_half) {
    // The near pass is limited to what lies below y -1 in the ring's own tilted frame. The far
    // pass draws the whole ring, so the two meet without a gap once the near half is laid over it.
    cairo_rectangle(cr, -40, -1.0, 80, 30);
    cairo_clip(cr);
  }
  auto ring_path = [&] {
    cairo_new_path(cr);
    ellipse_path(cr, {0, 0}, ro, rro);
    // Two ellipses under the even-odd rule leave the hole open. Its centre sits 1.6 higher, which
    // makes the near side of the tube look thicker than the far side.
    ellipse_path(cr, {0, -1.6}, ri, rri);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  };
  ring_path();
  cairo_save(cr);
  // The tube's shape becomes the clip for everything up to the matching restore, so wedges, shade
  // and light can be drawn roughly and still end at its edge. cairo_clip also clears the path.
  cairo_clip(cr);
  for (int k = 0; k < 8; ++k) {
    // Eight wedges of 45 degrees in alternating colours. They reach out to 60, well past the outer
    // radius of 27, and the clip trims them.
    const double a0 = k * kPi / 4 + 0.2, a1 = a0 + kPi / 4;
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 60 * std::cos(a0), 60 * std::sin(a0));
    cairo_line_to(cr, 60 * std::cos(a1), 60 * std::sin(a1));
    cairo_close_path(cr);
    set(cr, (k % 2) ? kRingCream : kRingRed);
    cairo_fill(cr);
  }
  // Shade on the lower side of the tube, light on its top.
  cairo_new_path(cr);
  ellipse_path(cr, {0, 4.5}, ro - 1, rro - 3);
  set(cr, hex(0x7a2430), 0.18);
  cairo_fill(cr);
  cairo_new_path(cr);
  ellipse_path(cr, {0, -0.5}, (ro + ri) / 2, (rro + rri) / 2);
  cairo_set_line_width(cr, 1.6);
  set(cr, hex(0xffffff), 0.4);
  cairo_stroke(cr);
  cairo_restore(cr);
  cairo_new_path(cr);
  ellipse_path(cr, {0, 0}, ro, rro);
  cairo_set_line_width(cr, 1.6);
  set(cr, pal::outline);
  cairo_stroke(cr);
  // The rim of the hole is drawn in the far pass only; in the near pass the line would run across
  // his body.
  if (!near_half) {
    cairo_new_path(cr);
    ellipse_path(cr, {0, -1.6}, ri, rri);
    cairo_set_line_width(cr, 1.3);
    set(cr, pal::outline);
    cairo_stroke(cr);
  }
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_restore(cr);
}

Cell float_ring(int i) {
  Cell c;
  // The cell declares its own feet line because he is in the water: the line to stand on is the
  // surface at 82, not the ground.
  c.feet_line = kWaterLine;
  c.swims = true;
  c.draw = [i](cairo_t* cr) {
    const double phase = i / 6.0;
    const double bob = 1.3 * std::sin(2 * kPi * phase);
    Pose p;
    p.ground = 96;
    p.x = 57;
    // At rest ground - hip is 96 - 14 = 82, so his hips sit right at the water line and the bob
    // moves them 1.3 up and down around it.
    p.hip = 14.0 + bob;
    p.lean = 0.16;
    p.near = {6 + 4 * std::sin(2 * kPi * phase), 2 + 2 * std::sin(2 * kPi * phase), 0.5};
    p.far = {-4 - 4 * std::sin(2 * kPi * phase), 2 - 2 * std::sin(2 * kPi * phase), 0.4};
    Joints j = joints_of(p);
    // Paddling: each paw reaches forward over the ring and pulls back.
    const double a = 2 * kPi * phase;
    // The paws are half a turn apart on flat ellipses around points ahead of the shoulders. From
    // cell 0 to 2 the near paw's reach shrinks from 17 to 6.5; from cell 3 to 5 the far paw's
    // shrinks from 16 to 5.5.
    p.near_hand = j.near_shoulder + Pt{10 + 7 * std::cos(a), 10 + 3 * std::sin(a)};
    p.far_hand = j.far_shoulder + Pt{9 - 7 * std::cos(a), 11 - 3 * std::sin(a)};
    p.near_hand_set = p.far_hand_set = true;
    p.far_arm_front = true;
    p.eyes = (i == 2 || i == 3) ? Eyes::Happy : Eyes::Open;
    p.mouth = (i == 2 || i == 3) ? Mouth::Grin : Mouth::Open;
    // The ring follows only half of the body's bob, so he moves a little inside it instead of
    // being stuck to it.
    const Pt ring_at{57 + 2.0, kWaterLine - 9.0 + bob * 0.5};
    const double tilt = 0.04 * std::sin(a);
    Hooks h;
    h.behind = [ring_at, tilt](cairo_t* cr, const Joints&) { ring(cr, ring_at, false, tilt); };
    h.middle = [ring_at, tilt](cairo_t* cr, const Joints&) { ring(cr, ring_at, true, tilt); };
    // Captures a copy of the pose, so this hook has to be created after both hands are placed.
    h.front = [i, p](cairo_t* cr, const Joints&) {
      // Splashes at the paw that is pulling.
      const Pt paw = (i < 3) ? p.near_hand : p.far_hand;
      Rng rng(90u + i);
      for (int k = 0; k < 3; ++k) {
        Pt d = paw + Pt{rng.range(2, 9), rng.range(-9, -3)};
        cairo_new_path(cr);
        ellipse_path(cr, d, 1.2, 1.6, 0.3);
        set(cr, kWater, 0.9);
        cairo_fill_preserve(cr);
        stroke(cr, 0.7, hex(0x2e78b6), 0.8);
      }
    };
    draw_tobbo(cr, p, h);
  };
  return c;
}

// ---------------------------------------------------------------------------------------------
// The shovel.

const Rgb kBlade = hex(0x2ba49c), kBladeDark = hex(0x1b7771), kGrip = hex(0x2b2b33);

// A shovel from the grip end `top` to the bottom of its blade `tip`, the blade turned a little towards
// us so its face shows; `load` is how much snow it carries (0..1).
void shovel(cairo_t* cr, Pt top, Pt tip, double load, unsigned seed) {
  // top and tip must differ, as the direction is divided by the length. The blade takes the last
  // 13 units, so the whole shovel has to be longer than that to leave any handle.
  Pt d = tip - top;
  const double len = length(d);
  const Pt u = d * (1.0 / len);
  Pt n{-u.y, u.x};
  // The normal's sign depends on which way the shovel points. Turning it towards +x keeps the wide
  // face, the highlight and the snow on his front side: for a shovel pointing straight down it
  // starts as (-1, 0) and becomes (1, 0).
  if (n.x < 0) n = n * -1.0;  // n points forward (+x)
  const Pt neck = tip - u * 13.0;
  stick(cr, top, neck, 2.8, kWood);
  cairo_new_path(cr);
  ellipse_path(cr, top - u * 2.5, 3.8, 3.0, std::atan2(u.y, u.x));
  set(cr, kGrip);
  cairo_fill_preserve(cr);
  stroke(cr, 1.4, pal::outline);
  // The blade: a trapezoid, wider at its bottom edge.
  const Pt a = neck - n * 4.5, b = neck + n * 4.5, cpt = tip + n * 7.5, dpt = tip - n * 6.5;
  cairo_new_path(cr);
  poly_path(cr, {a, b, cpt, dpt});
  set(cr, kBlade);
  cairo_fill_preserve(cr);
  stroke(cr, 1.6, pal::outline);
  cairo_new_path(cr);
  poly_path(cr, {lerp(a, dpt, 0.2) + n * 1.2, lerp(a, dpt, 0.85) + n * 1.0, lerp(a, dpt, 0.85) + n * 3.0,
                 lerp(a, dpt, 0.2) + n * 2.6});
  set(cr, hex(0x8fe0d8), 0.85);
  cairo_fill(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, dpt.x, dpt.y);
  cairo_line_to(cr, cpt.x, cpt.y);
  stroke(cr, 1.6, kBladeDark);
  if (load > 0) {
    // Snow heaped against the front of the blade.
    const Pt base = lerp(b, cpt, 0.55) + n * (2.5 + 2 * load);
    Rng rng(seed);
    cairo_new_path(cr);
    // The heap grows with the load and is anchored just over halfway down the front edge, moved
    // outwards by 2.5 to 4.5.
    ellipse_path(cr, base, 4.5 + 3 * load, 6 + 3 * load, std::atan2(u.y, u.x));
    circle_path(cr, base + u * -4 + n * 1.5, 3.2 + 1.5 * load);
    circle_path(cr, base + u * 4 + n * 2.5, 3.5 + 1.2 * load + rng.range(0, 0.6));
    set(cr, pal::snow);
    cairo_fill_preserve(cr);
    stroke(cr, 1.4, kSnowEdge);
    cairo_new_path(cr);
    ellipse_path(cr, base - u * 3 + n * -0.5, 1.3, 2.8, std::atan2(u.y, u.x));
    set(cr, hex(0xffffff), 0.9);
    cairo_fill(cr);
  }
}

Cell shovel_entry() {
  Cell c;
  c.draw = [](cairo_t* cr) {
    Pose p;
    p.near = {5, 0, 0};
    p.far = {-4, 0, 0};
    // The whole body is shifted before any joint is read, since the shovel and the hands below are
    // offsets from joints.
    align_head(p, hat_x(47.4));
    Joints j = joints_of(p);
    const Pt top = j.hip + Pt{21, -29}, tip = j.hip + Pt{23, 0};
    p.near_hand = j.near_shoulder + Pt{14.5, 2};
    p.near_hand_set = true;
    p.far_hand = hand_swing(j, false, -0.2);
    p.far_hand_set = true;
    p.eyes = Eyes::Open;
    p.mouth = Mouth::Grin;
    Hooks h;
    h.middle = [top, tip](cairo_t* cr, const Joints&) { shovel(cr, top, tip, 0, 1); };
    draw_tobbo(cr, p, h);
  };
  return c;
}

Cell shovel_push(int i) {
  Cell c;
  c.draw = [i](cairo_t* cr) {
    // One hat position for each of the five cells, indexed by i directly: another cell in this
    // walk needs another entry.
    static const double kAnchorX[5] = {54.2, 54.9, 54, 52.8, 49.4};
    const double phase = i / 5.0;
    Pose p = walking(phase, 9, 4, 1.4);
    p.hip = 11.0;
    // The lean has to be final before align_head, because leaning moves the head and the shift is
    // computed from where the head is.
    p.lean = 0.21 + 0.03 * std::cos(2 * kPi * phase);
    align_head(p, hat_x(kAnchorX[i]));
    // Taken from p.x after the alignment, so the blade keeps about 52 ahead of the body while the
    // body's place varies from cell to cell.
    const Pt tip{p.x + 52 + 1.2 * std::sin(2 * kPi * phase), 92};
    const Pt top = tip + Pt{-46, -34};
    p.near_hand = lerp(tip, top, 0.62);
    p.far_hand = lerp(tip, top, 0.9);
    p.near_hand_set = p.far_hand_set = true;
    p.far_arm_front = true;
    p.brows = -0.5;
    p.eyes = Eyes::Open;
    p.mouth = (i % 2) ? Mouth::Open : Mouth::Smile;
    Hooks h;
    // The load goes 0.6, 0.7, 0.8, 0.6, 0.7 over the five cells, so the snow on the blade seems to
    // shift.
    h.middle = [top, tip, i](cairo_t* cr, const Joints&) { shovel(cr, top, tip, 0.6 + 0.1 * (i % 3), 7u + i); };
    draw_tobbo(cr, p, h);
  };
  return c;
}

// The finish at the far edge: the last shovelful onto the heap, then a proud little "ta-da".
Cell shovel_exit(int k) {
  Cell c;
  c.draw = [k](cairo_t* cr) {
    static const double kAnchorX[5] = {72, 43.3, 35.1, 44.9, 46.8};
    Pose p;
    Hooks h;
    const double heap_h = (k == 0) ? 16 : 20;
    // The heap has fixed cell coordinates and always the same seed, so it stays put and keeps its
    // shape while he moves around it; only its height goes from 16 to 20 after the first cell. The
    // helper is copied into the hooks.
    auto heap = [heap_h](cairo_t* cr) { snow_mound(cr, 79, 112, 92, heap_h, 77); };
    switch (k) {
      case 0: {  // reaching forward on tiptoe, tipping the snow onto the heap
        p.lean = 0.32;
        p.bob = 4.5;
        p.squash = 1.08;
        p.near = {7, 0, -0.45};
        p.far = {-7, 0, -0.5};
        // Lean, bob and squash are all set before this. The shovel hangs on the near shoulder, so
        // it follows the aligned body, and the hands are placed at fractions of its length from
        // the grip: 0.34 and 0.1.
        align_head(p, hat_x(kAnchorX[k]));
        Joints j = joints_of(p);
        const Pt top = j.near_shoulder + Pt{-5, 5}, tip = top + Pt{40, 3};
        p.near_hand = lerp(top, tip, 0.34);
        p.far_hand = lerp(top, tip, 0.1);
        p.near_hand_set = p.far_hand_set = true;
        p.far_arm_front = true;
        p.eyes = Eyes::Squeeze;
        p.mouth = Mouth::Grin;
        h.behind = [heap](cairo_t* cr, const Joints&) { heap(cr); };
        // The hooks run from draw_tobbo after the switch, when the variables of this case are
        // gone, so they must be captured by value.
        h.middle = [top, tip](cairo_t* cr, const Joints&) {
          shovel(cr, top, tip, 0.0, 3);
          snow_crumbs(cr, tip + Pt{4, 7}, 5, 6, 5);
        };
        break;
      }
      case 1: {  // back upright, pulling the shovel out of the heap
        p.bob = 3;
        p.squash = 1.05;
        p.near = {4, 0, -0.35};
        p.far = {-4, 0, -0.35};
        align_head(p, hat_x(kAnchorX[k]));
        Joints j = joints_of(p);
        const Pt top = j.hip + Pt{17, -24}, tip = j.hip + Pt{45, 0};
        p.near_hand = lerp(top, tip, 0.22);
        p.far_hand = lerp(top, tip, 0.04);
        p.near_hand_set = p.far_hand_set = true;
        p.far_arm_front = true;
        p.eyes = Eyes::Open;
        p.mouth = Mouth::Smile;
        h.behind = [heap](cairo_t* cr, const Joints&) { heap(cr); };
        h.middle = [top, tip](cairo_t* cr, const Joints&) { shovel(cr, top, tip, 0, 3); };
        break;
      }
      case 2: {  // phew: leaning back on the shovel planted in the heap
        p.lean = -0.17;
        p.bob = 4.0;
        p.squash = 1.03;
        p.near = {6, 0, 0.1};
        p.far = {-3, 0, -0.2};
        align_head(p, hat_x(kAnchorX[k]));
        Joints j = joints_of(p);
        // Both ends come from the hip, so the shovel moves with him. The paws rest together just
        // below the grip, only 3 apart.
        const Pt top = j.hip + Pt{23, -22}, tip = top + Pt{13, 27};
        p.near_hand = top + Pt{0.5, 2.5};
        p.far_hand = top + Pt{-2.5, 3.5};
        p.near_hand_set = p.far_hand_set = true;
        p.far_arm_front = true;
        p.eyes = Eyes::Happy;
        p.mouth = Mouth::Open;
        h.behind = [heap](cairo_t* cr, const Joints&) { heap(cr); };
        h.middle = [top, tip](cairo_t* cr, const Joints&) { shovel(cr, top, tip, 0, 3); };
        h.front = [j](cairo_t* cr, const Joints&) {
          // A sweat drop flying off.
          Pt d = j.head_centre + Pt{-21, -14};
          cairo_new_path(cr);
          cairo_move_to(cr, d.x, d.y - 3.5);
          cairo_curve_to(cr, d.x + 2.4, d.y, d.x + 2, d.y + 2.2, d.x, d.y + 2.2);
          cairo_curve_to(cr, d.x - 2, d.y + 2.2, d.x - 2.4, d.y, d.x, d.y - 3.5);
          set(cr, hex(0x8fd0ff));
          cairo_fill_preserve(cr);
          stroke(cr, 1.0, hex(0x2e78b6));
        };
        break;
      }
      // Serves k 3 and 4. The last cell lifts the paws 3 higher, closes with happy eyes and adds
      // the sparkles, so the two read as one gesture.
      default: {  // ta-da: both arms up, the shovel standing in the heap
        p.bob = (k == 3) ? 3 : 4;
        p.squash = 1.07;
        p.near = {5, 0, -0.4};
        p.far = {-4, 0, -0.4};
        align_head(p, hat_x(kAnchorX[k]));
        Joints j = joints_of(p);
        const double up = (k == 3) ? 0.0 : 3.0;
        p.near_hand = j.near_shoulder + Pt{14, -9 - up};
        p.far_hand = j.far_shoulder + Pt{-14, -9 - up};
        p.near_hand_set = p.far_hand_set = true;
        p.eyes = (k == 3) ? Eyes::Open : Eyes::Happy;
        p.mouth = Mouth::Grin;
        h.behind = [heap](cairo_t* cr, const Joints&) {
          heap(cr);
          // Here the shovel is in cell coordinates and drawn right after the heap in the same
          // hook. It stays planted while the body shifts between the two cells.
          shovel(cr, {92, 47}, {96, 80}, 0, 3);
        };
        if (k == 4)
          h.front = [j](cairo_t* cr, const Joints&) {
            sparkle(cr, j.head_centre + Pt{-27, -16}, 4, hex(0xffd54f));
            sparkle(cr, j.head_centre + Pt{27, -20}, 3, hex(0xffd54f));
          };
        break;
      }
    }
    draw_tobbo(cr, p, h);
  };
  return c;
}

// ---------------------------------------------------------------------------------------------
// Cold: a hunched, shivering shuffle with little "brrr" jolts.

Cell cold_walk(int i) {
  Cell c;
  c.draw = [i](cairo_t* cr) {
    // Three step cycles spread over eleven cells. A twelfth would give 33 / 11 = 3 and so phase 0
    // again, which lets the loop close.
    const double phase = std::fmod(i * 3 / 11.0, 1.0);
    Pose p = walking(phase, 6, 3, 1.0);
    // Target head heights and positions of the jolts and crouches, cell by cell.
    static const double kRise[11] = {-1.5, 4.5, 3.5, -1.5, 5.5, -4.0, -1.5, -1.5, -3.0, -0.5, -1.5};
    static const double kAnchorX[11] = {59.1, 55.9, 54, 52.9, 57.9, 53.6, 57, 59.6, 61.1, 57.4, 60.1};
    const double rise = kRise[i];
    p.lean = 0.06;
    const bool jolt = rise > 2;
    // The positive and the negative part of rise act on different fields. A jolt of 5.5 adds 2.75
    // to the bob and stretches him to about 1.06; a crouch of -4 takes 2.4 off the hip and
    // squeezes him to 0.96.
    p.bob += std::max(0.0, rise) * 0.5;
    p.hip += std::min(0.0, rise) * 0.6;
    p.squash = jolt ? 1.0 + rise * 0.011 : 1.0 + std::min(0.0, rise) * 0.01;
    // Rises above 2 occur in cells 1, 2 and 4. There both feet are put on the ground with the same
    // turn, replacing what the step cycle gave them.
    if (jolt) {
      p.near.rot = p.far.rot = -0.35;
      p.near.lift = p.far.lift = 0;
    }
    align_head(p, hat_x(kAnchorX[i]) + (i % 2 ? 0.5 : -0.5));  // with a little shiver
    p.hug = true;
    Joints j = joints_of(p);
    // Offsets from the body's centre turned by the lean, so the crossed paws stay on the chest if
    // the lean is changed.
    p.near_hand = j.body_centre + rotate({-3.5, -6}, p.lean);
    p.far_hand = j.body_centre + rotate({9.5, -8.5}, p.lean);
    p.near_hand_set = p.far_hand_set = true;
    p.far_arm_front = true;
    p.eyes = jolt ? Eyes::Squeeze : (rise < -2 ? Eyes::Blink : Eyes::Worried);
    p.brows = jolt ? 0 : 0.8;
    p.mouth = Mouth::Chatter;
    p.nose_tint = hex(0xc2413f);
    p.cheek_tint = hex(0xf0606a);
    p.cheek_alpha = 0.75;
    p.ear_droop = 1.5;
    Hooks h;
    h.front = [i, jolt, j](cairo_t* cr, const Joints&) {
      if (jolt) {
        // Shiver marks on both sides.
        for (int s = -1; s <= 1; s += 2) {
          for (int k = 0; k < 2; ++k) {
            // s mirrors the marks to the left and the right of the body; the zigzag points
            // outwards on both sides because its sideways steps are multiplied by s as well.
            Pt a = j.body_centre + Pt{s * (22.0 + k * 4), -12.0 + k * 7};
            cairo_new_path(cr);
            cairo_move_to(cr, a.x, a.y - 3);
            cairo_line_to(cr, a.x + s * 1.8, a.y - 1);
            cairo_line_to(cr, a.x, a.y + 1);
            cairo_line_to(cr, a.x + s * 1.8, a.y + 3);
            stroke(cr, 1.2, hex(0x6f9fd6));
          }
        }
      }
      // Puffs appear in cells 1, 5, 7 and 9, so the breath comes and goes instead of hanging in
      // front of him.
      if (i % 4 == 1 || i == 7) breath(cr, j.mouth + Pt{6, -1}, 0.8 + 0.1 * (i % 3), 0.85);
    };
    draw_tobbo(cr, p, h);
  };
  return c;
}

// ---------------------------------------------------------------------------------------------
// The sled. It stays in one place in the cell while he gets on, rides and gets off.

const Rgb kRunner = hex(0xd23c3c), kDeck = hex(0xc98a4e), kDeckDark = hex(0x9c6432), kRope = hex(0xf0c75e);
// Shared by the sled drawing and the seated pose, so the seat follows when the deck is moved.
constexpr double kDeckTop = 78.5;

// All positions are fixed cell coordinates, which keeps the sled still from cell to cell. hands is
// used only when rope_to_hands is true; the other callers pass an empty point.
void sled(cairo_t* cr, bool rope_to_hands, Pt hands) {
  // Runners: a bar on the ground curling up at the front.
  cairo_new_path(cr);
  auto runner = [&] {
    cairo_new_path(cr);
    cairo_move_to(cr, 29, 89.2);
    cairo_line_to(cr, 93, 89.2);
    cairo_curve_to(cr, 103, 89.2, 106, 82, 103, 76);
    cairo_curve_to(cr, 100.5, 71.5, 95, 73, 96.5, 77.5);
  };
  runner();
  stroke(cr, 5.6, pal::outline);
  runner();
  stroke(cr, 3.2, kRunner);
  runner();
  cairo_save(cr);
  cairo_translate(cr, 0, -0.8);
  stroke(cr, 0.9, hex(0xf28a7a), 0.9);
  cairo_restore(cr);
  // Posts.
  for (double x : {40.0, 60.0, 80.0}) {
    cairo_new_path(cr);
    // The posts start 1 above the deck's lower edge and are drawn before it, so the deck covers
    // their upper ends.
    cairo_rectangle(cr, x - 1.8, kDeckTop + 3.5, 3.6, 88.5 - kDeckTop - 3.5);
    set(cr, kRunner);
    cairo_fill_preserve(cr);
    stroke(cr, 1.2, pal::outline);
  }
  // Deck.
  cairo_new_path(cr);
  cairo_move_to(cr, 31, kDeckTop);
  cairo_line_to(cr, 93, kDeckTop);
  cairo_curve_to(cr, 96, kDeckTop, 96, kDeckTop + 4.5, 93, kDeckTop + 4.5);
  cairo_line_to(cr, 31, kDeckTop + 4.5);
  cairo_curve_to(cr, 28, kDeckTop + 4.5, 28, kDeckTop, 31, kDeckTop);
  set(cr, kDeck);
  cairo_fill_preserve(cr);
  stroke(cr, 1.5, pal::outline);
  cairo_new_path(cr);
  for (double x : {47.0, 63.0, 79.0}) {
    cairo_move_to(cr, x, kDeckTop + 0.8);
    cairo_line_to(cr, x, kDeckTop + 3.2);
  }
  stroke(cr, 0.9, kDeckDark);
  if (rope_to_hands) {
    cairo_new_path(cr);
    cairo_move_to(cr, 100, 75);
    // The rope leaves the curled tip of the runner and arrives at the paws from ahead and slightly
    // below, so it sags a little.
    cairo_curve_to(cr, 96, 71, hands.x + 8, hands.y + 4, hands.x, hands.y);
    stroke(cr, 2.6, pal::outline);
    cairo_new_path(cr);
    cairo_move_to(cr, 100, 75);
    cairo_curve_to(cr, 96, 71, hands.x + 8, hands.y + 4, hands.x, hands.y);
    stroke(cr, 1.2, kRope);
  }
}

void speed_lines(cairo_t* cr, int i) {
  for (int k = 0; k < 3; ++k) {
    // Every other cell lowers the lines by 2, and their starts cycle through 6, 9 and 12, which
    // makes them flicker as the ride loops.
    const double y = 56 + k * 9 + (i % 2) * 2;
    const double x = 6 + ((i + k) % 3) * 3;
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + 12 - k * 2, y);
    stroke(cr, 1.3, hex(0xf2f6ff), 0.8);
  }
}

void snow_spray(cairo_t* cr, double x, int i, double size) {
  // The seed depends on i alone, so each cell of the ride has its own spray and draws it the same
  // way each time. size scales both the spread and, more weakly, the flakes.
  Rng rng(300u + i);
  for (int k = 0; k < 7; ++k) {
    Pt c{x + rng.range(0, 9) * size, 91 - rng.range(0, 12) * size};
    cairo_new_path(cr);
    circle_path(cr, c, rng.range(1.2, 2.6) * (0.7 + 0.3 * size));
    set(cr, pal::snow);
    cairo_fill_preserve(cr);
    stroke(cr, 0.8, kSnowEdge, 0.9);
  }
}

Pose seated(double x, double lean) {
  Pose p;
  p.x = x;
  p.ground = 92;
  // 92 - 78.5 - 1.5 = 12, which places the hips at y 80, 1.5 under the deck's top, so he seems to
  // sink into the seat a little.
  p.hip = 92 - kDeckTop - 1.5;
  p.lean = lean;
  p.sitting = true;
  // The feet are absolute cell coordinates, not offsets from the body. Whoever changes p.x
  // afterwards has to move them too, as align_on_sled does.
  p.sit_feet = {x + 27, kDeckTop - 5};
  return p;
}

// Slides him along the sled (feet too) so the top of his head lies at x.
void align_on_sled(Pose& p, double x) {
  // The old x is kept so that the feet can be moved by exactly the distance align_head moved the
  // body.
  const double before = p.x;
  align_head(p, x);
  p.sit_feet.x += p.x - before;
}

Cell sled_cell(int k) {
  Cell c;
  c.draw = [k](cairo_t* cr) {
    Pose p;
    Hooks h;
    bool rope = false;
    // Takes the cell's own number, unlike the other cell functions, which count from 0.
    switch (k) {
      case 47: {  // bends over the sled, hands on its back
        p.hip = 10;
        p.lean = 0.3;
        p.near = {6, 0, 0};
        p.far = {-4, 0, 0};
        align_head(p, hat_x(41.2));
        // The paws rest on the deck, so they are given by the deck's height and by p.x after the
        // alignment, not by the shoulders.
        p.near_hand = {p.x + 17, kDeckTop - 1.5};
        p.far_hand = {p.x + 11, kDeckTop - 2};
        p.near_hand_set = p.far_hand_set = true;
        p.eyes = Eyes::Open;
        p.mouth = Mouth::Smile;
        h.behind = [](cairo_t* cr, const Joints&) { sled(cr, false, {}); };
        break;
      }
      case 48: {  // hops on
        p.bob = 6.5;
        // Both feet are off the ground, at different heights, on top of the raised body.
        p.near = {8, 6.5, 0.3};
        p.far = {2, 8, 0.3};
        align_head(p, hat_x(48));
        Joints j = joints_of(p);
        p.near_hand = j.near_shoulder + Pt{14, -9};
        p.far_hand = j.far_shoulder + Pt{-14, -9};
        p.near_hand_set = p.far_hand_set = true;
        p.eyes = Eyes::Happy;
        p.mouth = Mouth::Grin;
        h.behind = [](cairo_t* cr, const Joints&) { sled(cr, false, {}); };
        break;
      }
      case 50: {  // lands on the seat
        // seated() returns a fresh pose and so wipes whatever was set on p before; changes belong
        // after it.
        p = seated(48, 0.04);
        p.squash = 0.92;
        p.hip -= 0.5;
        align_on_sled(p, hat_x(49.6));
        Joints j = joints_of(p);
        p.near_hand = j.near_shoulder + Pt{7, 10};
        p.far_hand = j.far_shoulder + Pt{3, 12};
        p.near_hand_set = p.far_hand_set = true;
        p.eyes = Eyes::Squeeze;
        p.mouth = Mouth::Grin;
        h.behind = [](cairo_t* cr, const Joints&) { sled(cr, false, {}); };
        break;
      }
      case 51: {  // pushes off with both paws
        p = seated(45, 0);
        // Seated x stays at 45 so that he keeps his place on the sled; the head reaches its target
        // by leaning alone.
        lean_head_to(p, hat_x(52.5));
        Joints j = joints_of(p);
        p.near_hand = j.near_shoulder + Pt{13, 7};
        p.far_hand = j.far_shoulder + Pt{15, 5};
        p.near_hand_set = p.far_hand_set = true;
        rope = true;
        p.eyes = Eyes::Open;
        p.brows = -0.8;
        p.mouth = Mouth::Flat;
        h.behind = [](cairo_t* cr, const Joints&) { sled(cr, false, {}); };
        break;
      }
      case 56: {  // the stop: a jolt forward and a spray of snow
        p = seated(51, 0.1);
        p.hip += 1.5;
        // Set before align_on_sled, which then carries the feet along with the body.
        p.sit_feet = {p.x + 28, kDeckTop - 7};
        align_on_sled(p, hat_x(54.7));
        Joints j = joints_of(p);
        p.near_hand = j.near_shoulder + Pt{12, 5};
        p.far_hand = j.far_shoulder + Pt{14, 3};
        p.near_hand_set = p.far_hand_set = true;
        p.far_arm_front = false;
        p.eyes = Eyes::Wide;
        p.mouth = Mouth::Oh;
        rope = true;
        h.front = [](cairo_t* cr, const Joints&) { snow_spray(cr, 99, 56, 1.2); };
        break;
      }
      case 57: {  // off the sled, beside it, waving
        p.near = {4, 0, 0};
        p.far = {-4, 0, 0};
        p.bob = 0.5;
        align_head(p, hat_x(45.2));
        Joints j = joints_of(p);
        p.near_hand = j.near_shoulder + Pt{15, -11};
        p.far_hand = hand_swing(j, false, -0.2);
        p.near_hand_set = p.far_hand_set = true;
        p.eyes = Eyes::Happy;
        p.mouth = Mouth::Grin;
        h.behind = [](cairo_t* cr, const Joints&) { sled(cr, false, {}); };
        break;
      }
      default: {  // 52..55: riding
        // Valid for k 52 to 55 only, since i indexes a table of four. Another cell number that has
        // no case of its own would read outside it.
        const int i = k - 52;
        const double a = 2 * kPi * i / 4.0;
        static const double kAnchorX[4] = {51, 58.2, 60, 58.2};
        p = seated(45, 0);
        // One up and down over the four riding cells: 0, 0.8, 0 and -0.8. It comes before
        // lean_head_to, which solves the lean for the body as it stands.
        p.hip += 0.8 * std::sin(a);
        lean_head_to(p, hat_x(kAnchorX[i]));
        p.tuft_wind = 1.0;
        p.ear_droop = -0.5;
        Joints j = joints_of(p);
        p.near_hand = j.near_shoulder + Pt{11, 6};
        p.far_hand = j.far_shoulder + Pt{13, 4};
        p.near_hand_set = p.far_hand_set = true;
        p.eyes = (i % 2) ? Eyes::Happy : Eyes::Open;
        p.mouth = Mouth::Grin;
        rope = true;
        h.front = [i](cairo_t* cr, const Joints&) {
          snow_spray(cr, 101, i, 0.8);
          speed_lines(cr, i);
        };
        break;
      }
    }
    // Done after the switch, when near_hand is final. The cells with a rope draw the sled twice,
    // once in the behind hook without the rope and once in the middle hook with it.
    if (rope) {
      const Pt hands = p.near_hand;
      h.behind = [hands](cairo_t* cr, const Joints&) { sled(cr, false, hands); };
      auto front = h.front;
      h.middle = [hands](cairo_t* cr, const Joints&) { sled(cr, true, hands); };
      h.front = front;
    }
    draw_tobbo(cr, p, h);
  };
  return c;
}

// ---------------------------------------------------------------------------------------------
// Raking leaves: a fan rake pushing a little drift of leaves ahead.

const Rgb kLeaves[4] = {hex(0xe0662a), hex(0xf2a43a), hex(0xc0392b), hex(0xd98a1e)};
const Rgb kTines = hex(0x4f9d4a);

void leaf(cairo_t* cr, Pt c, double size, double angle, Rgb col) {
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, c.x, c.y);
  cairo_rotate(cr, angle);
  cairo_move_to(cr, -size, 0);
  cairo_curve_to(cr, -size * 0.4, -size * 0.75, size * 0.5, -size * 0.6, size, 0);
  cairo_curve_to(cr, size * 0.5, size * 0.6, -size * 0.4, size * 0.75, -size, 0);
  cairo_close_path(cr);
  set(cr, col);
  cairo_fill_preserve(cr);
  // The outline is the leaf's own colour darkened towards the common outline colour, so small
  // leaves keep their hue.
  stroke(cr, 0.9, mix(col, pal::outline, 0.6));
  cairo_new_path(cr);
  cairo_move_to(cr, -size * 0.8, 0);
  cairo_line_to(cr, size * 0.7, 0);
  stroke(cr, 0.6, mix(col, pal::outline, 0.5), 0.9);
  cairo_restore(cr);
}

void fan_rake(cairo_t* cr, Pt top, Pt head) {
  // top and head must not coincide, as the direction is divided by their distance.
  const Pt u = (head - top) * (1.0 / length(head - top));
  stick(cr, top, head, 2.6, kWood);
  // Tines fanning forward from the head down to the ground.
  const double base = std::atan2(u.y, u.x);
  cairo_new_path(cr);
  for (int t = 0; t < 6; ++t) {
    // Six tines 0.2 radians apart, from 0.55 above the handle's direction to 0.45 below it. This
    // loop and the one below must compute the same ends, or the green cores leave their dark
    // outlines.
    const double a = base - 0.55 + t * 0.2;
    Pt e = head + Pt{std::cos(a) * 12, std::sin(a) * 12};
    // Keeps the tines from going into the ground. With the handle slope used in raking() the
    // lowest tine ends at about 80 + 10.1 = 90.1, so the limit matters for a lower or steeper
    // rake.
    e.y = std::min(e.y, 91.0);
    cairo_move_to(cr, head.x, head.y);
    cairo_line_to(cr, e.x, e.y);
  }
  stroke(cr, 3.2, pal::outline);
  cairo_new_path(cr);
  for (int t = 0; t < 6; ++t) {
    const double a = base - 0.55 + t * 0.2;
    Pt e = head + Pt{std::cos(a) * 12, std::sin(a) * 12};
    e.y = std::min(e.y, 91.0);
    cairo_move_to(cr, head.x, head.y);
    cairo_line_to(cr, e.x, e.y);
  }
  stroke(cr, 1.4, kTines);
  cairo_new_path(cr);
  circle_path(cr, head, 2.6);
  set(cr, kTines);
  cairo_fill_preserve(cr);
  stroke(cr, 1.2, pal::outline);
}

Cell raking(int i) {
  Cell c;
  c.draw = [i](cairo_t* cr) {
    const double phase = std::fmod(i * 2 / 6.0, 1.0);
    Pose p = walking(phase, 9.5, 3.5, 1.4);
    p.x = 41;
    p.lean = 0.15;
    const double sweep = 3 * std::sin(2 * kPi * phase);
    const Pt head{83 + sweep, 80};
    const Pt top = head + Pt{-41, -25};
    p.near_hand = lerp(head, top, 0.55);
    // Both paws are points on the handle, measured from the head upwards, so they follow the sweep
    // of 3 to either side.
    p.far_hand = lerp(head, top, 0.82);
    p.near_hand_set = p.far_hand_set = true;
    p.far_arm_front = true;
    p.eyes = (i % 3 == 1) ? Eyes::Happy : Eyes::Open;
    p.mouth = (i % 3 == 1) ? Mouth::Grin : Mouth::Smile;
    Hooks h;
    h.middle = [head, top, i](cairo_t* cr, const Joints&) {
      // The drift of leaves in front of the tines.
      Rng rng(500u + i % 3);
      for (int k = 0; k < 9; ++k) {
        // Placed relative to the rake's head, so the pile is pushed along with the sweep. The rake
        // is drawn after it and covers it.
        Pt lc{head.x + 9 + rng.range(0, 10), 90 - rng.range(0, 4)};
        leaf(cr, lc, rng.range(2.4, 3.4), rng.range(-0.6, 0.6), kLeaves[k % 4]);
      }
      fan_rake(cr, top, head);
      Rng fly(600u + i);
      for (int k = 0; k < 3; ++k) {
        Pt lc{head.x + 10 + fly.range(0, 9), 84 - fly.range(4, 20)};
        leaf(cr, lc, fly.range(2.2, 3.0), fly.range(-1.5, 1.5), kLeaves[(k + i) % 4]);
      }
    };
    draw_tobbo(cr, p, h);
  };
  return c;
}

// ---------------------------------------------------------------------------------------------
// The autumn stroll: a happy, bouncy walk with a knitted scarf.

const Rgb kScarf = hex(0xe2a72e), kScarfStripe = hex(0xb8482a);

void scarf_band(cairo_t* cr, const Joints& j, double lean) {
  // Turns a point given for an upright body, measured from the hip, into the leaning body's place.
  auto pt = [&](Pt q) { return j.hip + rotate(q, lean); };
  cairo_new_path(cr);
  Pt a = pt({-14.5, -29}), b = pt({14.5, -29.5}), c = pt({13.5, -22.5}), d = pt({-13.5, -22});
  cairo_move_to(cr, a.x, a.y);
  cairo_curve_to(cr, pt({-5, -26}).x, pt({-5, -26}).y, pt({5, -26}).x, pt({5, -26}).y, b.x, b.y);
  cairo_line_to(cr, c.x, c.y);
  cairo_curve_to(cr, pt({5, -19}).x, pt({5, -19}).y, pt({-5, -19}).x, pt({-5, -19}).y, d.x, d.y);
  cairo_close_path(cr);
  set(cr, kScarf);
  cairo_fill_preserve(cr);
  stroke(cr, 1.5, pal::outline);
  cairo_new_path(cr);
  for (double x : {-7.0, 1.0, 9.0}) {
    Pt s = pt({x, -27.2}), e = pt({x - 0.5, -21.0});
    cairo_move_to(cr, s.x, s.y);
    cairo_line_to(cr, e.x, e.y);
  }
  stroke(cr, 2.0, kScarfStripe);
}

void scarf_tail(cairo_t* cr, Pt root, double angle, double wave, bool front) {
  cairo_save(cr);
  cairo_translate(cr, root.x, root.y);
  cairo_rotate(cr, angle);
  const double L = front ? 15 : 18;
  cairo_new_path(cr);
  cairo_move_to(cr, -3, 0);
  // Both long edges get the same wave, first to one side and then to the other, so the tail
  // ripples but keeps its width.
  cairo_curve_to(cr, -3 + wave, L * 0.4, -3 - wave, L * 0.7, -2.5, L);
  cairo_line_to(cr, 3.5, L);
  cairo_curve_to(cr, 3 - wave, L * 0.7, 3 + wave, L * 0.4, 3, 0);
  cairo_close_path(cr);
  set(cr, kScarf);
  cairo_fill_preserve(cr);
  stroke(cr, 1.5, pal::outline);
  cairo_new_path(cr);
  for (double y : {L * 0.35, L * 0.7}) {
    cairo_move_to(cr, -3 + wave * 0.3, y);
    cairo_line_to(cr, 3 + wave * 0.3, y);
  }
  stroke(cr, 2.0, kScarfStripe);
  // Fringe.
  cairo_new_path(cr);
  for (double x : {-1.8, 0.5, 2.8}) {
    cairo_move_to(cr, x, L + 0.5);
    cairo_line_to(cr, x, L + 3);
  }
  stroke(cr, 1.1, kScarfStripe);
  cairo_restore(cr);
}

Cell autumn_stroll(int i) {
  Cell c;
  c.draw = [i](cairo_t* cr) {
    const double phase = i / 5.0;
    Pose p = walking(phase, 9, 4.5, 2.2);
    p.x = 55;
    p.eyes = (i == 2) ? Eyes::Happy : Eyes::Open;
    p.mouth = (i == 2) ? Mouth::Grin : Mouth::Smile;
    p.head_tilt = 0.05 * std::sin(2 * kPi * phase);
    // Needed after the change of x, and it also widens the arm swing from 0.45 to 0.5.
    swing_arms(p, -0.5 * std::cos(2 * kPi * phase));
    Joints j0 = joints_of(p);
    const double lean = p.lean;
    Hooks h;
    // Twice the frequency of the step, so the scarf ripples once for each foot.
    const double wave = 2.2 * std::sin(2 * kPi * phase * 2);
    h.behind = [lean, wave, phase](cairo_t* cr, const Joints& j) {
      Pt root = j.hip + rotate({-10, -25}, lean);
      // A turn of about 1.05 radians swings the hanging tail back and up, to the left of the body,
      // so it trails behind him; the sine lets it rise and fall by 0.12.
      scarf_tail(cr, root, 1.05 + 0.12 * std::sin(2 * kPi * phase), wave, false);
    };
    h.middle = [lean, wave](cairo_t* cr, const Joints& j) {
      scarf_band(cr, j, lean);
    };
    (void)j0;
    draw_tobbo(cr, p, h);
  };
  return c;
}

// ---------------------------------------------------------------------------------------------
// The wand on a starry night: a little cape and a trail of sparkles.

const Rgb kCape = hex(0x3b3f8f), kCapeInside = hex(0x6a4fb0), kStarGold = hex(0xffd54f);

void cape(cairo_t* cr, const Joints& j, double lean, double flutter) {
  auto pt = [&](Pt q) { return j.hip + rotate(q, lean); };
  Pt n0 = pt({-10, -29}), n1 = pt({6, -28});
  // The flutter moves the rear corner of the hem, from (-27, -1) at 1 to (-21, -3) at -1, while
  // the front corner and the neckline stay fixed to the body.
  Pt b0 = pt({-24 - flutter * 3, -2 + flutter}), b1 = pt({-6, 1});
  cairo_new_path(cr);
  cairo_move_to(cr, n0.x, n0.y);
  cairo_curve_to(cr, pt({-18, -22}).x, pt({-18, -22}).y, pt({-24, -10}).x - flutter * 2, pt({-24, -10}).y,
                 b0.x, b0.y);
  cairo_curve_to(cr, pt({-19, 1 + flutter}).x, pt({-19, 1}).y, pt({-12, -1}).x, pt({-12, -1}).y, b1.x, b1.y);
  cairo_curve_to(cr, pt({-2, -10}).x, pt({-2, -10}).y, pt({4, -20}).x, pt({4, -20}).y, n1.x, n1.y);
  cairo_close_path(cr);
  set(cr, kCape);
  cairo_fill_preserve(cr);
  stroke(cr, 1.5, pal::outline);
  // The stars go through pt() and so turn with the lean, but they don't take part in the flutter.
  for (Pt s : {Pt{-17, -12}, Pt{-12, -5}, Pt{-19, -4}}) {
    star_path(cr, pt(s), 1.6, 0);
    set(cr, kStarGold);
    cairo_fill(cr);
  }
}

Cell wand_walk(int i) {
  Cell c;
  c.draw = [i](cairo_t* cr) {
    const double phase = std::fmod(i * 2 / 6.0, 1.0);
    Pose p = walking(phase, 8, 4, 1.8);
    p.x = 50;
    swing_arms(p, -gait(phase, 8, 4, 1.8).swing);
    Joints j = joints_of(p);
    // The wand sweeps in an arc over the six cells.
    const double a = -0.95 + 0.45 * std::sin(2 * kPi * i / 6.0);
    p.near_hand = j.near_shoulder + Pt{14.5, -4.5 + 2 * std::sin(2 * kPi * i / 6.0)};
    p.eyes = (i == 3) ? Eyes::Happy : Eyes::LookUp;
    p.look = 1.0;
    p.mouth = Mouth::Grin;
    // Copied only once the near hand is in its final place, as the wand in the front hook starts
    // from this point.
    const Pt hand = p.near_hand;
    const Pt tip = hand + Pt{std::cos(a) * 17, std::sin(a) * 17};
    const double lean = p.lean;
    const double flutter = std::sin(2 * kPi * phase);
    Hooks h;
    h.behind = [lean, flutter](cairo_t* cr, const Joints& j) { cape(cr, j, lean, flutter); };
    h.front = [hand, tip, i](cairo_t* cr, const Joints&) {
      stick(cr, hand, tip, 2.2, hex(0x5a3d7a));
      star_path(cr, tip, 6.2, 0.15 * i);
      set(cr, kStarGold);
      cairo_fill_preserve(cr);
      stroke(cr, 1.4, pal::outline);
      cairo_new_path(cr);
      circle_path(cr, tip + Pt{-1.2, -1.4}, 1.2);
      set(cr, hex(0xfff6c8));
      cairo_fill(cr);
      Rng rng(700u + i);
      const Rgb cols[3] = {kStarGold, hex(0xff9ad5), hex(0x9fe8ff)};
      for (int k = 0; k < 5; ++k) {
        // The sparkles reach 20 back but only 6 ahead, and further down than up, so they look like
        // a trail left by the star.
        Pt s = tip + Pt{rng.range(-20, 6), rng.range(-6, 16)};
        sparkle(cr, s, rng.range(1.8, 3.4), cols[k % 3], 0.95);
      }
    };
    draw_tobbo(cr, p, h);
  };
  return c;
}

}  // namespace

std::vector<Animation> animations() {
  // Both ends are included: range(25, 29) gives five cells.
  auto range = [](int a, int b) {
    std::vector<int> v;
    for (int i = a; i <= b; ++i) v.push_back(i);
    return v;
  };
  // The numbers are indexes into the result of cells(). Cell 3 is used twice: as the end of the
  // plain umbrella walk and as the lead-in to the gust in cell 4. The sled goes from 48 straight
  // to 50, as there is no cell 49.
  return {
      {"pa", {24}, range(25, 29), range(30, 34), 90, 4, true,
       "pá: entra parado e finca a pá, empurra a neve andando e termina jogando a neve num monte"},
      {"treno", {47, 48, 50, 51}, range(52, 55), {56, 57}, 220, 4, true,
       "trenó: senta, dá o impulso, desliza e no fim freia e se levanta"},
      {"rodo", {}, range(12, 17), {}, 110, 4, true, "rodo: empurra a água de galochas"},
      {"boia", {}, range(18, 23), {}, 80, 14, false,
       "boia: nada com o corpo dentro da água, por isso os pés ficam mais fundos"},
      {"guarda_chuva", {}, {1, 2, 3}, {}, 70, 4, false, "guarda-chuva: passeia na chuva"},
      {"guarda_chuva_avesso", {3, 4}, {5, 6, 7}, {}, 70, 4, false,
       "guarda-chuva virado pelo vento: a rajada vira o guarda-chuva e ele segue contra o vento"},
      {"frio", {}, range(35, 45), {}, 60, 4, false, "frio: anda tremendo, abraçado a si mesmo"},
      {"varrer_folhas", {}, range(58, 63), {}, 115, 4, true, "varrer folhas: empurra as folhas com o ancinho"},
      {"passeio_outono", {}, range(64, 68), {}, 72, 4, false, "passeio de outono: caminha de cachecol"},
      {"varinha", {}, range(69, 74), {}, 78, 4, false, "varinha: espalha estrelinhas numa noite estrelada"},
  };
}

std::vector<Cell> cells() {
  // Every slot starts as a default Cell. 0, 8 to 11, 46 and 49 keep that state, so an animation
  // must not name them. The highest index written is 74 and the writes are unchecked, so kCells
  // has to be at least 75.
  std::vector<Cell> c(kCells);
  for (int i = 0; i < 3; ++i) c[1 + i] = umbrella_walk(i);
  c[4] = umbrella_gust();
  for (int i = 0; i < 3; ++i) c[5 + i] = umbrella_inside_out_walk(i);
  for (int i = 0; i < 6; ++i) c[12 + i] = squeegee_walk(i);
  for (int i = 0; i < 6; ++i) c[18 + i] = float_ring(i);
  c[24] = shovel_entry();
  for (int i = 0; i < 5; ++i) c[25 + i] = shovel_push(i);
  for (int i = 0; i < 5; ++i) c[30 + i] = shovel_exit(i);
  for (int i = 0; i < 11; ++i) c[35 + i] = cold_walk(i);
  // Lists the numbers one by one to leave out 49, for which sled_cell has no case.
  for (int k : {47, 48, 50, 51, 52, 53, 54, 55, 56, 57}) c[k] = sled_cell(k);
  for (int i = 0; i < 6; ++i) c[58 + i] = raking(i);
  for (int i = 0; i < 5; ++i) c[64 + i] = autumn_stroll(i);
  for (int i = 0; i < 6; ++i) c[69 + i] = wand_walk(i);
  return c;
}

}  // namespace art
