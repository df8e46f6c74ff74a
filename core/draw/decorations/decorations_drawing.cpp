#include "core/draw/decorations/decorations_drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/draw/palettes/palettes.h"
#include "core/util/clamp.h"
#include "core/util/periodic.h"

namespace velta {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float fract(float v) noexcept { return v - std::floor(v); }

// Colours are given as rgb and an alpha that the drawing's opacity multiplies.
struct Tint {
  float r, g, b, a;
};

// Draws with the opacity o applied to every alpha.
class Painter {
 public:
  Painter(Canvas& canvas, float o) noexcept : c_(canvas), o_(o) {}

  Colour colour(const Tint& t) const noexcept { return {t.r, t.g, t.b, clamp_unit(t.a * o_)}; }
  Colour colour(const Tint& t, float k) const noexcept { return {t.r, t.g, t.b, clamp_unit(t.a * k * o_)}; }

  void circle(Point p, float r, const Tint& t) noexcept { c_.fill_ellipse(p, r, r, colour(t)); }
  void circle(Point p, float r, Colour c) noexcept { c_.fill_ellipse(p, r, r, c); }
  void ellipse(Point p, float rx, float ry, const Tint& t) noexcept { c_.fill_ellipse(p, rx, ry, colour(t)); }
  void rect(Point a, Point b, const Tint& t) noexcept { fill_rect_between(c_, a, b, colour(t)); }
  void line(Point a, Point b, float width, const Tint& t) noexcept { c_.draw_line(a, b, width, colour(t)); }
  void triangle(Point a, Point b, Point c, const Tint& t) noexcept { fill_triangle(c_, a, b, c, colour(t)); }

  Canvas& canvas() noexcept { return c_; }
  float opacity() const noexcept { return o_; }

