#include "core/sim/creatures/butterflies.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "core/sim/creatures/creature_common.h"
#include "core/util/periodic.h"

namespace velta {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2 * kPi;
constexpr float kMinSurface = 64;
constexpr float kMinStepSurface = 32;
// The glittering dust: slow motes that live about a second.
constexpr MoteBurst kDustBurst{.speed_min = 0.25f, .speed_range = 0.75f, .life_min = 0.55f, .life_range = 0.6f,
                               .spread_x = 8, .spread_y = 8, .lift = 8, .size_min = 1.2f, .size_range = 1.1f};
constexpr std::array<std::uint8_t, 6> kKinds = {0, 1, 4, 2, 3, 5};

float wrap_turn(float a) { return std::fmod(a, kTwoPi); }
// A blossom's phase drops whole turns past this: a whole number of turns of what is read from it, the
// petals' turn (a quarter of the phase) and the sideways sway (1.3 times it), so neither jumps. A blossom
// withers long before it gets there.
constexpr float kBlossomPhaseWrap = 40 * kPi;

std::size_t dust_cap(const ButterflyScene& s) { return s.reduced ? kMaxDustMotesReduced : kMaxDustMotes; }
std::size_t blossom_cap(const ButterflyScene& s) { return s.reduced ? kMaxBlossomsReduced : kMaxBlossoms; }

Butterfly spawn_butterfly(ButterflyScene& sc) {
  const float s = sc.scale, w = sc.width;
  Butterfly b;
  const float size_draw = rand_f32(sc.rng);
  b.id = sc.next_id++;
  b.kind = butterfly_kind(b.id);
  b.size = is_hovering_kind(b.kind) ? 0.92f + 0.26f * size_draw : 0.86f + 0.36f * size_draw;
  const bool left = b.id % 2 == 1;
  if (left) {
    b.x = rand_range(sc.rng, 24, std::max(0.45f * w, 32.0f));
    b.vx = 55 * s;
  } else {
    b.x = rand_range(sc.rng, std::max(0.55f * w, 32.0f), std::max(w - 24, 40.0f));
    b.vx = -55 * s;
  }
  b.y = rand_range(sc.rng, 42, std::max(0.72f * sc.ground, 80.0f));
  b.target_x = rand_range(sc.rng, 36, std::max(w - 36, 48.0f));
  b.target_y = rand_range(sc.rng, 48, std::max(0.72f * sc.ground, 80.0f));
  b.vy = (36 * rand_f32(sc.rng) - 18) * s;
  b.wing_phase = kTwoPi * rand_f32(sc.rng);
  b.wing_open = 0.45f + 0.5f * rand_f32(sc.rng);
  if (is_hovering_kind(b.kind)) b.hover_time = 0.2f + 0.7f * rand_f32(sc.rng);
  b.timer = 3 + 4.5f * rand_f32(sc.rng);
  b.trail_timer = 0.08f + 0.2f * rand_f32(sc.rng);
  b.heading = left ? -0.15f : kPi + 0.15f;
  b.facing_right = left;
  return b;
}

struct QueuedMote {
  float x;
  float y;
  std::uint8_t kind;
  float k;
};

// Each butterfly queues at most two motes a step (a sip and its trail).
struct MoteQueue {
  std::array<QueuedMote, 2 * kMaxButterflies> items{};
  std::size_t count = 0;
  void push(float x, float y, std::uint8_t kind, float k) {
    if (count < items.size()) items[count++] = {x, y, kind, k};
  }
};

void step_blossoms(ButterflyScene& sc, float dt) {
  const float s = sc.scale;
  const float lift = 2 * s;
  for (Blossom& bl : sc.blossoms) {
    bl.life -= dt;
    bl.phase = std::fmod(bl.phase + 2.4f * dt, kBlossomPhaseWrap);
    if (bl.landed) {
      if (bl.on_perch && bl.perch_surface == kGroundPerch) {
        bl.y = sc.ground - lift;
      } else if (bl.on_perch) {
        const PerchSurface* p = sc.perch_map.find(static_cast<std::uint64_t>(bl.perch_surface));
        if (p && spans_hold(p->spans, bl.x)) {
          bl.y = p->top - lift;
        } else {
          bl.landed = false;
          bl.on_perch = 0;
        }
      } else {
        bl.landed = false;
      }
    }
    if (bl.landed) continue;
    const float old_y = bl.y;
    bl.y += bl.fall_speed * dt;
    bl.x = clampf(bl.x + 14 * s * std::sin(1.3f * bl.phase) * dt, 20, std::max(sc.width - 20, 28.0f));
    if (const PerchSurface* p = perch_crossed(sc.perch_map, bl.x, old_y, bl.y, lift)) {
      bl.y = p->top - lift;
      bl.landed = true;
      bl.on_perch = 1;
      bl.perch_surface = static_cast<std::int64_t>(p->id);
    }
    if (!bl.landed && bl.y >= sc.ground - lift) {
      bl.y = sc.ground - lift;
      bl.landed = true;
      bl.on_perch = 1;
      bl.perch_surface = kGroundPerch;
    }
  }
  std::erase_if(sc.blossoms, [](const Blossom& bl) { return !(bl.life > 0); });
}

void take_off(ButterflyScene& sc, Butterfly& b) {
  const float s = sc.scale;
  b.perched = false;
  b.has_perch = 0;
  b.vx = (190 * rand_f32(sc.rng) - 95) * s;
  b.vy = -(75 + 70 * rand_f32(sc.rng)) * s;
  b.target_x = rand_range(sc.rng, 40, std::max(sc.width - 40, 50.0f));
  b.target_y = std::max(0.42f * sc.ground, 48.0f);
  b.timer = 3.5f;
  if (sc.alarm_cooldown <= 0) {
    sc.alarm_cooldown = 0.55f;
    sc.alarm_flag = true;
  }
}

void step_perched(ButterflyScene& sc, Butterfly& b, float dt) {
  const float s = sc.scale;
  if (!b.has_perch) {
    take_off(sc, b);
    return;
  }
  if (!keep_on_perch(sc.perch_map, sc.ground, b)) {
    take_off(sc, b);
    return;
  }
  if (is_hovering_kind(b.kind)) {
    b.wing_open = 0.92f + 0.08f * std::sin(clock_angle(sc.clock, 3) + float(b.id));
  } else {
    b.wing_phase = wrap_turn(b.wing_phase + 2.1f * dt);
    b.wing_open = 0.25f + 0.72f * (0.5f + 0.5f * std::sin(b.wing_phase));
  }
  b.timer -= dt;
  if (b.timer <= 0) {
    aim_at(b, butterfly_choose_target(sc, &b));
    b.perched = false;
    b.vy = -(55 + 40 * rand_f32(sc.rng)) * s;
    b.vx = clampf(b.target_x - b.x, -90, 90);
    b.timer = 3.8f + 3.7f * rand_f32(sc.rng);
    b.hover_time = 0;
  }
}

void step_flying(ButterflyScene& sc, Butterfly& b, float dt, float hover_damping, MoteQueue& motes) {
  const float s = sc.scale;
  const bool hovering = is_hovering_kind(b.kind);
  const float id = float(b.id);
  // 1. A window perch moves with its window.
  if (b.has_perch && b.perch_surface != kGroundPerch && !follow_window_perch(sc.perch_map, b)) b.has_perch = 0;
  // 2. The nearest blossom fewer than two others are visiting.
  const Blossom* best = nullptr;
  float best_d = 0;
  for (const Blossom& bl : sc.blossoms) {
    const float d = std::hypot(bl.x - b.x, bl.y - b.y);
    if (!(d < 360 * s) || (best && !(d < best_d))) continue;
    const auto visitors = std::count_if(sc.butterflies.begin(), sc.butterflies.end(), [&](const Butterfly& o) {
      return &o != &b && !o.perched && std::fabs(o.target_x - bl.x) < 24 * s && std::fabs(o.target_y - bl.y) < 24 * s;
    });
    if (visitors >= 2) continue;
    best = &bl;
    best_d = d;
  }
  if (best) {
    b.target_x = best->x + 12 * s * std::cos(clock_angle(sc.clock, 2.2) + 1.7f * id);
    b.target_y = std::max(best->y - 8 * s, 20.0f);
    b.has_perch = 0;
    if (best_d < 22 * s && b.trail_timer <= 0) {
      motes.push(best->x, best->y, b.kind, 18);
      b.trail_timer = 0.32f;
      if (sc.visit_cooldown <= 0) {
        sc.visit_cooldown = 1.1f;
        sc.visit_flag = true;
      }
    }
  }
  // 3. Wing beats and the dust trail.
  b.wing_phase = wrap_turn(b.wing_phase + dt * (hovering ? 34.0f : 11.5f));
  b.trail_timer -= dt;
  if (b.trail_timer <= 0) {
    if (sc.reduced) {
      b.trail_timer = 0.7f;
    } else {
      motes.push(b.x, b.y, b.kind, 12);
      b.trail_timer = 0.34f;
    }
  }
  bool arrived = false;
  if (hovering && b.hover_time > 0) {
    // 4. A pause in mid-air.
    b.hover_time -= dt;
    b.vx *= hover_damping;
    b.vy *= hover_damping;
    b.x += dt * 4 * s * std::cos(clock_angle(sc.clock, 14) + id);
    b.y += dt * 3 * s * std::sin(clock_angle(sc.clock, 11) + id);
  } else {
    // 5. Steering to the target.
    const float dx = b.target_x - b.x, dy = b.target_y - b.y;
    const float d = std::max(std::hypot(dx, dy), 0.001f);
    float speed, response, lift;
    if (hovering) {
      speed = clampf(2.4f * d, 110 * s, 275 * s);
      response = 5.8f;
      lift = 0;
    } else {
      speed = clampf(1.25f * d, 48 * s, 122 * s);
      response = 2.8f;
      lift = -26 * s * std::sin(b.wing_phase) + 6 * s * std::sin(clock_angle(sc.clock, 2.9) + 1.4f * id);
    }
    b.vx += response * dt * (speed * dx / d - b.vx);
    b.vy += response * dt * (lift + speed * dy / d - b.vy);
    if (!hovering) b.vx += dt * 18 * s * std::cos(clock_angle(sc.clock, 2.5) + id);
    b.x = clampf(b.x + b.vx * dt, 14, std::max(sc.width - 14, 20.0f));
    b.y = clampf(b.y + b.vy * dt, 18, std::max(sc.ground - 2, 24.0f));
    if (std::fabs(b.vx) > 6) b.facing_right = b.vx > 0;
    if (b.vx * b.vx + b.vy * b.vy > 25) b.heading = std::atan2(b.vy, b.vx);
    if (d < 14 * s) {
      arrived = true;
      bool landed = false;
      if (b.has_perch && b.perch_surface == kGroundPerch) {
        b.y = sc.ground;
        landed = true;
      } else if (b.has_perch) {
        landed = land_on_window_perch(sc.perch_map, b);
      }
      if (landed) {
        b.vx = b.vy = 0;
        b.perched = true;
        b.timer = 3.2f + 5 * rand_f32(sc.rng);
      } else {
        if (hovering && rand_f32(sc.rng) < 0.72f) b.hover_time = 0.65f + 1.2f * rand_f32(sc.rng);
        aim_at(b, butterfly_choose_target(sc, &b));
        b.timer = 3 + 3.5f * rand_f32(sc.rng);
      }
    }
  }
  // 6. A target it did not reach in time.
  if (!arrived) {
    b.timer -= dt;
    if (b.timer <= 0) {
      aim_at(b, butterfly_choose_target(sc, &b));
      b.timer = 3.5f + 4 * rand_f32(sc.rng);
    }
  }
}

}  // namespace

