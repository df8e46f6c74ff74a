#include "core/draw/creatures/butterfly_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/draw/creatures/creature_drawing.h"

namespace velta {
namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

constexpr std::array<ButterflyColours, kButterflyKinds> kColours = {{
    {{0.96f, 0.52f, 0.13f}, {0.18f, 0.13f, 0.12f}, {0.14f, 0.11f, 0.10f}, {0.96f, 0.52f, 0.13f}},
    {{0.17f, 0.60f, 0.97f}, {0.45f, 0.88f, 1.0f}, {0.12f, 0.16f, 0.24f}, {0.45f, 0.88f, 1.0f}},
    {{0.98f, 0.87f, 0.26f}, {0.96f, 0.66f, 0.28f}, {0.28f, 0.24f, 0.16f}, {0.96f, 0.66f, 0.28f}},
    {{0.76f, 0.45f, 0.93f}, {0.95f, 0.58f, 0.84f}, {0.20f, 0.14f, 0.24f}, {0.95f, 0.58f, 0.84f}},
    {{0.17f, 0.81f, 0.70f}, {0.69f, 0.96f, 1.0f}, {0.11f, 0.54f, 0.48f}, {0.69f, 0.96f, 1.0f}},
    {{0.91f, 0.29f, 0.42f}, {1.0f, 0.78f, 0.86f}, {0.58f, 0.16f, 0.26f}, {1.0f, 0.78f, 0.86f}},
}};

constexpr std::array<Rgb, kButterflyKinds> kDustCores = {{
    {0.59f, 0.565f, 0.56f},
    {0.725f, 0.94f, 1.0f},
    {0.98f, 0.83f, 0.64f},
    {0.975f, 0.79f, 0.92f},
    {0.845f, 0.98f, 1.0f},
    {1.0f, 0.89f, 0.93f},
}};

constexpr std::array<Rgb, kBlossomKinds> kPetals = {{
    {0.98f, 0.56f, 0.72f},
    {1.0f, 0.82f, 0.34f},
    {0.74f, 0.58f, 0.98f},
    {0.98f, 0.46f, 0.36f},
}};

constexpr Rgb kBlossomGlow{1.0f, 0.94f, 0.65f};
constexpr Rgb kBlossomHeart{1.0f, 0.92f, 0.42f};

void draw_side_view(Canvas& c, const Butterfly& b, float O, float F) noexcept {
  const ButterflyColours col = butterfly_colours(b.kind);
  const float k = b.facing_right ? 1.0f : -1.0f;
  float a, tau, Y;
  if (b.perched) {
    a = std::clamp(b.wing_open, 0.18f, 1.0f);
    tau = -0.22f * k;
    Y = b.y - 3 * O;
  } else {
    a = 0.16f + 0.84f * (0.5f + 0.5f * std::sin(b.wing_phase));
    tau = k * std::clamp(0.004f * b.vy, -0.35f, 0.35f);
    Y = b.y;
  }
  const float h = 0.4f + 0.6f * a, e = 0.35f + 0.65f * a;
  const float G = (4.8f + 8.6f * a) * O, E = (3.4f + 4.4f * a) * O;
  const float x = b.x;
  const Colour wing = with_alpha(col.a, clamp_unit(0.96f * F));
  fill_rotated_ellipse(c, {x - 1.6f * k * O, Y - 3.6f * O * h}, 0.86f * G, 0.72f * E, tau - 0.55f * k,
                       with_alpha(col.b, clamp_unit(0.816f * F)));
  fill_rotated_ellipse(c, {x - 2.2f * k * O, Y - 3.4f * O * e}, G, 0.82f * E, tau - 0.42f * k, wing);
  fill_rotated_ellipse(c, {x - 3.8f * k * O, Y + 1.2f * O * h}, 0.72f * G, 0.62f * E, tau + 0.25f * k, wing);
  fill_rotated_ellipse(c, {x - 2 * k * O, Y - 3 * O * e}, 0.54f * G, 0.42f * E, tau - 0.42f * k,
                       with_alpha(col.spot, clamp_unit(0.749f * F)));
  const Colour body = with_alpha(col.body, clamp_unit(0.96f * F));
  fill_rotated_ellipse(c, {x, Y}, 5.2f * O, 1.45f * O, tau - 0.15f * k, body);
  const Point head{x + 4.4f * k * O, Y - 1.2f * O};
  c.fill_ellipse(head, 1.55f * O, 1.55f * O, body);
  for (float u : {-1.0f, 1.0f})
    c.draw_line(head, {head.x + 3.8f * k * O, head.y - (3.5f + 1.4f * u) * O}, std::max(0.95f * O, 0.8f), body);
}

void draw_moth(Canvas& c, const Butterfly& b, float O, float F) noexcept {
  const ButterflyColours col = butterfly_colours(b.kind);
  const float dir = b.perched ? 0.0f : b.heading;
  const float p = b.perched ? std::clamp(b.wing_open, 0.18f, 1.0f) : 0.78f + 0.22f * std::sin(b.wing_phase);
  const float g = (0.65f + 0.35f * p) * O;
  const float fx = std::cos(dir), fy = std::sin(dir), nx = -fy, ny = fx;
  const Colour wings = with_alpha(col.b, clamp_unit(0.58f * F));
  for (float u : {-1.0f, 1.0f}) {
    fill_rotated_ellipse(c, {b.x + 1.8f * O * fx + 7.2f * g * u * nx, b.y + 1.8f * O * fy + 7.2f * g * u * ny}, 6.8f * g,
                         2 * O, dir + 1.25f * u, wings);
    fill_rotated_ellipse(c, {b.x - 0.8f * O * fx + 5.8f * g * u * nx, b.y - 0.8f * O * fy + 5.8f * g * u * ny}, 5.4f * g,
                         1.8f * O, dir + 1.68f * u, wings);
  }
  const Colour body = with_alpha(col.body, clamp_unit(0.96f * F));
  for (int j = 1; j <= 5; ++j) {
    const float q = std::max(1.6f - 0.14f * float(j), 0.75f) * O;
    c.fill_ellipse({b.x - 2.5f * float(j) * O * fx, b.y - 2.5f * float(j) * O * fy}, 1.25f * q, 0.78f * q, body);
  }
  const Colour front = with_alpha(col.a, clamp_unit(0.96f * F));
  fill_rotated_ellipse(c, {b.x + 1.2f * O * fx, b.y + 1.2f * O * fy}, 2.8f * O, 2 * O, dir, front);
  c.fill_ellipse({b.x + 4.4f * O * fx, b.y + 4.4f * O * fy}, 1.9f * O, 1.9f * O, front);
}

}  // namespace