 private:
  Canvas& c_;
  float o_;
};

// ---- fireflies, glass, wires and bulbs ----

void draw_fireflies(Canvas& canvas, std::span<const Firefly> fireflies, float o) {
  for (const Firefly& f : fireflies) {
    const float a = clamp_unit(f.brightness * o);
    const float h = f.tint;
    const float r = 0.78f + 0.22f * h, g = 0.98f - 0.14f * h, b = 0.34f + 0.04f * (1 - h);
    const Point at{f.x, f.y};
    if (f.brightness > 0.25f) {
      const float v = std::max(std::hypot(f.vx, f.vy), 1.0f);
      const float tail = f.size * 3.8f;
      canvas.draw_line({f.x - f.vx / v * tail, f.y - f.vy / v * tail}, at, 1.1f * f.size, Colour{r, g, b, 0.14f * a});
    }
    canvas.fill_ellipse(at, 5.2f * f.size, 5.2f * f.size, Colour{r, g, b, 0.09f * a});
    canvas.fill_ellipse(at, 2.5f * f.size, 2.5f * f.size, Colour{r, g, b, 0.26f * a});
    canvas.fill_ellipse(at, 1.05f * f.size, 1.05f * f.size, Colour{std::min(r + 0.12f, 1.0f), 1.0f, 0.62f, 0.9f * a});
    if (f.brightness > 0.35f) canvas.fill_ellipse(at, 0.44f * f.size, 0.44f * f.size, Colour{1.0f, 1.0f, 0.92f, 0.95f * a});
  }
}

void draw_glass_drops(Canvas& canvas, std::span<const GlassDrop> drops, float o) {
  for (const GlassDrop& d : drops) {
    const float a = clamp_unit(d.alpha * o);
    if (d.y - d.trail_y > 2)
      canvas.draw_line({d.x, d.trail_y}, {d.x, d.y}, std::max(0.55f * d.size, 1.2f), Colour{0.78f, 0.90f, 1.0f, 0.24f * a});
    canvas.fill_ellipse({d.x, d.y}, 0.82f * d.size, 1.18f * d.size, Colour{0.75f, 0.89f, 1.0f, 0.42f * a});
    canvas.fill_ellipse({d.x - 0.24f * d.size, d.y - 0.35f * d.size}, std::max(0.25f * d.size, 0.8f),
                        std::max(0.3f * d.size, 0.8f), Colour{1, 1, 1, 0.78f * a});
  }
}

void draw_wires(Painter& p, std::span<const WireSegment> segments, float s) {
  constexpr Tint kWire{0.16f, 0.18f, 0.20f, 0.82f};
  for (const WireSegment& w : segments) p.line({w.x0, w.y0}, {w.x1, w.y1}, 1.6f * s, kWire);
}

void draw_bulbs(Painter& p, std::span<const FairyBulb> bulbs, float s) {
  constexpr Tint kSocket{0.20f, 0.22f, 0.24f, 0.9f};
  Canvas& canvas = p.canvas();
  for (const FairyBulb& b : bulbs) {
    const float a = clamp_unit(b.brightness * p.opacity());
    canvas.fill_ellipse({b.x, b.y}, 11.5f * s, 11.5f * s, Colour{b.r, b.g, b.b, 0.22f * a});
    p.rect({b.x - 1.8f * s, b.y - 5 * s}, {b.x + 1.8f * s, b.y - 2.2f * s}, kSocket);
    canvas.fill_ellipse({b.x, b.y + 0.5f * s}, 3.4f * s, 4.6f * s, Colour{b.r, b.g, b.b, 0.95f * a});
  }
}

// ---- set pieces ----

void draw_puddles(Painter& p, float W, float b, float s, double t, float e) {
  constexpr Tint kPool{0.62f, 0.82f, 1.0f, 0.38f};
  constexpr Tint kRipple{0.90f, 0.96f, 1.0f, 0.65f};
  for (int i = 0; i < 4; ++i) {
    const float x = (0.14f + 0.23f * float(i)) * W;
    const float w = float(34 + (7 * i) % 14) * s;
    p.canvas().fill_ellipse({x, b - 0.5f * s}, w, 2.6f * s, p.colour(kPool, e));
    const float phase = fract(clock_fraction(t, 1.4) + 0.9f * float(i));
    p.canvas().stroke_ellipse({x, b - 0.8f * s}, w * (0.25f + 0.65f * phase), 2.6f * s * (0.3f + 0.6f * phase),
                              1.1f * s, p.colour(kRipple, (1 - phase) * e));
  }
}

void draw_pumpkin_and_toadstool(Painter& p, float W, float b, float s, float g) {
  const float f = s * (0.85f + 0.15f * g);
  // Alphas take the strength as well as the opacity.
  const auto q = [&](float r, float gr, float bl, float a) { return p.colour({r, gr, bl, a}, g); };
  Canvas& c = p.canvas();
  const float x = 42 * s, v = b - 7.5f * f;
  c.draw_line({x, v - 6 * f}, {x + 1.5f * f, v - 10.5f * f}, 2.2f * f, q(0.22f, 0.48f, 0.18f, 0.95f));
  const Colour lobe = q(0.93f, 0.46f, 0.12f, 0.96f);
  c.fill_ellipse({x - 3.8f * f, v}, 5.5f * f, 7.2f * f, lobe);
  c.fill_ellipse({x + 3.8f * f, v}, 5.5f * f, 7.2f * f, lobe);
  c.fill_ellipse({x, v}, 5.5f * f, 7.2f * f, lobe);

  const float X = W - 48 * s, Z = b - 5 * f;
  fill_rect_between(c, {X - 2.2f * f, Z - 3 * f}, {X + 2.2f * f, b}, q(0.96f, 0.92f, 0.84f, 0.95f));
  c.fill_ellipse({X, Z - 4 * f}, 7.2f * f, 4.5f * f, q(0.84f, 0.20f, 0.16f, 0.96f));
  const Colour dot = q(1.0f, 0.98f, 0.95f, 0.92f);
  c.fill_ellipse({X - 2.6f * f, Z - 4.8f * f}, 1.2f * f, 1.2f * f, dot);
  c.fill_ellipse({X + 2.4f * f, Z - 4.2f * f}, 1.2f * f, 1.2f * f, dot);
  c.fill_ellipse({X, Z - 6.2f * f}, 1.2f * f, 1.2f * f, dot);
}

// A point of a set piece: u across from its centre x, v up from the baseline, in units of k.
struct Place {
  float x0, b, k;
  Point operator()(float u, float v) const noexcept { return {x0 + u * k, b - v * k}; }
};

void draw_tree(Painter& p, float x0, float b, float s, double t) {
  const Place at{x0, b, s};
  p.rect(at(-4.2f, 11), at(4.2f, 0), {0.41f, 0.23f, 0.11f, 0.96f});
  p.ellipse(at(0, 1.2f), 11 * s, 2.2f * s, {0.69f, 0.12f, 0.15f, 0.9f});
  constexpr Tint kRibbonGold{0.96f, 0.81f, 0.29f, 0.95f};
  p.rect(at(-19, 9.5f), at(-9.5f, 0.5f), {0.81f, 0.13f, 0.18f, 0.96f});
  p.rect(at(-15.2f, 9.5f), at(-13.3f, 0.5f), kRibbonGold);
  p.rect(at(-19, 6), at(-9.5f, 4.2f), kRibbonGold);
  p.rect(at(9, 8), at(18, 0.5f), {0.18f, 0.53f, 0.78f, 0.96f});
  p.rect(at(12.6f, 8), at(14.4f, 0.5f), {0.97f, 0.88f, 0.5f, 0.95f});

  struct Tier {
    float w, bottom, top;
  };
  constexpr Tier kTiers[] = {{25, 9.5f, 34}, {19.5f, 23, 48}, {13.5f, 37.5f, 61.5f}};
  constexpr Tint kDark{0.05f, 0.24f, 0.12f, 0.96f};
  constexpr Tint kLight{0.09f, 0.41f, 0.19f, 0.96f};
  constexpr Tint kSnow{0.91f, 0.96f, 1.0f, 0.55f};
  for (const Tier& tier : kTiers) {
    p.triangle(at(-tier.w, tier.bottom), at(tier.w, tier.bottom), at(0, tier.top), kDark);
    p.triangle(at(-0.86f * tier.w, tier.bottom + 1), at(0.86f * tier.w, tier.bottom + 1), at(0, tier.top - 1.5f), kLight);
    p.circle(at(-0.84f * tier.w, tier.bottom + 1), 1.8f * s, kSnow);
    p.circle(at(0.84f * tier.w, tier.bottom + 1), 1.8f * s, kSnow);
  }

  struct Swag {
    float v, w;
  };
  constexpr Swag kSwags[] = {{20, 15}, {34.5f, 10.5f}};
  constexpr Tint kTinsel{0.98f, 0.83f, 0.36f, 0.84f};
  for (const Swag& swag : kSwags) {
    Point previous = at(-swag.w, swag.v);
    for (int i = 1; i <= 8; ++i) {
      const float u = float(i) / 8;
      const Point next = at(-swag.w + 2 * swag.w * u, swag.v - 3.8f * std::sin(kPi * u));
      p.line(previous, next, 1.4f * s, kTinsel);
      previous = next;
    }
  }

  struct Bauble {
    float dx, dy;
    Tint colour;
  };
  constexpr Tint kRed{0.93f, 0.21f, 0.24f, 1}, kGold{1.0f, 0.84f, 0.27f, 1}, kBlue{0.29f, 0.78f, 1.0f, 1},
      kGreen{0.43f, 0.93f, 0.54f, 1}, kOrange{1.0f, 0.53f, 0.36f, 1};
  constexpr Bauble kBaubles[] = {{-11, -16, kRed},  {9.5f, -18.5f, kGold}, {-3.5f, -26, kBlue}, {10, -31, kRed},
                                 {-7, -39, kGold}, {4.5f, -45.5f, kGreen}, {-1.5f, -52.5f, kOrange}};
  for (int k = 0; k < 7; ++k) {
    const Bauble& ball = kBaubles[k];
    const Point c = at(ball.dx, -ball.dy);
    const float glow = (0.55f + 0.45f * std::sin(1.15f * float(k) + clock_angle(t, 2.7))) * 0.28f;
    p.circle(c, 4.6f * s, p.colour(ball.colour, glow));
    p.circle(c, 2.3f * s, p.colour(ball.colour, 0.96f));
    p.circle({c.x - 0.6f * s, c.y - 0.6f * s}, 0.7f * s, Tint{1, 1, 1, 0.85f});
  }

  const Point star = at(0, 64.5f);
  p.circle(star, 9.5f * s, p.colour({1.0f, 0.88f, 0.43f, 1}, (0.75f + 0.25f * std::sin(clock_angle(t, 3.1))) * 0.28f));
  Point points[10];
  for (int i = 0; i < 10; ++i) {
    const float angle = -kPi / 2 + 2 * kPi * float(i) / 10;
    const float r = (i % 2 == 0 ? 6.2f : 2.6f) * s;
    points[i] = {star.x + r * std::cos(angle), star.y + r * std::sin(angle)};
  }
  p.canvas().fill_polygon(points, p.colour({1.0f, 0.85f, 0.27f, 0.98f}));
  p.circle(star, 1.8f * s, Tint{1.0f, 0.97f, 0.82f, 0.95f});
}

void draw_candy_canes_with_holly(Painter& p, float x0, float b, float s) {
  const float o = p.opacity();
  Canvas& c = p.canvas();
  draw_candy_cane(c, x0 - 2 * s, b - 1.5f * s, 23 * s, 1, 0.26f, o);
  draw_candy_cane(c, x0 + 3 * s, b - 1.5f * s, 21 * s, -1, -0.24f, o);
  struct Leaf {
    float dx, dy, angle;
  };
  constexpr Leaf kLeaves[] = {{-5.5f, -5, -0.55f}, {5.5f, -5.5f, 0.55f}, {0, -8, 0.05f}};
  for (const Leaf& leaf : kLeaves) {
    const Point centre{x0 + leaf.dx * s, b + leaf.dy * s};
    c.set_transform(Transform::rotation(leaf.angle, centre));
    p.ellipse(centre, 6.2f * s, 2.7f * s, {0.06f, 0.34f, 0.14f, 0.95f});
    p.ellipse({centre.x, centre.y - 0.4f * s}, 4.8f * s, 1.8f * s, {0.13f, 0.53f, 0.21f, 0.95f});
  }
  c.set_transform(Transform::identity());
  constexpr Point kBerries[] = {{2.2f, -4.8f}, {-2.4f, -4.5f}, {0, -7}};
  for (const Point& berry : kBerries) {
    const Point at{x0 + berry.x * s, b + berry.y * s};
    p.circle(at, 2.2f * s, Tint{0.88f, 0.11f, 0.16f, 0.98f});
    p.circle({at.x - 0.6f * s, at.y - 0.7f * s}, 0.65f * s, Tint{1.0f, 0.94f, 0.94f, 0.85f});
  }
}

void draw_nutcracker(Painter& p, float x0, float b, float s, double t) {
  const Place at{x0, b, s};
  const float j = 1.6f * std::pow(std::max(std::sin(clock_angle(t, 1.8)), 0.0f), 6.0f);  // the jaw, in units
  constexpr Tint kGold{0.96f, 0.80f, 0.27f, 0.96f};
  constexpr Tint kBlack{0.10f, 0.11f, 0.14f, 0.97f};
  constexpr Tint kSkin{0.96f, 0.80f, 0.68f, 0.98f};
  constexpr Tint kWhite{0.96f, 0.97f, 0.99f, 0.96f};
  p.rect(at(-9, 3.5f), at(9, 0), {0.47f, 0.09f, 0.11f, 0.96f});
  p.rect(at(-9.5f, 4), at(9.5f, 2.6f), {0.93f, 0.75f, 0.25f, 0.94f});
  for (const float e : {-1.0f, 1.0f}) {
    const float xl = 3.4f * e;
    p.rect(at(xl - 2.3f, 11), at(xl + 2.3f, 3.8f), kBlack);
    p.rect(at(xl - 2.1f, 20.5f), at(xl + 2.1f, 11), {0.17f, 0.32f, 0.62f, 0.97f});
    p.rect(at(4.93f * e - 0.35f, 19.5f), at(4.93f * e + 0.35f, 11.5f), {0.95f, 0.78f, 0.27f, 0.85f});
  }
  for (const float e : {-1.0f, 1.0f}) {
    p.rect(at(6.5f * e, 33), at(9.5f * e, 21.5f), {0.71f, 0.09f, 0.13f, 0.96f});
    p.circle(at(8 * e, 20.6f), 1.6f * s, kSkin);
    p.circle(at(7.6f * e, 32.8f), 2.3f * s, kGold);
  }
  p.rect(at(-6.8f, 34), at(6.8f, 19.8f), {0.82f, 0.11f, 0.15f, 0.98f});
  p.rect(at(-7, 23), at(7, 20.8f), kBlack);
  p.rect(at(-2, 23.2f), at(2, 20.6f), kGold);
  p.line(at(-5.2f, 32.5f), at(5.2f, 23.5f), 1.4f * s, kGold);
  p.line(at(5.2f, 32.5f), at(-5.2f, 23.5f), 1.4f * s, kGold);
  p.rect(at(-5.4f, 43.2f), at(5.4f, 34.5f), kSkin);
  for (const float e : {-1.0f, 1.0f}) {
    p.circle(at(6 * e, 40), 2.1f * s, kWhite);
    p.circle(at(6 * e, 37.5f), 2 * s, kWhite);
    p.circle(at(3.1f * e, 38.2f), 1.3f * s, Tint{0.93f, 0.45f, 0.48f, 0.7f});
    p.circle(at(2.1f * e, 40.3f), 0.9f * s, kBlack);
  }
  p.rect(at(-2.3f, 36.2f), at(2.3f, 34.4f - 0.5f * j), {0.99f, 0.99f, 1.0f, 0.96f});
  p.rect(at(-2.4f, 34.2f - j), at(2.4f, 31.8f - j), kWhite);
  p.line(at(-4.4f, 36.6f), at(0, 37.2f), 1.6f * s, kWhite);
  p.line(at(4.4f, 36.6f), at(0, 37.2f), 1.6f * s, kWhite);
  p.rect(at(-6.2f, 54.5f), at(6.2f, 43.2f), {0.09f, 0.12f, 0.20f, 0.98f});
  p.rect(at(-7, 44.5f), at(7, 42.6f), kGold);
  p.rect(at(-6.5f, 55.2f), at(6.5f, 53.5f), kGold);
  p.circle(at(0, 49), 1.8f * s, kGold);
  p.circle(at(0, 56.8f), 2 * s, Tint{0.97f, 0.96f, 0.91f, 0.95f});
}

void draw_train(Painter& p, float x0, float b, float d, float scale, double clock) {
  const float u = std::max(scale, 0.5f);
  // h forwards along the direction of travel, v up from the baseline, in units of u.
  const auto at = [&](float h, float v) { return Point{x0 + h * d * u, b - v * u}; };
  constexpr Tint kDark{0.13f, 0.15f, 0.19f, 0.96f};
  constexpr Tint kGold{0.96f, 0.79f, 0.27f, 0.96f};
  constexpr Tint kRed{0.77f, 0.10f, 0.14f, 0.98f};
  constexpr Tint kGreen{0.09f, 0.36f, 0.18f, 0.98f};
  p.line(at(-64, 0.8f), at(30, 0.8f), 1.5f * u, {0.17f, 0.20f, 0.26f, 0.58f});
  p.triangle(at(19.5f, 14.5f), at(46, 21), at(46, 4), {1.0f, 0.88f, 0.5f, 0.18f});
  p.line(at(-27, 7.5f), at(-19.5f, 7.5f), 2 * u, kDark);

  p.rect(at(-59, 18), at(-27, 7), {0.73f, 0.11f, 0.15f, 0.97f});
  p.rect(at(-59, 17.5f), at(-27, 15.6f), {0.95f, 0.78f, 0.27f, 0.94f});
  p.rect(at(-60.5f, 8.2f), at(-25.5f, 5.4f), kDark);
  p.rect(at(-54, 23), at(-45.5f, 18), {0.18f, 0.60f, 0.35f, 0.96f});
  p.rect(at(-50.5f, 23), at(-49, 18), {0.96f, 0.79f, 0.27f, 0.96f});
  p.rect(at(-44, 24.5f), at(-35.5f, 18), {0.24f, 0.58f, 0.89f, 0.96f});
  p.rect(at(-40.5f, 24.5f), at(-39, 18), {0.97f, 0.89f, 0.5f, 0.96f});
  p.rect(at(-35, 21.8f), at(-28.5f, 18), {0.93f, 0.66f, 0.20f, 0.96f});
  for (const float h : {-51.5f, -34.5f}) {
    p.circle(at(h, 3.6f), 3.3f * u, Tint{0.61f, 0.13f, 0.15f, 0.97f});
    p.circle(at(h, 3.6f), 1.4f * u, kGold);
  }

  // Smoke puffs rise, grow and drift backwards, fading in over the first quarter of their life.
  for (int i = 0; i < 5; ++i) {
    const float q = fract(0.2f * float(i) + clock_fraction(clock, 1.15));
    const Point puff{x0 + 14.5f * d * u - 22 * d * u * q + 2.5f * u * std::sin(clock_angle(clock, 2.2) + float(i)),
                     b - 28.5f * u - 26 * u * q};
    p.circle(puff, (5.2f * q + 2.3f) * u, p.colour({0.93f, 0.95f, 0.98f, 0.62f}, (1 - q) * std::min(4.2f * q, 1.0f)));
  }

  p.rect(at(-6.5f, 19.2f), at(18.5f, 8.5f), kGreen);
  p.rect(at(-0.9f, 19.4f), at(0.9f, 8.5f), kGold);
  p.rect(at(7.6f, 19.4f), at(9.4f, 8.5f), kGold);
  p.circle(at(4.2f, 19.8f), 3 * u, kGold);
  p.rect(at(12.2f, 26.8f), at(16.8f, 19.2f), kDark);
  p.rect(at(11, 28.6f), at(18, 26.5f), kGold);
  p.circle(at(19.2f, 14.5f), 2.3f * u, Tint{1.0f, 0.91f, 0.53f, 0.98f});
  p.triangle(at(18.5f, 8.5f), at(24.5f, 4), at(18.5f, 4), kRed);
  p.rect(at(-20, 27.5f), at(-6, 8.5f), kRed);
  p.rect(at(-17, 23.2f), at(-9.2f, 16.5f), {1.0f, 0.84f, 0.43f, 0.94f});
  p.rect(at(-21.5f, 29.8f), at(-4.8f, 27.2f), kGreen);
  p.rect(at(-21.2f, 30.8f), at(-5, 29.3f), {0.94f, 0.97f, 1.0f, 0.88f});
  p.rect(at(-20.5f, 9), at(19.5f, 5.2f), kDark);
  struct Wheel {
    float h, r;
  };
  for (const Wheel w : {Wheel{-13.5f, 4.4f}, Wheel{-2, 4.4f}, Wheel{10.5f, 3.2f}}) {
    p.circle(at(w.h, w.r), w.r * u, kDark);
    p.circle(at(w.h, w.r), (w.r - 1.1f) * u, kRed);
    p.circle(at(w.h, w.r), 1.3f * u, kGold);
  }
  const float a = clock_angle(clock, 5) * d;
  const float rx = 1.9f * u * std::cos(a), ry = b - 4.4f * u + 1.9f * u * std::sin(a);
  p.line({x0 - 13.5f * d * u + rx, ry}, {x0 - 2 * d * u + rx, ry}, 1.6f * u, {0.86f, 0.89f, 0.93f, 0.95f});
}

void draw_snowman(Painter& p, float x0, float b, float s, float size, double t, SnowPalette palette) {
  const float k = s * (0.8f + 0.25f * size);
  const float w = 0.8f * k * std::sin(clock_angle(t, 1.3));
  const Rgb body = snow_body(palette);
  const Rgb light = snow_highlight(palette);
  const Tint kBody{body.r, body.g, body.b, 0.96f};
  const Tint kLight{light.r, light.g, light.b, 0.55f};
  const Colour outline = p.colour({0.78f * body.r, 0.82f * body.g, std::min(0.88f * body.b, 1.0f), 0.85f});
  const float r0 = 10.5f * k, r1 = 7.8f * k, r2 = 5.6f * k;
  const Point ball0{x0, b - 0.78f * r0};
  const Point ball1{x0 + 0.4f * w, ball0.y - 0.72f * r0 - 0.72f * r1};
  const Point head{x0 + w, ball1.y - 0.72f * r1 - 0.72f * r2};
  for (const auto& [c, r] : {std::pair{ball0, r0}, std::pair{ball1, r1}, std::pair{head, r2}}) {
    p.circle(c, r, kBody);
    p.circle({c.x - 0.22f * r, c.y - 0.22f * r}, 0.45f * r, kLight);
    p.canvas().stroke_ellipse(c, r, r, k, outline);
  }
  const float scarf_y = ball1.y - 0.65f * r1;
  p.line({x0 + 0.7f * w - 0.65f * r1, scarf_y}, {x0 + 0.7f * w + 0.65f * r1, scarf_y}, 3 * k, {0.86f, 0.18f, 0.22f, 0.95f});
  constexpr Tint kCoal{0.12f, 0.14f, 0.18f, 0.95f};
  p.circle({head.x - 2 * k, head.y - 1.2f * k}, 0.9f * k, kCoal);
  p.circle({head.x + 2 * k, head.y - 1.2f * k}, 0.9f * k, kCoal);
  p.line({head.x, head.y + 0.4f * k}, {head.x + 4.2f * k, head.y + k}, 1.8f * k, {0.96f, 0.48f, 0.12f, 0.96f});
  constexpr Tint kHat{0.15f, 0.16f, 0.20f, 0.96f};
  p.line({head.x - 0.95f * r2, head.y - 0.85f * r2}, {head.x + 0.95f * r2, head.y - 0.85f * r2}, 2 * k, kHat);
  p.rect({head.x - 0.58f * r2, head.y - 1.95f * r2}, {head.x + 0.58f * r2, head.y - 0.85f * r2}, kHat);
}

void draw_set_pieces(Painter& p, const DecorationsFrame& f, float W, SnowPalette palette) {
  const float s = f.scale, b = f.baseline;
  const double t = f.time;
  if (W > 100 && f.water_strength > 0.05f) draw_puddles(p, W, b, s, t, f.water_strength);
  if (W > 160 && f.leaf_strength > 0.05f) draw_pumpkin_and_toadstool(p, W, b, s, f.leaf_strength);
  if (f.snow_extras != kSnowExtrasOff) {
    if (f.snow_extras == 1) draw_tree(p, f.tree_x, b, s, t);
    if (f.candy_canes_shown) draw_candy_canes_with_holly(p, f.candy_canes_x, b, s);
    if (f.nutcracker_shown) draw_nutcracker(p, f.nutcracker_x, b, s, t);
    if (f.train_shown) draw_train(p, f.train_x, b, f.train_direction, f.train_scale, f.train_clock);
  }
  if (f.set_piece == kSetPieceSnowman) draw_snowman(p, f.snowman_x, b, s, f.snowman_size, t, palette);
}

// ---- garland ----

// A design point (u, v) of one corner: mirrored for the right-hand corner (e = -1).
struct Corner {
  float origin, e, s;
  Point operator()(float u, float v) const noexcept { return {origin + e * u * s, v * s}; }
};

constexpr Tint kBranch{0.25f, 0.15f, 0.08f, 0.9f};

void draw_branches(Painter& p, const Corner& at) {
  constexpr Point kTop[] = {{0, 4}, {22, 14}, {48, 13}, {76, 10}, {102, 12}, {124, 16}};
  constexpr Point kSide[] = {{4, 0}, {14, 22}, {13, 48}, {10, 74}, {14, 96}};
  Point top[std::size(kTop)], side[std::size(kSide)];
  for (std::size_t i = 0; i < std::size(kTop); ++i) top[i] = at(kTop[i].x, kTop[i].y);
  for (std::size_t i = 0; i < std::size(kSide); ++i) side[i] = at(kSide[i].x, kSide[i].y);
  p.canvas().stroke_polyline(top, false, 2.6f * at.s, p.colour(kBranch));
  p.canvas().stroke_polyline(side, false, 2.4f * at.s, p.colour(kBranch));
}

void draw_winter_garland(Painter& p, const Corner& at) {
  Canvas& c = p.canvas();
  const float e = at.e, s = at.s;
  constexpr Tint kNeedleDark{0.08f, 0.28f, 0.15f, 0.92f};
  constexpr Tint kNeedleLight{0.16f, 0.46f, 0.24f, 0.92f};
  constexpr Tint kSnowCap{0.88f, 0.95f, 1.0f, 0.65f};
  constexpr Tint kRed{0.86f, 0.14f, 0.18f, 0.96f};
  constexpr Tint kGold{0.98f, 0.82f, 0.28f, 0.95f};
  for (int i = 0; i < 9; ++i) {
    const float q = (float(i) + 0.5f) / 9;
    const Point centre = at(12 + 108 * q, 13 + 2.5f * std::sin(2.5f * q));
    for (const auto& [m, angle] : {std::pair{-1.0f, -0.58f}, std::pair{1.0f, 0.58f}}) {
      c.set_transform(Transform::rotation(e * (angle + 0.12f * m * float(i % 2)), {centre.x, centre.y + 4 * m * s}));
      p.ellipse({centre.x, centre.y + 5 * m * s}, 10.5f * s, 4.2f * s, kNeedleDark);
      p.ellipse({centre.x + 1.5f * e * s, centre.y + 4.5f * m * s}, 8.5f * s, 3.1f * s, kNeedleLight);
      if (i % 3 == 0 && m > 0) p.ellipse({centre.x + 4 * e * s, centre.y + 5.5f * m * s}, 4.5f * s, 1.6f * s, kSnowCap);
    }
  }
  for (int j = 0; j < 6; ++j) {
    const float q = (float(j) + 0.5f) / 6;
    const Point centre = at(12 + 2 * std::sin(2.5f * q), 16 + 76 * q);
    for (const auto& [m, angle] : {std::pair{-1.0f, 0.95f}, std::pair{1.0f, 2.15f}}) {
      c.set_transform(Transform::rotation(e * angle, {centre.x + 3.5f * e * m * s, centre.y}));
      p.ellipse({centre.x + 4.5f * e * m * s, centre.y}, 9.5f * s, 3.8f * s, kNeedleDark);
      p.ellipse({centre.x + 4 * e * m * s, centre.y + s}, 7.5f * s, 2.8f * s, kNeedleLight);
    }
  }
  c.set_transform(Transform::identity());
  constexpr Point kClusters[] = {{42, 16}, {88, 13}, {15, 52}};
  constexpr Point kBerries[] = {{-2.6f, -1.2f}, {2.6f, -0.8f}, {0, 2.4f}};
  for (const Point& cluster : kClusters) {
    for (const Point& berry : kBerries) {
      const Point centre = at(cluster.x + berry.x, cluster.y + berry.y);
      p.circle(centre, 2.6f * s, kRed);
      p.circle({centre.x - 0.7f * e * s, centre.y - 0.8f * s}, 0.75f * s, Tint{1.0f, 0.92f, 0.92f, 0.8f});
    }
  }
  const Point cane1 = at(56, 33), cane2 = at(24, 82);
  draw_candy_cane(c, cane1.x, cane1.y, 15 * s, e, -0.18f * e, p.opacity());
  draw_candy_cane(c, cane2.x, cane2.y, 13 * s, -e, 0.22f * e, p.opacity());
  for (const Point& bauble : {Point{66, 15}, Point{108, 15}, Point{14, 76}}) p.circle(at(bauble.x, bauble.y), 3.1f * s, kGold);
  const Point bow = at(18, 18);
  for (const auto& [angle, offset] : {std::pair{-0.45f, -6.5f}, std::pair{0.45f, 6.5f}}) {
    const Point loop{bow.x + e * offset * s, 18 * s};
    c.set_transform(Transform::rotation(e * angle, loop));
    p.ellipse(loop, 7 * s, 4 * s, kRed);
  }
  c.set_transform(Transform::identity());
  p.line({bow.x, 20 * s}, {bow.x - 5 * e * s, 31 * s}, 2.4f * s, kRed);
  p.line({bow.x, 20 * s}, {bow.x + 5 * e * s, 31 * s}, 2.4f * s, kRed);
  p.circle({bow.x, 18 * s}, 3.2f * s, kGold);
}

void draw_autumn_garland(Painter& p, const Corner& at) {
  Canvas& c = p.canvas();
  const float e = at.e, s = at.s;
  constexpr Tint kLeaves[] = {
      {0.88f, 0.40f, 0.12f, 0.94f}, {0.94f, 0.68f, 0.16f, 0.94f}, {0.76f, 0.22f, 0.14f, 0.94f}, {0.50f, 0.50f, 0.20f, 0.9f}};
  constexpr Tint kVein{0.32f, 0.16f, 0.08f, 0.55f};
  constexpr Tint kBerry{0.72f, 0.16f, 0.16f, 0.95f};
  constexpr Tint kShine{1.0f, 0.88f, 0.75f, 0.75f};
  const auto leaf = [&](Point centre, float angle, float rx, float ry, float vein, const Tint& colour) {
    c.set_transform(Transform::rotation(angle, centre));
    p.ellipse(centre, rx, ry, colour);
    p.line({centre.x - vein, centre.y}, {centre.x + vein, centre.y}, s, kVein);
  };
  for (int i = 0; i < 8; ++i) {
    const float z = (float(i) + 0.4f) / 8;
    const float n = i % 2 == 0 ? 1.0f : -1.0f;
    leaf(at(16 + 104 * z, 12 + 6.5f * n + 2 * std::sin(3 * z)), e * (0.62f * n - 0.18f), 9.5f * s, 4.8f * s, 6.5f * s,
         kLeaves[i % 4]);
  }
  for (int i = 0; i < 6; ++i) {
    const float n = i % 2 == 0 ? 1.0f : -1.0f;
    leaf(at(12 + 6 * n, 18 + 76 * (float(i) + 0.4f) / 6), e * (0.55f * n + 1.57f), 8.8f * s, 4.5f * s, 6 * s,
         kLeaves[(i + 1) % 4]);
  }
  c.set_transform(Transform::identity());
  constexpr Point kClusters[] = {{22, 16}, {68, 14}, {14, 48}};
  constexpr Point kBerries[] = {{-2.2f, 0}, {2.2f, 0.8f}, {0, 2.8f}};
  for (const Point& cluster : kClusters) {
    for (const Point& berry : kBerries) {
      const Point centre = at(cluster.x + berry.x, cluster.y + berry.y);
      p.circle(centre, 2.3f * s, kBerry);
      p.circle({centre.x - 0.6f * e * s, centre.y - 0.6f * s}, 0.65f * s, kShine);
    }
  }
}

void draw_garland(Painter& p, std::uint8_t kind, float W, float s) {
  for (const Corner& corner : {Corner{0, 1, s}, Corner{W, -1, s}}) {
    draw_branches(p, corner);
    if (kind == kGarlandWinter) {
      draw_winter_garland(p, corner);
    } else {
      draw_autumn_garland(p, corner);
    }
  }
}

}  // namespace

