/*
 * Draws the character in a given pose onto a cairo context. draw_tobbo turns a Pose into a Frame,
 * which maps points given relative to the hip or the head into the drawing's pixels, and from
 * there paints back to front: far limbs and tail, ears and tuft, body with the near leg, head,
 * face, near arm. Optional hooks let a prop slip in between those layers, and receive the same
 * Joints that joints_of computes. Each call also leaves its joints in a shared record, so
 * last_drawn_joints must be read before the next drawing.
 */
#include "rig.h"

namespace art {
namespace {

constexpr double kFace = 4.2;  // the face is turned this far to the right (three-quarter view)

// Hip and head placement for one pose, with y growing downwards. body squashes a point along the
// body's own axis before leaning it, while head_pt only turns it, so a squashed body keeps the
// head's shape.
struct Frame {
  Pt hip;
  double lean, squash;
  Pt head;
  double head_angle;
  Pt body(Pt p) const { return hip + rotate({p.x, p.y * squash}, lean); }
  Pt head_pt(Pt p) const { return head + rotate(p, head_angle); }
};

Frame frame_of(const Pose& p) {
  Frame f;
  f.hip = {p.x, p.ground - p.hip - p.bob};
  f.lean = p.lean;
  f.squash = p.squash;
  // The head follows the body: squash 0.9 brings it from 42.5 to 38.25 above the hip, and
  // head_shift turns with the lean.
  f.head = f.body({0, -42.5}) + rotate(p.head_shift, p.lean);
  f.head_angle = p.lean + p.head_tilt;
  return f;
}

constexpr double kHeadRx = 20.5, kHeadRy = 17.6;

// The foot's centre, so that an unlifted foot touches the ground whatever its rotation.
Pt foot_centre(const Pose& p, const Frame& f, const Foot& ft) {
  const double rx = 7.0, ry = 4.3;
  // Half the height of the turned ellipse: 4.3 when flat, 7.0 when upright, so a rotated foot is
  // raised just enough not to sink.
  const double half = std::sqrt(std::pow(rx * std::sin(ft.rot), 2) + std::pow(ry * std::cos(ft.rot), 2));
  // The outline's outer edge, not the fill, rests on the ground.
  return {f.hip.x + ft.x + 1.5, p.ground - kOutline - ft.lift - (p.boots ? 4.3 : half)};
}

void foot_path(cairo_t* cr, const Pose& p, Pt c, double rot) {
  if (!p.boots) {
    ellipse_path(cr, c, 7.0, 4.3, -rot);
    return;
  }
  // A rain boot: the shaft up to the ankle and a rounded toe.
  cairo_save(cr);
  cairo_translate(cr, c.x, c.y);
  // Cairo turns clockwise for positive angles, so a positive rot tips the toe, on the right,
  // upwards.
  cairo_rotate(cr, -rot);
  smooth_closed_path(cr, {{-5.6, -9.5}, {-1.0, -10.2}, {3.6, -9.2}, {4.4, -4.2}, {8.0, -1.8}, {8.4, 2.6},
                          {2.0, 4.3}, {-5.8, 4.3}, {-6.6, 0.0}});
  // Only the transform is undone; the path is not part of cairo's saved state and stays for the
  // caller.
  cairo_restore(cr);
}

Shape foot_shape(const Pose& p, Pt c, double rot) {
  Shape s;
  // The pose is captured by reference, so the shape must not outlive it; the centre and angle are
  // copied because they are parameters that end with this call.
  s.path = [&p, c, rot](cairo_t* cr) { foot_path(cr, p, c, rot); };
  s.colour = p.boots ? hex(0xf4c430) : pal::paw;
  return s;
}

Shape leg_shape(Pt from, Pt to) {
  Shape s;
  s.path = [from, to](cairo_t* cr) { capsule_path(cr, from, to, 4.9); };
  s.colour = pal::fur_shade;
  return s;
}

Shape arm_shape(Pt shoulder, Pt hand, bool near_side) {
  Shape s;
  s.path = [shoulder, hand](cairo_t* cr) {
    capsule_path(cr, shoulder, hand, 3.9);
    circle_path(cr, hand, 4.5);
  };
  s.colour = near_side ? pal::fur : pal::fur_shade;
  return s;
}

void draw_eye(cairo_t* cr, const Frame& f, const Pose& p, Pt at, bool near_side) {
  const double k = near_side ? 1.0 : 0.88;
  Pt c = f.head_pt(at);
  cairo_save(cr);
  cairo_translate(cr, c.x, c.y);
  cairo_rotate(cr, f.head_angle);
  // Narrows the far eye for the three-quarter view. From here on, coordinates are relative to the
  // eye's centre and turn with the head.
  cairo_scale(cr, k, 1.0);
  auto stroke_curve = [&](std::vector<Pt> pts, double w) {
    cairo_new_path(cr);
    smooth_open_path(cr, pts);
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    set(cr, pal::eye);
    cairo_stroke(cr);
  };
  switch (p.eyes) {
    // Worried looks like Open here, so the expression has to come from brows. Wide is larger and
    // LookUp moves up by 0.9.
    case Eyes::Open:
    case Eyes::Worried:
    case Eyes::LookUp:
    case Eyes::Wide: {
      const bool wide = p.eyes == Eyes::Wide;
      const double rx = wide ? 2.9 : 2.5, ry = wide ? 3.8 : 3.3;
      const double up = p.eyes == Eyes::LookUp ? -0.9 : 0.0;
      cairo_new_path(cr);
      ellipse_path(cr, {p.look * 0.5, up}, rx, ry);
      set(cr, pal::eye);
      cairo_fill(cr);
      cairo_new_path(cr);
      // The highlights follow look a little less than the eye does: at look 2 the eye moves 1.0
      // and they move 0.8.
      circle_path(cr, {0.9 + p.look * 0.4, -1.3 + up}, wide ? 1.35 : 1.1);
      set(cr, pal::glint);
      cairo_fill(cr);
      cairo_new_path(cr);
      circle_path(cr, {-0.8 + p.look * 0.4, 1.4 + up}, 0.5);
      set(cr, pal::glint, 0.8);
      cairo_fill(cr);
      break;
    }
    case Eyes::Happy:
      stroke_curve({{-2.7, 1.0}, {0, -1.9}, {2.7, 1.0}}, 1.75);
      break;
    case Eyes::Squeeze:
      if (near_side)
        stroke_curve({{2.4, -2.2}, {-1.6, 0.2}, {2.4, 2.2}}, 1.6);
      else
        stroke_curve({{-2.4, -2.2}, {1.6, 0.2}, {-2.4, 2.2}}, 1.6);
      break;
    case Eyes::Blink:
      stroke_curve({{-2.7, 0.3}, {0, 1.2}, {2.7, 0.3}}, 1.6);
      break;
  }
  if (p.brows != 0) {
    // Worried brows lift at the inner end; determined ones dip there.
    const double inner = near_side ? -1 : 1;
    const double t = p.brows;
    // With brows at 1 the inner end rises to -7.0 and the outer drops to -4.2; at -1 the two swap.
    stroke_curve({{-2.6, -5.6 - (inner < 0 ? t : -t) * 1.4}, {2.6, -5.6 - (inner < 0 ? -t : t) * 1.4}}, 1.2);
  }
  cairo_restore(cr);
}

void draw_face(cairo_t* cr, const Frame& f, const Pose& p) {
  const double F = kFace;
  // Cheeks first so the muzzle sits over the near one's edge.
  if (p.blush) {
    for (Pt c : {Pt{F - 11.5, 6.0}, Pt{F + 13.6, 5.6}}) {
      cairo_new_path(cr);
      ellipse_path(cr, f.head_pt(c), 3.4, 2.1, f.head_angle);
      set(cr, p.cheek_tint, p.cheek_alpha);
      cairo_fill(cr);
    }
  }
  // Muzzle.
  cairo_new_path(cr);
  ellipse_path(cr, f.head_pt({F + 3.6, 8.0}), 8.6, 6.3, f.head_angle);
  set(cr, pal::cream);
  cairo_fill_preserve(cr);
  set(cr, pal::fur_shade, 0.8);
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);

