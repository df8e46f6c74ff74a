#include "core/sim/piles/surfaces.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "core/util/clamp.h"

namespace velta {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Rectangles too small or too high up to carry a ledge.
constexpr float kMinSurfaceWidth = 16;
constexpr float kMinSurfaceHeight = 10;
constexpr float kMinSurfaceTop = 2;
// A rectangle covers an edge when its vertical extent reaches this close to the line.
constexpr float kCoverReach = 2;
// Levels: melting without ledge weather, changing kind, emptiness.
constexpr float kMeltPerSecond = 0.45f;
constexpr float kKindChangePerSecond = 0.8f;
constexpr float kEmptyLevel = 0.001f;
constexpr float kForgetLevel = 0.01f;
// Shaking: the swing of the horizontal speed at a reversal, the change of speed per second that sheds
// without one (sideways either way, or downward), and the pause after a shed.
constexpr float kShakeSwing = 240;
constexpr float kShakeJerkX = 3600;
constexpr float kShakeJerkDown = 3000;
constexpr float kShakeCooldown = 0.25f;
constexpr float kShedMinLevel = 0.06f;
constexpr float kShedKeeps = 0.22f;
// The coarse rows of the catch index.
constexpr std::size_t kMaxCatchRows = 8192;

bool is_icon_rect(const WindowRect& r) { return r.is_icon != 0; }

std::size_t random_index(Rng& rng, std::size_t count) {
  const auto i = static_cast<std::size_t>(rand_f32(rng) * static_cast<float>(count));
  return std::min(i, count - 1);
}

// A random point of a random span.
float random_span_x(Rng& rng, const SpanList& spans) {
  const Span& s = spans[random_index(rng, spans.size())];
  return rand_range(rng, s.x0, s.x1);
}

std::size_t drip_limit(bool on_battery) { return on_battery ? kMaxDripsOnBattery : kMaxDrips; }

// The pieces of snow or leaves a shake throws back into the weather.
void shed_pieces(const WindowSurface& surface, WeatherSim& weather, Rng& rng, float s, WindowSurfaces& all) {
  const int pieces = std::clamp(static_cast<int>(std::lround(surface.level * 54)), 14, 56);
  const bool leaves = surface.kind == kLedgeLeaves;
  const std::uint8_t base = leaves ? kSpriteLeaves : kSpriteSnow;
  for (int n = 0; n < pieces && weather.sprites.size() < kMaxParticles; ++n) {
    ParticleSprite p;
    ParticleMotion m;
    p.x = random_span_x(rng, surface.spans);
    p.y = surface.y - s * (1 + 6 * rand_f32(rng));
    p.kind = static_cast<std::uint8_t>(base + std::min(static_cast<int>(std::floor(4 * rand_f32(rng))), 3));
    p.size = s * (6.7f * rand_f32(rng) + 3.8f);
    p.angle = kTwoPi * rand_f32(weather.rng);
    p.alpha = 0.94f;
    m.vx = std::clamp(0.5f * surface.vx, -480.0f, 480.0f) + s * (380 * rand_f32(rng) - 190);
    m.vy = std::max(40.0f, std::clamp(0.3f * surface.vy, 45.0f, 340.0f) + s * (140 * rand_f32(rng) + 45));
    m.spin = leaves ? 4.4f * rand_f32(weather.rng) - 2.2f : 1.8f * rand_f32(weather.rng) - 0.9f;
    m.sway_amplitude = 16 * rand_f32(weather.rng) + 12;
    m.sway_speed = 0.8f + rand_f32(weather.rng);
    m.sway_phase = kTwoPi * rand_f32(weather.rng);
    weather.sprites.push_back(p);
    weather.motions.push_back(m);
    all.catch_index.appended(weather);
  }
}

// The lumps that fall off the ledge with the pieces.
void shed_lumps(const WindowSurface& surface, Rng& rng, float s, std::size_t limit, std::vector<Drip>& drips) {
  const int lumps = std::clamp(static_cast<int>(std::lround(surface.level * 16)), 4, 18);
  for (int n = 0; n < lumps && drips.size() < limit; ++n) {
    Drip d;
    d.x = random_span_x(rng, surface.spans);
    d.y = surface.y - 2 * s;
    d.vx = std::clamp(0.35f * surface.vx, -260.0f, 260.0f) + s * (240 * rand_f32(rng) - 120);
    d.vy = s * (100 * rand_f32(rng) - 155);
    d.life = d.lifetime = 0.28f + 0.24f * rand_f32(rng);
    drips.push_back(d);
  }
}

// The surface of that id, made when it is new (dropping the longest unseen one when the list is full).
WindowSurface& find_or_add(std::vector<WindowSurface>& list, const WindowRect& r, std::uint8_t kind) {
  for (WindowSurface& s : list)
    if (s.id == r.id) return s;
  if (list.size() >= kMaxSurfaces) {
    auto oldest = std::max_element(list.begin(), list.end(), [](const WindowSurface& a, const WindowSurface& b) {
      return (a.seen ? -1.0f : a.unseen) < (b.seen ? -1.0f : b.unseen);
    });
    *oldest = list.back();
    list.pop_back();
  }
  WindowSurface& s = list.emplace_back();
  s.id = r.id;
  s.x = r.x;
  s.y = r.y;
  s.width = r.width;
  s.height = r.height;
  s.is_icon = is_icon_rect(r);
  s.kind = kind;
  return s;
}

}  // namespace

