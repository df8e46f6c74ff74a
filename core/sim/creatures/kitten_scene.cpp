#include "core/sim/creatures/kitten_scene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "core/sim/creatures/creature_common.h"

namespace velta {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2 * kPi;

constexpr std::size_t kMaxGlowflies = 6, kMaxGlowfliesReduced = 3;
constexpr std::size_t kMaxYarn = 4, kMaxYarnReduced = 2;
constexpr std::size_t kMaxRings = 18, kMaxRingsReduced = 8;
constexpr std::size_t kMaxMarks = 24, kMaxMarksReduced = 10;
constexpr std::size_t kMaxPerches = 32;


// A pad's drift phase drops whole turns past this: a whole number of turns of the sideways drift (the
// phase) and of the bobbing (1.3 times it), so that the pad does not jump.
constexpr float kPadDriftWrap = 20 * kPi;

float wrap_turn(float a) {
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}
float dir(bool right) { return right ? 1.0f : -1.0f; }


FrogPad* find_pad(KittenScene& k, std::uint32_t id) {
  for (FrogPad& p : k.pads)
    if (p.id == id) return &p;
  return nullptr;
}

const PerchSurface* find_perch(const KittenScene& k, std::int64_t id) {
  return k.perch_map.find(static_cast<std::uint64_t>(id));
}

float head_y(const Kitten& c, float s) { return c.y - 12 * c.size * s; }

void new_target(KittenScene& k, Kitten& c) { c.target_x = rand_range(k.rng, 36, std::max(k.width - 36, 48.0f)); }

void stand_on_ground(KittenScene& k, Frog& f) {
  f.grounded = 1;
  f.surface = kGroundPerch;
  f.on_pad = 0;
  f.y = k.ground;
}

// A frog on its pad sits on it; a frog whose pad is gone stands on the ground line.
void seat_frog(KittenScene& k, Frog& f) {
  if (f.on_pad) {
    if (const FrogPad* p = find_pad(k, f.pad_id)) {
      f.x = p->x;
      f.y = p->y - 2 * k.scale;
      return;
    }
    stand_on_ground(k, f);
  }
  if (f.grounded) {
    f.y = k.ground;
    f.x = clampf(f.x, 18, std::max(k.width - 18, 18.0f));
  }
}

Kitten spawn_kitten(KittenScene& k, std::size_t index) {
  const float s = k.scale;
  Kitten c;
  c.facing_right = rand_f32(k.rng) < 0.5f;
  c.vx = dir(c.facing_right) * 42 * s;
  c.x = rand_range(k.rng, 60, std::max(k.width - 60, 80.0f));
  c.y = k.ground;
  c.size = 0.94f + 0.14f * rand_f32(k.rng);
  const float d = dir(c.facing_right), seg = 5.4f * c.size * s;
  for (std::size_t i = 0; i < kKittenTailPoints; ++i)
    c.tail[i] = {c.x - d * (10 * c.size * s + 0.72f * seg * float(i)), c.y - 10 * c.size * s - 0.45f * seg * float(i)};
  c.walk_phase = kTwoPi * rand_f32(k.rng);
  c.idle_phase = kTwoPi * rand_f32(k.rng);
  c.timer = 3.5f + 3.5f * rand_f32(k.rng);
  c.next_blink = 1.8f + 2.7f * rand_f32(k.rng);
  c.paw_timer = 0.4f;
  c.target_x = rand_range(k.rng, 50, std::max(k.width - 50, 70.0f));
  c.home_x = c.x;
  c.id = static_cast<std::uint32_t>(index + 1);
  c.coat = static_cast<std::uint8_t>(index % 4);
  c.state = index == 0 ? kKittenWalk : kKittenSit;
  return c;
}

Frog spawn_frog(KittenScene& k, std::size_t index) {
  const float s = k.scale;
  Frog f;
  f.id = static_cast<std::uint32_t>(index + 1);
  f.colour = static_cast<std::uint8_t>(index % 3);
  f.facing_right = rand_f32(k.rng) < 0.5f;
  if (!k.pads.empty()) {
    const FrogPad& p = k.pads[index % k.pads.size()];
    f.on_pad = 1;
    f.pad_id = p.id;
    f.grounded = 0;
    f.x = p.x;
    f.y = p.y - 2 * s;
  } else {
    f.x = rand_range(k.rng, 54, std::max(k.width - 54, 70.0f));
    f.y = k.ground;
    f.grounded = 1;
  }
  f.size = 0.92f + 0.2f * rand_f32(k.rng);
  f.croak_timer = 0.8f + 2.8f * rand_f32(k.rng);
  f.hop_timer = 2.2f + 3.3f * rand_f32(k.rng);
  f.blink_timer = 1.5f + 2.5f * rand_f32(k.rng);
  f.home_x = f.tongue_x = f.x;
  f.home_y = f.tongue_y = f.y;
  return f;
}

float pad_y(const KittenScene& k, std::size_t i, float radius) {
  return std::max(k.ground - 0.94f * radius - (i % 2 == 1 ? 8 * k.scale : 0.0f), 48.0f);
}

// The rebuilt perch map: windows at least 50 px wide with free top-edge spans at least 34 x scale wide.
void rebuild_perches(KittenScene& k, float dt, std::span<const WindowRect> windows) {
  const float s = k.scale, step = std::max(dt, 0.004f);
  PerchMap& map = k.perch_map;
  std::swap(map.perches, map.previous);
  map.perches.clear();
  for (std::size_t i = 0; i < windows.size() && map.perches.size() < kMaxPerches; ++i) {
    const WindowRect& r = windows[i];
    if (r.is_icon || !(r.width >= 50)) continue;
    const SpanList all = free_spans(r.x, r.y, r.width, windows.first(i));
    PerchSurface p;
    for (const Span& span : all.items()) {
      const Span inside{std::max(span.x0, 0.0f), std::min(span.x1, k.width)};
      if (inside.width() >= 34 * s) (void)p.spans.push(inside);
    }
    if (p.spans.empty()) continue;
    p.id = r.id;
    p.x = r.x;
    p.top = r.y;
    if (const PerchSurface* old = map.find_previous(r.id)) {
      p.vx = (r.x - old->x) / step;
      p.vy = (r.y - old->top) / step;
      const bool flip_x = p.vx * old->vx < 0 && std::fabs(p.vx) > 140 * s;
      const bool flip_y = p.vy * old->vy < 0 && std::fabs(p.vy) > 140 * s;
      p.shaken = flip_x || flip_y || std::hypot(p.vx, p.vy) > 620 * s;
    }
    map.perches.push_back(p);
  }
}

void step_glowflies(KittenScene& k, float dt) {
  const float s = k.scale, ymax = std::max(k.ground - 16 * s, 48.0f);
  for (Glowfly& g : k.glowflies) {
    g.life -= dt;
    g.phase = wrap_turn(g.phase + 11 * dt);
    g.vx += dt * (80 * rand_f32(k.rng) - 40) * s;
    g.vy += dt * (24 * std::sin(g.phase) + 50 * rand_f32(k.rng) - 25) * s;
    g.vx = clampf(g.vx, -58 * s, 58 * s);
    g.vy = clampf(g.vy, -42 * s, 42 * s);
    g.x += dt * g.vx;
    g.y += dt * g.vy;
    if (g.x < 24) g.x = 24, g.vx = std::fabs(g.vx);
    if (g.x > k.width - 24) g.x = k.width - 24, g.vx = -std::fabs(g.vx);
    if (g.y < 38) g.y = 38, g.vy = std::fabs(g.vy);
    if (g.y > ymax) g.y = ymax, g.vy = -std::fabs(g.vy);
  }
  std::erase_if(k.glowflies, [](const Glowfly& g) { return !(g.life > 0); });
}

void step_yarn(KittenScene& k, float dt) {
  const float s = k.scale;
  for (YarnBall& b : k.yarn) {
    b.life -= dt;
    const float prev = b.y;
    b.vy += 640 * s * dt;
    b.x += dt * b.vx;
    b.y += dt * b.vy;
    b.spin += dt * b.vx / std::max(b.radius, 2.0f);
    if (b.y >= k.ground - b.radius) {
      b.y = k.ground - b.radius;
      b.vy = std::fabs(b.vy) > 70 * s ? -0.52f * b.vy : 0;
      b.vx *= std::max(1 - 0.55f * dt, 0.0f);
    } else if (b.vy > 0) {
      for (const PerchSurface& p : k.perch_map.perches) {
        const float rest = p.top - b.radius;
        if (!(prev <= rest + 4 && b.y >= rest)) continue;
        bool on = false;
        for (const Span& span : p.spans.items()) on = on || (b.x >= span.x0 && b.x <= span.x1);
        if (!on) continue;
        b.y = rest;
        b.vy = std::fabs(b.vy) > 75 * s ? -0.54f * b.vy : 0;
        b.vx *= std::max(1 - 0.5f * dt, 0.0f);
        break;
      }
    }
    if (b.x < 16) b.x = 16, b.vx = 0.8f * std::fabs(b.vx);
    if (b.x > k.width - 16) b.x = k.width - 16, b.vx = -0.8f * std::fabs(b.vx);
  }
  std::erase_if(k.yarn, [](const YarnBall& b) { return !(b.life > 0); });
}

void dip(KittenScene& k, std::uint32_t pad_id) {
  if (FrogPad* p = find_pad(k, pad_id)) p->dip = 4.2f * k.scale;
}

void raise_frog_sound(KittenScene& k, float cooldown) {
  if (k.frog_cooldown > 0) return;
  k.frog_sound = true;
  k.frog_cooldown = cooldown;
}

void step_frogs(KittenScene& k, float dt) {
  const float s = k.scale;
  std::array<bool, kMaxGlowflies> caught{};
  for (Frog& f : k.frogs) {
    f.blink_timer -= dt;
    if (f.blink_timer < -0.14f) f.blink_timer = 1.8f + 2.6f * rand_f32(k.rng);
    f.croak = std::max(f.croak - 1.9f * dt, 0.0f);

    if (f.phase == kFrogTongue) {
      if (f.retracting) {
        f.tongue -= 7.38f * dt;
        if (f.tongue <= 0) {
          f.tongue = 0;
          f.retracting = false;
          f.phase = kFrogSitting;
        }
      } else {
        f.tongue += 8.2f * dt;
        if (f.tongue >= 1) {
          f.tongue = 1;
          f.retracting = true;
          int best = -1;
          float best_d = 32 * s;
          for (std::size_t g = 0; g < k.glowflies.size() && g < caught.size(); ++g) {
            if (caught[g]) continue;
            const float d = std::hypot(k.glowflies[g].x - f.tongue_x, k.glowflies[g].y - f.tongue_y);
            if (d <= best_d) best = static_cast<int>(g), best_d = d;
          }
          if (best >= 0) {
            caught[static_cast<std::size_t>(best)] = true;
            f.croak = 0.85f;
            raise_frog_sound(k, 0.9f);
          }
        }
      }
      continue;
    }

    if (f.phase == kFrogSitting) {
      seat_frog(k, f);
      f.croak_timer -= dt;
      if (f.croak_timer <= 0) {
        add_water_ring(k, f.x, f.y + 2 * s, 24);
        f.croak_timer = 3.2f + 3.6f * rand_f32(k.rng);
        f.croak = 1;
        raise_frog_sound(k, 1.6f);
      }
      // Hunting: a glowfly near the mouth line, not far below it.
      const float mouth = f.y - 8 * s;
      bool hunting = false;
      for (std::size_t g = 0; g < k.glowflies.size() && g < caught.size(); ++g) {
        const Glowfly& fly = k.glowflies[g];
        if (caught[g] || !(fly.y <= mouth + 18 * s) || !(std::hypot(fly.x - f.x, fly.y - mouth) <= 122 * s)) continue;
        f.phase = kFrogTongue;
        f.tongue = 0.02f;
        f.tongue_x = fly.x;
        f.tongue_y = fly.y;
        f.facing_right = fly.x >= f.x;
        hunting = true;
        break;
      }
      if (hunting) continue;
      f.hop_timer -= dt;
      if (f.hop_timer > 0) continue;
      f.hop_timer = 2.6f + 3.6f * rand_f32(k.rng);
      if (f.on_pad) dip(k, f.pad_id);
      add_water_ring(k, f.x, f.y, 26);
      float gx, gy;
      if (k.pads.size() >= 2) {
        const auto i = std::min(static_cast<std::size_t>(rand_f32(k.rng) * (float(k.pads.size()) - 0.01f)), k.pads.size() - 1);
        gx = k.pads[i].x;
        gy = k.pads[i].y - 2 * s;
      } else {
        gx = clampf(f.x + (280 * rand_f32(k.rng) - 140) * s, 36, std::max(k.width - 36, 40.0f));
        gy = k.ground;
      }
      f.vx = clampf((gx - f.x) / 0.56f, -260 * s, 260 * s);
      f.vy = clampf((gy - f.y - 340 * s * 0.56f * 0.56f) / 0.56f, -300 * s, -110 * s);
      if (std::fabs(gx - f.x) > 2) f.facing_right = gx > f.x;
      f.home_x = gx;
      f.home_y = gy;
      f.phase = kFrogHopping;
      f.on_pad = 0;
      f.grounded = 0;
      continue;
    }

    // In a hop.
    f.x += f.vx * dt;
    if (f.x < 24) f.x = 24, f.vx = std::fabs(f.vx), f.facing_right = true;
    if (f.x > k.width - 24) f.x = k.width - 24, f.vx = -std::fabs(f.vx), f.facing_right = false;
    f.vy += 680 * s * dt;
    f.y += f.vy * dt;
    if (f.vy <= 0) continue;
    for (FrogPad& p : k.pads) {
      if (!(std::fabs(f.x - p.x) <= 0.92f * p.radius) || !(std::fabs(f.y - p.y) <= 14 * s)) continue;
      f.on_pad = 1;
      f.pad_id = p.id;
      f.x = p.x;
      f.y = p.y - 2 * s;
      f.vx = f.vy = 0;
      f.phase = kFrogSitting;
      f.hop_timer = 2.8f + 3.2f * rand_f32(k.rng);
      p.dip = 4.2f * s;
      add_water_ring(k, p.x, p.y + 2 * s, 32);
      break;
    }
    if (f.phase == kFrogHopping && f.y >= k.ground) {
      f.y = k.ground;
      f.vx = f.vy = 0;
      f.phase = kFrogSitting;
      f.hop_timer = 2.2f + 2.3f * rand_f32(k.rng);
      f.grounded = 1;
      f.surface = kGroundPerch;
      add_water_ring(k, f.x, k.ground, 26);
    }
  }
  // The caught glowflies go after every frog has looked.
  std::size_t g = 0;
  std::erase_if(k.glowflies, [&](const Glowfly&) { return g < caught.size() && caught[g++]; });
}

// The centre of the span nearest to x among the windows whose tops lie in the jump band above y.
bool jump_span(const KittenScene& k, float x, float y, KittenSpan& out) {
  const float s = k.scale;
  bool found = false;
  float best = std::numeric_limits<float>::infinity();
  for (const PerchSurface& p : k.perch_map.perches) {
    if (!(p.top >= y - 280 * s && p.top < y - 36 * s)) continue;
    for (const Span& span : p.spans.items()) {
      const float d = std::fabs(0.5f * (span.x0 + span.x1) - x);
      if (!(d < best)) continue;
      best = d;
      out = {span.x0, span.x1, p.top, p.vy, p.shaken};
      found = true;
    }
  }
  return found;
}

struct QueuedMark {
  float x, y;
};

void step_kittens(KittenScene& k, float dt, std::array<QueuedMark, 3>& marks_out, std::size_t& marks) {
  const float s = k.scale;
  // The kitten that pounced on the first ball kicks it after the step, the way it faces by then.
  std::optional<std::size_t> pouncer;
  for (std::size_t ci = 0; ci < k.kittens.size(); ++ci) {
    Kitten& c = k.kittens[ci];
    const float d = dir(c.facing_right);
    c.affection = std::max(c.affection - dt, 0.0f);
    if (c.blink > 0) {
      c.blink = std::max(c.blink - dt, 0.0f);
    } else {
      c.next_blink -= dt;
      if (c.next_blink <= 0) {
        c.blink = 0.14f;
        c.next_blink = 2 + 3.2f * rand_f32(k.rng);
      }
    }

    // Riding its window or the ground.
    if (c.perched && c.state != kKittenAir) {
      KittenSpan span;
      const PerchSurface* p = c.surface == kGroundPerch ? nullptr : find_perch(k, c.surface);
      if (widest_visible_span(k, c.surface, span) && !span.shaken && std::fabs(span.vy) <= 460 * s) {
        c.y = span.top;
        c.x = clampf(c.x + dt * (p ? p->vx : 0.0f), span.left, span.right);
      } else {
        const bool gone = c.surface != kGroundPerch && !p;
        c.state = kKittenAir;
        c.perched = 0;
        c.vx = gone ? 0 : d * 85 * s;
        c.vy = gone ? -90 * s : -195 * s;
      }
    }

    // Yarn to chase.
    if (!k.yarn.empty() && (c.state == kKittenWalk || c.state == kKittenSit || c.state == kKittenChase)) {
      c.state = kKittenChase;
      c.target_x = k.yarn.front().x;
      if (!pouncer && std::hypot(k.yarn.front().x - c.x, k.yarn.front().y - c.y) < 18 * c.size * s) pouncer = ci;
    }

    switch (c.state) {
      case kKittenSit:
        c.vx = 0;
        c.idle_phase += 2.8f * dt;
        c.timer -= dt;
        if (c.timer <= 0) {
          if (c.affection <= 0 && rand_f32(k.rng) < 0.34f) {
            c.state = kKittenKnead;
            c.timer = 4.5f + 4 * rand_f32(k.rng);
          } else {
            c.state = kKittenWalk;
            c.timer = 3.5f + 4 * rand_f32(k.rng);
            new_target(k, c);
          }
        }
        break;
      case kKittenKnead:
        c.vx = 0;
        c.idle_phase += 1.1f * dt;
        c.paw_timer -= dt;
        if (c.paw_timer <= 0) {
          c.paw_timer = 1.25f;
          if (marks < marks_out.size()) marks_out[marks++] = {c.x + d * 8 * c.size * s, c.y - 16 * c.size * s};
        }
        c.timer -= dt;
        if (c.timer <= 0) {
          c.state = kKittenStretch;
          c.timer = 1.8f;
        }
        break;
      case kKittenStretch:
        c.vx = 0;
        c.idle_phase += 3.4f * dt;
        c.timer -= dt;
        if (c.timer <= 0) {
          c.state = kKittenWalk;
          c.timer = 4 + 3.5f * rand_f32(k.rng);
          new_target(k, c);
        }
        break;
      case kKittenAir: {
        const float prev = c.y;
        c.vy += 640 * s * dt;
        c.x += dt * c.vx;
        c.y += dt * c.vy;
        c.idle_phase += 7.5f * dt;
        if (c.x < 24) c.x = 24, c.vx = std::fabs(c.vx), c.facing_right = true;
        if (c.x > k.width - 24) c.x = k.width - 24, c.vx = -std::fabs(c.vx), c.facing_right = false;
        if (c.vy <= 0) break;
        bool landed = false;
        for (const PerchSurface& p : k.perch_map.perches) {
          if (p.shaken || !(prev <= p.top + 4 && c.y >= p.top)) continue;
          bool on = false;
          for (const Span& span : p.spans.items()) on = on || (c.x >= span.x0 + 10 && c.x <= span.x1 - 10);
          if (!on) continue;
          c.perched = 1;
          c.surface = static_cast<std::int64_t>(p.id);
          c.y = p.top;
          c.vx = c.vy = 0;
          c.state = kKittenSit;
          c.timer = 2.4f + 2.8f * rand_f32(k.rng);
          landed = true;
          break;
        }
        if (!landed && c.y >= k.ground) {
          c.perched = 1;
          c.surface = kGroundPerch;
          c.y = k.ground;
          c.vx = c.vy = 0;
          c.state = kKittenWalk;
          c.timer = 3.5f + 3 * rand_f32(k.rng);
          new_target(k, c);
        }
        break;
      }
      default: break;
    }

    if (c.state == kKittenWalk || c.state == kKittenChase) {
      const bool chasing = c.state == kKittenChase;
      float lo = 24, hi = std::max(k.width - 24, 32.0f);
      KittenSpan span;
      if (c.perched && widest_visible_span(k, c.surface, span)) lo = span.left, hi = std::max(span.right, span.left);
      c.target_x = clampf(c.target_x, lo, hi);
      if (std::fabs(c.target_x - c.x) > 4 * c.size * s) {
        c.facing_right = c.target_x > c.x;
        c.vx = dir(c.facing_right) * (chasing ? 98 : 44) * s;
        c.x = clampf(c.x + c.vx * dt, lo, hi);
        c.walk_phase = wrap_turn(c.walk_phase + (chasing ? 12 : 7.5f) * dt);
        c.idle_phase += 5.2f * dt;
      } else {
        c.vx = 0;
        if (chasing && !k.yarn.empty()) {
          c.timer = 1.6f;
        } else {
          c.state = kKittenSit;
          c.timer = 2.6f + 2.8f * rand_f32(k.rng);
        }
      }
    }
    if (c.state == kKittenWalk || c.state == kKittenChase) {
      c.timer -= dt;
      if (c.timer <= 0) {
        KittenSpan goal;
        if (c.perched && c.surface == kGroundPerch && !k.perch_map.empty() && rand_f32(k.rng) < 0.35f &&
            jump_span(k, c.x, c.y, goal)) {
          const float gx = clampf(c.x, goal.left + 18, std::max(goal.right - 18, goal.left + 18));
          c.state = kKittenAir;
          c.perched = 0;
          c.vx = clampf((gx - c.x) / 0.55f, -220 * s, 220 * s);
          c.vy = clampf((goal.top - c.y - 320 * s * 0.55f * 0.55f) / 0.55f, -520 * s, -180 * s);
          if (gx != c.x) c.facing_right = gx > c.x;
        } else {
          c.state = kKittenSit;
          c.timer = 2.5f + 3 * rand_f32(k.rng);
        }
      }
    }
    c.idle_phase = wrap_turn(c.idle_phase);

    // The tail follows the body, each segment keeping its length.
    const float dd = dir(c.facing_right), R = c.size * s;
    float a = -8.5f, b = -10.5f;
    if (c.state == kKittenKnead) a = -7.5f, b = -5.5f;
    if (c.state == kKittenSit) a = -5, b = -5;
    c.tail[0] = {c.x + dd * R * a, c.y + R * b};
    const float L = 4.8f * R;
    for (std::size_t j = 1; j < kKittenTailPoints; ++j) {
      const float kk = float(j) / 5, w = std::sin(c.idle_phase - 1.9f * kk);
      float u, v;
      if (c.state == kKittenAir || c.state == kKittenChase) {
        u = 2.2f * dd * w - dd * (2.6f - 2.2f * kk);
        v = -(3.8f + 1.4f * kk);
      } else if (c.state == kKittenKnead) {
        u = dd * (1.2f + 3.8f * kk);
        v = 1.6f - 0.8f * kk + 0.4f * w;
      } else if (c.state == kKittenStretch) {
        u = -dd * (2.2f - 1.6f * kk);
        v = 1.2f * w - (4.2f + 1.2f * kk);
      } else {
        u = 1.6f * dd * w - dd * (3.6f - 1.8f * kk);
        v = 1.4f * w - (2 + 1.8f * kk);
      }
      const float n = std::max(std::hypot(u, v), 0.01f);
      const KittenPoint& prev = c.tail[j - 1];
      const float tx = 0.35f * c.tail[j].x + 0.65f * (prev.x + L * u / n);
      const float ty = 0.35f * c.tail[j].y + 0.65f * (prev.y + L * v / n);
      const float m = std::max(std::hypot(tx - prev.x, ty - prev.y), 0.001f);
      c.tail[j] = {prev.x + L * (tx - prev.x) / m, prev.y + L * (ty - prev.y) / m};
    }
  }

  if (pouncer && !k.yarn.empty() && std::fabs(k.yarn.front().vy) < 40 * s) {
    YarnBall& b = k.yarn.front();
    b.vx = dir(k.kittens[*pouncer].facing_right) * 135 * s;
    b.vy = -140 * s;
    if (k.meow_cooldown <= 0) {
      k.meow_sound = true;
      k.meow_cooldown = 1.4f;
    }
  }
}

}  // namespace

