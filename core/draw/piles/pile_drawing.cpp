#include "core/draw/piles/pile_drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/draw/palettes/palettes.h"
#include "core/util/clamp.h"
#include "core/util/periodic.h"

namespace velta {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2 * kPi;
// Points at or below this height lie flat: no wave, no ridge.
constexpr float kRaised = 0.25f;

Colour rgba(float r, float g, float b, float a) { return {r, g, b, a}; }
Colour with(Colour c, float a) { return {c.r, c.g, c.b, a}; }
Colour with(Rgb c, float a) { return {c.r, c.g, c.b, a}; }

// The hash bits used as small fractions: (h >> shift & mask) / mask.
float bits(std::uint32_t h, int shift, std::uint32_t mask) {
  return static_cast<float>((h >> shift) & mask) / static_cast<float>(mask);
}

bool rebuild_wanted(const PileShapeCache& cache, const PileOutline& outline) {
  return cache.kind == kPileNone || cache.kind != outline.kind || cache.revision != outline.revision ||
         !(cache.baseline == outline.baseline);
}

Status rebuild(Canvas& canvas, PileShapeCache& cache, const PileOutline& o) {
  const bool water = o.kind == kPileWater;
  const std::size_t n = o.points.size();
  const float y0 = pile_profile_point(o, water, 0).y;
  const float y_last = pile_profile_point(o, water, n - 1).y;

  PathGeometry& fill = cache.fill_geometry;
  fill.clear();
  fill.begin_figure({0, o.baseline}, true);
  fill.line_to({0, y0});
  for (std::size_t i = 0; i < n; ++i) fill.line_to(pile_profile_point(o, water, i));
  fill.line_to({o.width, y_last});
  fill.line_to({o.width, o.baseline});
  fill.end_figure(true);

  PathGeometry& ridge = cache.ridge_geometry;
  ridge.clear();
  for (std::size_t i = 0; i < n;) {
    if (!(o.points[i].height > kRaised)) {
      ++i;
      continue;
    }
    if (i == 0) {
      ridge.begin_figure({0, y0}, false);
      ridge.line_to(pile_profile_point(o, water, 0));
    } else {
      ridge.begin_figure(pile_profile_point(o, water, i), false);
    }
    std::size_t j = i + 1;
    for (; j < n && o.points[j].height > kRaised; ++j) ridge.line_to(pile_profile_point(o, water, j));
    if (j == n) ridge.line_to({o.width, y_last});
    ridge.end_figure(false);
    i = j;
  }

  Result<Path> fill_path = canvas.create_path(fill);
  if (!fill_path) return fill_path.error();
  Path ridge_path;
  if (!ridge.figures().empty()) {
    Result<Path> made = canvas.create_path(ridge);
    if (!made) return made.error();
    ridge_path = std::move(*made);
  }
  cache.fill = std::move(*fill_path);
  cache.ridge = std::move(ridge_path);
  cache.revision = o.revision;
  cache.baseline = o.baseline;
  cache.kind = o.kind;
  return Status::ok();
}

void draw_realistic_snow(Canvas& canvas, const PileOutline& o, const PileColours& c, float op) {
  const Colour base = rgba(0.84f * c.fill.r, 0.87f * c.fill.g, std::min(0.92f * c.fill.b, 1.0f),
                           clamp_unit(0.9f * c.fill.a * op));
  for (const PilePoint& p : o.points) {
    if (!(p.height >= 0.8f)) continue;
    canvas.fill_rect({p.x - 3.5f, o.baseline - std::max(0.28f * p.height, 1.2f), p.x + 3.5f, o.baseline}, base);
  }
  const Colour body = with(c.fill, clamp_unit(0.96f * c.fill.a * op));
  const Colour shine = with(c.edge, clamp_unit(0.78f * c.edge.a * op));
  const std::size_t n = o.points.size();
  std::uint16_t g = 49591;
  for (std::size_t i = 0; i < n; ++i, g = static_cast<std::uint16_t>(g + 31153)) {
    const float h = o.points[i].height;
    if (i % 4 != 0 || !(h >= 0.8f)) continue;
    const float prev = i > 0 ? o.points[i - 1].height : h;
    const float next = i + 1 < n ? o.points[i + 1].height : h;
    const float q = bits(g, 4, 15);
    const float x = o.points[i].x + (q - 0.5f) * 6;
    const float ry = std::max((0.28f * q + 0.76f) * (2 * h + prev + next) * 0.25f, 2.4f);
    const float cy = o.baseline - 0.34f * ry;
    const float rx = std::max(static_cast<float>(g >> 12) / 15 * 22 + 22, 18.0f);
    canvas.fill_ellipse({x, cy}, rx, ry, body);
    canvas.fill_ellipse({x - 0.14f * rx, cy - 0.26f * ry}, 0.64f * rx, std::max(0.45f * ry, 1.0f), shine);
  }
}

void draw_leaf_pile(Canvas& canvas, const PileOutline& o, const OptionValues& settings, float op) {
  struct Pass {
    float size, alpha, brightness, a5, a4;
  };
  const Pass passes[] = {{0.85f, 0.72f * op, 0.78f, 0.35f, 0.18f},
                         {1.0f, 0.9f * op, 1.0f, 0.52f, 0.32f},
                         {1.12f, op, 1.0f, 0.45f, 0.55f}};
  std::uint32_t pass_start = 0;
  for (int k = 0; k < 3; ++k) {
    const Pass& pass = passes[k];
    if (k > 0) pass_start += 0x85EBCA77u;
    std::uint32_t h = pass_start;
    for (std::size_t i = 0; i < o.points.size(); ++i, h += 0x9E3779B1u) {
      const PilePoint& p = o.points[i];
      if (!(p.height >= 1.2f) || (k == 2 && i % 2 == 1)) continue;
      const Colour c = accumulation_colours(kPileLeaves, h >> 2, settings).fill;
      const float q4 = bits(h, 4, 15);
      const float angle = (q4 - 0.5f) * 2.2f;
      const float y = o.baseline - (bits(h, 12, 15) * pass.a5 + pass.a4) * p.height;
      const float x = p.x + (bits(h, 20, 15) - 0.5f) * 6;
      canvas.set_transform(Transform::rotation(angle, {x, y}));
      const float rx = (0.5f * q4 + 0.75f) * (std::min(0.24f * p.height, 3.8f) + 3.2f) * pass.size;
      canvas.fill_ellipse({x, y}, rx, 0.52f * rx,
                          rgba(pass.brightness * c.r, pass.brightness * c.g, pass.brightness * c.b,
                               clamp_unit(c.a * pass.alpha)));
      if (k > 0)
        canvas.draw_line({x - 0.65f * rx, y}, {x + 0.65f * rx, y}, 0.8f,
                         rgba(std::min(c.r + 0.12f, 1.0f), std::min(c.g + 0.12f, 1.0f), std::min(c.b + 0.1f, 1.0f),
                              clamp_unit(0.45f * pass.alpha)));
    }
  }
  canvas.set_transform(Transform::identity());
}

void draw_leaf_ledge(Canvas& canvas, const LedgePile& l, float n_scale, bool realistic, const OptionValues& settings,
                     float op) {
  canvas.fill_rect({l.x0 + 1, l.y, l.x1 - 1, l.y + 1.8f * n_scale}, rgba(0.14f, 0.08f, 0.05f, 0.2f * op));
  std::uint32_t g = 0;
  std::uint32_t count = 0;
  for (float x = l.x0 + 4; x < l.x1 - 3.5f; ++count, g += 0x9E3779B1u) {
    const std::uint32_t h = (g ^ l.seed) * 0x85EBCA77u;
    const Colour c = accumulation_colours(kPileLeaves, h, settings).fill;
    const float sway =
        realistic && count % 3 == 0 ? std::sin(static_cast<float>(count) + clock_angle(l.time, 2.2)) * 0.7f * n_scale : 0.0f;
    const float angle = (bits(h, 20, 15) - 0.5f) * 1.3f;
    const float r = std::max(l.height * (static_cast<float>((h >> 16) & 7) * 0.05f + 0.56f), 2.6f);
    const float cy = l.y - 0.55f * 0.54f * r - 0.35f * l.height * bits(h, 12, 15) + 0.2f * sway;
    const float cx = x + bits(h, 8, 15) * 3 - 1.5f + 0.4f * sway;
    canvas.set_transform(Transform::rotation(angle, {cx, cy}));
    canvas.fill_ellipse({cx, cy}, r, 0.54f * r, with(c, 0.92f * op));
    canvas.draw_line({cx - 0.65f * r, cy}, {cx + 0.65f * r, cy}, 0.8f * n_scale,
                     rgba(std::min(c.r + 0.14f, 1.0f), std::min(c.g + 0.14f, 1.0f), std::min(c.b + 0.1f, 1.0f),
                          0.52f * op));
    x += (static_cast<float>((h >> 4) & 7) * 0.05f + 0.78f) * std::max(8.5f * n_scale, 5.5f);
  }
  canvas.set_transform(Transform::identity());
}

void draw_snow_ledge(Canvas& canvas, const LedgePile& l, float n_scale, bool realistic, Rgb body, Rgb highlight,
                     float op) {
  const float d = l.x1 - l.x0;
  canvas.fill_rect({l.x0 + 1, l.y, l.x1 - 1, l.y + 2.2f * n_scale}, rgba(0.05f, 0.09f, 0.2f, 0.24f * op));
  if (l.is_icon) {
    const float m = std::max(0.85f * l.height, 2.0f);
    const float rx = std::max(0.52f * d, 4.0f);
    const float cx = (l.x0 + l.x1) / 2;
    canvas.fill_ellipse({cx, l.y - 0.35f * m}, rx, m, with(body, 0.92f * op));
    canvas.fill_ellipse({cx - 0.12f * rx, l.y - 0.62f * m}, 0.68f * rx, std::max(0.42f * m, 1.0f),
                        with(highlight, 0.72f * op));
    return;
  }
  const int lumps = std::max(static_cast<int>(std::ceil(d / std::max(26 * n_scale, 18.0f))), 2);
  canvas.fill_rect({l.x0 + 2, l.y - std::max(0.42f * l.height, 1.2f), l.x1 - 2, l.y},
                   rgba(0.86f * body.r, 0.89f * body.g, 0.94f * body.b, 0.86f * op));
  const float step = d / static_cast<float>(lumps);
  std::uint16_t g = 0;
  for (int j = 0; j < lumps; ++j, g = static_cast<std::uint16_t>(g + 31153)) {
    const std::uint32_t h = (l.seed ^ g) * 0x85EBCA77u;
    const float q = bits(h, 4, 15);
    const float middle = (static_cast<float>(j) + 0.5f) / static_cast<float>(lumps);
    const float bell = std::pow(std::sin(middle * kPi), 0.35f);
    // On a ledge narrower than 16 pixels the range closes up: the lumps sit at its middle.
    const float cx = clamp_or_centre(l.x0 + step * (static_cast<float>(j) + 0.5f) + step * (q - 0.5f) * 0.35f,
                                     l.x0 + 8, l.x1 - 8);
    const float ry = std::max((0.44f * q + 0.68f) * bell * l.height, 1.6f);
    const float rx = std::max(step * (bits(h, 12, 15) * 0.55f + 0.92f), 10.0f);
    canvas.fill_ellipse({cx, l.y - 0.36f * ry}, rx, 0.64f * ry, with(body, 0.94f * op));
    canvas.fill_ellipse({cx - 0.08f * rx, l.y - 0.58f * ry}, 0.72f * rx, std::max(0.36f * ry, 1.0f),
                        with(highlight, 0.8f * op));
  }
  if (realistic && d > 48) {
    const float p = static_cast<float>(l.seed % 997) * 0.13f;
    const float v = std::sin(clock_angle(l.time, 2.4) + p);
    if (v > 0.65f) {
      const float f = 0.37f * p - std::floor(0.37f * p);
      canvas.fill_ellipse({l.x0 + d * std::min(std::max(f, 0.15f), 0.85f), l.y - 0.72f * l.height}, 2 * n_scale,
                          2 * n_scale, with(highlight, (v - 0.65f) / 0.35f * 0.85f * op));
    }
  }
}

}  // namespace

