#include "core/render/plain_frame.h"

#include <algorithm>
#include <cmath>

namespace velta {
namespace {

float unit(float v) noexcept { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

constexpr Colour kRain{0.72f, 0.84f, 1.0f, 1.0f};
constexpr Colour kSnow{0.96f, 0.98f, 1.0f, 1.0f};
constexpr Colour kLeaf{0.92f, 0.52f, 0.18f, 1.0f};
constexpr Colour kStar{1.0f, 0.96f, 0.78f, 1.0f};
constexpr Colour kBoltGlow{0.75f, 0.85f, 1.0f, 1.0f};
constexpr Colour kBoltCore{1.0f, 1.0f, 1.0f, 1.0f};

Colour with_alpha(Colour c, float a) noexcept {
  c.a = a;
  return c;
}

void draw_particle(Canvas& canvas, const ParticleSprite& p, float opacity, float scale) noexcept {
  const float a = unit(p.alpha * opacity);
  if (a <= 0 || !std::isfinite(p.x) || !std::isfinite(p.y) || !(p.size > 0)) return;
  const float s = std::sin(p.angle), c = std::cos(p.angle);
  const Point head{p.x, p.y};
  if (p.kind < kSpriteSnow) {
    canvas.draw_line({p.x - s * p.size, p.y - c * p.size}, head, 1.4f * scale, with_alpha(kRain, a));
  } else if (p.kind < kSpriteLeaves) {
    const float r = std::max(0.5f * p.size, 1.0f);
    canvas.fill_ellipse(head, r, r, with_alpha(kSnow, a));
  } else if (p.kind < kSpriteStars) {
    canvas.set_transform(Transform::rotation(p.angle, head));
    canvas.fill_ellipse(head, std::max(0.55f * p.size, 2.0f), std::max(0.3f * p.size, 1.2f), with_alpha(kLeaf, a));
    canvas.set_transform(Transform::identity());
  } else {
    const float length = std::max(3.1f * p.size, 12.0f);
    const float width = std::clamp(0.17f * p.size, 1.1f, 3.2f);
    canvas.draw_line({p.x - s * length, p.y - c * length}, head, width, with_alpha(kStar, 0.5f * a));
    canvas.fill_ellipse(head, 1.4f * width, 1.4f * width, with_alpha(kStar, a));
  }
}

}  // namespace

void draw_plain_frame(Canvas& canvas, const FrameScene& scene) noexcept {
  canvas.set_transform(Transform::identity());
  canvas.clear({0, 0, 0, 0});
  const float opacity = unit(scene.particle_opacity);
  const float scale = std::isfinite(scene.scale) && scene.scale > 0 ? scene.scale : 1.0f;
  for (const ParticleSprite& p : scene.particles) draw_particle(canvas, p, opacity, scale);

  if (scene.lightning) {
    const float t = unit(scene.lightning_brightness * opacity);
    if (t > 0) {
      for (const LightningSegment& s : scene.lightning->segments)
        canvas.draw_line({s.x0, s.y0}, {s.x1, s.y1}, 6, with_alpha(kBoltGlow, 0.25f * t));
      for (const LightningSegment& s : scene.lightning->segments)
        canvas.draw_line({s.x0, s.y0}, {s.x1, s.y1}, 1.5f, with_alpha(kBoltCore, t));
    }
  }
}

}  // namespace velta