  draw_eye(cr, f, p, {F - 6.6, 0.2}, false);
  draw_eye(cr, f, p, {F + 7.4, 0.2}, true);

  // Nose.
  cairo_new_path(cr);
  ellipse_path(cr, f.head_pt({F + 4.6, 4.6}), 3.3, 2.2, f.head_angle);
  set(cr, p.nose_tint);
  cairo_fill(cr);
  cairo_new_path(cr);
  ellipse_path(cr, f.head_pt({F + 5.3, 3.9}), 1.2, 0.6, f.head_angle);
  set(cr, pal::glint, 0.55);
  cairo_fill(cr);

  cairo_save(cr);
  Pt m = f.head_pt({F + 4.6, 6.6});
  cairo_translate(cr, m.x, m.y);
  cairo_rotate(cr, f.head_angle);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Strokes the path built so far and clears it; the mouth shapes are in coordinates centred just
  // below the nose.
  auto stroke = [&](double w) {
    cairo_set_line_width(cr, w);
    set(cr, pal::outline);
    cairo_stroke(cr);
  };
  cairo_new_path(cr);
  switch (p.mouth) {
    case Mouth::Smile:
      cairo_move_to(cr, 0, 0);
      cairo_line_to(cr, 0, 1.3);
      cairo_move_to(cr, -3.0, 1.3);
      cairo_curve_to(cr, -2.2, 3.0, -0.4, 3.0, 0, 1.4);
      cairo_curve_to(cr, 0.4, 3.0, 2.2, 3.0, 3.0, 1.3);
      stroke(1.1);
      break;
    case Mouth::Grin:
    case Mouth::Open: {
      const double w = p.mouth == Mouth::Grin ? 3.6 : 2.3, h = p.mouth == Mouth::Grin ? 5.2 : 4.4;
      cairo_move_to(cr, -w, 1.2);
      cairo_curve_to(cr, -w, 1.2 + h, w, 1.2 + h, w, 1.2);
      cairo_close_path(cr);
      set(cr, pal::outline);
      cairo_fill_preserve(cr);
      cairo_save(cr);
      cairo_clip(cr);
      cairo_new_path(cr);
      // The tongue's centre lies just below the mouth's floor, 5.26 against 5.1 for Grin, so the
      // clip leaves only its upper part as a mound.
      ellipse_path(cr, {0.4, 1.2 + h * 0.78}, w * 0.7, h * 0.36);
      set(cr, pal::tongue);
      cairo_fill(cr);
      cairo_restore(cr);
      break;
    }
    case Mouth::Oh:
      ellipse_path(cr, {0, 3.0}, 1.7, 2.0);
      set(cr, pal::outline);
      cairo_fill(cr);
      break;
    case Mouth::Wobbly:
      smooth_open_path(cr, {{-3.2, 3.0}, {-1.6, 2.0}, {0, 3.0}, {1.6, 2.0}, {3.2, 3.0}});
      stroke(1.1);
      break;
    case Mouth::Chatter:
      cairo_rectangle(cr, -3.1, 1.5, 6.2, 3.2);
      set(cr, pal::outline);
      cairo_fill(cr);
      cairo_rectangle(cr, -2.4, 2.15, 4.8, 1.9);
      set(cr, pal::cream);
      cairo_fill(cr);
      cairo_new_path(cr);
      // Two lines split the 4.8 wide cream bar into three teeth of 1.6.
      for (double x : {-0.8, 0.8}) {
        cairo_move_to(cr, x, 2.1);
        cairo_line_to(cr, x, 4.1);
      }
      stroke(0.55);
      break;
    case Mouth::Flat:
      cairo_move_to(cr, -2.2, 2.4);
      cairo_line_to(cr, 2.2, 2.2);
      stroke(1.1);
      break;
    case Mouth::Puff:
      ellipse_path(cr, {0.3, 2.6}, 1.2, 1.2);
      set(cr, pal::outline);
      cairo_fill(cr);
      break;
  }
  cairo_restore(cr);
}

}  // namespace