KittenScene::KittenScene(std::uint64_t seed) : CreatureSceneBase(seed) {
  kittens.reserve(3);
  frogs.reserve(14);
  pads.reserve(6);
  glowflies.reserve(kMaxGlowflies);
  yarn.reserve(kMaxYarn);
  rings.reserve(kMaxRings);
  marks.reserve(kMaxMarks);
  perch_map.perches.reserve(kMaxPerches);
  perch_map.previous.reserve(kMaxPerches);
}

KittenCounts kitten_counts(bool economy, std::uint8_t density) {
  const int n = std::clamp<int>(density, 2, 15);
  const int d = economy ? (density < 6 ? 2 : density / 2) : n;
  const int kittens = d < 5 ? 1 : (d <= 9 ? 2 : 3);
  return {static_cast<std::size_t>(kittens), static_cast<std::size_t>(std::max(d - kittens, 0))};
}

void KittenScene::set_population(std::uint8_t d, bool pads, bool reduced) {
  density = static_cast<std::uint8_t>(std::clamp<int>(d, 2, 15));
  pads_on = pads;
  economy = reduced;
  if (width >= kMinKittenSurface && height >= kMinKittenSurface) spawn_missing();
}

void KittenScene::resize_scene(float w, float h, float ground_line, float s) {
  if (!std::isfinite(w) || !std::isfinite(h) || w < 32 || h < 32) return;
  const float new_ground = std::isfinite(ground_line) && ground_line < h && ground_line > 40 ? ground_line : h;
  const bool changed = std::fabs(w - width) > 8 || std::fabs(new_ground - ground) > 8;
  width = w;
  height = h;
  ground = new_ground;
  scale = std::isfinite(s) && s > 0.25f ? s : 1.0f;
  if (kittens.empty() && frogs.empty()) {
    spawn_missing();
    return;
  }
  if (!changed) return;
  lay_out_lily_pads(*this);
  const float hi = std::max(width - 24, 32.0f);
  for (Kitten& c : kittens) {
    c.x = clampf(c.x, 24, hi);
    // Only a kitten standing on the ground, or at or below the new ground line; one in mid-jump flies on.
    const bool on_ground = c.perched && c.state != kKittenAir && c.surface == kGroundPerch;
    if (on_ground || c.y >= ground) {
      c.y = ground;
      c.surface = kGroundPerch;
    }
  }
  for (Frog& f : frogs) {
    f.x = clampf(f.x, 24, hi);
    if (f.phase == kFrogHopping) continue;
    if (f.on_pad || f.grounded || f.y >= ground) {
      if (!f.on_pad) f.grounded = 1;
      seat_frog(*this, f);
    }
  }
}

