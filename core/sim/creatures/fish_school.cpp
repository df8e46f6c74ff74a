#include "core/sim/creatures/fish_school.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/sim/creatures/creature_common.h"
#include "core/util/periodic.h"

namespace velta {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2 * kPi;

constexpr std::size_t kMaxPellets = 6, kMaxPelletsReduced = 3;
constexpr std::size_t kMaxRings = 14, kMaxRingsReduced = 6;
constexpr std::size_t kMaxBubbles = 28, kMaxBubblesReduced = 10;
constexpr std::size_t kMaxSparkles = 42, kMaxSparklesReduced = 16;

constexpr float kLureTime = 0.35f;
constexpr float kSweepSpeed = 340;     // x scale, px/s
constexpr float kFastWindow = 380;     // x scale, px/s
constexpr float kStartleCooldown = 0.7f;
constexpr float kMascotCooldown = 2.6f;


float wrap_pi(float a) {
  if (!std::isfinite(a)) return 0;
  a = std::remainder(a, kTwoPi);  // into [-pi, pi]
  return a;
}

float wrap_turn(float a) {
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}


NeonFish spawn_fish(FishSchool& f) {
  const std::size_t g = f.fish.size();
  const float s = f.scale;
  NeonFish n;
  n.layer = static_cast<std::uint8_t>(g % 3);
  n.colour = static_cast<std::uint8_t>(g % 5);
  const float bottom = std::max(f.ground - 26 * s, 48.0f);
  const float a = kTwoPi * rand_f32(f.rng) - kPi;
  const float u = (82 + 36 * rand_f32(f.rng)) * s;
  n.size = 0.86f + 0.32f * rand_f32(f.rng);
  const float layer = n.layer;
  n.x = clampf((144 * rand_f32(f.rng) - 72) * s + (0.24f + 0.26f * layer) * f.width, 24, std::max(f.width - 24, 32.0f));
  n.y = clampf((96 * rand_f32(f.rng) - 48) * s + clampf((0.36f + 0.16f * layer) * f.ground, 44, bottom), 32, bottom);
  n.vx = u * std::cos(a);
  n.vy = u * std::sin(a);
  n.heading = a;
  n.base_speed = u;
  n.excitement = 0;
  n.tail_phase = kTwoPi * rand_f32(f.rng);
  n.glow = g % 4 == 3 ? 0.8f : 0.25f;
  n.id = static_cast<std::uint32_t>(g + 1);
  return n;
}

// A window of this frame with its velocity.
struct MovingWindow {
  float left, top, right, bottom;
  float vx, vy;
};

struct Vec {
  float x = 0;
  float y = 0;
};

struct QueuedSpark {
  float x, y, vx, vy;
  std::uint8_t colour;
};

}  // namespace

FishSchool::FishSchool(std::uint64_t seed) : CreatureSceneBase(seed) {
  fish.reserve(kMaxFish);
  pellets.reserve(kMaxPellets);
  rings.reserve(kMaxRings);
  bubbles.reserve(kMaxBubbles);
  sparkles.reserve(kMaxSparkles);
  window_positions.reserve(64);
}

std::size_t FishSchool::wanted_count() const {
  const std::size_t n = std::min<std::size_t>(3u * std::clamp<std::size_t>(density, 2, 15), kMaxFish);
  return economy ? std::min<std::size_t>(std::max<std::size_t>(n / 2, 4), kMaxFishReduced) : n;
}

void FishSchool::set_population(std::uint8_t d, bool reduced) {
  density = static_cast<std::uint8_t>(std::clamp<int>(d, 2, 15));
  economy = reduced;
  if (width >= kMinSchoolSurface && height >= kMinSchoolSurface) spawn_missing();
}

void FishSchool::resize_scene(float w, float h, float ground_line, float s) {
  if (!std::isfinite(w) || !std::isfinite(h) || w < kMinSchoolSurface || h < kMinSchoolSurface) return;
  scale = std::isfinite(s) ? clampf(s, 0.4f, 3.0f) : 1.0f;
  width = w;
  height = h;
  ground = std::isfinite(ground_line) && ground_line < h && ground_line > 40 ? ground_line : h;
  spawn_missing();
  const float xmax = std::max(width - 20, 24.0f), ymax = std::max(ground - 18 * scale, 36.0f);
  for (NeonFish& n : fish) {
    n.x = clampf(n.x, 20, xmax);
    n.y = clampf(n.y, 28, ymax);
  }
}

