#include "core/sim/creatures/songbirds.h"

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

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr float kMinSurface = 64;      // a smaller surface holds no birds
constexpr float kMinStepSurface = 32;  // the step and the click need at least this much
constexpr float kNoteLife = 1.35f;

float wrap_turn(float a) { return std::fmod(a, kTwoPi); }

std::size_t seed_cap(const BirdFlock& f) { return f.reduced ? kMaxBirdSeedsReduced : kMaxBirdSeeds; }
std::size_t note_cap(const BirdFlock& f) { return f.reduced ? kMaxBirdNotesReduced : kMaxBirdNotes; }

Songbird spawn_bird(BirdFlock& f) {
  const float s = f.scale, w = f.width;
  Songbird b;
  b.size = s * (0.88f + 0.3f * rand_f32(f.rng));
  b.id = f.next_id++;
  const bool left = b.id % 2 == 1;
  if (left) {
    b.x = rand_range(f.rng, 20, 0.35f * w);
    b.vx = 120 * s;
  } else {
    b.x = rand_range(f.rng, 0.65f * w, std::max(w - 20, 40.0f));
    b.vx = -120 * s;
  }
  b.y = rand_range(f.rng, 40, std::max(0.45f * f.ground, 80.0f));
  b.target_x = rand_range(f.rng, 0.15f * w, 0.85f * w);
  b.target_y = std::max(f.ground - 2, 60.0f);
  b.vy = (60 * rand_f32(f.rng) - 40) * s;
  b.wing_phase = kTwoPi * rand_f32(f.rng);
  b.bob_phase = kTwoPi * rand_f32(f.rng);
  b.timer = 2 + 3.5f * rand_f32(f.rng);
  b.song_timer = 1.5f + 3 * rand_f32(f.rng);
  b.has_perch = 0;
  b.perched = false;
  b.facing_right = left;
  b.colour = static_cast<std::uint8_t>((b.id - 1u) % kBirdColours);
  return b;
}

// Off the perch: a hop under way ends with it.
void leave_perch(Songbird& b) {
  b.perched = false;
  b.hop_offset = 0;
  b.hop_speed = 0;
}

struct QueuedNote {
  float x;
  float y;
  std::uint8_t colour;
};

// The notes of one step, emitted once every bird has moved. Each bird queues at most two.
struct NoteQueue {
  std::array<QueuedNote, 2 * kMaxBirds> items{};
  std::size_t count = 0;
  void push(float x, float y, std::uint8_t colour) {
    if (count < items.size()) items[count++] = {x, y, colour};
  }
};

void take_off(BirdFlock& f, Songbird& b) {
  const float s = f.scale;
  leave_perch(b);
  b.has_perch = 0;
  b.vx = (380 * rand_f32(f.rng) - 190) * s;
  b.vy = -(120 + 90 * rand_f32(f.rng)) * s;
  b.target_x = rand_range(f.rng, 40, std::max(f.width - 40, 50.0f));
  b.target_y = std::max(0.4f * f.ground, 50.0f);
  b.timer = 2.5f;
  if (f.alarm_cooldown <= 0) {
    f.alarm_cooldown = 0.35f;
    f.alarm_flag = true;
  }
}

void step_seeds(BirdFlock& f, float dt) {
  const float s = f.scale;
  for (BirdSeed& seed : f.seeds) {
    seed.life -= dt;
    if (seed.landed) {
      if (seed.on_perch && seed.perch_surface != kGroundPerch) {
        const PerchSurface* p = f.perch_map.find(static_cast<std::uint64_t>(seed.perch_surface));
        if (p && spans_hold(p->spans, seed.x)) {
          seed.y = p->top;
        } else {
          seed.landed = false;
          seed.on_perch = 0;
        }
      } else if (seed.on_perch) {
        seed.y = f.ground;
      } else if (std::fabs(seed.y - f.ground) >= 4) {
        seed.landed = false;
      } else {
        seed.on_perch = 1;
        seed.perch_surface = kGroundPerch;
        seed.y = f.ground;
      }
    }
    if (seed.landed) continue;
    seed.vy += 420 * s * dt;
    const float old_y = seed.y;
    seed.y += seed.vy * dt;
    if (const PerchSurface* p = perch_crossed(f.perch_map, seed.x, old_y, seed.y)) {
      seed.y = p->top;
      seed.vy = 0;
      seed.landed = true;
      seed.on_perch = 1;
      seed.perch_surface = static_cast<std::int64_t>(p->id);
    }
    if (!seed.landed && seed.y >= f.ground) {
      seed.y = f.ground;
      seed.vy = 0;
      seed.landed = true;
      seed.on_perch = 1;
      seed.perch_surface = kGroundPerch;
    }
  }
  std::erase_if(f.seeds, [](const BirdSeed& seed) { return !(seed.life > 0); });
}