void KittenScene::spawn_missing() {
  if (!(width >= kMinKittenSurface) || !(height >= kMinKittenSurface)) return;
  lay_out_lily_pads(*this);
  const KittenCounts n = kitten_counts(economy, density);
  fill_to(kittens, n.kittens, [&] { return spawn_kitten(*this, kittens.size()); });
  fill_to(frogs, n.frogs, [&] { return spawn_frog(*this, frogs.size()); });
  if (glowflies.empty() && width >= 80)
    for (int i = 0; i < (economy ? 2 : 3); ++i) spawn_glowfly(*this);
}

void lay_out_lily_pads(KittenScene& k) {
  const float s = k.scale;
  if (!k.pads_on || !(k.width >= 80)) {
    k.pads.clear();
    for (Frog& f : k.frogs)
      if (f.phase != kFrogHopping) stand_on_ground(k, f);
    return;
  }
  const std::size_t frogs = kitten_counts(k.economy, k.density).frogs;
  const std::size_t n = k.economy ? (frogs + 1 < 6 ? 2 : 3) : std::clamp<std::size_t>(frogs + 1, 3, 6);
  const float spread = std::max(k.width - 112, 40.0f);
  if (k.pads.size() == n) {
    for (std::size_t i = 0; i < n; ++i) {
      FrogPad& p = k.pads[i];
      p.home_x = clampf((float(i) + 0.5f) / float(n) * spread + 56, 38, std::max(k.width - 38, 38.0f));
      p.home_y = pad_y(k, i, p.radius);
    }
    return;
  }
  k.pads.clear();
  for (std::size_t i = 0; i < n; ++i) {
    FrogPad p;
    p.x = clampf((52 * rand_f32(k.rng) - 26) * s + (float(i) + 0.5f) / float(n) * spread + 56, 40,
                 std::max(k.width - 40, 44.0f));
    p.radius = (24 + 8 * rand_f32(k.rng)) * s;
    p.y = pad_y(k, i, p.radius);
    p.rotation = 1.2f * rand_f32(k.rng) - 0.6f;
    p.drift_phase = kTwoPi * rand_f32(k.rng);
    p.flower = i % 2 == 0;
    p.id = static_cast<std::uint32_t>(i + 1);
    p.home_x = p.x;
    p.home_y = p.y;
    k.pads.push_back(p);
  }
}