Point rotate_translate(Point p, float c, float s, Point origin) noexcept {
  return {origin.x + p.x * c - p.y * s, origin.y + p.x * s + p.y * c};
}

void fill_rect_between(Canvas& canvas, Point a, Point b, Colour colour) noexcept {
  canvas.fill_rect({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}, colour);
}

void draw_candy_cane(Canvas& canvas, float x, float y, float L, float d, float tilt, float q) noexcept {
  const float r = 0.24f * L;
  const float l = L - r;
  const float dot = std::max(0.135f * L, 1.6f);
  const float c = std::cos(tilt), s = std::sin(tilt);
  const Colour white{0.99f, 0.98f, 0.98f, clamp_unit(0.97f * q)};
  const Colour red{0.89f, 0.11f, 0.16f, clamp_unit(0.98f * q)};
  const auto put = [&](Point local, int j) {
    const Point at = rotate_translate(local, c, s, {x, y});
    canvas.fill_ellipse(at, dot, dot, (j >> 1 & 1) == 0 ? white : red);
  };
  for (int j = 0; j <= 12; ++j) put({0, -l * float(j) / 12}, j);
  for (int j = 1; j <= 10; ++j) {
    const float a = kPi * float(j) / 10;
    put({d * r * (1 - std::cos(a)), -l - r * std::sin(a)}, j);
  }
}

