#include "core/draw/creatures/jellyfish_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/draw/creatures/creature_drawing.h"

namespace velta {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr Rgb kWhite{0.96f, 0.99f, 1.0f};

constexpr std::array<JellyColours, kJellyColours> kColours = {{
    {{0.24f, 0.91f, 1.0f}, {0.55f, 0.40f, 1.0f}},
    {{1.0f, 0.37f, 0.72f}, {1.0f, 0.75f, 0.93f}},
    {{0.65f, 0.42f, 1.0f}, {0.36f, 0.95f, 1.0f}},
    {{1.0f, 0.81f, 0.27f}, {1.0f, 0.47f, 0.35f}},
}};

void draw_one(Canvas& c, const Jelly& j, float F) noexcept {
  const JellyColours colours = jelly_colours(j.colour);
  const float g = clamp_unit(j.glow), b = j.bell_radius, z = j.size, h = j.heading;

  c.fill_ellipse({j.x, j.y}, (1.75f + 0.25f * g) * b, (1.65f + 0.25f * g) * b,
                 with_alpha(colours.main, clamp_unit((0.14f + 0.16f * g) * F)));

  // Tentacles, fainter and thinner toward their tips, beaded at every other point; a glow lights them up.
  const float m = std::min(1 + 0.65f * g, 1.65f);
  for (const auto& t : j.tentacles) {
    for (std::size_t p = 1; p < t.size(); ++p) {
      const float fp = float(p);
      const float fall = 1 - 0.09f * fp;
      c.draw_line({t[p - 1].x, t[p - 1].y}, {t[p].x, t[p].y}, std::max(2.1f - 0.18f * fp, 0.75f) * z,
                  with_alpha(colours.main, clamp_unit(std::min(0.48f * fall * m, 0.9f) * F)));
      if (p % 2 == 1)
        c.fill_ellipse({t[p].x, t[p].y}, 1.5f * z, 1.5f * z,
                       with_alpha(colours.accent, clamp_unit(std::min(0.65f * fall * m, 0.95f) * F)));
    }
  }

  // The bell, turned to its heading, with two lobes and a highlight toward its top.
  const BellShape bell = bell_shape(b, j.contraction);
  const float turn = h + kPi / 2;
  const float ac = std::cos(turn), as = std::sin(turn), fc = std::cos(h), fs = std::sin(h);
  fill_rotated_ellipse(c, {j.x, j.y}, bell.across, bell.along, turn,
                       with_alpha(colours.main, std::min((0.44f + 0.22f * g) * F, 0.92f)));
  const Colour lobe = with_alpha(colours.accent, std::min((0.58f + 0.28f * g) * F, 0.95f));
  for (float k : {-0.28f, 0.28f}) {
    const Point centre{j.x + k * bell.across * ac + 0.14f * bell.along * fc, j.y + k * bell.across * as + 0.14f * bell.along * fs};
    fill_rotated_ellipse(c, centre, 0.26f * bell.across, 0.34f * bell.along, turn, lobe);
  }
  fill_rotated_ellipse(c, {j.x + 0.22f * bell.along * fc, j.y + 0.22f * bell.along * fs}, 0.56f * bell.across,
                       0.28f * bell.along, turn, with_alpha(kWhite, clamp_unit((0.45f + 0.35f * g) * F)));
}

}  // namespace

JellyColours jelly_colours(std::uint8_t colour) noexcept { return kColours[colour % kJellyColours]; }

BellShape bell_shape(float b, float c) noexcept { return {(1 - 0.22f * c) * b, (0.72f + 0.22f * c) * b}; }

void draw_jellyfish(Canvas& c, const JellyfishScene& scene, float fade) noexcept {
  const float F = clamp_unit(fade);
  if (F <= 0.01f) return;
  const float s = scene.scale;
  for (const EffectRing& r : scene.rings) {
    const float left = life_share(r.life, r.max_life);
    if (left > 0)
      c.stroke_ellipse({r.x, r.y}, r.radius, r.radius, 1.8f * s,
                       with_alpha(jelly_colours(r.colour).main, 0.42f * left * F));
  }
  for (const EffectMote& g : scene.sparks) {
    const float q = life_share(g.life, g.max_life);
    if (!(q > 0)) continue;
    c.fill_ellipse({g.x, g.y}, 2.1f * g.size, 2.1f * g.size, with_alpha(jelly_colours(g.colour).main, 0.35f * q * F));
    c.fill_ellipse({g.x, g.y}, g.size, g.size, with_alpha(kWhite, 0.88f * q * F));
  }
  for (const Jelly& j : scene.jellies) draw_one(c, j, F);
}

}  // namespace velta
