#include "core/sim/decorations/decorations.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/util/periodic.h"

namespace velta {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct BulbColour {
  float r, g, b;
};
constexpr BulbColour kWarmWhite{1.0f, 0.86f, 0.56f};
constexpr BulbColour kColourful[] = {
    {1.0f, 0.32f, 0.30f}, {1.0f, 0.80f, 0.24f}, {0.32f, 0.88f, 0.48f}, {0.34f, 0.72f, 1.0f}, {0.92f, 0.45f, 0.96f},
};

// The strand shown while the custom position has no strands of its own.
constexpr WirePoint kDefaultStrand[] = {{0.03f, 0.03f}, {0.5f, 0.05f}, {0.97f, 0.03f}};

// A wire run is cut into at most this many pieces, so that an absurd monitor size cannot exhaust memory.
constexpr float kMaxPieces = 100'000;

// A firefly's phase drops whole turns past this, so that it keeps taking small steps: a whole number of
// turns of the phase and of each drift term (0.73, 0.31 and 0.57 of it), so nothing jumps when it does.
constexpr float kFireflyPhaseWrap = 2000 * kPi;

bool is_rain(WeatherKind w) {
  return w == WeatherKind::LightRain || w == WeatherKind::HeavyRain || w == WeatherKind::Storm;
}

// Pieces of a wire: ceil(length / piece), and never fewer than 4.
std::uint32_t piece_count(float length, float piece) {
  const float n = std::ceil(length / piece);
  if (!(n >= 5)) return 4;
  return static_cast<std::uint32_t>(std::min(n, kMaxPieces));
}

void add_bulb(DecorationState& d, FairyLights mode, std::size_t index, float x, float y) {
  const BulbColour c = mode == FairyLights::Colorful ? kColourful[index % 5] : kWarmWhite;
  const float wave = 0.5f + 0.5f * std::sin(clock_angle(d.clock, 2.1) + 0.85f * static_cast<float>(index));
  d.bulbs.push_back({c.r, c.g, c.b, 1.0f, x, y, 0.42f + 0.58f * std::pow(std::max(wave, 0.0f), 1.4f)});
}

// Scallops along the top edge or above the taskbar.
void build_edge_wire(DecorationState& d, FairyLights mode, float y0) {
  const float s = d.scale;
  const float W = d.width;
  const float scallop = 135 * s;
  const auto y_at = [&](float x) { return y0 + 16 * s * std::sin(kPi * std::fmod(x, scallop) / scallop); };
  const std::uint32_t n = piece_count(W, 18 * s);
  float px = 0, py = y0;
  for (std::uint32_t i = 1; i <= n; ++i) {
    const float x = static_cast<float>(i) / static_cast<float>(n) * W;
    const float y = y_at(x);
    d.segments.push_back({px, py, x, y});
    px = x;
    py = y;
  }
  const float bulbs = std::min(std::floor(W / (38 * s)), kMaxPieces);
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(bulbs); ++i) {
    const float x = 38 * s * (static_cast<float>(i) + 0.5f);
    add_bulb(d, mode, i, x, y_at(x) + 4 * s);
  }
}

// Sagging spans between the pins of the custom strands; the bulb index counts on across spans and
// strands.
void build_strands(DecorationState& d, FairyLights mode) {
  const float s = d.scale;
  std::size_t bulb = 0;
  const auto strand = [&](std::span<const WirePoint> pins) {
    for (std::size_t k = 1; k < pins.size(); ++k) {
      const float x0 = pins[k - 1].x * d.width, y0 = pins[k - 1].y * d.height;
      const float x1 = pins[k].x * d.width, y1 = pins[k].y * d.height;
      const float dx = x1 - x0, dy = y1 - y0;
      const float length = std::hypot(dx, dy);
      if (!(length >= 4)) continue;
      const float sag = std::clamp(0.14f * length, 6 * s, 38 * s);
      const std::uint32_t m = piece_count(length, 16 * s);
      float px = x0, py = y0;
      for (std::uint32_t j = 1; j <= m; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(m);
        const float x = x0 + t * dx, y = y0 + t * dy + sag * std::sin(kPi * t);
        d.segments.push_back({px, py, x, y});
        px = x;
        py = y;
      }
      const std::uint32_t c = static_cast<std::uint32_t>(std::clamp(std::floor(length / (38 * s)), 1.0f, kMaxPieces));
      for (std::uint32_t j = 0; j < c; ++j) {
        const float t = (static_cast<float>(j) + 0.5f) / static_cast<float>(c);
        add_bulb(d, mode, bulb++, x0 + t * dx, y0 + t * dy + sag * std::sin(kPi * t) + 4 * s);
      }
    }
  };
  if (d.wires.empty()) {
    strand(kDefaultStrand);
  } else {
    for (const Wire& w : d.wires) strand(w);
  }
}