void FishSchool::spawn_missing() {
  if (!(width >= kMinSchoolSurface) || !(height >= kMinSchoolSurface)) return;
  fill_to(fish, wanted_count(), [&] { return spawn_fish(*this); });
}

void add_school_ring(FishSchool& f, float x, float y, float max_radius, std::uint8_t colour) {
  make_room(f.rings, f.economy ? kMaxRingsReduced : kMaxRings);
  f.rings.push_back({x, y, 5 * f.scale, max_radius * f.scale, 0.85f, 0.85f, colour});
}

void add_school_bubble(FishSchool& f, float x, float y) {
  make_room(f.bubbles, f.economy ? kMaxBubblesReduced : kMaxBubbles);
  const float s = f.scale;
  SchoolBubble b;
  b.life = b.max_life = 1.2f + rand_f32(f.rng);
  b.x = x + s * (12 * rand_f32(f.rng) - 6);
  b.y = y + s * (8 * rand_f32(f.rng) - 4);
  b.vy = -s * (26 + 26 * rand_f32(f.rng));
  b.size = s * (1.4f + 1.6f * rand_f32(f.rng));
  b.phase = kTwoPi * rand_f32(f.rng);
  f.bubbles.push_back(b);
}

SchoolPoint fish_layer_home(const FishSchool& f, std::uint8_t layer) {
  const float W = f.width, h_home = std::max(f.ground - 34 * f.scale, 48.0f);
  const float g = 2.09f * float(layer);
  return {0.5f * W + std::sin(g + clock_angle(f.clock, 0.34)) * 0.32f * W,
          0.52f * h_home + std::cos(clock_angle(f.clock, 0.52) + 1.3f * g) * 0.28f * h_home};
}