PileOutline pile_outline(const Accumulation& pile, float baseline) noexcept {
  PileOutline o;
  o.points = pile.outline;
  o.width = float(pile.heights.size()) * 8.0f * pile.scale;
  o.baseline = baseline;
  o.wave_phase = pile.phase;
  o.revision = pile.revision;
  o.kind = pile.fill > 0 ? pile.kind : std::uint8_t(kPileNone);
  return o;
}

Point pile_profile_point(const PileOutline& o, bool water, std::size_t index) noexcept {
  const PilePoint& p = o.points[index];
  const float wave = water && p.height > kRaised ? std::sin(p.x / 48 * kTwoPi + o.wave_phase) : 0.0f;
  return {p.x, o.baseline - p.height - wave};
}

void collect_profile_points(std::vector<Point>& out, const PileOutline& o, bool water, std::size_t first,
                            std::size_t end) {
  for (std::size_t i = first; i < end; ++i) out.push_back(pile_profile_point(o, water, i));
}

Status draw_taskbar_pile(Canvas& canvas, PileShapeCache& cache, const PileOutline& o, const OptionValues& settings,
                         float opacity) noexcept {
  if (o.kind == kPileNone || o.points.empty()) return Status::ok();
  if (rebuild_wanted(cache, o)) {
    Status built = rebuild(canvas, cache, o);
    if (!built) return built;
  }
  if (cache.kind == kPileNone) return Status::ok();
  const PileColours c = accumulation_colours(cache.kind, 0, settings);
  const bool realistic = settings.style == VisualStyle::Realistic;
  switch (cache.kind) {
    case kPileWater:
      canvas.fill_path(cache.fill, with(c.fill, clamp_unit(c.fill.a * opacity)));
      if (cache.ridge) canvas.stroke_path(cache.ridge, 1.5f, with(c.edge, clamp_unit(c.edge.a * 0.92f * opacity)));
      break;
    case kPileLeaves:
      draw_leaf_pile(canvas, o, settings, opacity);
      break;
    default:
      if (realistic) {
        draw_realistic_snow(canvas, o, c, opacity);
      } else {
        canvas.fill_path(cache.fill, rgba(0.84f * c.fill.r, 0.87f * c.fill.g, std::min(0.92f * c.fill.b, 1.0f),
                                          clamp_unit(0.88f * c.fill.a * opacity)));
        if (cache.ridge)
          canvas.stroke_path(cache.ridge, 1.2f, with(c.edge, clamp_unit(0.9f * c.edge.a * opacity)), LineStyle::plain);
      }
      break;
  }
  return Status::ok();
}