std::uint8_t butterfly_kind(std::uint32_t id) noexcept {
  return kKinds[static_cast<std::size_t>((std::uint64_t{id} - 1u) % kKinds.size())];
}

ButterflyScene::ButterflyScene(std::uint64_t seed) : CreatureSceneBase(seed) {
  butterflies.reserve(kMaxButterflies);
  dust.reserve(kMaxDustMotes);
  blossoms.reserve(kMaxBlossoms);
}

void ButterflyScene::set_population(std::uint8_t density, bool reduced_style) {
  // A surface too small for butterflies keeps none (resize_scene empties it), whatever the count asks.
  if (take_population(*this, density, kMaxButterflies, reduced_style) && width >= kMinSurface &&
      height >= kMinSurface)
    spawn_missing();
}

void ButterflyScene::resize_scene(float w, float h, float taskbar_top, float s) {
  const bool room = fit_scene_surface(*this, w, h, s, kMinSurface);
  ground = creature_ground(height, std::isfinite(taskbar_top) ? taskbar_top : 0);
  if (room) {
    spawn_missing();
  } else {
    butterflies.clear();
    dust.clear();
    blossoms.clear();
  }
}

void ButterflyScene::spawn_missing() {
  fill_to(butterflies, static_cast<std::size_t>(std::min<std::uint64_t>(target, kMaxButterflies)),
          [&] { return spawn_butterfly(*this); });
}