void step_fireflies(DecorationState& d, bool on, float dt) {
  if (!on) {
    d.fireflies.clear();
    return;
  }
  const float s = d.scale;
  const float W = d.width, H = d.height;
  for (Firefly& f : d.fireflies) {
    f.phase += f.rate * dt;
    if (f.phase > kFireflyPhaseWrap) f.phase -= kFireflyPhaseWrap;
    f.x += dt * (f.vx + s * (14 * std::sin(0.73f * f.phase) + 6 * std::cos(0.31f * f.phase)));
    f.y += dt * (f.vy + s * (11 * std::cos(0.57f * f.phase) - 3.5f));
    if (f.x < -12) {
      f.x = W + 12;
    } else if (f.x > W + 12) {
      f.x = -12;
    }
    if (f.y < 24) {
      f.y = 24;
      f.vy = std::fabs(f.vy);
    } else if (f.y > H - 44) {
      f.y = std::max(H - 44, 24.0f);
      f.vy = -std::fabs(f.vy);
    }
    f.brightness = 0.06f + 0.94f * std::pow(0.5f + 0.5f * std::sin(f.phase), 2.4f);
  }
  // New ones show their starting glow for a frame before they move.
  while (d.fireflies.size() < kMaxFireflies) {
    Firefly f;
    f.x = rand_range(d.rng, 20, std::max(W - 20, 21.0f));
    f.y = rand_range(d.rng, 40, std::max(H - 60, 41.0f));
    f.vx = (32 * rand_f32(d.rng) - 16) * s;
    f.vy = (24 * rand_f32(d.rng) - 12) * s;
    f.phase = 2 * kPi * rand_f32(d.rng);
    f.rate = 0.95f + 1.25f * rand_f32(d.rng);
    f.size = (2 + 1.6f * rand_f32(d.rng)) * s;
    f.brightness = 0.4f;
    f.tint = rand_f32(d.rng);
    d.fireflies.push_back(f);
  }
}

void step_glass_drops(DecorationState& d, WeatherKind weather, bool on, float dt) {
  if (!on || !is_rain(weather)) {
    d.glass_drops.clear();
    return;
  }
  const bool storm = weather == WeatherKind::Storm;
  const float s = d.scale;
  const float W = d.width, H = d.height;
  d.drop_timer -= dt;
  if (d.drop_timer <= 0 && d.glass_drops.size() < (storm ? kMaxGlassDropsInStorm : kMaxGlassDrops)) {
    d.drop_timer = storm ? 0.25f + 0.5f * rand_f32(d.rng) : 0.6f + 0.8f * rand_f32(d.rng);
    GlassDrop g;
    const float edge = std::max(0.14f * W, 60.0f);
    if (rand_f32(d.rng) < 0.5f) {
      g.x = rand_range(d.rng, 12, edge);
    } else {
      g.x = rand_range(d.rng, std::max(W - edge, 12.0f), std::max(W - 12, 13.0f));
    }
    g.y = g.trail_y = rand_range(d.rng, 24, std::max(0.55f * H, 30.0f));
    g.size = (3 + 2.5f * rand_f32(d.rng)) * s;
    g.wait = 0.2f + 0.7f * rand_f32(d.rng);
    g.speed = (18 + 28 * rand_f32(d.rng)) * s;
    g.alpha = 0.9f;
    d.glass_drops.push_back(g);
  }
  for (std::size_t i = 0; i < d.glass_drops.size();) {
    GlassDrop& g = d.glass_drops[i];
    if (g.wait > 0) {
      g.wait -= dt;
    } else {
      g.y += g.speed * dt;
      g.trail_y = std::max(g.trail_y + 0.55f * g.speed * dt, g.y - 42 * s);
      g.alpha -= 0.14f * dt;
    }
    if (g.y > H - 20 || g.alpha <= 0.05f) {
      g = d.glass_drops.back();
      d.glass_drops.pop_back();
    } else {
      ++i;
    }
  }
}

void step_walker(DecorationState& d, bool on, float dt) {
  const float s = d.scale;
  const float W = d.width;
  if (!on || W < 260 * s) {
    d.walker_active = false;
    return;
  }
  if (!d.walker_active) {
    d.walker_active = true;
    d.walker_x = 0.44f * W;
    d.walker_dir = 1;
    d.walker_pause = 0;
  }
  if (d.walker_pause > 0) {
    d.walker_pause -= dt;
    return;
  }
  d.walker_x += 46 * s * d.walker_dir * dt;
  const float bound = 88 * s;
  if (d.walker_dir > 0 && d.walker_x > W + bound) {
    d.walker_x = W + bound;
    d.walker_dir = -1;
    d.walker_pause = 2.4f;
  } else if (d.walker_dir < 0 && d.walker_x < -bound) {
    d.walker_x = -bound;
    d.walker_dir = 1;
    d.walker_pause = 2.4f;
  }
}