ButterflyColours butterfly_colours(std::uint8_t kind) noexcept { return kColours[kind % kButterflyKinds]; }

DustColours dust_colours(std::uint8_t kind) noexcept {
  return {kColours[kind % kButterflyKinds].a, kDustCores[kind % kButterflyKinds]};
}

Rgb blossom_petal_colour(std::uint8_t kind) noexcept { return kPetals[kind % kBlossomKinds]; }

void draw_butterflies(Canvas& c, const ButterflyScene& scene, float fade) noexcept {
  const float F = clamp_unit(fade);
  if (F <= 0.01f) return;
  const float s = scene.scale;
  for (const Blossom& bl : scene.blossoms) {
    const float a = clamp_unit(life_share(bl.life, bl.lifetime) * 0.95f * F);
    if (!(a > 0)) continue;
    c.fill_ellipse({bl.x, bl.y}, 10.5f * s, 10.5f * s, with_alpha(kBlossomGlow, 0.22f * a));
    const Colour petal = with_alpha(blossom_petal_colour(bl.kind), a);
    for (int j = 0; j < 5; ++j) {
      const float angle = kTwoPi * float(j) / 5 + 0.25f * bl.phase;
      fill_rotated_ellipse(c, {bl.x + 4.2f * s * std::cos(angle), bl.y + 4.2f * s * std::sin(angle)}, 4 * s, 2.5f * s,
                           angle, petal);
    }
    c.fill_ellipse({bl.x, bl.y}, 2.3f * s, 2.3f * s, with_alpha(kBlossomHeart, a));
  }
  for (const EffectMote& m : scene.dust) {
    const float q = life_share(m.life, m.max_life);
    if (!(q > 0)) continue;
    const DustColours colours = dust_colours(m.colour);
    c.fill_ellipse({m.x, m.y}, 2.1f * m.size, 2.1f * m.size, with_alpha(colours.glow, clamp_unit(0.28f * q * F)));
    c.fill_ellipse({m.x, m.y}, m.size, m.size, with_alpha(colours.core, clamp_unit(0.92f * q * F)));
  }
  for (const Butterfly& b : scene.butterflies) {
    const float O = b.size * s;
    if (is_hovering_kind(b.kind)) {
      draw_moth(c, b, O, F);
    } else {
      draw_side_view(c, b, O, F);
    }
  }
}

}  // namespace velta