void emit_dust_trail(ButterflyScene& sc, float x, float y, std::uint8_t kind, int count, float k) {
  emit_motes(sc.dust, dust_cap(sc), sc.rng, kDustBurst, x, y, kind, count, k, sc.scale);
}

PerchTarget butterfly_choose_target(ButterflyScene& sc, const Butterfly* self) {
  const float s = sc.scale;
  if (!sc.perch_map.empty() && rand_f32(sc.rng) < 0.45f) {
    const auto crowded = [&](int, float x, float top) {
      return std::any_of(sc.butterflies.begin(), sc.butterflies.end(), [&](const Butterfly& o) {
        if (&o == self) return false;
        const float ox = o.perched ? o.x : o.target_x, oy = o.perched ? o.y : o.target_y;
        return std::fabs(oy - top) < 16 * s && std::fabs(ox - x) < 30 * s;
      });
    };
    if (const std::optional<PerchTarget> perch = pick_window_perch(sc.rng, sc.perch_map, 16 * s, crowded)) return *perch;
  }
  const float edge = 28 * s;
  auto pick = [&] { return sc.width > 2 * edge ? rand_range(sc.rng, edge, sc.width - edge) : sc.width / 2; };
  if (rand_f32(sc.rng) < 0.18f) {
    const float x = pick();
    return {1, kGroundPerch, x, x, sc.ground};
  }
  const float x = pick();
  const float y = rand_range(sc.rng, 42 * s, std::max(sc.ground - 44 * s, 60.0f));
  return {0, kGroundPerch, 0, x, y};
}