void step_perched(BirdFlock& f, Songbird& b, float dt, NoteQueue& notes) {
  const float s = f.scale;
  // 1. The perch, or take-off.
  if (!b.has_perch) {
    take_off(f, b);
    return;
  }
  const PerchSurface* window = nullptr;
  if (!keep_on_perch(f.perch_map, f.ground, b, &window)) {
    take_off(f, b);
    return;
  }
  // 2. A seed nearby: walk to it and peck.
  for (auto it = f.seeds.begin(); it != f.seeds.end(); ++it) {
    if (!it->landed || !(std::fabs(it->x - b.x) < 38 * s) || !(std::fabs(it->y - b.y) < 12 * s)) continue;
    b.facing_right = it->x >= b.x;
    const float walk = clampf(it->x - b.x, -55 * dt, 55 * dt);
    b.x += walk;
    if (window) b.perch_dx += walk;
    if (std::hypot(it->x - b.x, it->y - b.y) < 11 * s) {
      b.head_tilt = 0.35f;
      b.chirp = 0.8f;
      f.seeds.erase(it);
      if (f.chirp_cooldown <= 0) {
        notes.push(b.x, b.y, b.colour);
        f.chirp_cooldown = 0.7f;
        f.song_flag = true;
      }
    }
    break;
  }
  // 3. A hop under way.
  if (b.hop_offset < 0 || b.hop_speed < 0) {
    b.hop_speed += 460 * s * dt;
    b.hop_offset += b.hop_speed * dt;
    if (b.hop_offset >= 0) b.hop_offset = b.hop_speed = 0;
  }
  // 4. A song.
  b.song_timer -= dt;
  if (b.song_timer <= 0) {
    b.song_timer = 3.2f + 5.3f * rand_f32(f.rng);
    b.chirp = 1;
    b.hop_speed = rand_f32(f.rng) < 0.55f ? -72 * s : 0;
    notes.push(b.x, b.y, b.colour);
    if (f.chirp_cooldown <= 0) {
      f.chirp_cooldown = 0.85f;
      f.song_flag = true;
    }
  }
  // 5. Time to go.
  b.timer -= dt;
  if (b.timer <= 0) {
    aim_at(b, bird_choose_perch(f));
    leave_perch(b);
    b.vy = -125 * s;
    b.vx = clampf(b.target_x - b.x, -180, 180);
    b.timer = 4.5f;
  }
}

bool seed_near(const BirdFlock& f, float x, float y) {
  const float s = f.scale;
  return std::any_of(f.seeds.begin(), f.seeds.end(), [&](const BirdSeed& seed) {
    return std::fabs(seed.x - x) < 36 * s && std::fabs(seed.y - y) < 48 * s;
  });
}