void draw_ledges_and_drips(Canvas& canvas, std::span<const LedgePile> ledges, std::span<const Drip> drips,
                           float ledge_scale, const OptionValues& settings, float opacity) noexcept {
  const float op = clamp_unit(opacity);
  if ((ledges.empty() && drips.empty()) || !(op > 0.01f)) return;
  const float n_scale = std::max(ledge_scale, 0.5f);
  const bool realistic = settings.style == VisualStyle::Realistic;
  const Rgb body = snow_body(settings.snow_palette);
  const Rgb highlight = snow_highlight(settings.snow_palette);
  for (const LedgePile& l : ledges) {
    if (!(l.x1 - l.x0 > 1)) continue;
    if (l.kind == kPileLeaves) {
      draw_leaf_ledge(canvas, l, n_scale, realistic, settings, op);
    } else if (l.kind != kPileWater) {
      draw_snow_ledge(canvas, l, n_scale, realistic, body, highlight, op);
    }
  }
  for (std::size_t j = 0; j < drips.size(); ++j) {
    const Drip& d = drips[j];
    const Colour c = rain_colour(static_cast<std::uint32_t>(j), settings);
    const float alpha = clamp_unit(d.life / d.lifetime) * 0.8f * op;
    const float dx = std::clamp(0.018f * d.vx, -5 * n_scale, 5 * n_scale);
    const float dy = std::clamp(0.018f * d.vy, -6 * n_scale, 6 * n_scale);
    canvas.draw_line({d.x, d.y}, {d.x - dx, d.y - dy}, 1.8f * n_scale, with(c, alpha));
  }
}