bool SpanList::push(Span s) {
  if (count_ == spans_.size()) return false;
  spans_[count_++] = s;
  return true;
}

void SpanList::cut(float lo, float hi) {
  std::array<Span, kMaxSpans> out;
  std::size_t n = 0;
  for (std::size_t i = 0; i < count_; ++i) {
    const Span s = spans_[i];
    if (hi <= s.x0 || lo >= s.x1) {
      if (n < out.size()) out[n++] = s;
      continue;
    }
    if (lo > s.x0 && n < out.size()) out[n++] = {s.x0, lo};
    if (hi < s.x1 && n < out.size()) out[n++] = {hi, s.x1};
  }
  spans_ = out;
  count_ = n;
}

void SpanList::drop_shorter_than(float width) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < count_; ++i)
    if (spans_[i].width() >= width) spans_[n++] = spans_[i];
  count_ = n;
}

std::uint32_t ledge_seed(std::uint64_t id) {
  return static_cast<std::uint32_t>(id >> 32) ^ static_cast<std::uint32_t>(id);
}

std::uint8_t ledge_kind_for(WeatherKind weather) {
  switch (weather) {
    case WeatherKind::Snow: return kLedgeSnow;
    case WeatherKind::Autumn: return kLedgeLeaves;
    default: return kLedgeNone;
  }
}

bool is_drip_weather(WeatherKind weather) {
  return weather == WeatherKind::LightRain || weather == WeatherKind::HeavyRain || weather == WeatherKind::Storm ||
         weather == WeatherKind::Starfall;
}

SpanList free_spans(float x, float y, float width, std::span<const WindowRect> rects) {
  SpanList spans;
  spans.push({x, x + width});
  for (const WindowRect& r : rects) {
    if (!(r.width > 0) || !(r.y <= y + kCoverReach) || !(r.y + r.height >= y - kCoverReach)) continue;
    spans.cut(r.x, r.x + r.width);
    spans.drop_shorter_than(kMinSpanWidth);
    if (spans.empty()) break;
  }
  spans.drop_shorter_than(kMinSpanWidth);
  return spans;
}

// --- the catch index ---

CatchIndex::CatchIndex() {
  // A band holds a few particles, and for a moment the pieces a shake throws back (up to 56).
  for (Band& b : bands_) b.members.reserve(128);
  rows_.reserve(kMaxCatchRows + 1);
}

void CatchIndex::begin(std::span<const WindowRect> rects, float half_height) {
  filled_ = false;
  band_count_ = std::min(rects.size(), bands_.size());
  for (std::size_t i = 0; i < band_count_; ++i) {
    bands_[i].lo = rects[i].y - half_height;
    bands_[i].hi = rects[i].y + half_height;
    bands_[i].members.clear();
  }
}