PileSetPiece set_piece_for(const DecorationState& d, const OptionValues& o, const Accumulation* pile) {
  PileSetPiece p;
  p.clock = d.clock;
  p.scale = d.scale;
  const bool snowing = o.weather == WeatherKind::Snow;
  if (!o.pile_decorations || o.weather == WeatherKind::Off || !(o.pile_taskbar || snowing)) return p;
  const float W = d.width, s = d.scale;
  p.kind = kSetPieceOrnaments;
  p.figure_size = std::max(0.085f * W, 56 * s);
  if (o.pile_taskbar && pile && pile->fill > 0) {
    const float h = pile_mean_height(*pile);
    p.mean_height = h;
    if (pile->kind == kPileSnow && h >= 3.5f * s) {
      p.kind = kSetPieceSnowman;
      p.amount = std::min(1.0f, std::max((h - 3.5f * s) / (8 * s), 0.4f));
      p.snowman_x = snowing ? std::max(0.16f * W, 36 * s + p.figure_size + 30 * s) : 0.16f * W;
    } else if (pile->kind == kPileWater) {
      p.water_amount = std::min(1.0f, std::max(h / (3 * s), 0.25f));
      if (o.weather == WeatherKind::LightRain) p.water_amount *= 0.45f;
    } else if (pile->kind == kPileLeaves && h >= 1.2f * s) {
      p.leaf_amount = std::min(1.0f, std::max(h / (6 * s), 0.35f));
    }
  }
  if (snowing) {
    p.snow_extras = true;
    p.wide_220 = W >= 220 * s;
    p.wide_260 = W >= 260 * s;
    p.wide_320 = W >= 320 * s;
    p.extra_x = std::min(0.91f * W, W - 46 * s);
    p.walker_x = d.walker_x;
    p.walker_dir = d.walker_dir;
    p.walker_shown = d.walker_active;
  }
  return p;
}

// Runs of wire pieces and bulbs looked at together by the cut.
constexpr std::size_t kCutRun = 16;

// An axis-aligned box, x0 <= x1 and y0 <= y1.
struct Box {
  float x0, y0, x1, y1;
  Box united(const Box& o) const {
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
  }
  Box grown(float m) const { return {x0 - m, y0 - m, x1 + m, y1 + m}; }
};

Box box_of(const WireSegment& s) {
  return {std::min(s.x0, s.x1), std::min(s.y0, s.y1), std::max(s.x0, s.x1), std::max(s.y0, s.y1)};
}

// Whether the box and the rectangle (edges included) overlap.
bool touches(const Box& b, const WindowRect& r) {
  return !(b.x1 < r.x || b.x0 > r.x + r.width || b.y1 < r.y || b.y0 > r.y + r.height);
}

}  // namespace

DecorationState make_decorations(std::uint64_t seed, float width, float height, float scale, const WireList& wires) {
  DecorationState d;
  d.rng = Rng(seed);
  d.width = std::max(width, 0.0f);
  d.height = std::max(height, 0.0f);
  d.scale = std::max(scale, 0.5f);
  if (!(d.width >= 0)) d.width = 0;  // NaN
  if (!(d.height >= 0)) d.height = 0;
  if (!(d.scale >= 0.5f)) d.scale = 1;
  d.wires = wires;
  d.fireflies.reserve(kMaxFireflies);
  d.glass_drops.reserve(kMaxGlassDropsInStorm);
  d.bulbs.reserve(128);
  d.segments.reserve(256);
  d.visible.reserve(256);
  d.spans.reserve(2 * kMaxSurfaceRects + 4);
  d.scratch.reserve(kMaxSurfaceRects + 1);
  return d;
}

float pile_mean_height(const Accumulation& pile) {
  if (pile.outline.empty()) return 0;
  double sum = 0;
  for (const PilePoint& p : pile.outline) sum += p.height;
  return static_cast<float>(sum / static_cast<double>(pile.outline.size()));
}

void build_fairy_lights(DecorationState& d, FairyLights mode, FairyLightsPosition position, float taskbar_top) {
  d.bulbs.clear();
  d.segments.clear();
  if (mode == FairyLights::Off || !(d.width > 1) || !(d.height > 1)) return;
  const float s = d.scale;
  switch (position) {
    case FairyLightsPosition::Top: build_edge_wire(d, mode, 2 * s); break;
    case FairyLightsPosition::Taskbar: build_edge_wire(d, mode, std::max(10 * s, taskbar_top - 18 * s)); break;
    case FairyLightsPosition::Custom: build_strands(d, mode); break;
  }
}

