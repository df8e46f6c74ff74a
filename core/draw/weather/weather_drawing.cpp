#include "core/draw/weather/weather_drawing.h"

#include <algorithm>
#include <cmath>

#include "core/draw/palettes/palettes.h"
#include "core/util/clamp.h"

namespace velta {
namespace {

constexpr std::uint8_t kLastAtlasKind = 6;
constexpr std::uint8_t kFirstLeafKind = 7;
constexpr std::uint8_t kLastLeafKind = 10;
constexpr std::uint8_t kFirstStarKind = 11;
constexpr std::uint8_t kFirstSparklingStarKind = 12;

constexpr Rgb kBoltGlow{0.75f, 0.85f, 1.0f};
constexpr Rgb kBoltCore{1.0f, 1.0f, 1.0f};
constexpr Rgb kStarHead{1.0f, 0.99f, 0.96f};

Colour rgb_a(Colour c, float a) noexcept { return {c.r, c.g, c.b, a}; }

// The inverse rotation by the angle about (x, y). Rain shares one angle, so the last one is kept.
class SpriteRotation {
 public:
  Transform about(float angle, float x, float y) noexcept {
    if (!(angle == angle_)) {
      angle_ = angle;
      c_ = std::cos(angle);
      s_ = std::sin(angle);
    }
    return {c_, -s_, s_, c_, x - x * c_ - y * s_, y + x * s_ - y * c_};
  }

 private:
  float angle_ = 0;
  float c_ = 1;
  float s_ = 0;
};

}  // namespace

void fill_weather_sprites(SpriteList& list, const ParticleAtlas& atlas, std::span<const ParticleSprite> particles,
                          const OptionValues& settings, float particle_opacity) noexcept {
  list.clear();
  SpriteRotation rotation;
  const std::size_t n = particles.size();
  try {
    list.reserve(n);
  } catch (...) {
    // Fewer sprites than asked for is still a frame; add() below reports nothing either.
  }
  for (std::size_t i = 0; i < n; ++i) {
    const ParticleSprite& p = particles[i];
    const std::uint8_t k = p.kind;
    if (k > kLastAtlasKind) continue;
    const Colour c = particle_colour(k, std::uint32_t(i + k), settings);
    const float alpha = clamp_unit(p.alpha * particle_opacity * c.a);
    if (!(alpha > 0)) continue;
    const RectU& src = atlas.sources[k];
    const SpriteSize nominal = atlas.nominal[k];
    if (!(nominal.width > 0) || !(nominal.height > 0)) continue;
    const float w = k <= 2 ? std::fmax(nominal.width * p.size / nominal.height, 1.0f) : p.size;
    const float half_w = w * float(src.right - src.left) / nominal.width * 0.5f;
    const float half_h = p.size * float(src.bottom - src.top) / nominal.height * 0.5f;
    try {
      list.add({p.x - half_w, p.y - half_h, p.x + half_w, p.y + half_h}, src, rgb_a(c, alpha),
               rotation.about(p.angle, p.x, p.y));
    } catch (...) {
      return;
    }
  }
}

void draw_lightning(Canvas& canvas, const LightningBolt& bolt, float brightness, float particle_opacity) noexcept {
  if (bolt.segments.empty()) return;
  const float t = clamp_unit(brightness * particle_opacity);
  if (!(t > 0)) return;
  const auto& segments = bolt.segments;
  for (const LightningSegment& s : segments) canvas.draw_line({s.x0, s.y0}, {s.x1, s.y1}, 6.0f, with_alpha(kBoltGlow, 0.25f * t));
  for (const LightningSegment& s : segments) canvas.draw_line({s.x0, s.y0}, {s.x1, s.y1}, 1.5f, with_alpha(kBoltCore, t));
}

void draw_leaves(Canvas& canvas, std::span<const ParticleSprite> particles, const OptionValues& settings,
                 float particle_opacity) noexcept {
  bool turned = false;
  for (std::size_t i = 0; i < particles.size(); ++i) {
    const ParticleSprite& p = particles[i];
    if (p.kind < kFirstLeafKind || p.kind > kLastLeafKind) continue;
    const Colour c = particle_colour(p.kind, std::uint32_t(i + p.kind), settings);
    const float a = clamp_unit(p.alpha * particle_opacity);
    const float body = clamp_unit(c.a * a);
    if (!(a > 0) || !(body > 0)) continue;
    canvas.set_transform(Transform::rotation(p.angle, {p.x, p.y}));
    turned = true;
    const float rx = std::fmax(0.55f * p.size, 2.0f), ry = std::fmax(0.3f * p.size, 1.2f);
    canvas.fill_ellipse({p.x, p.y}, rx, ry, rgb_a(c, body));
    canvas.draw_line({p.x - 0.75f * rx, p.y}, {p.x + 0.75f * rx, p.y}, 1.0f, {0.6f * c.r, 0.6f * c.g, 0.6f * c.b, a});
  }
  if (turned) canvas.set_transform(Transform::identity());
}

void draw_shooting_stars(Canvas& canvas, std::span<const ParticleSprite> particles, const OptionValues& settings,
                         float particle_opacity) noexcept {
  for (std::size_t i = 0; i < particles.size(); ++i) {
    const ParticleSprite& p = particles[i];
    if (p.kind < kFirstStarKind) continue;
    const float a = clamp_unit(p.alpha * particle_opacity);
    if (!(a > 0.01f)) continue;
    const Colour c = particle_colour(p.kind, std::uint32_t(i + p.kind), settings);
    const float s = std::sin(p.angle), cs = std::cos(p.angle);
    const float L = std::fmax(3.1f * p.size, 12.0f);
    const Point head{p.x, p.y};
    const Point tail{p.x - s * L, p.y - cs * L};
    const Point middle{p.x - 0.55f * s * L, p.y - 0.55f * cs * L};
    const float w = std::clamp(0.17f * p.size, 1.1f, 3.2f);
    if (const float outer = clamp_unit(0.24f * a * c.a); outer > 0) canvas.draw_line(tail, head, 2.2f * w, rgb_a(c, outer));
    if (const float inner = clamp_unit(0.68f * a * c.a); inner > 0) canvas.draw_line(middle, head, w, rgb_a(c, inner));
    const float r = std::fmax(0.9f * w, 1.4f);
    canvas.fill_ellipse(head, r, r, with_alpha(kStarHead, std::fmin(0.95f * a, 1.0f)));
    if (p.kind >= kFirstSparklingStarKind) {
      const float cross = clamp_unit(0.62f * a * c.a);
      if (!(cross > 0)) continue;
      canvas.draw_line({p.x - 2.5f * r, p.y}, {p.x + 2.5f * r, p.y}, 1.0f, rgb_a(c, cross));
      canvas.draw_line({p.x, p.y - 2.5f * r}, {p.x, p.y + 2.5f * r}, 1.0f, rgb_a(c, cross));
    }
  }
}

}  // namespace velta
