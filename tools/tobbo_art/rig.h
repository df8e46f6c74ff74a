#pragma once
// Tobbo, the little bear: one parametric drawing, posed per cell. Cell coordinates (112 x 96), y down;
// he faces right (+x).
#include <functional>

#include "draw.h"

namespace art {

// The palette. Nothing of Tobbo himself is near-white, so the snow tint of the renderer (which only
// recolours near-white pixels) leaves him alone and only touches snow, glints and breath.
namespace pal {
inline const Rgb outline = hex(0x4a2a1c);
inline const Rgb fur = hex(0xd9914f);
inline const Rgb fur_light = hex(0xeaae6c);
inline const Rgb fur_shade = hex(0xb8733b);
inline const Rgb paw = hex(0xa8642f);
inline const Rgb cream = hex(0xf8dfb6);
inline const Rgb inner_ear = hex(0xe9a08a);
inline const Rgb eye = hex(0x23140e);
inline const Rgb nose = hex(0x3a2116);
inline const Rgb cheek = hex(0xf07a72);
inline const Rgb tongue = hex(0xe8646a);
inline const Rgb glint = hex(0xffffff);
inline const Rgb snow = hex(0xf4f8ff);       // near-white on purpose: tinted with the snow palette
inline const Rgb snow_shade = hex(0xdce6f4);  // still near-white
}  // namespace pal

constexpr double kOutline = 1.15;  // half the outline width, cell pixels

enum class Eyes { Open, Happy, Squeeze, Blink, Wide, Worried, LookUp };
enum class Mouth { Smile, Grin, Open, Oh, Wobbly, Chatter, Flat, Puff };

struct Foot {
  double x = 0;     // relative to the hip centre
  double lift = 0;  // above the ground
  double rot = 0;   // radians, positive lifts the toe
  bool hidden = false;
};

struct Pose {
  double x = 56;        // hip centre
  double ground = 92;   // the feet line
  double bob = 0;       // hip raised above its standing height
  double hip = 13;      // standing hip height above the ground
  double lean = 0;      // radians; positive leans forward
  double head_tilt = 0;
  Pt head_shift{0, 0};  // extra head offset in body space
  double squash = 1;    // vertical scale of the torso
  Foot near{4, 0, 0}, far{-4, 0, 0};
  // Hands in cell coordinates; unset means hanging by the side.
  bool near_hand_set = false, far_hand_set = false;
  Pt near_hand, far_hand;
  bool far_arm_front = false;
  bool near_arm_behind_prop = false;  // the near arm is drawn before the front prop layer
  Eyes eyes = Eyes::Open;
  Mouth mouth = Mouth::Smile;
  double look = 0;          // pupils shift, cell pixels
  double brows = 0;         // 0 none; >0 worried brows; <0 determined
  bool blush = true;
  double tuft_wind = 0;     // bends the head tuft backwards
  double ear_droop = 0;
  bool boots = false;       // yellow rain boots
  bool sitting = false;     // legs forward (the sled)
  Pt sit_feet{0, 0};        // when sitting: where the feet rest, cell coordinates
  bool hug = false;         // arms wrapped around himself
  Rgb nose_tint = pal::nose;
  Rgb cheek_tint = pal::cheek;
  double cheek_alpha = 0.55;
};

// Points of the drawn character that props need.
struct Joints {
  Pt hip, body_centre, head_centre, head_top, near_shoulder, far_shoulder, mouth;
  double head_rx = 0, head_ry = 0;
};

Joints joints_of(const Pose& p);

struct Hooks {
  std::function<void(cairo_t*, const Joints&)> behind;     // before everything
  std::function<void(cairo_t*, const Joints&)> middle;     // after the body, before the near arm
  std::function<void(cairo_t*, const Joints&)> front;      // after everything
  std::function<void(cairo_t*, const Joints&)> neck;       // after the body, before the head
};

void draw_tobbo(cairo_t* cr, const Pose& p, const Hooks& hooks = {});
// The joints of the last character drawn (for the review sheets).
const Joints& last_drawn_joints();

// A point on a hanging arm: the hand at rest by the side, swung by angle (positive forward).
Pt hand_swing(const Joints& j, bool near_side, double angle, double reach = 13.0);

}  // namespace art