void step_flying(BirdFlock& f, Songbird& b, float dt) {
  const float s = f.scale;
  // 1. Target upkeep.
  if (!b.has_perch && !seed_near(f, b.target_x, b.target_y)) {
    aim_at(b, bird_choose_perch(f));
  } else if (b.has_perch && b.perch_surface == kGroundPerch) {
    if (!f.perch_map.empty() && rand_f32(f.rng) < 1.2f * dt) aim_at(b, bird_choose_perch(f));
  } else if (b.has_perch && !follow_window_perch(f.perch_map, b)) {
    aim_at(b, bird_choose_perch(f));
  }
  // 2. The nearest landed seed no other flying bird is after.
  const BirdSeed* best = nullptr;
  float best_d = 380 * s;
  for (const BirdSeed& seed : f.seeds) {
    if (!seed.landed || !seed.on_perch) continue;
    const float d = std::hypot(seed.x - b.x, seed.y - b.y);
    if (!(d < 380 * s) || (best && !(d < best_d))) continue;
    const bool taken = std::any_of(f.birds.begin(), f.birds.end(), [&](const Songbird& o) {
      return &o != &b && !o.perched && std::fabs(o.target_x - seed.x) < 12 * s && std::fabs(o.target_y - seed.y) < 10 * s;
    });
    if (taken) continue;
    best = &seed;
    best_d = d;
  }
  if (best) {
    b.has_perch = 1;
    b.perch_surface = best->perch_surface;
    b.target_x = best->x;
    b.target_y = best->y;
    b.perch_dx = best->x;
    if (best->perch_surface != kGroundPerch)
      if (const PerchSurface* p = f.perch_map.find(static_cast<std::uint64_t>(best->perch_surface)))
        b.perch_dx = best->x - p->x;
  }
  // 3. Flight: it aims a little high and arcs down.
  const float dx = b.target_x - b.x, dy = b.target_y - 2 * s - b.y;
  const float d = std::max(std::hypot(dx, dy), 0.001f);
  b.wing_phase = wrap_turn(b.wing_phase + dt * (dy < 12 ? 22.0f : 15.0f));
  const float speed = clampf(1.9f * d, 95 * s, 260 * s);
  b.vx += (speed * dx / d - b.vx) * 4.6f * dt;
  b.vy += (speed * dy / d - std::min(0.08f * d, 28 * s) - b.vy) * 4.6f * dt;
  b.x = clampf(b.x + b.vx * dt, 12, std::max(f.width - 12, 20.0f));
  b.y = clampf(b.y + b.vy * dt, 18, f.ground);
  if (std::fabs(b.vx) > 8) b.facing_right = b.vx > 0;
  // 4. Landing.
  if (d < 14 * s && b.y <= b.target_y + 4) {
    bool landed = false;
    if ((b.has_perch && b.perch_surface == kGroundPerch) || (!b.has_perch && std::fabs(b.target_y - f.ground) <= 6)) {
      b.has_perch = 1;
      b.perch_surface = kGroundPerch;
      b.y = f.ground;
      landed = true;
    } else if (b.has_perch) {
      landed = land_on_window_perch(f.perch_map, b);
    }
    if (landed) {
      b.x = b.target_x;
      b.vx = b.vy = 0;
      b.hop_offset = b.hop_speed = 0;
      b.perched = true;
      b.timer = 4.5f + 6.5f * rand_f32(f.rng);
    } else {
      aim_at(b, bird_choose_perch(f));
      b.timer = 4;
    }
    return;
  }
  // 5. Giving up on a target it cannot reach.
  b.timer -= dt;
  if (b.timer <= 0) {
    aim_at(b, bird_choose_perch(f));
    b.timer = 4;
  }
}

}  // namespace

BirdFlock::BirdFlock(std::uint64_t seed) : CreatureSceneBase(seed) {
  birds.reserve(kMaxBirds);
  seeds.reserve(kMaxBirdSeeds);
  notes.reserve(kMaxBirdNotes);
}

void BirdFlock::set_population(std::uint8_t density, bool reduced_style) {
  // A surface too small for birds keeps none (resize_scene empties it), whatever the count asks.
  if (take_population(*this, density, kMaxBirds, reduced_style) && width >= kMinSurface && height >= kMinSurface)
    spawn_missing();
}

void BirdFlock::resize_scene(float w, float h, float taskbar_top, float s) {
  const bool room = fit_scene_surface(*this, w, h, s, kMinSurface);
  ground = creature_ground(height, std::isfinite(taskbar_top) ? taskbar_top : 0);
  if (room) {
    spawn_missing();
  } else {
    birds.clear();
    seeds.clear();
    notes.clear();
  }
}

