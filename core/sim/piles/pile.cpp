#include "core/sim/piles/pile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/util/clamp.h"

namespace velta {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// The phase handed to the drawing moves this much at every periodic recompute.
constexpr float kPhaseStep = 0.35f;
// A filling pile is recomputed at least this often.
constexpr float kRefreshSeconds = 0.5f;
// Extra outline points closer than this to an existing one are left out.
constexpr float kOutlineMergeDistance = 0.01f;

// Full-pile height at scale 1 and the thin layer a cleared column keeps, by kind.
float height_factor(std::uint8_t kind) {
  switch (kind) {
    case kPileSnow: return 28;
    case kPileWater: return 14;
    case kPileLeaves: return 18;
    default: return 0;
  }
}

float residual_factor(std::uint8_t kind) {
  switch (kind) {
    case kPileSnow: return 2;
    case kPileWater:
    case kPileLeaves: return 1;
    default: return 0;
  }
}

bool uses_noise(std::uint8_t kind) { return kind == kPileSnow || kind == kPileLeaves; }

float column_width(const Accumulation& pile) { return 8.0f * pile.scale; }

float melt_factor(const Accumulation& pile) {
  if (!pile.melting) return 1;
  if (!(pile.melt_total > 0)) return 0;
  return clamp_unit(pile.melt_remaining / pile.melt_total);
}

// The shape near the mascot: the pile is pushed aside over 24 x scale pixels and a heap of height up to
// P rises just ahead of him, sloping down over the footprint's width.
struct BumpShape {
  float heap = 0;   // P
  float scale = 1;
  float width = 1;  // the footprint's width, at least 1
  float cap = 0;    // 1.25 x the full height

  float at(float base, float d) const {
    const float s = clamp_unit(d / (24.0f * scale));
    const float r = heap > 0 ? std::min(d / (0.15f * heap), 1.0f) : 0.0f;
    const float l = std::max(1.0f - d / width, 0.0f);
    return std::min(l * r * heap + base * s * s * (3.0f - 2.0f * s), cap);
  }
};

// Inserts a point keeping the outline sorted by x (the outline's capacity holds the extra points).
void insert_sorted(std::vector<PilePoint>& outline, PilePoint p) {
  auto at = std::upper_bound(outline.begin(), outline.end(), p.x,
                             [](float x, const PilePoint& q) { return x < q.x; });
  outline.insert(at, p);
}

bool has_point_near(const std::vector<PilePoint>& outline, float x) {
  auto at = std::lower_bound(outline.begin(), outline.end(), x - kOutlineMergeDistance,
                             [](const PilePoint& q, float v) { return q.x < v; });
  return at != outline.end() && at->x <= x + kOutlineMergeDistance;
}

}  // namespace

bool SweepFootprint::same_as(const SweepFootprint& other) const {
  if (!present() || !other.present()) return !present() && !other.present();
  return x == other.x && direction == other.direction && depth == other.depth && width == other.width &&
         kind == other.kind;
}

PileRate pile_kind_for(const OptionValues& settings) {
  if (!settings.pile_taskbar) return {};
  std::uint8_t kind = kPileNone;
  float factor = 0;
  switch (settings.weather) {
    case WeatherKind::LightRain: kind = kPileWater, factor = 0.6f; break;
    case WeatherKind::HeavyRain: kind = kPileWater, factor = 1.0f; break;
    case WeatherKind::Storm: kind = kPileWater, factor = 1.3f; break;
    case WeatherKind::Snow: kind = kPileSnow, factor = 1.0f; break;
    case WeatherKind::Autumn: kind = kPileLeaves, factor = 0.9f; break;
    case WeatherKind::Off:
    case WeatherKind::Starfall: return {};
  }
  float seconds_to_fill = 480;
  switch (settings.mascot_pace) {
    case MascotPace::Calm: seconds_to_fill = 1200; break;
    case MascotPace::Normal: seconds_to_fill = 480; break;
    case MascotPace::Lively: seconds_to_fill = 180; break;
  }
  return {kind, static_cast<float>(settings.intensity) / 100.0f / seconds_to_fill * factor};
}

float pile_max_height(std::uint8_t kind, float scale) { return height_factor(kind) * scale; }

std::uint32_t pile_column_count(float width, float scale) {
  if (!(width > 0) || !(scale > 0) || !std::isfinite(scale)) return 0;
  const double columns = std::ceil(static_cast<double>(width) / (8.0 * scale));
  if (!(columns < kMaxPileColumns)) return kMaxPileColumns;
  return static_cast<std::uint32_t>(columns);
}

Accumulation make_pile(std::uint64_t seed) {
  Accumulation pile;
  pile.rng = Rng(seed);
  return pile;
}

void fit_pile_to_monitor(Accumulation& pile, float width, float scale) {
  const std::uint32_t columns = pile_column_count(width, scale);
  pile.scale = scale > 0 && std::isfinite(scale) ? scale : 1.0f;
  pile.heights.assign(columns, 0.0f);
  pile.noise.assign(columns, 0.0f);
  pile.cleared.assign(columns, ClearedColumn{});
  pile.outline.clear();
  // One point per column and up to four around the mascot.
  pile.outline.reserve(columns + 4);
  accumulation_regenerate_noise(pile);
  accumulation_recompute(pile);
}

