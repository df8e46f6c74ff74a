#include "core/draw/creatures/kitten_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/draw/creatures/creature_drawing.h"

namespace velta {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

constexpr std::array<KittenCoat, 4> kCoats = {{
    {{0.92f, 0.58f, 0.24f}, {0.74f, 0.38f, 0.14f}, {0.98f, 0.92f, 0.82f}, {0.95f, 0.66f, 0.67f}, {0.26f, 0.71f, 0.78f}, {0.14f, 0.16f, 0.20f}},
    {{0.95f, 0.90f, 0.82f}, {0.35f, 0.25f, 0.20f}, {0.98f, 0.95f, 0.90f}, {0.92f, 0.72f, 0.72f}, {0.92f, 0.43f, 0.48f}, {0.29f, 0.62f, 0.95f}},
    {{0.18f, 0.20f, 0.25f}, {0.96f, 0.96f, 0.98f}, {0.96f, 0.96f, 0.98f}, {0.91f, 0.61f, 0.66f}, {0.94f, 0.72f, 0.28f}, {0.20f, 0.78f, 0.46f}},
    {{0.55f, 0.59f, 0.66f}, {0.33f, 0.37f, 0.44f}, {0.90f, 0.92f, 0.95f}, {0.94f, 0.68f, 0.72f}, {0.64f, 0.49f, 0.95f}, {0.96f, 0.78f, 0.26f}},
}};
constexpr std::array<FrogColours, 3> kFrogs = {{
    {{0.35f, 0.72f, 0.27f}, {0.25f, 0.56f, 0.20f}, {0.91f, 0.95f, 0.71f}, {0.96f, 0.78f, 0.22f}},
    {{0.22f, 0.72f, 0.66f}, {0.14f, 0.52f, 0.48f}, {0.85f, 0.96f, 0.95f}, {0.98f, 0.66f, 0.25f}},
    {{0.91f, 0.66f, 0.21f}, {0.76f, 0.49f, 0.14f}, {0.98f, 0.93f, 0.76f}, {0.99f, 0.94f, 0.73f}},
}};
constexpr std::array<Rgb, 4> kYarn = {{{0.95f, 0.44f, 0.58f}, {0.35f, 0.72f, 0.96f}, {0.98f, 0.78f, 0.28f}, {0.42f, 0.85f, 0.68f}}};
constexpr std::array<Rgb, 3> kGlowflies = {{{0.88f, 1.0f, 0.42f}, {0.45f, 0.95f, 1.0f}, {1.0f, 0.85f, 0.48f}}};

constexpr Rgb kRing{0.72f, 0.89f, 1.0f};
constexpr Rgb kPadShadow{0.04f, 0.10f, 0.14f};
constexpr Rgb kPadDark{0.20f, 0.50f, 0.27f};
constexpr Rgb kPadLight{0.26f, 0.62f, 0.34f};
constexpr Rgb kPetal{0.98f, 0.72f, 0.84f};
constexpr Rgb kFlowerHeart{1.0f, 0.91f, 0.46f};
constexpr Rgb kWings{0.92f, 0.98f, 1.0f};
constexpr Rgb kFrogShadow{0.04f, 0.08f, 0.06f};
constexpr Rgb kThroat{0.96f, 0.88f, 0.80f};
constexpr Rgb kTongue{0.95f, 0.42f, 0.56f};
constexpr Rgb kPupil{0.08f, 0.09f, 0.11f};
constexpr Rgb kLid{0.10f, 0.25f, 0.12f};
constexpr Rgb kShine{1.0f, 0.98f, 0.96f};
constexpr Rgb kKittenShadow{0.04f, 0.06f, 0.10f};
constexpr Rgb kClosedEye{0.14f, 0.14f, 0.18f};
constexpr Rgb kBell{0.97f, 0.82f, 0.28f};
constexpr Rgb kNose{0.94f, 0.54f, 0.60f};
constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kSleepy{0.80f, 0.90f, 1.0f};
constexpr Rgb kHeart{0.96f, 0.34f, 0.52f};

Rgb darker(Rgb c, float k) noexcept { return {c.r * k, c.g * k, c.b * k}; }

void circle(Canvas& c, float x, float y, float r, Colour colour) noexcept { c.fill_ellipse({x, y}, r, r, colour); }

void draw_pad(Canvas& c, const FrogPad& p, float s, float F) noexcept {
  const float r = p.radius;
  c.fill_ellipse({p.x + 3.5f * s, p.y + 4.5f * s}, 0.98f * r, 0.48f * r, with_alpha(kPadShadow, 0.24f * F));
  struct Lobe {
    float angle, k, z;
    Rgb colour;
  };
  for (const Lobe l : {Lobe{0.58f, 0.34f, 0.65f, kPadDark}, {-0.58f, 0.34f, 0.65f, kPadDark}, {kPi, 0.25f, 0.72f, kPadLight}}) {
    const float a = p.rotation + kPi + l.angle;
    c.fill_ellipse({p.x + std::cos(a) * r * l.k, p.y + std::sin(a) * r * 0.44f * l.k}, r * l.z, 0.48f * r * l.z,
                   with_alpha(l.colour, 0.88f * F));
  }
  if (!p.flower) return;
  const float cx = p.x - 0.46f * r, cy = p.y - 0.14f * r, m = std::max(0.2f * r, 4.5f);
  for (int j = 0; j < 6; ++j) {
    const float a = 2 * kPi * float(j) / 6;
    fill_rotated_ellipse(c, {cx + 0.55f * m * std::cos(a), cy + 0.55f * m * std::sin(a)}, 0.65f * m, 0.36f * m, a,
                         with_alpha(kPetal, 0.96f * F));
  }
  circle(c, cx, cy, 0.34f * m, with_alpha(kFlowerHeart, F));
}

void draw_glowfly(Canvas& c, const Glowfly& g, float s, float F) noexcept {
  const float q = life_share(g.life, g.max_life);
  if (!(q > 0)) return;
  const Rgb colour = glowfly_colour(g.colour);
  circle(c, g.x, g.y, 5.5f * s, with_alpha(colour, 0.28f * q * F));
  const float w = 2.2f * s * std::sin(g.phase);
  fill_rotated_ellipse(c, {g.x - 1.5f * s, g.y - 2 * s + w}, 3.2f * s, 1.4f * s, -0.4f, with_alpha(kWings, 0.65f * q * F));
  fill_rotated_ellipse(c, {g.x + 1.5f * s, g.y - 2 * s - w}, 3.2f * s, 1.4f * s, 0.4f, with_alpha(kWings, 0.65f * q * F));
  c.fill_ellipse({g.x, g.y}, 2 * s, 1.8f * s, with_alpha(colour, 0.95f * q * F));
}

void draw_frog(Canvas& c, const Frog& f, float s, float F) noexcept {
  const FrogColours col = frog_colours(f.colour);
  const float R = f.size * s, d = f.facing_right ? 1.0f : -1.0f, x = f.x, y = f.y;
  const bool hopping = f.phase == kFrogHopping;
  if (!hopping) c.fill_ellipse({x, y + R}, 9 * R, 2.8f * R, with_alpha(kFrogShadow, 0.26f * F));
  const Colour leg = with_alpha(col.hind_leg, 0.97f * F);
  if (hopping) {
    fill_rotated_ellipse(c, {x - 8.5f * d * R, y - 2 * R}, 6 * R, 2.5f * R, -0.45f * d, leg);
  } else {
    fill_rotated_ellipse(c, {x - 6 * d * R, y - 3.5f * R}, 4.8f * R, 3.2f * R, -0.35f * d, leg);
  }
  fill_rotated_ellipse(c, {x, y - 6.8f * R}, 8.8f * R, 6.2f * R, -0.16f * d, with_alpha(col.body, 0.97f * F));
  fill_rotated_ellipse(c, {x + 2.5f * d * R, y - 4.8f * R}, 5.2f * R, 3.6f * R, -0.12f * d, with_alpha(col.belly, 0.97f * F));
  if (f.croak > 0.04f) {
    const float k = (2.8f + 3.8f * f.croak) * R;
    c.fill_ellipse({x + 6.5f * d * R, y - 4.2f * R}, k, 0.85f * k, with_alpha(kThroat, 0.92f * F));
  }
  if (f.tongue > 0.02f) {
    const Point M{x + 7.2f * d * R, y - 8 * R};
    const Point T{M.x + f.tongue * (f.tongue_x - M.x), M.y + f.tongue * (f.tongue_y - M.y)};
    c.draw_line(M, T, std::max(2.2f * R, 1.5f), with_alpha(kTongue, 0.95f * F));
    circle(c, T.x, T.y, 2.6f * R, with_alpha(kTongue, 0.95f * F));
  }
  for (const float k : {-2.2f, 2.2f}) {
    const float ex = x + 3.5f * d * R + k * R, ey = y - 12.6f * R;
    circle(c, ex, ey, 2.8f * R, with_alpha(col.body, 0.97f * F));
    if (f.blink_timer > 0) {
      circle(c, ex, ey, 1.9f * R, with_alpha(col.iris, 0.97f * F));
      c.fill_ellipse({ex + 0.4f * d * R, ey}, R, 1.15f * R, with_alpha(kPupil, 0.97f * F));
    } else {
      c.draw_line({ex - 1.5f * R, ey}, {ex + 1.5f * R, ey}, std::max(1.2f * R, 1.0f), with_alpha(kLid, 0.97f * F));
    }
  }
}

void draw_yarn(Canvas& c, const YarnBall& b, float s, float F) noexcept {
  const float q = clamp_unit(b.life / 1.8f);
  if (!(q > 0)) return;
  const Rgb col = yarn_colour(b.colour), dark = darker(col, 0.56f);
  const float r = b.radius, k = b.vx >= 0 ? -1.0f : 1.0f, x = b.x, y = b.y;
  const Colour thread = with_alpha(col, 0.96f * q * F);
  const Point P{x + 1.15f * k * r, y + 0.48f * r + 1.6f * s * std::sin(2 * b.spin)};
  c.draw_line({x + 0.65f * k * r, y + 0.35f * r}, P, std::max(1.4f * s, 1.0f), thread);
  c.draw_line(P, {x + 1.85f * k * r, y + 0.72f * r + 1.8f * s * std::cos(2.5f * b.spin + 1)}, std::max(1.2f * s, 1.0f), thread);
  circle(c, x, y, r + 0.9f * s, with_alpha(dark, 0.92f * q * F));
  circle(c, x, y, r, with_alpha(col, 0.97f * q * F));
  for (int j = 0; j < 4; ++j) {
    const float a = b.spin + 0.82f * float(j), ca = std::cos(a), sa = std::sin(a);
    c.draw_line({x - 0.84f * r * ca, y - 0.84f * r * sa}, {x + 0.84f * r * ca, y + 0.84f * r * sa}, std::max(1.3f * s, 1.0f),
                with_alpha(dark, 0.9f * q * F));
  }
  circle(c, x - 0.3f * r, y - 0.32f * r, std::max(0.28f * r, 1.5f), with_alpha(kShine, 0.72f * q * F));
}

void draw_kitten(Canvas& c, const Kitten& k, float s, float F) noexcept {
  const KittenCoat coat = kitten_coat(k.coat);
  const float R = k.size * s, d = k.facing_right ? 1.0f : -1.0f, x = k.x, y = k.y, a = 0.98f * F;
  const Rgb ear = k.coat % 4 == 1 ? coat.marks : coat.fur;
  const Rgb leg = k.coat % 4 == 1 || k.coat % 4 == 2 ? coat.marks : coat.fur;
  const bool kneading = k.state == kKittenKnead, sitting = k.state == kKittenSit;
  if (k.state != kKittenAir)
    c.fill_ellipse({x, y + R}, (kneading ? 14 : 12) * R, 2.6f * R, with_alpha(kKittenShadow, 0.24f * F));
  for (std::size_t i = 1; i < kKittenTailPoints; ++i)
    c.draw_line({k.tail[i - 1].x, k.tail[i - 1].y}, {k.tail[i].x, k.tail[i].y}, std::max(3.4f * R, 2.0f), with_alpha(ear, a));

  if (kneading) {
    // Lying down, eyes shut.
    c.fill_ellipse({x, y - 6.8f * R}, 12.5f * R, 7.4f * R, with_alpha(coat.fur, a));
    const Point H{x + 6.5f * d * R, y - 8.2f * R};
    c.fill_ellipse(H, 7.2f * R, 6.4f * R, with_alpha(coat.fur, a));
    for (const float e : {-1.0f, 1.0f})
      fill_rotated_ellipse(c, {H.x + e * 4.5f * R, H.y - 5.2f * R}, 3.6f * R, 2.2f * R, e * 1.15f, with_alpha(ear, a));
    c.draw_line({H.x + 1.2f * d * R, H.y - 0.5f * R}, {H.x + 4.2f * d * R, H.y - 0.5f * R}, std::max(1.3f * R, 1.0f),
                with_alpha(kClosedEye, a));
    return;
  }

  if (sitting) {
    fill_rotated_ellipse(c, {x + 5.2f * d * R, y - 3.6f * R}, 3 * R, 4.4f * R, 0.12f * d, with_alpha(leg, a));
    fill_rotated_ellipse(c, {x - 2.4f * d * R, y - 3.6f * R}, 3.8f * R, 4.2f * R, -0.18f * d, with_alpha(leg, a));
  } else {
    const bool walking = k.state == kKittenWalk || k.state == kKittenChase;
    const float v = walking ? 3.8f * R * std::sin(k.walk_phase) : 0;
    const std::array<float, 4> e = {-6.2f, -3.2f, 4.6f, 7.2f};
    const std::array<float, 4> w = {v, -v, -v, v};
    for (std::size_t i = 0; i < 4; ++i)
      c.draw_line({x + e[i] * d * R, y - 7.5f * R}, {x + e[i] * d * R + w[i], y}, std::max(3.2f * R, 2.0f), with_alpha(leg, a));
  }
  const float b = sitting ? 10.5f * R : 10 * R;
  const float t = sitting ? -0.95f * d : (k.state == kKittenStretch ? 0.25f * d : 0.0f);
  fill_rotated_ellipse(c, {x, y - b}, 10.5f * R, 6.2f * R, t, with_alpha(coat.fur, a));
  if (k.coat % 4 == 0 || k.coat % 4 == 3)
    for (const float e : {-4.0f, 0.2f})
      fill_rotated_ellipse(c, {x + e * d * R, y - b - 2.6f * R}, 1.5f * R, 3 * R, 0.15f * d + t, with_alpha(coat.marks, a));
  fill_rotated_ellipse(c, {x + 3.8f * d * R, y - b + 1.8f * R}, 5.2f * R, 4.2f * R, t, with_alpha(coat.belly, 0.9f * a));
  const Point H{x + (sitting ? 4.2f : 9.2f) * d * R, y - b - (sitting ? 9.5f : 7.4f) * R};
  fill_rotated_ellipse(c, {H.x - 1.6f * d * R, H.y + 5.8f * R}, 5.4f * R, 1.8f * R, -0.15f * d, with_alpha(coat.collar, a));
  circle(c, H.x + 2.2f * d * R, H.y + 7.2f * R, 2.1f * R, with_alpha(kBell, a));
  c.fill_ellipse(H, 8.2f * R, 7.2f * R, with_alpha(coat.fur, a));
  for (const float e : {-1.0f, 1.0f}) {
    const float angle = 1.57f + 0.28f * e;
    fill_rotated_ellipse(c, {H.x + 4.8f * e * R, H.y - 6.6f * R}, 4.2f * R, 2.4f * R, angle, with_alpha(ear, a));
    fill_rotated_ellipse(c, {H.x + 4.8f * e * R, H.y - 6.2f * R}, 2.5f * R, 1.4f * R, angle, with_alpha(coat.inner_ear, a));
  }
  c.fill_ellipse({H.x + 2.6f * d * R, H.y + 2.2f * R}, 4.4f * R, 3.1f * R, with_alpha(coat.belly, 0.92f * a));
  c.fill_ellipse({H.x + 4.5f * d * R, H.y + 1.4f * R}, 1.5f * R, 1.1f * R, with_alpha(kNose, a));
  const bool happy = k.affection > 0 || k.blink > 0;
  for (const float e : {-0.4f, 4.2f}) {
    const float ex = H.x + e * d * R, ey = H.y - 1.2f * R;
    if (happy) {
      c.draw_line({ex - 1.4f * R, ey + 0.3f * R}, {ex + 1.4f * R, ey - 0.2f * R}, std::max(1.4f * R, 1.0f), with_alpha(kClosedEye, a));
    } else {
      c.fill_ellipse({ex, ey}, 1.55f * R, 1.85f * R, with_alpha(coat.iris, a));
      circle(c, ex - 0.4f * R, ey - 0.5f * R, 0.55f * R, with_alpha(kWhite, 0.92f * a));
    }
  }
}

void draw_mark(Canvas& c, const KittenMark& m, float s, float F) noexcept {
  const float q = life_share(m.life, m.max_life);
  if (!(q > 0)) return;
  if (m.kind == kMarkSleepy) {
    const float k = (3.4f + 2 * (1 - q)) * s;
    const Colour col = with_alpha(kSleepy, 0.88f * q * F);
    const Point points[] = {{m.x - k, m.y - k}, {m.x + k, m.y - k}, {m.x - k, m.y + k}, {m.x + k, m.y + k}};
    for (std::size_t i = 1; i < 4; ++i) c.draw_line(points[i - 1], points[i], 1.4f * s, col);
    return;
  }
  const float h = 2.6f * s;
  const Colour col = with_alpha(kHeart, 0.94f * q * F);
  circle(c, m.x - 0.7f * h, m.y - 0.2f * h, h, col);
  circle(c, m.x + 0.7f * h, m.y - 0.2f * h, h, col);
  c.fill_ellipse({m.x, m.y + 0.5f * h}, 0.95f * h, 1.1f * h, col);
}

}  // namespace