void BirdFlock::spawn_missing() {
  fill_to(birds, static_cast<std::size_t>(std::min<std::uint64_t>(target, kMaxBirds)),
          [&] { return spawn_bird(*this); });
}

void emit_bird_note(BirdFlock& f, float x, float y, std::uint8_t colour) {
  const std::size_t cap = note_cap(f);
  make_room(f.notes, cap);
  const float s = f.scale;
  SongNote n;
  n.x = x + (12 * rand_f32(f.rng) - 6) * s;
  n.y = y - 14 * s;
  n.vx = (36 * rand_f32(f.rng) - 18) * s;
  n.vy = -(24 + 18 * rand_f32(f.rng)) * s;
  n.life = n.lifetime = kNoteLife;
  n.colour = colour;
  f.notes.push_back(n);
}

bool perch_is_taken(const BirdFlock& f, float x, float y) {
  const float s = f.scale;
  return std::any_of(f.birds.begin(), f.birds.end(), [&](const Songbird& b) {
    const float bx = b.perched ? b.x : b.target_x, by = b.perched ? b.y : b.target_y;
    return std::fabs(by - y) < 16 * s && std::fabs(bx - x) < 28 * s;
  });
}

PerchTarget bird_choose_perch(BirdFlock& f) {
  const float s = f.scale;
  if (!f.perch_map.empty() && rand_f32(f.rng) < 0.78f) {
    // The last attempt takes its pick even when another bird is there.
    const auto taken = [&](int attempt, float x, float top) { return attempt < 3 && perch_is_taken(f, x, top); };
    if (const std::optional<PerchTarget> perch = pick_window_perch(f.rng, f.perch_map, 14 * s, taken)) return *perch;
  }
  const float edge = 26 * s;
  auto pick = [&] { return f.width > 2 * edge ? rand_range(f.rng, edge, f.width - edge) : f.width / 2; };
  float x = pick();
  for (int attempt = 0; attempt < 4; ++attempt) {
    const float other = pick();
    if (!perch_is_taken(f, other, f.ground)) {
      x = other;
      break;
    }
  }
  return {1, kGroundPerch, x, x, f.ground};
}

BirdSounds step_songbirds(BirdFlock& f, float dt, std::span<const WindowRect> windows) {
  const BirdSounds sounds{f.song_flag, f.alarm_flag};
  f.song_flag = false;
  f.alarm_flag = false;
  if (!(dt > 0) || !std::isfinite(dt) || !(f.width >= kMinStepSurface) || !(f.height >= kMinStepSurface)) return sounds;
  f.clock += dt;
  f.mascot_cooldown = std::max(f.mascot_cooldown - dt, 0.0f);
  f.chirp_cooldown = std::max(f.chirp_cooldown - dt, 0.0f);
  f.alarm_cooldown = std::max(f.alarm_cooldown - dt, 0.0f);

  rebuild_perch_map(f.perch_map, windows, f.scale, f.ground, dt);
  step_seeds(f, dt);

  const float tilt_decay = std::exp(-4 * dt);
  NoteQueue notes;
  for (Songbird& b : f.birds) {
    b.chirp = std::max(b.chirp - 2.6f * dt, 0.0f);
    b.bob_phase = wrap_turn(b.bob_phase + 3.4f * dt);
    b.head_tilt *= tilt_decay;
    if (b.perched) {
      step_perched(f, b, dt, notes);
    } else {
      step_flying(f, b, dt);
    }
  }
  for (std::size_t i = 0; i < notes.count; ++i) emit_bird_note(f, notes.items[i].x, notes.items[i].y, notes.items[i].colour);

  for (SongNote& n : f.notes) {
    n.life -= dt;
    n.x += dt * (n.vx + 12 * std::sin(clock_angle(f.clock, 3.5) + 0.05f * n.y));
    n.y += dt * n.vy;
  }
  std::erase_if(f.notes, [](const SongNote& n) { return !(n.life > 0); });
  return sounds;
}