void cut_lights_by_windows(DecorationState& d, std::span<const WindowRect> windows, float taskbar_top) {
  const float T = taskbar_top;
  const bool band = T > 0 && T < d.height;
  const WindowRect taskbar{0, -200, T, d.width + 400, std::max(T, d.height) + 1000 - T, 0};
  // The wire and its bulbs run along the strands, so neighbours lie close together: each run of them is
  // only looked at against the windows (and the taskbar) near the run, gathered into the scratch list.
  const auto gather = [&](Box run) {
    d.scratch.clear();
    for (const WindowRect& r : windows)
      if (!r.is_icon && touches(run, r)) d.scratch.push_back(r);
    if (band && touches(run, taskbar)) d.scratch.push_back(taskbar);
  };

  d.visible.clear();
  for (std::size_t first = 0; first < d.segments.size(); first += kCutRun) {
    const std::size_t last = std::min(first + kCutRun, d.segments.size());
    Box run = box_of(d.segments[first]);
    for (std::size_t i = first + 1; i < last; ++i) run = run.united(box_of(d.segments[i]));
    gather(run);
    for (std::size_t i = first; i < last; ++i) {
      const WireSegment& seg = d.segments[i];
      const float dx = seg.x1 - seg.x0, dy = seg.y1 - seg.y0;
      const float length = std::sqrt(dx * dx + dy * dy);
      if (!(length >= 0.5f)) continue;
      const Box piece = box_of(seg);
      d.spans.clear();
      d.spans.push_back({0, 1});
      for (const WindowRect& r : d.scratch) {
        if (!touches(piece, r)) continue;
        subtract_occluder(d.spans, seg.x0, seg.y0, dx, dy, r);
        if (d.spans.empty()) break;
      }
      for (const ParamInterval& v : d.spans) {
        if (!((v.t1 - v.t0) * length >= 0.5f)) continue;
        d.visible.push_back({seg.x0 + v.t0 * dx, seg.y0 + v.t0 * dy, seg.x0 + v.t1 * dx, seg.y0 + v.t1 * dy});
      }
    }
  }
  std::swap(d.segments, d.visible);

  const std::optional<float> floor = band ? std::optional<float>(T - 4 * d.scale) : std::nullopt;
  const float margin = 4.5f * d.scale;
  std::size_t kept = 0;
  for (std::size_t first = 0; first < d.bulbs.size(); first += kCutRun) {
    const std::size_t last = std::min(first + kCutRun, d.bulbs.size());
    Box run{d.bulbs[first].x, d.bulbs[first].y, d.bulbs[first].x, d.bulbs[first].y};
    for (std::size_t i = first + 1; i < last; ++i) run = run.united({d.bulbs[i].x, d.bulbs[i].y, d.bulbs[i].x, d.bulbs[i].y});
    d.scratch.clear();
    for (const WindowRect& r : windows)
      if (!r.is_icon && touches(run.grown(margin), r)) d.scratch.push_back(r);
    for (std::size_t i = first; i < last; ++i) {
      const FairyBulb b = d.bulbs[i];
      if (keep_outside_windows(b.x, b.y, floor, margin, d.scratch)) d.bulbs[kept++] = b;
    }
  }
  d.bulbs.resize(kept);
}

void step_decorations(DecorationState& d, const DecorationStepInput& in) {
  const OptionValues& o = *in.settings;
  const float dt = in.dt > 0 ? std::min(in.dt, 0.1f) : 0.0f;  // NaN gives 0
  d.clock += dt;

  // While the editor runs here the lights show on the strands being edited, whatever the settings say.
  FairyLights mode = o.fairy_lights;
  FairyLightsPosition position = o.fairy_lights_position;
  if (in.editor_here) {
    if (mode == FairyLights::Off) mode = FairyLights::WarmWhite;
    position = FairyLightsPosition::Custom;
  }
  build_fairy_lights(d, mode, position, in.taskbar_top);
  if (position == FairyLightsPosition::Custom && !in.editor_open && !in.rest_active && in.above_all)
    cut_lights_by_windows(d, in.windows, in.taskbar_top);

  step_fireflies(d, o.fireflies, dt);
  step_glass_drops(d, o.weather, o.glass_drops, dt);
  step_walker(d, o.weather == WeatherKind::Snow && o.pile_decorations, dt);
  d.set_piece = set_piece_for(d, o, in.pile);

  if (!o.garland) {
    d.garland = kGarlandNone;
  } else {
    d.garland = mode == FairyLights::Off && o.weather != WeatherKind::Snow ? kGarlandAutumn : kGarlandWinter;
  }
}

}  // namespace velta
