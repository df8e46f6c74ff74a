#include "core/sim/creatures/jellyfish.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/sim/creatures/creature_common.h"

namespace velta {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2 * kPi;
constexpr double kTwoPiD = 2 * std::numbers::pi;

// The glow sparks: wide, fast and long-lived beside the butterflies' dust.
constexpr MoteBurst kGlowBurst{.speed_min = 12, .speed_range = 46, .life_min = 1.1f, .life_range = 1.3f,
                               .spread_x = 20, .spread_y = 16, .lift = 10, .size_min = 1.5f, .size_range = 1.8f};
constexpr float kMinStepSurface = 32;  // the step and the click need at least this much surface
constexpr float kClickReach = 210;     // x scale
constexpr float kHoverReach = 120;     // x scale
constexpr float kStartleSpeed = 620;   // x scale, px/s
constexpr float kBrightenSpeed = 140;  // x scale, px/s


struct Direction {
  float c;
  float s;
};
Direction along(float angle) { return {std::cos(angle), std::sin(angle)}; }

// An angle upward within 0.55 rad of straight up.
float upward(Rng& rng) { return 1.1f * rand_f32(rng) - 0.55f - kPi / 2; }

std::size_t spark_cap(const JellyfishScene& j) { return j.reduced ? kMaxJellySparksReduced : kMaxJellySparks; }

Jelly spawn_jelly(JellyfishScene& js) {
  Jelly j;
  j.colour = static_cast<std::uint8_t>((js.next_id - 1u) % 4u);
  j.size = (0.76f + 0.56f * rand_f32(js.rng)) * js.scale;
  j.bell_radius = 22 * j.size;
  const float e = std::max(2 * j.bell_radius, 0.12f * js.width);
  j.x = js.width > 2 * e ? rand_range(js.rng, e, js.width - e) : js.width / 2;
  const float c = std::max(2.5f * j.bell_radius, 0.14f * js.height);
  j.y = js.height > 2 * c ? rand_range(js.rng, c, js.height - c) : js.height / 2;
  j.heading = j.target_heading = upward(js.rng);
  const Direction fwd = along(j.heading), side = along(j.heading + kPi / 2);
  for (std::size_t n = 0; n < kJellyTentacles; ++n) {
    const float across = (float(n) / 5 - 0.5f) * 1.45f * j.bell_radius;
    const float rx = j.x + across * side.c - 0.18f * j.bell_radius * fwd.c;
    const float ry = j.y + across * side.s - 0.18f * j.bell_radius * fwd.s;
    for (std::size_t p = 0; p < kJellyTentaclePoints; ++p) {
      const float back = kJellySegment * j.size * float(p);
      j.tentacles[n][p] = {rx - back * fwd.c, ry - back * fwd.s};
    }
  }
  j.id = js.next_id++;
  j.vx = 14 * js.scale * fwd.c;
  j.vy = 14 * js.scale * fwd.s;
  j.pulse_phase = kTwoPi * rand_f32(js.rng);
  j.pulse_rate = 2.15f + 0.8f * rand_f32(js.rng);
  j.contraction = 0;
  j.glow = 0.05f + 0.2f * rand_f32(js.rng);
  j.dash = 0;
  j.wander_timer = 1.2f + 2.8f * rand_f32(js.rng);
  return j;
}

struct QueuedGlow {
  float x;
  float y;
  std::uint8_t colour;
};

// The pulse shape over one turn u in [0, 1): a quick contraction, then a slow release.
float pulse_shape(float u) {
  if (u < 0.28f) {
    const float s = std::sin(kPi * u / 0.56f);
    return s * s;
  }
  return std::pow(1 - (u - 0.28f) / 0.72f, 1.85f);
}

// The tentacles follow the bell, waving and hanging slightly down, each segment keeping its length.
void trail_tentacles(const JellyfishScene& js, Jelly& j, float dt, float wave_clock, float id_phase) {
  const float s = js.scale;
  const float spread = 1 - 0.24f * j.contraction;
  const Direction fwd = along(j.heading), side = along(j.heading + kPi / 2);
  const float segment = kJellySegment * j.size;
  for (std::size_t n = 0; n < kJellyTentacles; ++n) {
    std::array<JellyPoint, kJellyTentaclePoints>& t = j.tentacles[n];
    const float across = spread * (float(n) / 5 - 0.5f) * 1.42f * j.bell_radius;
    t[0] = {j.x + across * side.c - 0.16f * j.bell_radius * fwd.c, j.y + across * side.s - 0.16f * j.bell_radius * fwd.s};
    for (std::size_t p = 1; p < kJellyTentaclePoints; ++p) {
      const float fp = float(p);
      const float w = dt * std::sin(0.9f * float(n) + wave_clock + 0.65f * fp + id_phase) * (1.1f * fp + 5.5f);
      const float wx = t[p].x + w * side.c;
      const float wy = t[p].y + w * side.s + 12 * s * dt;
      const float dx = wx - t[p - 1].x, dy = wy - t[p - 1].y;
      const float len = std::max(std::sqrt(dx * dx + dy * dy), 0.001f);
      t[p] = {t[p - 1].x + segment * dx / len, t[p - 1].y + segment * dy / len};
    }
  }
}

}  // namespace

