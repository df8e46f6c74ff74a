#include "core/draw/creatures/songbird_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/draw/creatures/creature_drawing.h"

namespace velta {
namespace {

constexpr std::array<SongbirdColours, kBirdColours> kColours = {{
    {{0.57f, 0.38f, 0.24f}, {0.92f, 0.87f, 0.78f}, {0.37f, 0.24f, 0.16f}, {0.77f, 0.60f, 0.36f}, {0.745f, 0.625f, 0.51f}},
    {{0.50f, 0.42f, 0.34f}, {0.89f, 0.46f, 0.18f}, {0.36f, 0.30f, 0.24f}, {0.93f, 0.73f, 0.21f}, {0.695f, 0.45f, 0.45f}},
    {{0.97f, 0.82f, 0.23f}, {1.0f, 0.94f, 0.59f}, {0.82f, 0.65f, 0.16f}, {0.89f, 0.60f, 0.45f}, {0.985f, 0.88f, 0.45f}},
    {{0.85f, 0.18f, 0.20f}, {0.93f, 0.30f, 0.32f}, {0.66f, 0.11f, 0.14f}, {0.95f, 0.45f, 0.19f}, {0.89f, 0.45f, 0.45f}},
    {{0.18f, 0.40f, 0.81f}, {0.40f, 0.68f, 0.96f}, {0.10f, 0.19f, 0.45f}, {0.64f, 0.70f, 0.78f}, {0.45f, 0.54f, 0.885f}},
}};

constexpr Rgb kSeed{0.84f, 0.64f, 0.33f};
constexpr Rgb kSeedHighlight{0.98f, 0.88f, 0.64f};
constexpr Rgb kShadow{0.04f, 0.06f, 0.10f};
constexpr Rgb kLegs{0.26f, 0.22f, 0.20f};
constexpr Rgb kCrown{0.96f, 0.62f, 0.16f};
constexpr Rgb kMask{0.14f, 0.11f, 0.12f};
constexpr Rgb kEye{0.08f, 0.09f, 0.11f};
constexpr Rgb kGlint{1, 1, 1};

void draw_bird(Canvas& c, const Songbird& b, float s, float F) noexcept {
  const SongbirdColours colours = songbird_colours(b.colour);
  // The size carries the scale once already: the birds grow with the square of the scale.
  const float w = b.size * s;
  const float k = b.facing_right ? 1.0f : -1.0f;
  const float X = b.x, B = b.y + b.hop_offset;
  const float Cy = B - 7.8f * w;
  const float solid = clamp_unit(0.97f * F);
  const float wing = std::sin(b.wing_phase);

  if (b.perched && 4 * w > std::fabs(b.hop_offset))
    c.fill_ellipse({X, B + 0.5f * w}, 5.8f * w, 1.4f * w, with_alpha(kShadow, clamp_unit(0.24f * F)));

  const Colour legs = with_alpha(kLegs, clamp_unit(0.92f * F));
  if (b.perched) {
    for (float u : {-0.9f, 0.9f}) {
      const float foot = X + (u - 0.3f) * k * w;
      c.draw_line({X + u * k * w, B - 4.4f * w}, {foot, B}, std::max(1.25f * w, 1.0f), legs);
      c.draw_line({foot - 1.6f * w, B}, {foot + 1.8f * w, B}, std::max(1.1f * w, 1.0f), legs);
    }
  } else {
    c.draw_line({X - 1.5f * k * w, Cy + 3.2f * w}, {X - 3.8f * k * w, Cy + 4.8f * w}, std::max(1.15f * w, 1.0f), legs);
    fill_rotated_ellipse(c, {X - 1.2f * k * w, Cy - 2.6f * w + 3.8f * w * wing}, 7.2f * w, 2.6f * w,
                         -0.72f * k * wing - 0.35f * k, with_alpha(colours.wing, clamp_unit(0.97f * 0.85f * F)));
  }

  const float bob = 0.16f * std::sin(b.bob_phase);
  fill_rotated_ellipse(c, {X - 7.8f * k * w, Cy - 1.6f * w - 3 * w * bob}, 6.4f * w, 2 * w, -0.34f * k + bob,
                       with_alpha(colours.wing, solid));

  const float tilt = b.perched ? -0.24f : std::clamp(0.0022f * b.vy, -0.32f, 0.32f);
  fill_rotated_ellipse(c, {X, Cy}, 7.2f * w, 5.2f * w, tilt * k, with_alpha(colours.body, solid));
  fill_rotated_ellipse(c, {X + 2 * k * w, Cy + 1.4f * w}, 4.5f * w, 3.6f * w, tilt * k, with_alpha(colours.breast, solid));

  const float e = 0.25f * b.head_tilt;
  const Point H{X + k * (4.5f * w + 0.8f * e * w), Cy - 5.2f * w + 0.5f * std::fabs(e) * w};
  c.fill_ellipse(H, 4.4f * w, 4.1f * w, with_alpha(colours.body, solid));

  const float mark = clamp_unit(0.88f * F);
  switch (b.colour % kBirdColours) {
    case 2:
      fill_rotated_ellipse(c, {H.x - 0.5f * k * w, H.y - 2.9f * w}, 2.7f * w, 1.1f * w, -0.25f * k, with_alpha(kCrown, mark));
      break;
    case 3:
      fill_rotated_ellipse(c, {H.x - 1.4f * k * w, H.y - 4.4f * w}, 3.4f * w, 1.3f * w, -0.82f * k,
                           with_alpha(colours.body, solid));
      c.fill_ellipse({H.x + 2.4f * k * w, H.y + 0.1f * w}, 1.7f * w, 1.6f * w, with_alpha(kMask, solid));
      break;
    case 4:
      c.fill_ellipse({H.x + 1.4f * k * w, H.y - 1.4f * w}, 1.8f * w, 1.1f * w, with_alpha(colours.breast, mark));
      break;
    default: break;
  }

  // A singing bird opens its beak.
  const float gape = 2.1f * w * b.chirp, v = H.y + 0.2f * w;
  const Colour beak = with_alpha(colours.beak, solid);
  c.draw_line({H.x + 3.4f * k * w, v - 0.5f * w}, {H.x + 7.6f * k * w, v - 0.6f * w - 0.55f * gape},
              std::max(1.9f * w, 1.2f), beak);
  c.draw_line({H.x + 3.4f * k * w, v + 0.5f * w}, {H.x + 7.0f * k * w, v + 0.5f * w + 0.65f * gape},
              std::max(1.5f * w, 1.0f), beak);

  const Point E{H.x + 1.7f * k * w, H.y - 0.8f * w + 0.35f * w * b.head_tilt};
  c.fill_ellipse(E, 1.25f * w, 1.25f * w, with_alpha(kEye, solid));
  c.fill_ellipse({E.x - 0.35f * w, E.y - 0.35f * w}, 0.42f * w, 0.42f * w, with_alpha(kGlint, clamp_unit(0.92f * F)));

  if (b.perched) {
    fill_rotated_ellipse(c, {X - 1.3f * k * w, Cy - 0.4f * w}, 5.2f * w, 2.9f * w, -0.18f * k, with_alpha(colours.wing, solid));
  } else {
    fill_rotated_ellipse(c, {X - 0.8f * k * w, Cy - 1.2f * w + 4.2f * w * wing}, 7.6f * w, 3 * w, -0.12f * k + 0.85f * k * wing,
                         with_alpha(colours.wing, solid));
  }
}

}  // namespace

SongbirdColours songbird_colours(std::uint8_t colour) noexcept { return kColours[colour % kBirdColours]; }

void draw_songbirds(Canvas& c, const BirdFlock& flock, float fade) noexcept {
  const float F = clamp_unit(fade);
  if (F <= 0.01f) return;
  const float s = flock.scale;
  for (const BirdSeed& seed : flock.seeds) {
    const float a = clamp_unit(std::min(seed.life, 1.0f) * 0.95f * F);
    if (!(a > 0)) continue;
    c.fill_ellipse({seed.x, seed.y}, 2.3f * s, 1.9f * s, with_alpha(kSeed, a));
    c.fill_ellipse({seed.x - 0.5f * s, seed.y - 0.4f * s}, s, 0.85f * s, with_alpha(kSeedHighlight, a));
  }
  for (const Songbird& b : flock.birds) draw_bird(c, b, s, F);
  for (const SongNote& n : flock.notes) {
    const float a = clamp_unit(life_share(n.life, n.lifetime) * 0.95f * F);
    if (!(a > 0)) continue;
    const Colour colour = with_alpha(songbird_colours(n.colour).note, a);
    fill_rotated_ellipse(c, {n.x, n.y}, 2.6f * s, 1.8f * s, -0.35f, colour);
    c.draw_line({n.x + 2 * s, n.y}, {n.x + 2 * s, n.y - 8.2f * s}, std::max(1.5f * s, 1.0f), colour);
    c.draw_line({n.x + 2 * s, n.y - 8.2f * s}, {n.x + 6.2f * s, n.y - 5.6f * s}, std::max(1.8f * s, 1.0f), colour);
  }
}

}  // namespace velta