// Uses the same frame as the drawing, so anything placed by these joints lines up with the
// picture. It depends on the pose alone and can be called before drawing, for instance to choose
// hand positions.
Joints joints_of(const Pose& p) {
  Frame f = frame_of(p);
  Joints j;
  j.hip = f.hip;
  j.body_centre = f.body({0, -13});
  j.head_centre = f.head;
  // Top of the head ellipse itself, without the ears, the tuft or the outline.
  j.head_top = f.head_pt({-0.5, -kHeadRy});
  j.near_shoulder = f.body({5.5, -23});
  j.far_shoulder = f.body({-6.5, -23.5});
  j.mouth = f.head_pt({kFace + 5.0, 9.5});
  j.head_rx = kHeadRx;
  j.head_ry = kHeadRy;
  return j;
}

// The shoulder follows the lean but the arm hangs from it by true vertical: angle 0 points
// straight down, and a positive one swings the hand to the right, the way he faces.
Pt hand_swing(const Joints& j, bool near_side, double angle, double reach) {
  Pt s = near_side ? j.near_shoulder : j.far_shoulder;
  return s + rotate({0, reach}, -angle);
}

namespace {
Joints g_last;
}

const Joints& last_drawn_joints() { return g_last; }

void draw_tobbo(cairo_t* cr, const Pose& p, const Hooks& hooks) {
  const Frame f = frame_of(p);
  const Joints j = joints_of(p);
  g_last = j;
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (hooks.behind) hooks.behind(cr, j);

  const Pt near_hand = p.near_hand_set ? p.near_hand : hand_swing(j, true, 0.15);
  const Pt far_hand = p.far_hand_set ? p.far_hand : hand_swing(j, false, -0.1);

  // Behind the body: the far arm, the far leg and the tail.
  {
    std::vector<Shape> back;
    if (!p.far_arm_front) back.push_back(arm_shape(j.far_shoulder, far_hand, false));
    if (p.sitting) {
      // When sitting, sit_feet places both feet directly; the lift, rotation, hidden and boots
      // settings of the standing feet are not used.
      Pt feet = p.sit_feet + Pt{-5, -1.5};
      back.push_back(leg_shape(f.body({-4, -4}), feet));
      Shape s;
      s.path = [feet](cairo_t* cr) { ellipse_path(cr, feet, 4.2, 6.2, -0.25); };
      s.colour = pal::paw;
      back.push_back(s);
    } else if (!p.far.hidden) {
      Pt fc = foot_centre(p, f, p.far);
      // The ankle offset of -1.5 cancels the +1.5 in foot_centre, so the leg ends exactly at hip x
      // plus the foot's x.
      back.push_back(leg_shape(f.body({-4.5, -4}), fc + Pt{-1.5, -2.5}));
      back.push_back(foot_shape(p, fc, p.far.rot));
    }
    Shape tail;
    tail.path = [&f](cairo_t* cr) { circle_path(cr, f.body({-15.2, -5.5}), 4.6); };
    tail.colour = pal::fur_shade;
    back.push_back(tail);
    draw_group(cr, back, pal::outline, kOutline);
  }

  // Ears and tuft, behind the head's outline.
  {
    std::vector<Shape> ears;
    const double droop = p.ear_droop;
    // The right ear drops by 0.6 of the left one's amount: a droop of 5 moves them to -12.0 and
    // -6.8. The inner ears below repeat these terms and must change with them.
    for (Pt c : {Pt{-14.6, -11.8 + droop}, Pt{9.6, -15.0 + droop * 0.6}}) {
      Shape e;
      e.path = [&f, c](cairo_t* cr) { circle_path(cr, f.head_pt(c), 6.4); };
      e.colour = pal::fur;
      ears.push_back(e);
    }
    Shape tuft;
    const double w = p.tuft_wind;
    tuft.path = [&f, w](cairo_t* cr) {
      cairo_new_sub_path(cr);
      // Wind moves the tips by 5, the middles by 2 and the roots not at all, so the tuft bends
      // instead of sliding.
      Pt a = f.head_pt({-5.5, -15.5}), tip1 = f.head_pt({-2.5 - w * 5, -23.5 + w * 1.5}),
         b = f.head_pt({0.5, -16.5}), tip2 = f.head_pt({2.0 - w * 5, -22.0 + w * 2.0}),
         c = f.head_pt({4.0, -16.2});
      Pt m1 = f.head_pt({-1.0 - w * 2, -20.0}), m2 = f.head_pt({2.8 - w * 2, -19.0});
      cairo_move_to(cr, a.x, a.y);
      cairo_curve_to(cr, a.x, a.y - 3, m1.x - 2, m1.y, tip1.x, tip1.y);
      cairo_curve_to(cr, m1.x + 1, m1.y + 1, b.x, b.y - 2, b.x, b.y);
      cairo_curve_to(cr, b.x, b.y - 2, m2.x - 1, m2.y, tip2.x, tip2.y);
      cairo_curve_to(cr, m2.x + 1.5, m2.y + 1, c.x, c.y - 2, c.x, c.y);
      cairo_close_path(cr);
    };
    tuft.colour = pal::fur;
    ears.push_back(tuft);
    draw_group(cr, ears, pal::outline, kOutline);
    for (Pt c : {Pt{-13.6, -10.6 + droop}, Pt{9.0, -13.8 + droop * 0.6}}) {
      cairo_new_path(cr);
      circle_path(cr, f.head_pt(c), 3.4);
      set(cr, pal::inner_ear);
      cairo_fill(cr);
    }
  }

  // The body, the near leg and the head as one silhouette.
  {
    std::vector<Shape> main;
    if (p.sitting) {
      Pt feet = p.sit_feet;
      main.push_back(leg_shape(f.body({4, -4}), feet + Pt{-2.5, 0}));
      Shape s;
      s.path = [feet](cairo_t* cr) { ellipse_path(cr, feet, 4.4, 6.5, -0.2); };
      s.colour = pal::paw;
      main.push_back(s);
    } else if (!p.near.hidden) {
      Pt fc = foot_centre(p, f, p.near);
      main.push_back(leg_shape(f.body({4.5, -4}), fc + Pt{-1.5, -2.5}));
      main.push_back(foot_shape(p, fc, p.near.rot));
    }
    Shape body;
    body.path = [&f](cairo_t* cr) {
      std::vector<Pt> pts = {{0, -31},  {12.5, -26}, {16.2, -12}, {15.4, -1.5}, {8, 3.6},
                             {-8, 3.6}, {-15.4, -1.5}, {-16.2, -12}, {-12.5, -26}};
      for (Pt& q : pts) q = f.body(q);
      smooth_closed_path(cr, pts);
    };
    body.fill = [&f](cairo_t* cr) {
      Pt c = f.body({-6, -24});
      cairo_pattern_t* g = cairo_pattern_create_radial(c.x, c.y, 2, c.x, c.y, 34);
      cairo_pattern_add_color_stop_rgb(g, 0, pal::fur_light.r, pal::fur_light.g, pal::fur_light.b);
      cairo_pattern_add_color_stop_rgb(g, 0.45, pal::fur.r, pal::fur.g, pal::fur.b);
      cairo_pattern_add_color_stop_rgb(g, 1, pal::fur_shade.r, pal::fur_shade.g, pal::fur_shade.b);
      cairo_set_source(cr, g);
      cairo_pattern_destroy(g);
    };
    main.push_back(body);
    Shape head;
    head.path = [&f](cairo_t* cr) { ellipse_path(cr, f.head, kHeadRx, kHeadRy, f.head_angle); };
    head.fill = [&f](cairo_t* cr) {
      Pt c = f.head_pt({-7, -9});
      cairo_pattern_t* g = cairo_pattern_create_radial(c.x, c.y, 2, c.x, c.y, 31);
      cairo_pattern_add_color_stop_rgb(g, 0, pal::fur_light.r, pal::fur_light.g, pal::fur_light.b);
      cairo_pattern_add_color_stop_rgb(g, 0.5, pal::fur.r, pal::fur.g, pal::fur.b);
      cairo_pattern_add_color_stop_rgb(g, 1, pal::fur_shade.r, pal::fur_shade.g, pal::fur_shade.b);
      cairo_set_source(cr, g);
      cairo_pattern_destroy(g);
    };
    // The head goes in a group of its own so its outline shows over the body.
    draw_group(cr, main, pal::outline, kOutline);
    // Belly.
    cairo_new_path(cr);
    // Only the centre goes through body, so the squash and the lean are given again for the
    // ellipse itself.
    ellipse_path(cr, f.body({4.0, -10.5}), 9.4, 10.6 * p.squash, f.lean);
    set(cr, pal::cream);
    cairo_fill(cr);
    // Whatever this hook draws lies over the belly and under the head.
    if (hooks.neck) hooks.neck(cr, j);
    draw_group(cr, {head}, pal::outline, kOutline);
  }
  draw_face(cr, f, p);

  // The flag only decides whether the arms go under or over the middle hook's prop; the hook runs
  // once either way.
  if (p.near_arm_behind_prop) {
    std::vector<Shape> front;
    if (p.far_arm_front) front.push_back(arm_shape(j.far_shoulder, far_hand, false));
    front.push_back(arm_shape(j.near_shoulder, near_hand, true));
    draw_group(cr, front, pal::outline, kOutline);
    if (hooks.middle) hooks.middle(cr, j);
  } else {
    if (hooks.middle) hooks.middle(cr, j);
    std::vector<Shape> front;
    if (p.far_arm_front) front.push_back(arm_shape(j.far_shoulder, far_hand, false));
    front.push_back(arm_shape(j.near_shoulder, near_hand, true));
    draw_group(cr, front, pal::outline, kOutline);
  }
  // Last of all, so this prop covers the face and arms.
  if (hooks.front) hooks.front(cr, j);
}

}  // namespace art
