#include "core/draw/mascot/mascot_drawing.h"

#include <algorithm>
#include <cmath>

#include "core/draw/palettes/palettes.h"
#include "core/util/clamp.h"

namespace velta {
namespace {

// Cells 24..57 one by one; 46 and 49 (unused cells) take the common anchor.
constexpr Point kCellAnchors[] = {
    {47.4f, 25}, {54.2f, 29}, {54.9f, 29}, {54, 28},    {52.8f, 27}, {49.4f, 27}, {72, 20},     // 24..30
    {43.3f, 20}, {35.1f, 22}, {44.9f, 19}, {46.8f, 18}, {59.1f, 27}, {55.9f, 21}, {54, 22},     // 31..37
    {52.9f, 27}, {57.9f, 20}, {53.6f, 30}, {57, 27},    {59.6f, 27}, {61.1f, 29}, {57.4f, 26},  // 38..44
    {60.1f, 27}, {54, 24},    {41.2f, 30}, {48, 21},    {54, 24},    {49.6f, 29}, {52.5f, 26},  // 45..51
    {51, 26},    {58.2f, 28}, {60, 27},    {58.2f, 28}, {54.7f, 25}, {45.2f, 24},               // 52..57
};
static_assert(std::size(kCellAnchors) == 34);

// The other costumes, measured on the sheet's own art: the head moves with the walk, so their anchors
// differ by cell.
struct CellAnchor {
  std::uint8_t cell;
  Point anchor;
};
constexpr CellAnchor kMeasuredAnchors[] = {
    {1, {55.2f, 25.4f}},  {2, {55.2f, 24.2f}},  {3, {55.2f, 24.2f}},  {4, {35.6f, 25.2f}},
    {5, {54.4f, 25.8f}},  {6, {54.4f, 24.7f}},  {7, {54.4f, 24.7f}},  {12, {53.6f, 24.9f}},
    {13, {53.6f, 23.8f}}, {14, {53.6f, 23.8f}}, {15, {53.6f, 24.9f}}, {16, {53.6f, 23.8f}},
    {17, {53.6f, 23.8f}}, {18, {66.8f, 29.1f}}, {19, {66.8f, 28.0f}}, {20, {66.8f, 28.0f}},
    {21, {66.8f, 29.1f}}, {22, {66.8f, 30.2f}}, {23, {66.8f, 30.2f}}, {58, {50.2f, 26.0f}},
    {59, {50.2f, 25.0f}}, {60, {50.2f, 25.0f}}, {61, {50.2f, 26.0f}}, {62, {50.2f, 25.0f}},
    {63, {50.2f, 25.0f}}, {64, {55.2f, 25.4f}}, {65, {56.0f, 23.4f}}, {66, {55.7f, 24.6f}},
    {67, {54.7f, 24.7f}}, {68, {54.4f, 23.5f}}, {69, {50.2f, 25.4f}}, {70, {50.2f, 24.1f}},
    {71, {50.2f, 24.1f}}, {72, {50.2f, 25.4f}}, {73, {50.2f, 24.1f}}, {74, {50.2f, 24.1f}},
};

constexpr Point kCommonAnchor{54, 24};

// Hat colours.
constexpr Colour kHatRed{0.88f, 0.12f, 0.16f, 1};
constexpr Colour kHatShade{0.64f, 0.07f, 0.11f, 1};
constexpr Colour kHatShine{0.96f, 0.31f, 0.34f, 0.9f};
constexpr Colour kFurShadow{0.82f, 0.86f, 0.93f, 0.98f};
constexpr Colour kFur{0.99f, 0.99f, 1.0f, 1.0f};

void draw_hat(Canvas& canvas, const Rect& dest, float k, Point anchor) {
  const auto at = [&](float u, float v) { return Point{dest.left + u * k, dest.top + v * k}; };
  const float ax = anchor.x;
  const float ay = anchor.y;
  fill_triangle(canvas, at(ax - 18.5f, ay - 1.5f), at(ax + 16.5f, ay - 1.5f), at(ax - 1.5f, ay - 19.5f), kHatRed);
  fill_triangle(canvas, at(ax - 18.5f, ay - 1.5f), at(ax - 1.5f, ay - 19.5f), at(ax - 20, ay - 11.5f), kHatShade);
  fill_triangle(canvas, at(ax - 1.5f, ay - 19.5f), at(ax - 10.5f, ay - 7.5f), at(ax - 20, ay - 11.5f), kHatRed);
  fill_triangle(canvas, at(ax - 5, ay - 4), at(ax + 9, ay - 4), at(ax - 1, ay - 16.5f), kHatShine);
  for (int j = 0; j < 8; ++j) {  // the brim
    const float t = static_cast<float>(j) / 7;
    const Point p = at(ax - 16.8f + t * 32.2f, ay - 1.4f + std::min(std::fabs(t - 0.5f) * 1.4f, 1.0f) * 0.8f);
    canvas.fill_ellipse({p.x, p.y + k}, 4.1f * k, 4.1f * k, kFurShadow);
    canvas.fill_ellipse(p, 3.8f * k, 3.8f * k, kFur);
  }
  const Point pompom = at(ax - 20, ay - 11.5f);
  canvas.fill_ellipse({pompom.x, pompom.y + 0.8f * k}, 4.5f * k, 4.5f * k, kFurShadow);
  canvas.fill_ellipse(pompom, 4.2f * k, 4.2f * k, kFur);
}

Colour rgb(float r, float g, float b, float a = 1) { return {r, g, b, a}; }

}  // namespace

Point mascot_hat_anchor(std::uint32_t cell) noexcept {
  if (cell >= 24 && cell <= 57) return kCellAnchors[cell - 24];
  for (const CellAnchor& a : kMeasuredAnchors)
    if (a.cell == cell) return a.anchor;
  return kCommonAnchor;
}

bool mascot_wears_hat(const OptionValues& settings) noexcept {
  return settings.weather == WeatherKind::Snow && settings.pile_decorations;
}

float pile_height_under(std::span<const float> heights, float pile_scale, float x) noexcept {
  const float column_width = std::fmax(8.0f * pile_scale, 1.0f);
  const float c = std::floor(x / column_width);
  if (!(c >= 0)) return heights.empty() ? 0.0f : heights[0];  // negative x (and NaN) give column 0
  if (c >= float(heights.size())) return 0.0f;
  return heights[std::size_t(c)];
}

MascotFrame build_mascot_frame(const TobboWalk& walk, const Accumulation& pile, float taskbar_top,
                               const OptionValues& settings) noexcept {
  MascotFrame f;
  const std::optional<MascotPose> pose = tobbo_current_frame(walk);
  if (!pose) return f;
  const CellRect cell = atlas_cell_rect(walk.cell_width, walk.cell_height, walk.columns, pose->cell);
  f.source = {static_cast<float>(cell.x), static_cast<float>(cell.y), static_cast<float>(cell.x + cell.width),
              static_cast<float>(cell.y + cell.height)};
  f.hat_anchor = mascot_hat_anchor(pose->cell);
  f.x = pose->x;
  f.bottom = taskbar_top - pile_height_under(pile.heights, pile.scale, pose->x);
  f.height_above_ground = pose->height;
  f.scale_x = pose->scale_x;
  f.scale_y = pose->scale_y;
  f.angle = pose->wobble;
  f.displayed_height = kMascotHeight * walk.scale;
  f.foot_offset = pose->pes;
  f.facing = pose->facing_left ? 1 : 0;
  f.hat = mascot_wears_hat(settings) ? 1 : 0;
  return f;
}

void draw_mascot(Canvas& canvas, const Image& atlas, const MascotFrame& f) noexcept {
  const float w = f.source.width();
  const float h = f.source.height();
  if (f.hat == kNoMascot || !atlas || !(w > 0) || !(h > 0)) return;
  const float k = f.displayed_height / h;
  const float b = f.bottom - f.height_above_ground;  // the sprite rises while he is in the air
  const Rect dest{f.x - w * k / 2, b + f.foot_offset * k - f.displayed_height, f.x + w * k / 2, b + f.foot_offset * k};

  const float c = std::cos(f.angle);
  const float s = std::sin(f.angle);
  const bool plain = f.facing == 0 && std::fabs(f.scale_x - 1) <= 0.001f && std::fabs(f.scale_y - 1) <= 0.001f &&
                     std::fabs(f.angle) <= 0.001f;
  if (!plain) {
    Transform t;
    const float mirror = f.facing == 1 ? -1.0f : 1.0f;
    t.m11 = mirror * f.scale_x * c;
    t.m12 = mirror * f.scale_x * s;
    t.m21 = -f.scale_y * s;
    t.m22 = f.scale_y * c;
    t.dx = f.x - f.x * t.m11 - b * t.m21;
    t.dy = b - f.x * t.m12 - b * t.m22;
    canvas.set_transform(t);
  }
  canvas.draw_image(atlas, dest, f.source, 1);
  if (f.hat == 1) draw_hat(canvas, dest, k, f.hat_anchor);
  if (!plain) canvas.set_transform(Transform::identity());
}

PointerEffectColours pointer_effect_colours(const OptionValues& o) noexcept {
  PointerEffectColours c;
  const Rgb body = snow_body(o.snow_palette);
  const Rgb light = snow_highlight(o.snow_palette);
  const RainPair rain = rain_pair(o.rain_palette);
  const Rgb leaf = leaf_colour(o.leaf_palette);
  c.snow_body = rgb(body.r, body.g, body.b);
  c.snow_highlight = rgb(light.r, light.g, light.b);
  c.rain_red = rain.red;
  c.rain_green = rain.green;
  c.leaf = rgb(leaf.r, leaf.g, leaf.b);
  return c;
}

void draw_pointer_effects(Canvas& canvas, std::span<const Spark> sparks, std::span<const Snowball> snowballs,
                          const PointerEffectColours& colours, float opacity) noexcept {
  for (const Spark& p : sparks) {
    const float a = clamp_unit(clamp_unit(p.life / p.initial_life) * opacity);
    const float s = p.size;
    const Point at{p.x, p.y};
    switch (p.kind) {
      case kSparkGold: {
        const Colour gold = rgb(1.0f, 0.84f, 0.25f, a);
        canvas.draw_line({p.x - s, p.y}, {p.x + s, p.y}, 1.6f, gold);
        canvas.draw_line({p.x, p.y - s}, {p.x, p.y + s}, 1.6f, gold);
        canvas.fill_ellipse(at, 0.32f * s, 0.32f * s, gold);
        break;
      }
      case kSparkDrop:
        canvas.fill_ellipse(at, 0.35f * s, 0.55f * s, rgb(colours.rain_red, colours.rain_green, 1.0f, a));
        break;
      case kSparkFlake: {
        const Colour c = colours.snow_highlight;
        canvas.fill_ellipse(at, 0.42f * s, 0.42f * s, rgb(c.r, c.g, c.b, a));
        break;
      }
      case kSparkLeaf: {
        const Colour c = colours.leaf;
        canvas.fill_ellipse(at, 0.55f * s, 0.32f * s, rgb(c.r, c.g, c.b, a));
        break;
      }
      default: {  // a heart
        const Colour red = rgb(0.95f, 0.27f, 0.42f, a);
        const float r = std::max(0.32f * s, 1.5f);
        canvas.fill_ellipse({p.x - 0.75f * r, p.y - 0.3f * r}, r, r, red);
        canvas.fill_ellipse({p.x + 0.75f * r, p.y - 0.3f * r}, r, r, red);
        canvas.fill_ellipse({p.x, p.y + 0.45f * r}, 0.95f * r, 1.1f * r, red);
        break;
      }
    }
  }
  const Colour body = colours.snow_body;
  const Colour light = colours.snow_highlight;
  const float o = clamp_unit(opacity);
  for (const Snowball& b : snowballs) {
    const float r = b.state == kSnowballHeld ? 9.0f : b.state == kSnowballPuff ? 8 + 42 * b.size : b.size;
    const Point at{b.x, b.y};
    canvas.fill_ellipse(at, r, r, rgb(body.r, body.g, body.b, o));
    canvas.fill_ellipse({b.x - 0.25f * r, b.y - 0.25f * r}, 0.42f * r, 0.42f * r,
                        rgb(light.r, light.g, light.b, clamp_unit(0.85f * opacity)));
    canvas.stroke_ellipse(at, r, r, 1.5f,
                          rgb(0.78f * body.r, 0.82f * body.g, 0.9f * body.b, clamp_unit(0.9f * opacity)));
  }
}

}  // namespace velta