void spawn_glowfly(KittenScene& k, const KittenPoint* at) {
  if (!(k.width >= 64) || !(k.ground >= 60)) return;
  make_room(k.glowflies, k.economy ? kMaxGlowfliesReduced : kMaxGlowflies);
  const float s = k.scale;
  Glowfly g;
  if (at) {
    g.x = clampf(at->x, 24, std::max(k.width - 24, 32.0f));
    g.y = clampf(at->y, 36, std::max(k.ground - 18, 40.0f));
  } else {
    g.x = rand_range(k.rng, 48, std::max(k.width - 48, 64.0f));
    g.y = std::max(k.ground - (26 + 70 * rand_f32(k.rng)) * s, 36.0f);
  }
  g.life = g.max_life = 9 + 6 * rand_f32(k.rng);
  g.vx = (56 * rand_f32(k.rng) - 28) * s;
  g.vy = (24 * rand_f32(k.rng) - 12) * s;
  g.phase = kTwoPi * rand_f32(k.rng);
  g.colour = static_cast<std::uint8_t>(std::min(static_cast<int>(3 * rand_f32(k.rng)), 2));
  k.glowflies.push_back(g);
}

void emit_kitten_marks(KittenScene& k, float x, float y, std::uint8_t kind, int count) {
  const float s = k.scale;
  for (int i = 0; i < count; ++i) {
    make_room(k.marks, k.economy ? kMaxMarksReduced : kMaxMarks);
    KittenMark m;
    m.x = x + (12 * rand_f32(k.rng) - 6) * s;
    m.y = y;
    m.vx = (28 * rand_f32(k.rng) - 14) * s;
    m.vy = (kind == kMarkHeart ? -28 : -18) * s;
    m.life = m.max_life = kind == kMarkHeart ? 1.1f : 1.6f;
    m.kind = kind;
    k.marks.push_back(m);
  }
}