DecorationsFrame decorations_frame(const DecorationState& d, float baseline) noexcept {
  DecorationsFrame f;
  f.bulbs = d.bulbs;
  f.segments = d.segments;
  f.fireflies = d.fireflies;
  f.glass_drops = d.glass_drops;
  const PileSetPiece& p = d.set_piece;
  const float s = d.scale;
  f.set_piece = p.kind;
  f.snowman_x = p.snowman_x;
  f.snowman_size = p.amount;
  if (p.kind != kSetPieceNone && p.snow_extras) {
    f.snow_extras = p.wide_220 ? 1 : 0;
    f.tree_x = 36 * s + 0.5f * p.figure_size;
    f.candy_canes_shown = p.wide_260;
    f.candy_canes_x = p.extra_x - 30 * s;
    f.nutcracker_shown = p.wide_320;
    f.nutcracker_x = p.extra_x;
    f.train_shown = p.walker_shown;
    f.train_x = p.walker_x;
    f.train_direction = p.walker_dir;
    f.train_scale = s;
    f.train_clock = p.clock;
  }
  f.leaf_strength = p.leaf_amount;
  f.water_strength = p.water_amount;
  f.baseline = baseline;
  f.time = d.clock;
  f.scale = s;
  f.garland = d.garland;
  return f;
}

void draw_decorations(Canvas& canvas, const DecorationsFrame& f, float W, float opacity,
                      SnowPalette snow_palette) noexcept {
  const float o = clamp_unit(opacity);
  if (!(o > 0.01f)) return;
  Painter p(canvas, o);
  draw_fireflies(canvas, f.fireflies, o);
  draw_glass_drops(canvas, f.glass_drops, o);
  if (f.set_piece != kSetPieceNone) draw_set_pieces(p, f, W, snow_palette);
  if (f.garland != kGarlandNone) draw_garland(p, f.garland, W, f.scale);
  draw_wires(p, f.segments, f.scale);
  draw_bulbs(p, f.bulbs, f.scale);
}

}  // namespace velta