void CatchIndex::fill(const WeatherSim& sim) {
  filled_ = true;
  // The rows span every band that can hold a particle at all.
  float lo = INFINITY;
  float hi = -INFINITY;
  for (std::size_t i = 0; i < band_count_; ++i) {
    const Band& b = bands_[i];
    if (!std::isfinite(b.lo) || !std::isfinite(b.hi) || b.lo > b.hi) continue;
    lo = std::min(lo, b.lo);
    hi = std::max(hi, b.hi);
  }
  if (!(lo <= hi)) return;
  const double range = static_cast<double>(hi) - lo;
  row_base_ = lo;
  row_scale_ = range + 1 <= kMaxCatchRows ? 1.0f : static_cast<float>((kMaxCatchRows - 1) / range);
  auto row_of = [&](float y) {
    const auto r = static_cast<std::size_t>((y - row_base_) * row_scale_);
    return std::min(r, kMaxCatchRows - 1);
  };
  // One more row, always empty, takes every particle outside the bands.
  const std::size_t rows = row_of(hi) + 1;
  rows_.assign(rows + 1, 0);
  for (std::size_t i = 0; i < band_count_; ++i) {
    const Band& b = bands_[i];
    if (!std::isfinite(b.lo) || !std::isfinite(b.hi) || b.lo > b.hi) continue;
    for (std::size_t r = row_of(b.lo), last = row_of(b.hi); r <= last; ++r) rows_[r] |= 1u << i;
  }

  // First the particles whose row touches a band, without a branch per particle (their order is random,
  // so branches would mostly be mispredicted); then the exact test against those bands.
  const std::size_t count = sim.sprites.size();
  // With room to spare: the particle count wanders a little around its budget.
  if (candidates_.capacity() < count) candidates_.reserve(count + count / 4);
  candidates_.resize(count);
  const float outside = static_cast<float>(rows);
  std::size_t n = 0;
  for (std::size_t j = 0; j < count; ++j) {
    float r = (sim.sprites[j].y - row_base_) * row_scale_;
    r = r >= 0 ? r : outside;  // also NaN
    r = r < outside ? r : outside;
    candidates_[n] = static_cast<std::uint32_t>(j);
    n += rows_[static_cast<std::uint32_t>(static_cast<std::int32_t>(r))] != 0;
  }
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint32_t j = candidates_[k];
    const float y = sim.sprites[j].y;
    for (std::uint32_t mask = rows_[row_of(y)]; mask != 0; mask &= mask - 1) {
      Band& b = bands_[std::countr_zero(mask)];
      if (y >= b.lo && y <= b.hi) b.members.push_back(j);
    }
  }
}

void CatchIndex::appended(const WeatherSim& sim) {
  if (!filled_ || sim.sprites.empty()) return;
  const auto j = static_cast<std::uint32_t>(sim.sprites.size() - 1);
  const float y = sim.sprites[j].y;
  for (std::size_t i = 0; i < band_count_; ++i) {
    Band& b = bands_[i];
    if (y >= b.lo && y <= b.hi) b.members.push_back(j);
  }
}

void CatchIndex::remove(WeatherSim& sim, std::uint32_t index) {
  const auto last = static_cast<std::uint32_t>(sim.sprites.size() - 1);
  for (std::size_t i = 0; i < band_count_; ++i) {
    std::vector<std::uint32_t>& m = bands_[i].members;
    auto at = std::lower_bound(m.begin(), m.end(), index);
    if (at != m.end() && *at == index) m.erase(at);
  }
  if (index != last) {
    sim.sprites[index] = sim.sprites[last];
    sim.motions[index] = sim.motions[last];
    // The last particle now sits at the removed one's place.
    for (std::size_t i = 0; i < band_count_; ++i) {
      std::vector<std::uint32_t>& m = bands_[i].members;
      if (m.empty() || m.back() != last) continue;
      m.pop_back();
      m.insert(std::lower_bound(m.begin(), m.end(), index), index);
    }
  }
  sim.sprites.pop_back();
  sim.motions.pop_back();
}

std::size_t CatchIndex::take(WeatherSim& sim, std::size_t band, float x0, float x1, std::size_t max,
                             std::vector<float>& out) {
  if (band >= band_count_) return 0;
  if (!filled_) fill(sim);
  const std::vector<std::uint32_t>& m = bands_[band].members;
  std::size_t taken = 0;
  std::size_t k = 0;
  while (taken < max && k < m.size()) {
    const std::uint32_t j = m[k];
    const float x = sim.sprites[j].x;
    if (x >= x0 && x <= x1) {
      out.push_back(x);
      remove(sim, j);  // m[k] is now the next particle to look at
      ++taken;
    } else {
      ++k;
    }
  }
  return taken;
}

std::size_t take_from_pile(WeatherSim& sim, CatchIndex& index, std::size_t band, const Span& span, std::size_t max,
                           std::vector<float>& out) {
  return index.take(sim, band, span.x0, span.x1, max, out);
}

// --- the step ---

WindowSurfaces::WindowSurfaces() {
  surfaces.reserve(16);
  drips.reserve(kMaxDrips);
  ledges.reserve(32);
  caught.reserve(8);
}

