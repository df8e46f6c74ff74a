#include "core/draw/creatures/fish_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/draw/creatures/creature_drawing.h"

namespace velta {
namespace {

constexpr std::array<SchoolColours, kSchoolColours> kPalette = {{
    {{0.14f, 0.78f, 1.0f}, {0.98f, 0.25f, 0.42f}, {0.88f, 0.96f, 1.0f}},
    {{0.12f, 0.94f, 0.88f}, {0.96f, 0.16f, 0.30f}, {0.96f, 0.92f, 0.94f}},
    {{0.22f, 0.98f, 0.78f}, {0.72f, 1.0f, 0.36f}, {0.85f, 1.0f, 0.95f}},
    {{1.0f, 0.76f, 0.22f}, {1.0f, 0.42f, 0.56f}, {1.0f, 0.95f, 0.80f}},
    {{0.68f, 0.38f, 1.0f}, {0.42f, 0.86f, 1.0f}, {0.92f, 0.84f, 1.0f}},
}};
constexpr Rgb kBubble{0.72f, 0.95f, 1.0f};
constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kEye{0.08f, 0.10f, 0.14f};

void draw_fish(Canvas& c, const NeonFish& n, float s, float F) noexcept {
  const SchoolColours p = school_palette(n.colour);
  const float u = n.size * s, h = n.heading, co = std::cos(h), si = std::sin(h);
  const float g = std::clamp(std::isfinite(n.glow) ? n.glow : 0.18f, 0.18f, 1.0f);
  const Point centre{n.x, n.y};

  fill_rotated_ellipse(c, centre, 10.5f * u, 5.2f * u, h, with_alpha(p.glow, (0.14f + 0.24f * g) * F));

  // The tail: two strokes fanning back from the body, swinging with the tail phase.
  const float w = 3.8f * u * std::sin(n.tail_phase);
  const Point root{n.x - 6.4f * u * co, n.y - 6.4f * u * si};
  const Colour tail = with_alpha(p.body, 0.78f * F);
  for (const float k : {-3.0f, 3.0f})
    c.draw_line(root, {n.x - 12.2f * u * co - si * w - k * u * si, n.y - 12.2f * u * si + co * w + k * u * co},
                std::max(1.7f * u, 1.1f), tail);

  fill_rotated_ellipse(c, centre, 7.2f * u, 2.7f * u, h, with_alpha(p.body, 0.9f * F));

  // The neon stripe along the back, brighter as the fish glows, and the light stripe over its front half.
  const Point end{n.x + 5.6f * u * co + 0.5f * u * si, n.y + 5.6f * u * si - 0.5f * u * co};
  const Rgb neon{std::min(p.glow.r + 0.15f * g, 1.0f), std::min(p.glow.g + 0.15f * g, 1.0f),
                 std::min(p.glow.b + 0.15f * g, 1.0f)};
  c.draw_line({n.x - 5.2f * u * co + 0.5f * u * si, n.y - 5.2f * u * si - 0.5f * u * co}, end,
              std::max(2.2f * u, 1.4f), with_alpha(neon, std::min((0.86f + 0.14f * g) * F, 1.0f)));
  c.draw_line({n.x - 2.5f * u * co + 0.6f * u * si, n.y - 2.5f * u * si - 0.6f * u * co}, end, std::max(u, 0.8f),
              with_alpha(p.light, 0.72f * g * F));

  c.fill_ellipse({n.x + 4.6f * u * co, n.y + 4.6f * u * si}, 1.05f * u, 1.05f * u, with_alpha(kEye, 0.96f * F));
}

}  // namespace

SchoolColours school_palette(std::uint8_t index) noexcept { return kPalette[index % kSchoolColours]; }

void draw_fish_school(Canvas& c, const FishSchool& school, float fade) noexcept {
  const float F = clamp_unit(fade);
  if (F <= 0.01f) return;
  const float s = school.scale;
  for (const EffectRing& r : school.rings) {
    const float q = life_share(r.life, r.max_life);
    if (q > 0)
      c.stroke_ellipse({r.x, r.y}, r.radius, r.radius, 1.5f * s, with_alpha(school_palette(r.colour).glow, 0.44f * q * F));
  }
  for (const SchoolBubble& b : school.bubbles) {
    const float q = life_share(b.life, b.max_life);
    if (q > 0) c.stroke_ellipse({b.x, b.y}, b.size, b.size, s, with_alpha(kBubble, 0.54f * q * F));
  }
  for (const EffectMote& t : school.sparkles) {
    const float q = life_share(t.life, t.max_life);
    if (q > 0)
      c.fill_ellipse({t.x, t.y}, 0.5f * t.size, 0.5f * t.size, with_alpha(school_palette(t.colour).glow, 0.65f * q * F));
  }
  for (const GlowPellet& p : school.pellets) {
    // A pellet fades during its last 1.4 s.
    const float q = clamp_unit(p.life / 1.4f);
    if (!(q > 0)) continue;
    const Rgb glow = school_palette(p.colour).glow;
    const float halo = 2.1f * p.radius * (0.85f + 0.15f * std::sin(p.phase));
    c.fill_ellipse({p.x, p.y}, halo, halo, with_alpha(glow, 0.24f * q * F));
    c.fill_ellipse({p.x, p.y}, 0.85f * p.radius, 0.85f * p.radius, with_alpha(glow, 0.86f * q * F));
    c.fill_ellipse({p.x - 1.2f * s, p.y - 1.2f * s}, 0.35f * p.radius, 0.35f * p.radius, with_alpha(kWhite, 0.94f * q * F));
  }
  for (const NeonFish& n : school.fish) draw_fish(c, n, s, F);
}

}  // namespace velta