JellyfishScene::JellyfishScene(std::uint64_t seed) : CreatureSceneBase(seed) {
  jellies.reserve(kMaxJellies);
  sparks.reserve(kMaxJellySparks);
  rings.reserve(kMaxJellyRings);
}

void JellyfishScene::set_population(std::uint8_t density, bool reduced_style) {
  // A surface too small for jellyfish keeps none (resize_scene empties it), whatever the count asks.
  if (take_population(*this, density, kMaxJellies, reduced_style) && width >= kMinJellySurface &&
      height >= kMinJellySurface)
    spawn_missing();
}

void JellyfishScene::resize_scene(float w, float h, float s) {
  if (fit_scene_surface(*this, w, h, s, kMinJellySurface)) {
    spawn_missing();
  } else {
    jellies.clear();
    sparks.clear();
    rings.clear();
  }
}

void JellyfishScene::spawn_missing() {
  fill_to(jellies, static_cast<std::size_t>(std::min<std::uint64_t>(target, kMaxJellies)),
          [&] { return spawn_jelly(*this); });
}

float wrap_jelly_angle(float a) {
  if (!std::isfinite(a)) return -kPi / 2;
  if (std::fabs(a) > 64 * kPi) a = std::fmod(a, kTwoPi);  // whole turns at once, not a long loop
  while (a > kPi) a -= kTwoPi;
  while (a < -kPi) a += kTwoPi;
  return a;
}

void emit_jelly_glow(JellyfishScene& js, float x, float y, int count, std::uint8_t colour, float k) {
  emit_motes(js.sparks, spark_cap(js), js.rng, kGlowBurst, x, y, colour, count, k, js.scale);
}

void emit_jelly_bubble(JellyfishScene& js, float x, float y, float max_radius, std::uint8_t colour) {
  make_room(js.rings, kMaxJellyRings);
  js.rings.push_back({x, y, 6 * js.scale, max_radius, 1, 1, colour});
}