FishSounds step_fish_school(FishSchool& f, float dt, std::span<const WindowRect> windows) {
  FishSounds out;
  if (dt > 0 && std::isfinite(dt) && f.width >= kMinSchoolSurface && f.height >= kMinSchoolSurface) {
    dt = std::min(dt, 0.08f);
    const float s = f.scale, W = f.width, G = f.ground;

    // 1. Clock, cooldowns, the lure.
    f.clock += dt;
    f.mascot_cooldown = std::max(f.mascot_cooldown - dt, 0.0f);
    f.startle_cooldown = std::max(f.startle_cooldown - dt, 0.0f);
    f.feed_cooldown = std::max(f.feed_cooldown - dt, 0.0f);
    f.glint_cooldown = std::max(f.glint_cooldown - dt, 0.0f);
    if (f.lure_on) {
      f.lure_timer -= dt;
      if (f.lure_timer <= 0) {
        f.lure_timer = 0;
        f.lure_on = 0;
      }
    }

    // 2. Pellets drift up and bob.
    const float pellet_floor = std::max(G - 18 * s, 32.0f);
    for (GlowPellet& p : f.pellets) {
      p.life -= dt;
      p.phase = wrap_turn(p.phase + 3.4f * dt);
      p.y = clampf(p.y + dt * p.vy + dt * std::sin(p.phase) * 6 * s, 24, pellet_floor);
    }
    std::erase_if(f.pellets, [](const GlowPellet& p) { return !(p.life > 0); });

    // 3. The windows of this frame with their velocities; the stored positions become this frame's.
    std::array<MovingWindow, 64> moving{};
    std::size_t moving_count = 0;
    const float step = std::max(dt, 0.004f);
    std::array<SchoolWindow, 64> seen{};
    std::size_t seen_count = 0;
    for (const WindowRect& r : windows) {
      if (r.is_icon || !(r.width >= 40) || !(r.height >= 24) || moving_count == moving.size()) continue;
      float vx = 0, vy = 0;
      for (const SchoolWindow& w : f.window_positions)
        if (w.id == r.id) {
          vx = (r.x - w.x) / step;
          vy = (r.y - w.y) / step;
          break;
        }
      moving[moving_count++] = {r.x, r.y, r.x + r.width, r.y + r.height, vx, vy};
      seen[seen_count++] = {r.id, r.x, r.y};
    }
    f.window_positions.assign(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(seen_count));

    // 4 to 10: the new velocity of every fish from the school as it was at the start of the step.
    const std::size_t count = std::min(f.fish.size(), kMaxFish);
    std::array<Vec, kMaxFish> velocity{};
    std::array<float, kMaxFish> glow_candidate{};
    int eaten = -1;
    const float sep = 28 * s, align = 82 * s, cohere = 108 * s;
    const float fast = kFastWindow * s, grow = 16 * s, m = 34 * s;
    for (std::size_t i = 0; i < count; ++i) {
      const NeonFish& n = f.fish[i];
      float candidate = 0;
      Vec push, vsum, psum;
      float vweight = 0, pweight = 0;
      for (std::size_t j = 0; j < count; ++j) {
        if (j == i) continue;
        const NeonFish& o = f.fish[j];
        const float dx = n.x - o.x, dy = n.y - o.y;
        const float d2 = dx * dx + dy * dy;
        if (d2 < sep * sep && d2 > 0.01f) {
          const float d = std::sqrt(d2);
          const float k = (sep - d) / sep / d;
          push.x += k * dx;
          push.y += k * dy;
        }
        const bool same = o.layer == n.layer;
        if (d2 < align * align) {
          const float w = same ? 1.25f : 0.7f;
          vsum.x += w * o.vx;
          vsum.y += w * o.vy;
          vweight += w;
          if (o.glow > 0.55f) candidate = std::max(candidate, 0.84f * o.glow);
        }
        if (d2 < cohere * cohere) {
          const float c = same ? 1.4f : 0.45f;
          psum.x += c * o.x;
          psum.y += c * o.y;
          pweight += c;
        }
      }
      Vec a{235 * s * push.x, 235 * s * push.y};
      if (vweight > 0) {
        a.x += 2.15f * (vsum.x / vweight - n.vx);
        a.y += 2.15f * (vsum.y / vweight - n.vy);
      }
      if (pweight > 0) {
        a.x += 1.15f * (psum.x / pweight - n.x);
        a.y += 1.15f * (psum.y / pweight - n.y);
      }

      // 5. The layer's home point.
      const SchoolPoint home = fish_layer_home(f, n.layer);
      a.x += 0.38f * (home.x - n.x);
      a.y += 0.38f * (home.y - n.y);

      // 6. The nearest pellet.
      int nearest = -1;
      float nearest_d2 = 0;
      for (std::size_t p = 0; p < f.pellets.size(); ++p) {
        const float dx = f.pellets[p].x - n.x, dy = f.pellets[p].y - n.y;
        const float d2 = dx * dx + dy * dy;
        if (nearest < 0 || d2 < nearest_d2) {
          nearest = static_cast<int>(p);
          nearest_d2 = d2;
        }
      }
      if (nearest >= 0) {
        const GlowPellet& p = f.pellets[static_cast<std::size_t>(nearest)];
        const float D = std::max(std::sqrt(nearest_d2), 1.0f);
        if (D < 240 * s) {
          a.x += 220 * s * (p.x - n.x) / D;
          a.y += 220 * s * (p.y - n.y) / D;
        }
        if (D < 12 * s && eaten < 0) {
          eaten = nearest;
          candidate = 1;
        }
      }

      // 7. The lure of a slow pointer.
      if (f.lure_on) {
        const float dx = f.lure_x - n.x, dy = f.lure_y - n.y;
        const float D = std::max(std::sqrt(dx * dx + dy * dy), 1.0f);
        if (D > 22 * s && D < 185 * s) {
          a.x += 145 * s * dx / D;
          a.y += 145 * s * dy / D;
        }
      }

      // 8. Windows push the fish out through their nearest edge; a fast one harder, and it startles.
      for (std::size_t w = 0; w < moving_count; ++w) {
        const MovingWindow& r = moving[w];
        const float l = r.left - grow, t = r.top - grow, rr = r.right + grow, b = r.bottom + grow;
        if (!(n.x >= l && n.x <= rr && n.y >= t && n.y <= b)) continue;
        const bool quick = std::sqrt(r.vx * r.vx + r.vy * r.vy) > fast;
        const float force = (quick ? 520 : 290) * s;
        const std::array<float, 4> d = {n.x - l, rr - n.x, n.y - t, b - n.y};
        std::size_t edge = 0;
        for (std::size_t e = 1; e < 4; ++e)
          if (d[e] < d[edge] - 0.5f) edge = e;
        switch (edge) {
          case 0: a.x -= force; break;
          case 1: a.x += force; break;
          case 2: a.y -= force; break;
          default: a.y += force; break;
        }
        if (quick) {
          candidate = 1;
          if (f.startle_cooldown <= 0) {
            f.startle_sound = true;
            f.startle_cooldown = kStartleCooldown;
          }
        }
      }

      // 9. The edges of the water.
      if (n.x < m) a.x += 280 * s * (m - n.x) / m;
      if (n.x > W - m) a.x -= 280 * s * (n.x - (W - m)) / m;
      if (n.y < m) a.y += 280 * s * (m - n.y) / m;
      if (n.y > G - m) a.y -= 300 * s * (n.y - (G - m)) / m;

      // 10. The new velocity within the fish's speed range.
      Vec v{n.vx + a.x * dt, n.vy + a.y * dt};
      const float speed = std::max(std::sqrt(v.x * v.x + v.y * v.y), 0.01f);
      const float slow = 0.58f * n.base_speed, quick = n.base_speed * (1.35f + 0.9f * n.excitement);
      const float wanted = speed < slow ? slow : (speed > quick ? quick : speed);
      if (wanted != speed) {
        v.x *= wanted / speed;
        v.y *= wanted / speed;
      }
      velocity[i] = v;
      glow_candidate[i] = candidate;
    }

    // 11 to 14: every fish moves, turns, calms down and may shed a sparkle.
    std::array<QueuedSpark, kMaxFish> queue{};
    std::size_t queued = 0;
    const float xmax = std::max(W - 12, 20.0f), ymax = std::max(G - 14 * s, 28.0f);
    const float spark_chance = f.economy ? 0.08f : 0.2f;
    for (std::size_t i = 0; i < count; ++i) {
      NeonFish& n = f.fish[i];
      n.vx = velocity[i].x;
      n.vy = velocity[i].y;
      n.x = clampf(n.x + n.vx * dt, 12, xmax);
      n.y = clampf(n.y + n.vy * dt, 18, ymax);
      n.heading = wrap_pi(n.heading + wrap_pi(std::atan2(n.vy, n.vx) - n.heading) * std::min(10.5f * dt, 1.0f));
      const float speed = std::sqrt(n.vx * n.vx + n.vy * n.vy);
      n.tail_phase = wrap_turn(n.tail_phase + dt * (speed / std::max(s, 0.25f) * 0.08f + 8));
      n.excitement = std::max(n.excitement - 1.4f * dt, 0.0f);
      n.glow = glow_candidate[i] > n.glow ? glow_candidate[i] : std::max(n.glow - 0.72f * dt, 0.18f);
      if (n.glow > 0.65f && rand_f32(f.rng) < spark_chance) {
        const float back = 7 * s * n.size;
        queue[queued++] = {n.x - back * std::cos(n.heading), n.y - back * std::sin(n.heading), -n.vx, -n.vy, n.colour};
      }
    }

    // 15. The queued sparkles.
    const std::size_t spark_cap = f.economy ? kMaxSparklesReduced : kMaxSparkles;
    for (std::size_t q = 0; q < queued; ++q) {
      make_room(f.sparkles, spark_cap);
      EffectMote t;
      t.x = queue[q].x;
      t.y = queue[q].y;
      t.colour = queue[q].colour;
      t.life = t.max_life = 0.45f + 0.45f * rand_f32(f.rng);
      t.vx = s * (24 * rand_f32(f.rng) - 12) + 0.16f * queue[q].vx;
      t.vy = s * (24 * rand_f32(f.rng) - 12) + 0.16f * queue[q].vy;
      t.size = s * (1.8f + 1.6f * rand_f32(f.rng));
      f.sparkles.push_back(t);
    }

    // 16. The eaten pellet.
    if (eaten >= 0) {
      const GlowPellet p = f.pellets[static_cast<std::size_t>(eaten)];
      f.pellets.erase(f.pellets.begin() + eaten);
      add_school_ring(f, p.x, p.y, 44, p.colour);
      if (f.feed_cooldown <= 0) {
        f.feed_sound = true;
        f.feed_cooldown = 0.45f;
      }
    }

    // 17. Now and then one fish glints.
    if (!f.fish.empty() && f.glint_cooldown <= 0 && rand_f32(f.rng) < 0.015f) {
      const auto k = std::min(static_cast<std::size_t>(rand_f32(f.rng) * float(f.fish.size())), f.fish.size() - 1);
      f.fish[k].glow = 0.96f;
      f.glint_cooldown = 4.2f;
    }

    // 18 to 20: rings, bubbles and sparkles.
    for (EffectRing& r : f.rings) {
      r.life -= dt;
      const float left = r.max_life > 0 ? std::min(std::max(r.life / r.max_life, 0.0f), 1.0f) : 0;
      r.radius = 5 * s + (1 - left) * (r.max_radius - 5 * s);
    }
    std::erase_if(f.rings, [](const EffectRing& r) { return !(r.life > 0); });
    for (SchoolBubble& b : f.bubbles) {
      b.life -= dt;
      b.phase = wrap_turn(b.phase + 5 * dt);
      b.x += dt * std::sin(b.phase) * 9 * s;
      b.y += dt * b.vy;
    }
    std::erase_if(f.bubbles, [](const SchoolBubble& b) { return !(b.life > 0) || b.y <= 10; });
    for (EffectMote& t : f.sparkles) {
      t.life -= dt;
      t.x += dt * t.vx;
      t.y += dt * t.vy;
    }
    std::erase_if(f.sparkles, [](const EffectMote& t) { return !(t.life > 0); });
  }

  // 21. The pending sounds go to this frame.
  out.feed = f.feed_sound;
  out.startle = f.startle_sound;
  f.feed_sound = f.startle_sound = false;
  return out;
}