KittenCoat kitten_coat(std::uint8_t coat) noexcept { return kCoats[coat % 4]; }
FrogColours frog_colours(std::uint8_t colour) noexcept { return kFrogs[colour % 3]; }
Rgb yarn_colour(std::uint8_t colour) noexcept { return kYarn[colour % 4]; }
Rgb glowfly_colour(std::uint8_t colour) noexcept { return kGlowflies[colour % 3]; }

void draw_kitten_scene(Canvas& c, const KittenScene& scene, float fade) noexcept {
  const float F = clamp_unit(fade);
  if (F <= 0.01f) return;
  const float s = scene.scale;
  for (const EffectRing& r : scene.rings) {
    const float q = life_share(r.life, r.max_life);
    if (q > 0) c.stroke_ellipse({r.x, r.y}, r.radius, 0.45f * r.radius, std::max(1.5f * s, 1.0f), with_alpha(kRing, 0.42f * q * F));
  }
  for (const FrogPad& p : scene.pads) draw_pad(c, p, s, F);
  for (const Glowfly& g : scene.glowflies) draw_glowfly(c, g, s, F);
  for (const Frog& f : scene.frogs) draw_frog(c, f, s, F);
  for (const YarnBall& b : scene.yarn) draw_yarn(c, b, s, F);
  for (const Kitten& k : scene.kittens) draw_kitten(c, k, s, F);
  for (const KittenMark& m : scene.marks) draw_mark(c, m, s, F);
}

}  // namespace velta