JellySounds step_jellyfish(JellyfishScene& js, float dt, std::span<const WindowRect> obstacles) {
  JellySounds sounds{js.pulse_flag, js.touch_flag};
  js.pulse_flag = false;
  js.touch_flag = false;
  if (!(dt > 0) || !std::isfinite(dt) || !(js.width >= kMinStepSurface) || !(js.height >= kMinStepSurface))
    return sounds;
  const float s = js.scale;

  js.clock += dt;
  js.mascot_cooldown = std::max(js.mascot_cooldown - dt, 0.0f);
  js.sound_cooldown = std::max(js.sound_cooldown - dt, 0.0f);

  const float xmin = 42 * s, xmax = std::max(js.width - 42 * s, xmin + 1);
  const float ymin = 48 * s, ymax = std::max(js.height - 56 * s, ymin + 1);
  // The damping factors and the clock's phases, once per frame. The phases are taken modulo a turn:
  // they only enter through sines.
  const float drag = std::exp(-1.95f * dt);
  const float sway_clock = static_cast<float>(std::fmod(0.55 * js.clock, kTwoPiD));
  const float wave_clock = static_cast<float>(std::fmod(2.4 * js.clock, kTwoPiD));

  std::array<QueuedGlow, kMaxJellies> queue{};
  std::size_t queued = 0;
  for (Jelly& j : js.jellies) {
    // Wandering, then the edges of the bounds turn it back in (the vertical ones win).
    // A new whim keeps the way it goes up or down: upward it wanders within 0.95 rad of straight up;
    // turned downward by the top edge (or a click, or a window) it wanders downward until the bottom
    // edge turns it up again, so that the whole height is swum.
    j.wander_timer -= dt;
    if (j.wander_timer <= 0) {
      j.wander_timer = 1.8f + 2.6f * rand_f32(js.rng);
      const float way = std::sin(j.target_heading) > 0 ? kPi / 2 : -kPi / 2;
      j.target_heading = wrap_jelly_angle(1.9f * rand_f32(js.rng) - 0.95f + way);
    }
    if (j.x < xmin + 36 * s) {
      j.target_heading = 1.35f * rand_f32(js.rng) - 0.9f;
    } else if (j.x > xmax - 36 * s) {
      j.target_heading = wrap_jelly_angle(kPi - (1.35f * rand_f32(js.rng) - 0.45f));
    }
    if (j.y < ymin + 28 * s) {
      j.target_heading = 0.35f + (kPi - 0.7f) * rand_f32(js.rng);
    } else if (j.y > ymax - 36 * s) {
      j.target_heading = upward(js.rng);
    }

    // Windows push it away from their centres.
    const float grow = 1.45f * j.bell_radius;
    for (const WindowRect& r : obstacles) {
      if (j.x < r.x - grow || j.x > r.x + r.width + grow || j.y < r.y - grow || j.y > r.y + r.height + grow) continue;
      const float away = std::atan2(j.y - (r.y + 0.5f * r.height), j.x - (r.x + 0.5f * r.width));
      j.target_heading = away;
      j.vx += dt * 48 * std::cos(away);
      j.vy += dt * 48 * std::sin(away);
    }

    // Separation from the others where they are now.
    float push_x = 0, push_y = 0;
    for (const Jelly& o : js.jellies) {
      if (&o == &j) continue;
      const float dx = j.x - o.x, dy = j.y - o.y;
      const float d2 = dx * dx + dy * dy;
      const float R = 2.25f * (j.bell_radius + o.bell_radius);
      if (!(d2 > 0.5f) || !(d2 < R * R)) continue;
      const float d = std::sqrt(d2);
      const float w = (R - d) / R * 58 / d;
      push_x += w * dx;
      push_y += w * dy;
    }

    // The pulse.
    const float u0 = j.pulse_phase / kTwoPi;
    j.pulse_phase = std::fmod(j.pulse_phase + dt * j.pulse_rate, kTwoPi);
    const float u = j.pulse_phase / kTwoPi;
    const float c = pulse_shape(u);
    const float delta = c - j.contraction;
    j.contraction = c;

    j.heading = wrap_jelly_angle(j.heading + clampf(wrap_jelly_angle(j.target_heading - j.heading), -1.4f * dt, 1.4f * dt));
    if (u0 > 0.5f && u < 0.2f) j.glow = std::max(j.glow, 0.24f);
    const Direction fwd = along(j.heading);
    if (delta > 0) {
      j.vx += delta * 115 * j.size * fwd.c;
      j.vy += delta * 115 * j.size * fwd.s;
      if (u > 0.2f && u < 0.28f && delta < 0.02f) queue[queued++] = {j.x, j.y + 0.4f * j.bell_radius, j.colour};
    }
    j.vx = j.vx * drag + push_x * dt;
    j.vy = j.vy * drag + push_y * dt;
    if (j.dash > 0) {
      j.vx += dt * 1.4f * j.dash * fwd.c;
      j.vy += dt * 1.4f * j.dash * fwd.s;
      j.dash = std::max(j.dash - 52 * dt, 0.0f);
    }

    // A sideways sway and a steady sinking between pulses.
    const float id_phase = static_cast<float>(std::fmod(double(j.id), kTwoPiD));
    j.x = clampf(j.x + dt * (j.vx + 9.5f * s * std::sin(sway_clock + 0.006f * j.y + id_phase)), xmin, xmax);
    j.y = clampf(j.y + dt * (j.vy + 4.2f * s), ymin, ymax);
    j.glow = std::max(j.glow - 0.58f * dt, 0.0f);
    trail_tentacles(js, j, dt, wave_clock, id_phase);
  }
  for (std::size_t i = 0; i < queued; ++i) emit_jelly_glow(js, queue[i].x, queue[i].y, 1, queue[i].colour, 0.55f);

  const float spark_drag = std::exp(-1.6f * dt);
  for (EffectMote& g : js.sparks) {
    g.life -= dt;
    g.vx *= spark_drag;
    g.vy *= spark_drag;
    g.vy -= 4 * s * dt;
    g.x += dt * g.vx;
    g.y += dt * g.vy;
  }
  std::erase_if(js.sparks, [](const EffectMote& g) { return !(g.life > 0); });
  for (EffectRing& r : js.rings) {
    r.life -= dt;
    const float left = r.max_life > 0 ? clampf(r.life / r.max_life, 0, 1) : 0;
    r.radius = ((1 - left * left) * 0.86f + 0.14f) * r.max_radius;
  }
  std::erase_if(js.rings, [](const EffectRing& r) { return !(r.life > 0); });

  if (sounds.pulse || sounds.touch) js.sound_cooldown = std::max(js.sound_cooldown, 0.35f);
  return sounds;
}