void fish_pointer(FishSchool& f, float px, float py, bool click, double raw_dt) {
  if (!std::isfinite(px) || !std::isfinite(py)) return;
  const float s = f.scale;
  if (click && f.width >= kMinSchoolSurface && f.height >= kMinSchoolSurface) {
    const float x = clampf(px, 24, std::max(f.width - 24, 32.0f));
    const float y = clampf(py, 28, std::max(f.ground - 20 * s, 40.0f));
    make_room(f.pellets, f.economy ? kMaxPelletsReduced : kMaxPellets);
    GlowPellet p;
    p.x = x;
    p.y = y;
    p.vy = -4 * s;
    p.radius = 6 * s;
    p.colour = static_cast<std::uint8_t>(std::min(static_cast<int>(5 * rand_f32(f.rng)), 4));
    p.life = p.max_life = 5.5f + 3 * rand_f32(f.rng);
    p.phase = kTwoPi * rand_f32(f.rng);
    f.pellets.push_back(p);
    add_school_ring(f, x, y, 46, p.colour);
    for (int i = 0; i < 3; ++i) add_school_bubble(f, x, y);
    const float reach = 160 * s;
    for (NeonFish& n : f.fish) {
      const float dx = n.x - x, dy = n.y - y;
      if (!(dx * dx + dy * dy <= reach * reach)) continue;
      n.glow = 1;
      n.excitement = std::max(n.excitement, 0.55f);
    }
    if (f.feed_cooldown <= 0) {
      f.feed_sound = true;
      f.feed_cooldown = 0.5f;
    }
  }

  if (!(raw_dt > 0) || !std::isfinite(raw_dt) || !(f.width >= kMinSchoolSurface)) return;
  float speed = 0;
  if (f.pointer_seen) {
    const float dx = px - f.pointer_x, dy = py - f.pointer_y;
    speed = std::sqrt(dx * dx + dy * dy) / static_cast<float>(std::max(raw_dt, 0.004));
  }
  f.remember_pointer(px, py);
  if (speed >= kSweepSpeed * s) {
    // A sweep: the fish near it dart away, flashing.
    const float reach = 145 * s;
    std::array<std::size_t, 3> fled{};
    std::size_t fled_count = 0, total = 0;
    std::uint8_t last_colour = 0;
    for (std::size_t i = 0; i < f.fish.size(); ++i) {
      NeonFish& n = f.fish[i];
      const float dx = n.x - px, dy = n.y - py;
      const float d = std::sqrt(dx * dx + dy * dy);
      if (!(d <= reach)) continue;
      const float D = std::max(d, 1.0f);
      n.vx = 2.15f * n.base_speed * dx / D;
      n.vy = 2.15f * n.base_speed * dy / D;
      n.excitement = 1.8f;
      n.glow = 1;
      last_colour = n.colour;
      if (fled_count < fled.size()) fled[fled_count++] = i;
      ++total;
    }
    if (total > 0) {
      add_school_ring(f, px, py, 52, last_colour);
      for (std::size_t k = 0; k < fled_count; ++k) add_school_bubble(f, f.fish[fled[k]].x, f.fish[fled[k]].y);
      if (f.startle_cooldown <= 0) {
        f.startle_sound = true;
        f.startle_cooldown = kStartleCooldown;
      }
    }
  } else {
    f.lure_on = 1;
    f.lure_x = px;
    f.lure_y = py;
    f.lure_timer = kLureTime;
  }
}