void songbirds_pointer(BirdFlock& f, float x, float y, bool click, double raw_dt) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  const float s = f.scale;
  if (click && f.width >= kMinStepSurface && f.height >= kMinStepSurface) {
    for (int i = 0; i < 3; ++i) {
      make_room(f.seeds, seed_cap(f));
      BirdSeed seed;
      seed.x = clampf(x + (24 * rand_f32(f.rng) - 12) * s, 16, f.width - 16);
      seed.y = clampf(y, 12, f.ground);
      seed.vy = (15 + 40 * rand_f32(f.rng)) * s;
      seed.life = 14;
      f.seeds.push_back(seed);
    }
    int reacting = 0;
    for (Songbird& b : f.birds) {
      if (reacting == 2) break;
      if (!b.perched) continue;
      const float e = std::hypot(b.x - x, b.y - y);
      if (e < 42 * s) {
        b.facing_right = b.x <= x;
        if (b.hop_offset >= -0.1f) b.hop_speed = -52 * s;
        ++reacting;
      } else if (e < 260 * s) {
        b.target_x = clampf(x, 24, f.width - 24);
        b.target_y = clampf(y, 36, f.ground);
        b.has_perch = 0;
        leave_perch(b);
        b.vy = -85 * s;
        b.timer = 4;
        ++reacting;
      }
    }
  }

  if (!(raw_dt > 0.0005) || !std::isfinite(raw_dt)) return;
  const float speed = f.pointer_speed(x, y, raw_dt);
  bool fled = false;
  for (Songbird& b : f.birds) {
    if (!b.perched) continue;
    const float e = std::hypot(x - b.x, y - (b.y + b.hop_offset));
    if (e < 96 * s && speed > 520 * s) {
      const float k = b.x >= x ? 1.0f : -1.0f;
      b.has_perch = 0;
      leave_perch(b);
      b.vx = k * (160 + 90 * rand_f32(f.rng)) * s;
      b.vy = -(130 + 80 * rand_f32(f.rng)) * s;
      b.facing_right = k > 0;
      b.target_x = clampf(b.x + 260 * s * k, 32, std::max(f.width - 32, 40.0f));
      b.target_y = std::max(b.y - 120 * s, 48.0f);
      b.timer = 2.8f;
      fled = true;
    } else if (e < 170 * s) {
      b.facing_right = x >= b.x;
      b.head_tilt = y < b.y - 40 ? 0.22f : -0.1f;
    }
  }
  if (fled && f.alarm_cooldown <= 0) {
    f.alarm_flag = true;
    f.alarm_cooldown = 0.45f;
  }
  f.remember_pointer(x, y);
}

MascotReaction songbirds_greet_mascot(BirdFlock& f, float mascot_x, float T) {
  MascotReaction out;
  if (!std::isfinite(mascot_x) || f.mascot_cooldown > 0 || f.birds.empty()) return out;
  const float s = f.scale;
  float best = std::numeric_limits<float>::infinity();
  const Songbird* greeter = nullptr;
  for (Songbird& b : f.birds) {
    const float across = std::fabs(b.x - mascot_x), up = std::fabs(T - b.y);
    if (!(across < 185 * s) || !(up < 210 * s)) continue;
    const float score = across + 0.6f * up;
    if (!(score < best)) continue;
    best = score;
    b.facing_right = b.x <= mascot_x;
    b.chirp = 1;
    if (b.perched && b.hop_offset >= -0.1f) b.hop_speed = -95 * s;
    greeter = &b;
  }
  if (!greeter) return out;
  const Songbird b = *greeter;
  emit_bird_note(f, b.x, b.y, b.colour);
  emit_bird_note(f, b.x + 8 * s, b.y - 4 * s, b.colour);
  f.song_flag = true;
  f.mascot_cooldown = 3.2f;
  out.reacted = true;
  out.x = (b.x + mascot_x) / 2;
  out.y = std::min(T - 36 * s, b.y - 12 * s);
  return out;
}

}  // namespace velta