void jellyfish_pointer(JellyfishScene& js, float x, float y, bool click, double raw_dt) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  const float s = js.scale;
  if (click && js.width >= kMinStepSurface && js.height >= kMinStepSurface) {
    const float cx = clampf(x, 0, js.width), cy = clampf(y, 0, js.height);
    const float R = kClickReach * s;
    std::uint8_t nearest_colour = 0;
    float nearest = std::numeric_limits<float>::infinity();
    std::array<QueuedGlow, kMaxJellies> queue{};
    std::size_t queued = 0;
    for (Jelly& j : js.jellies) {
      const float dx = j.x - cx, dy = j.y - cy;
      const float d = std::sqrt(dx * dx + dy * dy);
      if (d < nearest) {
        nearest = d;
        nearest_colour = j.colour;
      }
      if (!(d < R)) continue;
      const float k = 1 - d / R;
      j.glow = std::min(j.glow + 0.65f + 0.35f * k, 1.0f);
      j.dash = std::min(j.dash + 48 * s * (k + 0.35f), 85 * s);
      j.pulse_phase = 0.08f;
      j.target_heading = std::atan2(dy, dx);
      if (queued < queue.size()) queue[queued++] = {j.x, j.y, j.colour};
    }
    emit_jelly_bubble(js, cx, cy, 92 * s, nearest_colour);
    emit_jelly_glow(js, cx, cy, 5, nearest_colour, 0.9f);
    for (std::size_t i = 0; i < queued; ++i) emit_jelly_glow(js, queue[i].x, queue[i].y, 3, queue[i].colour, 0.7f);
    js.pulse_flag = true;
    if (nearest < R) js.touch_flag = true;
  }

  if (!(raw_dt > 0.0005) || !std::isfinite(raw_dt)) return;
  if (js.pointer_seen) {
    const float step = static_cast<float>(std::max(raw_dt, 0.004));
    const float vx = (x - js.pointer_x) / step, vy = (y - js.pointer_y) / step;
    const float speed = std::sqrt(vx * vx + vy * vy);
    const float reach2 = (kHoverReach * s) * (kHoverReach * s);
    bool startled = false;
    for (Jelly& j : js.jellies) {
      const float dx = j.x - x, dy = j.y - y;
      if (!(dx * dx + dy * dy < reach2)) continue;
      if (speed > kStartleSpeed * s) {
        j.target_heading = std::atan2(dy, dx);
        j.dash = std::min(j.dash + 56 * s, 90 * s);
        if (j.glow < 0.65f) {
          emit_jelly_glow(js, j.x, j.y, 3, j.colour, 0.75f);
          startled = true;
        }
        j.glow = 1;
      } else if (speed > kBrightenSpeed * s) {
        // A passing pointer brightens a dim jellyfish up to 0.75 and never dims a bright one.
        j.glow = std::max(j.glow, std::min(j.glow + 0.08f, 0.75f));
      }
    }
    if (startled && js.sound_cooldown <= 0) {
      js.touch_flag = true;
      js.sound_cooldown = 0.65f;
    }
  }
  js.remember_pointer(x, y);
}

MascotReaction jellyfish_mascot_touch(JellyfishScene& js, float mascot_x, float T, bool performing) {
  MascotReaction out;
  if (!std::isfinite(mascot_x) || js.mascot_cooldown > 0 || js.jellies.empty()) return out;
  const float s = js.scale;
  float best = std::numeric_limits<float>::infinity();
  Jelly* touched = nullptr;
  for (Jelly& j : js.jellies) {
    const float across = std::fabs(j.x - mascot_x);
    if (!(across < 185 * s) || !(j.y <= T + 10) || !(std::fabs(T - j.y) < 210 * s)) continue;
    const float score = across + 0.5f * std::fabs(T - j.y);
    if (!(score < best)) continue;
    best = score;
    j.glow = 1;
    j.pulse_phase = 0.1f;
    j.dash = std::min(j.dash + 42 * s, 75 * s);
    touched = &j;
  }
  if (!touched) return out;
  const Jelly& j = *touched;
  emit_jelly_bubble(js, j.x, j.y, 78 * s, j.colour);
  emit_jelly_glow(js, j.x, j.y, performing ? 6 : 4, j.colour, 0.85f);
  js.mascot_cooldown = performing ? 2.8f : 3.8f;
  js.touch_flag = true;
  out.reacted = true;
  out.x = (mascot_x + j.x) / 2;
  out.y = std::min(T - 38 * s, (j.y + T) / 2);
  return out;
}

}  // namespace velta