MascotReaction fish_mascot_call(FishSchool& f, float mascot_x, float taskbar_top, bool drawn) {
  MascotReaction out;
  if (!std::isfinite(mascot_x) || !std::isfinite(taskbar_top) || f.mascot_cooldown > 0 || f.fish.empty()) return out;
  const float s = f.scale;
  const float x = mascot_x, y = std::max(taskbar_top - (drawn ? 44.0f : 36.0f) * s, 40.0f);
  const float reach = 260 * s;
  std::array<std::size_t, 4> called{};
  std::size_t called_count = 0;
  for (std::size_t i = 0; i < f.fish.size(); ++i) {
    NeonFish& n = f.fish[i];
    const float dx = x - n.x, dy = y - n.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (!(d <= reach)) continue;
    const float D = std::max(d, 1.0f), ux = dx / D, uy = dy / D;
    // A pull toward him with a swirl.
    n.vx = 1.25f * n.base_speed * ux - 28 * s * uy;
    n.vy = 1.25f * n.base_speed * uy + 18 * s * ux;
    n.glow = 1;
    n.excitement = std::max(n.excitement, 0.9f);
    if (called_count < called.size()) called[called_count++] = i;
  }
  if (called_count == 0) {
    // Nobody near: the first three come over.
    for (std::size_t i = 0; i < std::min<std::size_t>(3, f.fish.size()); ++i) {
      NeonFish& n = f.fish[i];
      const float dx = x - n.x, dy = y - n.y;
      const float D = std::max(std::sqrt(dx * dx + dy * dy), 1.0f);
      n.vx = 1.15f * n.base_speed * dx / D;
      n.vy = 1.15f * n.base_speed * dy / D;
      n.glow = 1;
    }
  }
  for (std::size_t k = 0; k < called_count; ++k) add_school_bubble(f, f.fish[called[k]].x, f.fish[called[k]].y);
  add_school_ring(f, x, y, 58, 0);
  f.mascot_cooldown = kMascotCooldown;
  if (f.feed_cooldown <= 0) {
    f.feed_sound = true;
    f.feed_cooldown = 0.8f;
  }
  out.reacted = true;
  out.x = x;
  out.y = y;
  return out;
}

}  // namespace velta