ButterflySounds step_butterflies(ButterflyScene& sc, float dt, std::span<const WindowRect> windows) {
  const ButterflySounds sounds{sc.alarm_flag, sc.visit_flag};
  sc.alarm_flag = false;
  sc.visit_flag = false;
  if (!(dt > 0) || !std::isfinite(dt) || !(sc.width >= kMinStepSurface) || !(sc.height >= kMinStepSurface))
    return sounds;
  const float s = sc.scale;
  sc.clock += dt;
  sc.mascot_cooldown = std::max(sc.mascot_cooldown - dt, 0.0f);
  sc.alarm_cooldown = std::max(sc.alarm_cooldown - dt, 0.0f);
  sc.visit_cooldown = std::max(sc.visit_cooldown - dt, 0.0f);

  rebuild_perch_map(sc.perch_map, windows, s, sc.ground, dt);
  step_blossoms(sc, dt);

  const float dust_drag = std::exp(-1.8f * dt);
  for (EffectMote& m : sc.dust) {
    m.life -= dt;
    m.vx *= dust_drag;
    m.vy -= 6 * s * dt;
    m.x += dt * m.vx;
    m.y += dt * m.vy;
  }
  std::erase_if(sc.dust, [](const EffectMote& m) { return !(m.life > 0); });

  const float hover_damping = std::exp(-6 * dt);
  MoteQueue motes;
  for (Butterfly& b : sc.butterflies) {
    if (b.perched) {
      step_perched(sc, b, dt);
    } else {
      step_flying(sc, b, dt, hover_damping, motes);
    }
  }
  for (std::size_t i = 0; i < motes.count; ++i)
    emit_dust_trail(sc, motes.items[i].x, motes.items[i].y, motes.items[i].kind, 1, motes.items[i].k);
  return sounds;
}