SurfaceStepOutput step_window_surfaces(WindowSurfaces& all, WeatherSim& weather, Rng& rng,
                                       const SurfaceStepInput& in) {
  SurfaceStepOutput out;
  if (!in.pile_taskbar || !(in.desktop_layer || in.pile_windows)) {
    all.surfaces.clear();
    all.drips.clear();
    all.ledges.clear();
    return out;
  }
  all.pile_windows = in.pile_windows;
  all.pile_icons = in.pile_icons;
  all.shake_windows = in.shake_windows;
  if (!in.dt_valid) return out;

  const float dt = in.dt;
  const float s = in.scale;
  const std::uint8_t ledge_kind = ledge_kind_for(in.weather);
  const bool drips_fall = is_drip_weather(in.weather);
  const std::size_t limit = drip_limit(in.on_battery);
  const std::size_t per_span = in.on_battery ? 2 : 4;
  const int drips_per_particle = in.weather == WeatherKind::LightRain ? 1 : 2;

  all.clock += dt;

  for (Drip& d : all.drips) {
    d.x += dt * d.vx;
    d.y += dt * d.vy;
    d.vy += 480 * s * dt;
    d.life -= dt;
  }
  std::erase_if(all.drips, [](const Drip& d) { return !(d.life > 0); });

  for (WindowSurface& surface : all.surfaces) {
    surface.seen = false;
    surface.cooldown = std::max(0.0f, surface.cooldown - dt);
  }

  const std::span<const WindowRect> rects = in.rects.first(std::min(in.rects.size(), kMaxSurfaceRects));
  all.catch_index.begin(rects, (drips_fall ? 5.0f : 4.5f) * s);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const WindowRect& r = rects[i];
    const bool icon = is_icon_rect(r);
    if (!(r.width >= kMinSurfaceWidth) || !(r.height >= kMinSurfaceHeight) || !(r.y > kMinSurfaceTop) ||
        !(icon ? in.pile_icons : in.pile_windows))
      continue;
    const SpanList spans = free_spans(r.x, r.y, r.width, rects.first(i));
    if (spans.empty()) continue;

    WindowSurface& surface = find_or_add(all.surfaces, r, ledge_kind);
    surface.seen = true;
    surface.unseen = 0;
    surface.spans = spans;
    const float vx = (r.x - surface.x) / dt;
    const float vy = (r.y - surface.y) / dt;
    const float dvx = vx - surface.vx;
    const float dvy = vy - surface.vy;
    // A shake: a reversal of the horizontal movement that swings the speed by more than 240 x scale, or
    // a jerk, fling or sudden stop that changes the speed faster than a ledge can follow.
    const bool reversed = (surface.vx > 0 && vx < 0) || (surface.vx < 0 && vx > 0);
    const bool swung = reversed && std::fabs(dvx) > kShakeSwing * s;
    const bool jerked = std::fabs(dvx) / dt > kShakeJerkX * s || dvy / dt > kShakeJerkDown * s;
    const bool shaken = in.shake_windows && !surface.is_icon && surface.cooldown == 0 && (swung || jerked);
    surface.x = r.x;
    surface.y = r.y;
    surface.width = r.width;
    surface.height = r.height;
    surface.vx = vx;
    surface.vy = vy;

    if (ledge_kind == kLedgeNone) {
      surface.level = std::max(0.0f, surface.level - kMeltPerSecond * dt);
      if (surface.level <= kEmptyLevel) surface.kind = kLedgeNone;
    } else if (surface.kind != ledge_kind) {
      surface.level = std::max(0.0f, surface.level - kKindChangePerSecond * dt);
      if (surface.level <= kEmptyLevel) surface.kind = ledge_kind;
    }

    if (shaken && surface.level > kShedMinLevel && surface.kind != kLedgeNone) {
      shed_pieces(surface, weather, rng, s, all);
      shed_lumps(surface, rng, s, limit, all.drips);
      const std::uint8_t sound = surface.kind == kLedgeLeaves ? 1 : 0;
      out.shed_sound = std::max(out.shed_sound.value_or(0), sound);
      surface.level = std::max(0.0f, kShedKeeps * surface.level);
      surface.cooldown = kShakeCooldown;
    }

    for (const Span& span : surface.spans.items()) {
      if (drips_fall) {
        if (all.drips.size() >= limit) continue;
        all.caught.clear();
        take_from_pile(weather, all.catch_index, i, span, per_span, all.caught);
        for (float x : all.caught) {
          for (int k = 0; k < drips_per_particle && all.drips.size() < limit; ++k) {
            Drip d;
            d.x = x;
            d.y = surface.y - 1;
            d.vx = s * (130 * rand_f32(rng) - 65);
            d.vy = s * (80 * rand_f32(rng) - 145);
            d.life = d.lifetime = 0.18f + 0.16f * rand_f32(rng);
            all.drips.push_back(d);
          }
        }
      } else if (ledge_kind != kLedgeNone && surface.level < 1 && surface.cooldown == 0) {
        // Not while the pieces of a shed are still falling through the edge's band.
        all.caught.clear();
        const std::size_t n = take_from_pile(weather, all.catch_index, i, span, per_span, all.caught);
        if (n == 0) continue;
        const float f = std::clamp(320 / std::max(span.width(), 40.0f), 0.4f, 2.2f);
        surface.level = std::min(1.0f, surface.level + 0.018f * static_cast<float>(n) * f);
        surface.kind = ledge_kind;
      }
    }
  }

  // Surfaces not seen in this frame wait for their window while they hold a pile, but not for ever.
  for (WindowSurface& surface : all.surfaces)
    if (!surface.seen) surface.unseen += dt;
  std::erase_if(all.surfaces, [](const WindowSurface& surface) {
    return !surface.seen && (surface.level <= kForgetLevel || surface.unseen >= kUnseenSurfaceSeconds);
  });

  all.ledges.clear();
  for (const WindowSurface& surface : all.surfaces) {
    if (!surface.seen || !(surface.level > kForgetLevel) || surface.kind == kLedgeNone) continue;
    const float per_level = (surface.kind == kLedgeSnow ? 11.5f : 8.5f) * s;
    const float height = surface.level * per_level * (surface.is_icon ? 0.78f : 1.0f);
    if (!(height >= 0.8f)) continue;
    for (const Span& span : surface.spans.items())
      all.ledges.push_back({surface.id, surface.y, span.x0, span.x1, height, ledge_seed(surface.id), all.clock,
                            surface.kind, surface.is_icon});
  }
  return out;
}

