#include "core/draw/creatures/koi_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "core/draw/creatures/creature_drawing.h"

namespace velta {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

constexpr Rgb kRipple{0.72f, 0.89f, 1.0f};
constexpr Rgb kPellet{0.88f, 0.66f, 0.27f};
constexpr Rgb kPelletHighlight{1.0f, 0.92f, 0.69f};
constexpr Rgb kShadow{0.03f, 0.07f, 0.13f};
constexpr Rgb kEye{0.07f, 0.09f, 0.12f};
constexpr Rgb kPadShadow{0.04f, 0.10f, 0.14f};
constexpr Rgb kLeafDark{0.19f, 0.48f, 0.26f};
constexpr Rgb kLeafLight{0.24f, 0.58f, 0.32f};
constexpr Rgb kVein{0.42f, 0.74f, 0.46f};
constexpr Rgb kPetal{0.98f, 0.74f, 0.84f};
constexpr Rgb kHeart{1.0f, 0.91f, 0.46f};

constexpr std::array<KoiColours, kKoiPatterns> kPatterns = {{
    {{0.97f, 0.96f, 0.94f}, {0.96f, 0.94f, 0.91f}},
    {{0.96f, 0.96f, 0.93f}, {0.93f, 0.92f, 0.89f}},
    {{0.96f, 0.78f, 0.26f}, {0.99f, 0.85f, 0.43f}},
    {{0.98f, 0.98f, 0.96f}, {0.96f, 0.96f, 0.95f}},
    {{0.45f, 0.61f, 0.76f}, {0.93f, 0.47f, 0.22f}},
}};

// One set of markings: circles of a colour on some spine points, a share of the point's radius, moved by
// a fixed offset in pixels.
struct Marking {
  Rgb colour;
  std::initializer_list<int> points;
  float share;
  float dx;
  float dy;
};

Point offset(Point p, float distance, float angle) noexcept {
  return {p.x + distance * std::cos(angle), p.y + distance * std::sin(angle)};
}
Point at(const KoiSpinePoint& p) noexcept { return {p.x, p.y}; }

void circle(Canvas& c, Point centre, float radius, Colour colour) noexcept {
  c.fill_ellipse(centre, radius, radius, colour);
}

void draw_markings(Canvas& c, const Koi& k, float a) noexcept {
  auto mark = [&](const Marking& m) {
    for (int i : m.points) {
      const KoiSpinePoint& p = k.spine[static_cast<std::size_t>(i)];
      circle(c, {p.x + m.dx, p.y + m.dy}, m.share * p.radius, with_alpha(m.colour, a));
    }
  };
  switch (k.pattern % kKoiPatterns) {
    case 0: mark({{0.91f, 0.29f, 0.15f}, {1, 2, 4, 5, 8}, 0.78f, 0, 0}); break;
    case 1:
      mark({{0.89f, 0.27f, 0.13f}, {1, 5, 8}, 0.76f, 0, 0});
      mark({{0.13f, 0.14f, 0.17f}, {3, 6, 9}, 0.68f, 1.2f, -1.0f});
      break;
    case 2: mark({{1.0f, 0.91f, 0.56f}, {1, 2, 3, 4, 5}, 0.52f, 0, 0}); break;
    case 3: mark({{0.88f, 0.17f, 0.14f}, {1}, 0.52f, 0, 0}); break;
    default: mark({{0.32f, 0.48f, 0.64f}, {1, 2, 3, 4, 5, 6}, 0.56f, 0, 0}); break;
  }
}

void draw_koi(Canvas& c, const Koi& k, float F) noexcept {
  const float z = k.size;
  const auto& P = k.spine;
  const KoiColours colours = koi_colours(k.pattern);

  // A soft shadow on the pond floor, down and to the right.
  for (const KoiSpinePoint& p : P) circle(c, {p.x + 5.5f * z, p.y + 7.5f * z}, 0.96f * p.radius, with_alpha(kShadow, 0.2f * F));

  // Pectoral and pelvic fins beating with the swim, and the two lobes of the tail.
  const Colour fin = with_alpha(colours.fins, 0.65f * F);
  const float o = 0.24f * std::sin(k.swim_phase);
  for (float side : {-1.0f, 1.0f}) {
    const float a = P[2].angle + side * (1.12f + o);
    fill_rotated_ellipse(c, offset(at(P[2]), 1.15f * P[2].radius, a), 8.5f * z, 4 * z, a, fin);
  }
  for (float side : {-1.0f, 1.0f}) {
    const float a = P[5].angle + side * (1.18f - 0.6f * o);
    fill_rotated_ellipse(c, offset(at(P[5]), 1.05f * P[5].radius, a), 5.2f * z, 2.6f * z, a, fin);
  }
  const float tail = std::atan2(P[11].y - P[10].y, P[11].x - P[10].x);
  for (float spread : {-0.28f, 0.28f}) {
    const float a = tail + spread;
    fill_rotated_ellipse(c, offset(at(P[11]), 5.5f * z, a), 8 * z, 3.6f * z, a, fin);
  }

  // The body: three circles along each segment, the radius tapering with them.
  const Colour body = with_alpha(colours.body, 0.95f * F);
  for (std::size_t j = 0; j + 1 < P.size(); ++j) {
    for (int t = 0; t < 3; ++t) {
      const float f = float(t) / 3;
      circle(c, {P[j].x + (P[j + 1].x - P[j].x) * f, P[j].y + (P[j + 1].y - P[j].y) * f},
             P[j].radius + (P[j + 1].radius - P[j].radius) * f, body);
    }
  }
  draw_markings(c, k, 0.95f * F);

  // Eyes on either side behind the snout, and two barbels.
  const Colour dark = with_alpha(kEye, 0.95f * F);
  for (float side : {-1.0f, 1.0f}) circle(c, offset(at(P[1]), side * 0.64f * P[1].radius, P[1].angle + kPi / 2), 1.8f * z, dark);
  const Point snout = offset(at(P[0]), 0.85f * P[0].radius, P[0].angle);
  for (float side : {-1.0f, 1.0f}) {
    const Point from = offset(snout, side * 0.36f * P[0].radius, P[1].angle + kPi / 2);
    c.draw_line(from, offset(from, 4.5f * z, P[0].angle + 0.58f * side), z, dark);
  }
}

void draw_pad(Canvas& c, const LilyPad& pad, float s, float F) noexcept {
  const Point C{pad.x, pad.y};
  const float R = pad.radius;
  const float n = pad.turn_phase + kPi;  // the notch
  c.fill_ellipse({C.x + 4 * s, C.y + 5.5f * s}, 0.98f * R, 0.94f * R, with_alpha(kPadShadow, 0.24f * F));
  // Two lobes either side of the notch and the back of the leaf: their union leaves the notch open.
  circle(c, offset(C, 0.36f * R, n + 0.58f), 0.66f * R, with_alpha(kLeafDark, 0.86f * F));
  circle(c, offset(C, 0.36f * R, n - 0.58f), 0.66f * R, with_alpha(kLeafDark, 0.86f * F));
  circle(c, offset(C, 0.28f * R, n + kPi), 0.72f * R, with_alpha(kLeafLight, 0.86f * F));
  for (int j = 0; j < 5; ++j) c.draw_line(C, offset(C, 0.72f * R, n + 0.65f * float(j - 2)), s, with_alpha(kVein, 0.42f * F));
  if (!pad.flower) return;
  const Point centre = offset(C, 0.22f * R, n + 0.15f);
  const float d = 0.24f * R;
  for (int j = 0; j < 6; ++j) {
    const float a = 2 * kPi * float(j) / 6;
    fill_rotated_ellipse(c, offset(centre, 0.55f * d, a), 0.65f * d, 0.36f * d, a, with_alpha(kPetal, 0.96f * F));
  }
  circle(c, centre, 0.34f * d, with_alpha(kHeart, F));
}

}  // namespace

KoiColours koi_colours(std::uint8_t pattern) noexcept { return kPatterns[pattern % kKoiPatterns]; }

void draw_koi_pond(Canvas& c, const KoiPond& pond, float fade) noexcept {
  const float F = clamp_unit(fade);
  if (F <= 0.01f) return;
  const float s = pond.scale;
  for (const EffectRing& r : pond.ripples) {
    const float left = life_share(r.life, r.max_life);
    if (left > 0) c.stroke_ellipse({r.x, r.y}, r.radius, r.radius, 1.5f * s, with_alpha(kRipple, 0.42f * left * F));
  }
  for (const FoodPellet& f : pond.pellets) {
    const float a = 0.92f * std::min(f.life, 1.0f) * F;
    circle(c, {f.x, f.y}, 2.8f * s, with_alpha(kPellet, a));
    circle(c, {f.x - 0.8f, f.y - 0.8f}, 1.1f * s, with_alpha(kPelletHighlight, a));
  }
  for (const Koi& k : pond.koi) draw_koi(c, k, F);
  for (const LilyPad& pad : pond.pads) draw_pad(c, pad, s, F);
}

}  // namespace velta