void butterflies_pointer(ButterflyScene& sc, float x, float y, bool click, double raw_dt) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  const float s = sc.scale;
  if (click && sc.width >= kMinStepSurface && sc.height >= kMinStepSurface) {
    make_room(sc.blossoms, blossom_cap(sc));
    Blossom bl;
    bl.x = clampf(x, 24, sc.width - 24);
    bl.y = clampf(y, 28, std::max(sc.ground - 4, 32.0f));
    bl.kind = static_cast<std::uint8_t>(std::min(static_cast<int>(4 * rand_f32(sc.rng)), 3));
    bl.fall_speed = 22 * s;
    bl.life = bl.lifetime = 14;
    bl.phase = kTwoPi * rand_f32(sc.rng);
    sc.blossoms.push_back(bl);
    emit_dust_trail(sc, bl.x, bl.y, static_cast<std::uint8_t>(bl.kind | 2), sc.reduced ? 2 : 5, 26);
    if (sc.visit_cooldown <= 0) {
      sc.visit_cooldown = 0.45f;
      sc.visit_flag = true;
    }
    int sent = 0;
    for (Butterfly& b : sc.butterflies) {
      if (sent == 2) break;
      if (!(std::hypot(b.x - bl.x, b.y - bl.y) < 340 * s)) continue;
      b.perched = false;
      b.has_perch = 0;
      b.target_x = bl.x + (28 * rand_f32(sc.rng) - 14) * s;
      b.target_y = std::max(bl.y - 6 * s, 24.0f);
      b.timer = 4.2f;
      b.hover_time = 0;
      ++sent;
    }
  }

  if (!(raw_dt > 0.0005) || !std::isfinite(raw_dt)) return;
  const float speed = sc.pointer_speed(x, y, raw_dt);
  if (sc.pointer_seen) sc.still_time = speed < 35 * s ? sc.still_time + static_cast<float>(raw_dt) : 0;
  bool fled = false;
  for (Butterfly& b : sc.butterflies) {
    const float e = std::hypot(x - b.x, y - b.y);
    if (e < 105 * s && speed > 540 * s) {
      const float k = b.x >= x ? 1.0f : -1.0f;
      b.perched = false;
      b.has_perch = 0;
      b.vx = k * (110 + 80 * rand_f32(sc.rng)) * s;
      b.vy = -(120 + 90 * rand_f32(sc.rng)) * s;
      b.target_x = clampf(b.x + 220 * s * k, 32, std::max(sc.width - 32, 40.0f));
      b.target_y = std::max(b.y - 140 * s, 42.0f);
      b.timer = 3;
      b.hover_time = 0;
      emit_dust_trail(sc, b.x, b.y, b.kind, 2, 34);
      fled = true;
    } else if (e < 195 * s && sc.still_time > 0.35f && !is_hovering_kind(b.kind)) {
      // Drawn to the still pointer, whatever perch it had in mind.
      b.perched = false;
      b.has_perch = 0;
      b.target_x = clampf(x, 24, std::max(sc.width - 24, 32.0f));
      b.target_y = clampf(y - 16 * s, 24, std::max(sc.ground - 10, 32.0f));
      b.facing_right = x >= b.x;
    }
  }
  if (fled && sc.alarm_cooldown <= 0) {
    sc.alarm_flag = true;
    sc.alarm_cooldown = 0.5f;
  }
  sc.remember_pointer(x, y);
}

MascotReaction butterflies_visit_mascot(ButterflyScene& sc, float mascot_x, float T) {
  MascotReaction out;
  if (!std::isfinite(mascot_x) || sc.mascot_cooldown > 0 || sc.butterflies.empty()) return out;
  const float s = sc.scale;
  float best = std::numeric_limits<float>::infinity();
  Butterfly* sent = nullptr;
  for (Butterfly& b : sc.butterflies) {
    const float across = std::fabs(b.x - mascot_x), up = std::fabs(T - b.y);
    if (!(across < 240 * s) || !(up < 260 * s)) continue;
    const float score = across + 0.7f * up;
    if (score < best) {
      best = score;
      sent = &b;
    }
  }
  if (!sent) return out;
  Butterfly& b = *sent;
  b.target_x = clampf(mascot_x + (20 * rand_f32(sc.rng) - 10) * s, 24, std::max(sc.width - 24, 32.0f));
  b.target_y = std::max(T - 54 * s, 24.0f);
  b.perched = false;
  b.has_perch = 0;
  b.timer = 3.2f;
  b.hover_time = 0;
  emit_dust_trail(sc, b.x, b.y, b.kind, sc.reduced ? 3 : 6, 30);
  emit_dust_trail(sc, b.target_x, b.target_y, b.kind, sc.reduced ? 2 : 4, 22);
  sc.visit_flag = true;
  sc.mascot_cooldown = 3.8f;
  out.reacted = true;
  out.x = (b.x + mascot_x) / 2;
  out.y = std::min(b.y, T - 46 * s);
  return out;
}

}  // namespace velta