void add_water_ring(KittenScene& k, float x, float y, float max_radius) {
  make_room(k.rings, k.economy ? kMaxRingsReduced : kMaxRings);
  k.rings.push_back({x, y, 4 * k.scale, max_radius * k.scale, 1.1f, 1.1f});
}

bool widest_visible_span(const KittenScene& k, std::int64_t surface, KittenSpan& out) {
  if (surface == kGroundPerch) {
    out = {18, std::max(k.width - 18, 18.0f), k.ground, 0, false};
    return true;
  }
  const PerchSurface* p = find_perch(k, surface);
  if (!p || p->spans.empty()) return false;
  std::size_t best = 0;
  for (std::size_t i = 1; i < p->spans.size(); ++i)
    if (p->spans[i].width() >= p->spans[best].width()) best = i;
  const Span& span = p->spans[best];
  out = {span.x0 + 12, std::max(span.x1 - 12, span.x0 + 12), p->top, p->vy, p->shaken};
  return true;
}

KittenSounds step_kitten_scene(KittenScene& k, float dt, std::span<const WindowRect> windows) {
  if (dt > 0 && std::isfinite(dt) && k.width >= 32 && k.height >= 32) {
    dt = std::min(dt, 0.08f);
    const float s = k.scale;
    k.meow_cooldown = std::max(k.meow_cooldown - dt, 0.0f);
    k.purr_cooldown = std::max(k.purr_cooldown - dt, 0.0f);
    k.frog_cooldown = std::max(k.frog_cooldown - dt, 0.0f);
    k.mascot_cooldown = std::max(k.mascot_cooldown - dt, 0.0f);
    rebuild_perches(k, dt, windows);
    k.glowfly_timer -= dt;
    if (k.glowfly_timer <= 0) {
      k.glowfly_timer = 2.8f + 2.6f * rand_f32(k.rng);
      if (k.glowflies.size() < (k.economy ? 2u : 4u)) spawn_glowfly(k);
    }
    step_glowflies(k, dt);
    const float damp = std::exp(-5.2f * dt);
    for (FrogPad& p : k.pads) {
      p.drift_phase = std::fmod(p.drift_phase + 1.45f * dt, kPadDriftWrap);
      p.x = p.home_x + 2.2f * s * std::sin(p.drift_phase);
      p.dip *= damp;
      p.y = p.home_y + p.dip + 1.1f * s * std::cos(1.3f * p.drift_phase);
    }
    step_yarn(k, dt);
    step_frogs(k, dt);
    std::array<QueuedMark, 3> queue{};
    std::size_t queued = 0;
    step_kittens(k, dt, queue, queued);
    for (std::size_t i = 0; i < queued; ++i) emit_kitten_marks(k, queue[i].x, queue[i].y, kMarkSleepy, 1);
    for (EffectRing& r : k.rings) {
      r.life -= dt;
      r.radius = 4 * s + (1 - clampf(r.max_life > 0 ? r.life / r.max_life : 0, 0, 1)) * (r.max_radius - 4 * s);
    }
    std::erase_if(k.rings, [](const EffectRing& r) { return !(r.life > 0); });
    for (KittenMark& m : k.marks) {
      m.life -= dt;
      m.x += dt * m.vx;
      m.y += dt * m.vy;
    }
    std::erase_if(k.marks, [](const KittenMark& m) { return !(m.life > 0); });
  }
  KittenSounds out{k.meow_sound, k.purr_sound, k.frog_sound};
  k.meow_sound = k.purr_sound = k.frog_sound = false;
  return out;
}