void draw_debris(Canvas& canvas, std::span<const MascotParticle> debris, float baseline, float scale,
                 std::uint8_t kind, const OptionValues& settings, float opacity) noexcept {
  if (kind == kNoDebris) return;
  for (std::size_t j = 0; j < debris.size(); ++j) {
    const MascotParticle& p = debris[j];
    const float y = baseline - p.height;
    const PileColours c = accumulation_colours(kind, static_cast<std::uint32_t>(j), settings);
    const float a = clamp_unit(p.life / 0.2f) * opacity;
    if (kind == kPileLeaves) {
      canvas.fill_ellipse({p.x, y}, 3.2f * scale, 1.7f * scale, with(c.fill, clamp_unit(a * c.fill.a)));
    } else if (kind == kPileWater) {
      const Colour r = rain_colour(static_cast<std::uint32_t>(j), settings);
      const float v = std::max(std::sqrt(p.vx * p.vx + p.vy * p.vy), 1.0f);
      canvas.draw_line({p.x, y}, {p.x - p.vx / v * 3 * scale, y + p.vy / v * 3 * scale}, 1.2f * scale,
                       with(r, clamp_unit(a * r.a)));
    } else {
      canvas.fill_ellipse({p.x, y}, 1.3f * scale, 1.3f * scale, with(c.edge, clamp_unit(c.edge.a * a)));
    }
  }
}

}  // namespace velta