void accumulation_regenerate_noise(Accumulation& pile) {
  std::vector<float>& noise = pile.noise;
  for (float& v : noise) v = 0.5f * rand_f32(pile.rng);
  const std::size_t n = noise.size();
  if (n == 0) return;
  // Each value becomes (previous + 2 x own + next) / 4 of the values before smoothing.
  float previous = noise[0];
  for (std::size_t i = 0; i < n; ++i) {
    const float own = noise[i];
    const float next = i + 1 < n ? noise[i + 1] : own;
    noise[i] = (previous + 2.0f * own + next) / 4.0f;
    previous = own;
  }
}

void accumulation_recompute(Accumulation& pile) {
  ++pile.revision;
  const std::size_t count = pile.heights.size();
  const float m = melt_factor(pile);
  const float full = pile_max_height(pile.kind, pile.scale);
  const float residual = residual_factor(pile.kind) * pile.scale;
  const float w = column_width(pile);
  const bool noisy = uses_noise(pile.kind);
  const SweepFootprint& foot = pile.footprint;
  const bool pushed = foot.present();
  const BumpShape bump{foot.depth * pile.fill * m, pile.scale, std::max(foot.width, 1.0f), 1.25f * full};
  auto spread = [&](std::size_t i) { return noisy ? 1.0f - (1.0f - pile.fill) * pile.noise[i] : 1.0f; };

  pile.outline.clear();
  for (std::size_t i = 0; i < count; ++i) {
    const float centre = (static_cast<float>(i) + 0.5f) * w;
    const float base = pile.fill * full * spread(i) * m;
    float height = base;
    const ClearedColumn& c = pile.cleared[i];
    if (c.flag != 0) {
      height = std::min(pile.fill, 1.0f) * std::max(1.0f - c.seconds / kClearedFadeSeconds, 0.0f) * residual *
               (pile.noise[i] + 0.5f) * m;
    } else if (pushed) {
      const float d = (centre - foot.x) * foot.direction;
      height = d < 0 ? 0.0f : bump.at(base, d);
    }
    pile.heights[i] = height;
    pile.outline.push_back({centre, height});
  }
  if (!pushed || count == 0) return;

  const float total = static_cast<float>(count) * w;
  const float distances[] = {0.0f, 0.15f * bump.heap, 0.5f * bump.heap, foot.width};
  for (float distance : distances) {
    const float x = foot.x + foot.direction * distance;
    if (!(x > 0 && x < total) || has_point_near(pile.outline, x)) continue;
    float height = 0;
    if (distance != 0) {
      const auto column = std::min(static_cast<std::size_t>(std::floor(x / w)), count - 1);
      height = bump.at(pile.fill * full * spread(column) * m, distance);
    }
    insert_sorted(pile.outline, {x, height});
  }
}

void accumulation_reset(Accumulation& pile) {
  pile.fill = 0;
  pile.refresh_timer = 0;
  pile.melting = false;
  pile.kind = kPileNone;
  for (ClearedColumn& c : pile.cleared) c.flag = 0;
  pile.clearing = false;
  accumulation_regenerate_noise(pile);
  accumulation_recompute(pile);
}

void accumulation_clear_range(Accumulation& pile, float lo, float hi) {
  const float w = column_width(pile);
  bool marked = false;
  bool all = true;
  for (std::size_t i = 0; i < pile.cleared.size(); ++i) {
    ClearedColumn& c = pile.cleared[i];
    const float centre = (static_cast<float>(i) + 0.5f) * w;
    if (c.flag == 0 && lo <= centre && centre < hi) {
      c.flag = 1;
      c.seconds = 0;
      marked = true;
    }
    all = all && c.flag != 0;
  }
  if (!marked) return;
  pile.clearing = true;
  if (all) {
    accumulation_reset(pile);
  } else {
    accumulation_recompute(pile);
  }
}

void accumulation_set_footprint(Accumulation& pile, const SweepFootprint& footprint) {
  if (pile.footprint.same_as(footprint)) return;
  pile.footprint = footprint;
  accumulation_recompute(pile);
}

void accumulation_start_melt(Accumulation& pile, float seconds) {
  pile.melting = true;
  pile.melt_remaining = seconds;
  pile.melt_total = seconds;
}

void step_pile(Accumulation& pile, const PileRate& rate, float dt) {
  if (pile.heights.empty()) return;
  if (pile.clearing) {
    bool fading = false;
    for (ClearedColumn& c : pile.cleared) {
      if (c.flag == 0) continue;
      c.seconds += dt;
      fading = fading || c.seconds < kClearedFadeSeconds;
    }
    pile.clearing = fading;
    accumulation_recompute(pile);
  }
  if (pile.melting) {
    pile.melt_remaining -= dt;
    if (pile.melt_remaining <= 0) {
      accumulation_reset(pile);
    } else {
      accumulation_recompute(pile);
    }
    return;
  }
  if (rate.kind == kPileNone && pile.fill > 0) {
    accumulation_start_melt(pile, kMeltWeatherStopped);
  } else if (pile.fill > 0 && rate.kind != pile.kind) {
    accumulation_start_melt(pile, kMeltKindChanged);
  } else if (pile.fill < 1 && rate.rate > 0 && std::isfinite(rate.rate)) {
    pile.kind = rate.kind;
    pile.fill = std::min(1.0f, pile.fill + rate.rate * dt);
    pile.refresh_timer += dt;
    if (pile.fill >= 1 || pile.refresh_timer >= kRefreshSeconds) {
      pile.refresh_timer = 0;
      pile.phase = std::fmod(pile.phase + kPhaseStep, kTwoPi);
      accumulation_recompute(pile);
    }
  }
}

}  // namespace velta