void kitten_pointer(KittenScene& k, float px, float py, bool click, double raw_dt) {
  if (!std::isfinite(px) || !std::isfinite(py)) return;
  const float s = k.scale;
  if (click && k.width >= 32 && k.height >= 32) {
    // A click on a kitten's head pets it, and that is all.
    Kitten* petted = nullptr;
    for (Kitten& c : k.kittens)
      if (std::fabs(c.x - px) <= 34 * s && std::fabs(head_y(c, s) - py) <= 34 * s) {
        petted = &c;
        break;
      }
    if (petted) {
      Kitten& c = *petted;
      c.affection = 2.6f;
      c.blink = 0.45f;
      if (c.state == kKittenKnead) {
        c.state = kKittenStretch;
        c.timer = 1.6f;
      }
      emit_kitten_marks(k, c.x, head_y(c, s) - 12 * s, kMarkHeart, 3);
      if (k.purr_cooldown <= 0) {
        k.purr_sound = true;
        k.purr_cooldown = 0.6f;
      }
    } else {
      bool near_water = py >= k.ground - 120 * s;
      for (const Frog& f : k.frogs) near_water = near_water || std::hypot(f.x - px, f.y - py) <= 135 * s;
      if (near_water) {
        const KittenPoint at{px, std::max(py - 14 * s, 32.0f)};
        spawn_glowfly(k, &at);
        add_water_ring(k, px, k.ground - 10 * s, 26);
      }
      make_room(k.yarn, k.economy ? kMaxYarnReduced : kMaxYarn);
      YarnBall b;
      b.x = clampf(px, 20, std::max(k.width - 20, 28.0f));
      b.y = clampf(py, 24, std::max(k.ground - 8, 28.0f));
      const float r1 = rand_f32(k.rng), r2 = rand_f32(k.rng), r3 = rand_f32(k.rng);
      b.vx = (75 + 70 * r2) * s * (r1 < 0.5f ? 1 : -1);
      b.vy = -90 * s;
      b.radius = 7.5f * s;
      b.life = b.max_life = 12;
      b.colour = static_cast<std::uint8_t>(std::min(static_cast<int>(4 * r3), 3));
      k.yarn.push_back(b);
      Kitten* nearest = nullptr;
      float best = std::numeric_limits<float>::infinity();
      for (Kitten& c : k.kittens) {
        const float d = std::hypot(c.x - b.x, c.y - b.y);
        if (c.state != kKittenAir && d < best) best = d, nearest = &c;
      }
      if (nearest) {
        nearest->state = kKittenChase;
        nearest->timer = 5;
        nearest->target_x = b.x;
        nearest->facing_right = b.x >= nearest->x;
      }
      if (k.meow_cooldown <= 0) {
        k.meow_sound = true;
        k.meow_cooldown = 0.85f;
      }
    }
  }

  if (!(raw_dt > 0.0005) || !std::isfinite(raw_dt)) return;
  const float step = static_cast<float>(raw_dt);
  const float speed = k.pointer_speed(px, py, raw_dt);
  if (speed < 50 * s) {
    k.still_time += step;
  } else {
    k.still_time = 0;
  }
  const bool petting = k.still_time > 0.32f;
  const Kitten* purring = nullptr;
  for (Kitten& c : k.kittens) {
    const float D = std::hypot(c.x - px, head_y(c, s) - py);
    if (petting && D < 30 * s) {
      if (c.affection <= 0.4f) purring = &c;
      c.affection = 1.6f;
      if (c.state == kKittenWalk) {
        c.state = kKittenSit;
        c.timer = 2.4f;
      }
    } else if (speed > 620 * s && D < 130 * s && c.state != kKittenAir) {
      c.state = kKittenChase;
      c.timer = 3.2f;
      c.target_x = clampf(px, 24, std::max(k.width - 24, 32.0f));
      c.facing_right = px >= c.x;
    }
  }
  if (purring) {
    emit_kitten_marks(k, purring->x, head_y(*purring, s) - 14 * s, kMarkHeart, 2);
    if (k.purr_cooldown <= 0) {
      k.purr_sound = true;
      k.purr_cooldown = 1;
    }
  }
  if (speed > 560 * s) {
    bool leapt = false;
    for (Frog& f : k.frogs) {
      if (f.phase == kFrogHopping || !(std::hypot(f.x - px, f.y - py) < 95 * s)) continue;
      const bool right = f.x >= px;
      f.phase = kFrogHopping;
      f.on_pad = 0;
      f.grounded = 0;
      f.tongue = 0;
      f.retracting = false;
      f.vx = dir(right) * (115 + 60 * rand_f32(k.rng)) * s;
      f.vy = -(180 + 60 * rand_f32(k.rng)) * s;
      f.facing_right = right;
      f.home_y = k.ground;
      add_water_ring(k, f.x, f.y, 32);
      leapt = true;
    }
    if (leapt) raise_frog_sound(k, 0.7f);
  }
  k.remember_pointer(px, py);
}