// --- helpers for the decorations ---

bool keep_outside_windows(float x, float y, std::optional<float> floor, float margin,
                          std::span<const WindowRect> rects) {
  if (floor && y >= *floor) return false;
  for (const WindowRect& r : rects) {
    if (r.is_icon) continue;
    if (x >= r.x - margin && x <= r.x + r.width + margin && y >= r.y - margin && y <= r.y + r.height + margin)
      return false;
  }
  return true;
}

void subtract_occluder(std::vector<ParamInterval>& visible, float origin_x, float origin_y, float direction_x,
                       float direction_y, const WindowRect& rect) {
  constexpr float kParallel = 1e-6f;
  constexpr float kTolerance = 1e-5f;
  float t_enter = -INFINITY;
  float t_leave = INFINITY;
  auto slab = [&](float origin, float direction, float lo, float hi) {
    if (std::fabs(direction) <= kParallel) return origin >= lo && origin <= hi;
    float a = (lo - origin) / direction;
    float b = (hi - origin) / direction;
    if (a > b) std::swap(a, b);
    t_enter = std::max(t_enter, a);
    t_leave = std::min(t_leave, b);
    return true;
  };
  if (!slab(origin_x, direction_x, rect.x, rect.x + rect.width)) return;
  if (!slab(origin_y, direction_y, rect.y, rect.y + rect.height)) return;
  if (!(t_enter <= t_leave)) return;

  std::size_t n = visible.size();
  for (std::size_t i = 0; i < n;) {
    const ParamInterval v = visible[i];
    if (t_leave <= v.t0 || t_enter >= v.t1) {
      ++i;
      continue;
    }
    const ParamInterval before{v.t0, std::min(t_enter, v.t1)};
    const ParamInterval after{std::max(t_leave, v.t0), v.t1};
    const bool keep_before = before.t1 - before.t0 > kTolerance;
    const bool keep_after = after.t1 - after.t0 > kTolerance;
    if (keep_before && keep_after) {
      visible[i] = before;
      visible.insert(visible.begin() + static_cast<std::ptrdiff_t>(i) + 1, after);
      i += 2;
      ++n;
    } else if (keep_before || keep_after) {
      visible[i] = keep_before ? before : after;
      ++i;
    } else {
      visible.erase(visible.begin() + static_cast<std::ptrdiff_t>(i));
      --n;
    }
  }
}

bool wants_window_rects(const OptionValues& settings, bool wire_editor_open) {
  return settings.animals != AnimalKind::Off || (settings.pile_taskbar && settings.pile_windows) ||
         (settings.fairy_lights != FairyLights::Off &&
          settings.fairy_lights_position == FairyLightsPosition::Custom && !wire_editor_open);
}

}  // namespace velta