MascotReaction kitten_mascot_call(KittenScene& k, float mx, float taskbar_top) {
  MascotReaction out;
  if (!std::isfinite(mx) || !std::isfinite(taskbar_top) || k.mascot_cooldown > 0) return out;
  const float s = k.scale;
  bool any = false, frog_reacted = false;
  float at_x = mx, above = 34 * s;
  for (Kitten& c : k.kittens) {
    if (c.state == kKittenAir || !(std::fabs(c.x - mx) <= 250 * s)) continue;
    const bool left = c.x <= mx;
    c.facing_right = left;
    c.affection = 1.8f;
    if (c.perched && c.surface != kGroundPerch && std::fabs(c.x - mx) <= 120 * s) {
      c.state = kKittenAir;
      c.perched = 0;
      c.vx = dir(left) * 95 * s;
      c.vy = -195 * s;
    } else {
      c.state = kKittenChase;
      c.timer = 3.2f;
      c.target_x = clampf(left ? mx - 26 * s : mx + 26 * s, 24, std::max(k.width - 24, 32.0f));
    }
    any = true;
    at_x = c.x;
    above = 34 * s;
  }
  for (Frog& f : k.frogs) {
    if (!(std::fabs(f.x - mx) <= 275 * s)) continue;
    f.croak = 1;
    f.facing_right = f.x <= mx;
    add_water_ring(k, f.x, f.y, 30);
    any = frog_reacted = true;
    at_x = f.x;
    above = 30 * s;
  }
  if (!any) return out;
  k.mascot_cooldown = 2.4f;
  out.reacted = true;
  out.x = at_x;
  out.y = taskbar_top - above;
  emit_kitten_marks(k, out.x, out.y, kMarkHeart, 2);
  if (k.meow_cooldown <= 0) {
    k.meow_sound = true;
    k.meow_cooldown = 1.2f;
  }
  if (frog_reacted) raise_frog_sound(k, 1.2f);
  return out;
}

}  // namespace velta
