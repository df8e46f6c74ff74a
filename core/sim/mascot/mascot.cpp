#include "core/sim/mascot/mascot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/util/clamp.h"

namespace velta {
namespace {

constexpr float kFrameSeconds = 0.1f;  // 10 cells a second
constexpr float kSweepReach = 30;      // how far ahead of his centre the shovel reaches, at scale 1
constexpr float kGravity = 780;
constexpr float kLandingSquash = 0.24f;
constexpr float kAutumnHopFirst = 1.4f;
constexpr float kAutumnHopEvery = 2.2f;
constexpr std::uint8_t kNoSweep = 255;  // SweepFootprint::kind when he is not clearing

const std::vector<std::uint16_t>& phase_cells(const AtlasAnimation& a, std::uint8_t phase) {
  switch (phase) {
    case kPhaseEntry: return a.entrada;
    case kPhaseExit: return a.saida;
    default: return a.ciclo;
  }
}

bool is_rain(WeatherKind w) {
  return w == WeatherKind::LightRain || w == WeatherKind::HeavyRain || w == WeatherKind::Storm;
}

MascotPileEvent hide(TobboWalk& walk, std::uint8_t previous_state) {
  walk.state = kMascotHidden;
  return {kMascotLeft, previous_state, 0, 0};
}

// Seconds between spontaneous crossings, before the random factor 0.7..1.3.
float idle_base_seconds(MascotPace pace) {
  switch (pace) {
    case MascotPace::Calm: return 900;
    case MascotPace::Lively: return 120;
    default: return 360;
  }
}

}  // namespace

void init_tobbo_walk(TobboWalk& walk, const AtlasDescription& atlas, const OptionValues& settings) {
  walk.animations = atlas.animations;
  walk.cell_width = atlas.cell_width;
  walk.cell_height = atlas.cell_height;
  walk.columns = atlas.colunas;
  walk.state = kMascotHidden;
  walk.animations_on = settings.mascot_animations;
  walk.pace = settings.mascot_pace;
}

float mascot_drawn_width(const TobboWalk& walk, float scale) {
  return static_cast<float>(walk.cell_width) * kMascotHeight * scale /
         std::max(static_cast<float>(walk.cell_height), 1.0f);
}

float pile_lift(std::uint8_t pile_kind) {
  switch (pile_kind) {
    case kPileSnow: return 28;
    case kPileWater: return 14;
    case kPileLeaves: return 18;
    default: return 0;
  }
}

MascotPileEvent start_tobbo_walk(TobboWalk& walk, AnimationKind kind, const MascotContext& c) {
  const std::uint8_t previous = walk.state;
  const float r = rand_f32(walk.rng);
  const bool from_left = r < 0.5f;
  const AtlasAnimation& anim = atlas_animation(walk.animations, kind);
  const float half = 0.5f * mascot_drawn_width(walk, c.scale);
  walk.direction = from_left ? 1.0f : -1.0f;
  if (!anim.entrada.empty()) {
    walk.x = from_left ? half : c.width - half;
    walk.phase = kPhaseEntry;
  } else {
    walk.x = from_left ? -half : c.width + half;  // just outside the screen
    walk.phase = kPhaseCycle;
  }
  walk.frame_index = 0;
  walk.frame_timer = 0;
  walk.surface_width = c.width;
  walk.scale = c.scale;
  walk.last_sweep_x = from_left ? 0 : c.width;
  walk.lift = pile_lift(c.pile_kind);
  walk.height = 0;
  walk.vertical_speed = 0;
  walk.squash_timer = 0;
  walk.shake_timer = 0;
  walk.autumn_hop_timer = kAutumnHopFirst;
  walk.kind = static_cast<std::size_t>(kind) < kAnimationCount ? kind : AnimationKind::Shovel;
  walk.state = anim.limpa ? kMascotClearing : kMascotWalking;
  walk.idle_clock = 0;
  return {kMascotStarted, previous, 0, 0};
}

AnimationKind choose_tobbo_animation(const MascotContext& c, bool pile_mode, float r) {
  const WeatherKind w = c.weather;
  if (!pile_mode) {
    if (is_rain(w)) {
      if (c.pile_kind == kPileWater && r < 0.5f && c.pile_fill >= 0.5f) return AnimationKind::FloatRing;
      return w == WeatherKind::Storm ? AnimationKind::UmbrellaInsideOut : AnimationKind::Umbrella;
    }
    switch (w) {
      case WeatherKind::Snow: return AnimationKind::Cold;
      case WeatherKind::Autumn: return AnimationKind::AutumnStroll;
      case WeatherKind::Starfall: return AnimationKind::Wand;
      default: return AnimationKind::None;
    }
  }
  if (c.pile_kind == kPileSnow && w == WeatherKind::Snow)
    return r >= 0.5f ? AnimationKind::Sled : AnimationKind::Shovel;
  if (c.pile_kind == kPileWater && is_rain(w)) return AnimationKind::Squeegee;
  if (c.pile_kind == kPileLeaves && w == WeatherKind::Autumn) return AnimationKind::RakingLeaves;
  return AnimationKind::None;
}

AnimationKind poked_animation(AnimationKind k, WeatherKind w) {
  using K = AnimationKind;
  switch (w) {
    case WeatherKind::Storm:
      switch (k) {
        case K::Squeegee: return K::FloatRing;
        case K::Umbrella: return K::Squeegee;
        case K::UmbrellaInsideOut: return K::Umbrella;
        default: return K::UmbrellaInsideOut;
      }
    case WeatherKind::LightRain:
    case WeatherKind::HeavyRain:
      switch (k) {
        case K::Squeegee: return K::FloatRing;
        case K::Umbrella: return K::UmbrellaInsideOut;
        case K::UmbrellaInsideOut: return K::Squeegee;
        default: return K::Umbrella;
      }
    case WeatherKind::Snow:
      switch (k) {
        case K::Shovel: return K::Sled;
        case K::Cold: return K::Shovel;
        default: return K::Cold;
      }
    case WeatherKind::Autumn: return k == K::AutumnStroll ? K::RakingLeaves : K::AutumnStroll;
    case WeatherKind::Starfall: return k == K::Wand ? K::AutumnStroll : K::Wand;
    default: return k;
  }
}

void tobbo_hop(TobboWalk& walk, float speed) {
  if (walk.state == kMascotHidden) return;
  if (walk.height <= 2) {
    walk.vertical_speed = speed * walk.scale;
    walk.squash_timer = 0;
  }
  walk.shake_timer = 0.5f;
}

SweepFootprint tobbo_sweep_metrics(const TobboWalk& walk) {
  if (walk.state != kMascotClearing) return {};
  const float travelled = walk.direction > 0 ? walk.x : walk.surface_width - walk.x;
  const float p = clamp_unit(travelled / walk.surface_width);
  const bool sled = walk.kind == AnimationKind::Sled;
  // The sled pushes a lower heap (0.7 of the shovel's) that runs 1.5 times as long as the shovel's.
  const float base = (0.6f + 0.4f * p) * walk.scale * walk.lift;
  SweepFootprint f;
  f.x = walk.x + kSweepReach * walk.direction * walk.scale;
  f.direction = walk.direction;
  f.depth = base * (sled ? 0.7f : 1.0f);
  f.width = 2.2f * base * (sled ? 1.5f : 1.0f);
  f.kind = static_cast<std::uint8_t>(walk.kind);
  return f;
}

std::optional<MascotPose> tobbo_current_frame(const TobboWalk& walk) {
  if (walk.state == kMascotHidden) return std::nullopt;
  const std::vector<std::uint16_t>& cells = phase_cells(atlas_animation(walk.animations, walk.kind), walk.phase);
  if (cells.empty()) return std::nullopt;
  MascotPose pose;
  pose.cell = cells[std::min<std::size_t>(walk.frame_index, cells.size() - 1)];
  pose.x = walk.x;
  pose.pes = atlas_animation(walk.animations, walk.kind).pes;
  pose.height = walk.height;
  if (walk.height > 0 || walk.vertical_speed > 0) {
    const float s = std::min(std::fabs(walk.vertical_speed) / (std::max(walk.scale, 0.5f) * 340.0f), 0.14f);
    pose.scale_x = 1 - 0.6f * s;
    pose.scale_y = 1 + s;
  } else if (walk.squash_timer > 0) {
    const float q = 0.18f * std::sin(std::min(walk.squash_timer / kLandingSquash, 1.0f) * std::numbers::pi_v<float>);
    pose.scale_x = 1 + q;
    pose.scale_y = 1 - 0.85f * q;
  }
  if (walk.shake_timer > 0)
    pose.wobble = std::min(2 * walk.shake_timer, 1.0f) * std::sin(22 * walk.shake_timer) * 0.14f;
  pose.facing_left = walk.direction < 0;
  return pose;
}

std::optional<HitBox> mascot_hit_box(const TobboWalk& walk, float ground) {
  if (walk.state == kMascotHidden) return std::nullopt;
  const float h = kMascotHeight * walk.scale;
  const float w = mascot_drawn_width(walk, walk.scale);
  const float inset = 0.16f * w;
  const float pes = atlas_animation(walk.animations, walk.kind).pes;
  HitBox box;
  box.left = walk.x - 0.5f * w + inset;
  box.top = ground + pes / std::max(static_cast<float>(walk.cell_height), 1.0f) * h - h - walk.height + 0.1f * h;
  box.width = std::max(w - 2 * inset, 20.0f);
  box.height = std::max(0.9f * h, 24.0f);
  return box;
}

MascotPileEvent step_tobbo_walk(TobboWalk& walk, MascotRequest& request, const MascotContext& c, float dt,
                                double raw_dt, bool dt_valid) {
  const bool has_atlas = walk.cell_width > 0 && walk.cell_height > 0;
  const bool fits = has_atlas && c.scale > 0 && c.width >= 2.0f * walk.cell_width * c.scale;
  const bool hidden = walk.state == kMascotHidden;

  // 1. A requested animation waits out its delay, then starts when he may show.
  if (request.kind != AnimationKind::None) {
    if (raw_dt > 0 && std::isfinite(raw_dt)) request.delay -= static_cast<float>(raw_dt);
    if (request.delay > 0) return {};
    const AnimationKind kind = request.kind;
    request.kind = AnimationKind::None;
    if (hidden && c.can_show && fits) return start_tobbo_walk(walk, kind, c);
  }

  // 2. A crossing under way.
  if (dt_valid && !hidden) {
    if (!walk.animations_on) return hide(walk, kMascotWalking);  // switched off: the pile stays
    if (!c.can_show || c.width != walk.surface_width || c.scale != walk.scale) return hide(walk, walk.state);

    if (walk.height > 0 || walk.vertical_speed != 0) {
      walk.height += dt * walk.vertical_speed;
      walk.vertical_speed -= dt * kGravity * walk.scale;
      if (walk.height <= 0) {
        walk.height = 0;
        walk.vertical_speed = 0;
        walk.squash_timer = kLandingSquash;
      }
    }
    walk.squash_timer = std::max(0.0f, walk.squash_timer - dt);
    walk.shake_timer = std::max(0.0f, walk.shake_timer - dt);
    if (c.weather == WeatherKind::Autumn && walk.phase == kPhaseCycle) {
      walk.autumn_hop_timer -= dt;
      if (walk.autumn_hop_timer <= 0) {
        walk.autumn_hop_timer = kAutumnHopEvery;
        if (walk.height <= 1) {
          walk.vertical_speed = 265 * walk.scale;
          walk.shake_timer = 0.35f;
        }
      }
    }

    walk.frame_timer += dt;
    std::uint32_t advanced = 0;
    while (walk.frame_timer >= kFrameSeconds) {
      walk.frame_timer -= kFrameSeconds;
      ++advanced;
    }

    const AtlasAnimation& anim = atlas_animation(walk.animations, walk.kind);
    const float half = 0.5f * mascot_drawn_width(walk, walk.scale);
    const float width = walk.surface_width;
    MascotPileEvent event;
    switch (walk.phase) {
      case kPhaseEntry:
        walk.frame_index += advanced;
        if (walk.frame_index >= anim.entrada.size()) {
          walk.phase = kPhaseCycle;
          walk.frame_index = 0;
        }
        break;
      case kPhaseCycle: {
        if (anim.ciclo.empty()) return hide(walk, walk.state);
        walk.frame_index = (walk.frame_index + advanced) % static_cast<std::uint32_t>(anim.ciclo.size());
        walk.x += dt * walk.scale * walk.direction * anim.velocidade;
        const float travelled = walk.direction > 0 ? walk.x : width - walk.x;
        if (!anim.saida.empty()) {
          if (travelled >= width - half) {
            walk.x = walk.direction > 0 ? width - half : half;
            walk.phase = kPhaseExit;
            walk.frame_index = 0;
            walk.frame_timer = 0;
          }
        } else if (travelled >= width + half) {
          return hide(walk, walk.state);
        }
        if (walk.state == kMascotClearing && walk.phase == kPhaseCycle) {
          const float front = clamp_or_centre(walk.x + walk.direction * kSweepReach * walk.scale, 0, width);
          const float lo = std::min(walk.last_sweep_x, front);
          const float hi = std::max(walk.last_sweep_x, front);
          if (hi > lo) event = {kMascotClearRange, walk.state, lo, hi};
          walk.last_sweep_x = front;
        }
        break;
      }
      default:
        walk.frame_index += advanced;
        if (walk.frame_index >= anim.saida.size()) return hide(walk, walk.state);
        break;
    }
    return event;
  }

  // 3. Hidden: a full pile brings him at once; otherwise now and then a stroll in the weather's costume.
  if (hidden && c.scale > 0 && walk.animations_on && c.can_show && fits) {
    if (c.pile_full) {
      const AnimationKind kind = choose_tobbo_animation(c, true, rand_f32(walk.rng));
      if (kind != AnimationKind::None) return start_tobbo_walk(walk, kind, c);
      return {};
    }
    const bool kitten = c.animals == AnimalKind::Kitten;
    if (c.weather == WeatherKind::Off && !kitten) return {};
    walk.idle_clock += dt;
    if (!walk.next_action_armed) {
      walk.next_action_delay = (0.7f + 0.6f * rand_f32(walk.rng)) * idle_base_seconds(walk.pace);
      walk.next_action_armed = true;
    }
    if (walk.idle_clock < walk.next_action_delay) return {};
    walk.idle_clock = 0;
    walk.next_action_armed = false;
    const float r = rand_f32(walk.rng);
    AnimationKind kind;
    const WeatherKind w = c.weather;
    if (kitten && (((w == WeatherKind::Autumn || w == WeatherKind::Starfall || w == WeatherKind::LightRain) &&
                    r >= 0.45f) ||
                   w == WeatherKind::Off)) {
      kind = AnimationKind::Wand;
    } else {
      kind = choose_tobbo_animation(c, false, r);
    }
    if (kind != AnimationKind::None) return start_tobbo_walk(walk, kind, c);
  }
  return {};
}

void step_mascot_spray(MascotSpray& spray, const TobboWalk& walk, std::uint8_t pile_kind, bool economy, float dt) {
  const SweepFootprint f = tobbo_sweep_metrics(walk);
  const bool sweeping = f.kind != kNoSweep && pile_kind != kPileNone;
  const float s = walk.scale;
  for (MascotParticle& p : spray.particles) {
    p.vy -= 500 * dt * (sweeping ? s : 1.0f);
    p.height += dt * p.vy;
    p.x += dt * p.vx;
    p.life -= dt;
  }
  std::erase_if(spray.particles, [](const MascotParticle& p) { return !(p.life > 0) || !(p.height > 0); });
  if (!sweeping) {
    spray.accumulator = 0;
    return;
  }
  const bool sled = walk.kind == AnimationKind::Sled;
  const bool squeegee = walk.kind == AnimationKind::Squeegee;
  spray.accumulator += dt * (sled ? 7.0f : squeegee ? 10.0f : 14.0f);
  const std::size_t cap = economy ? 4 : 12;
  while (spray.accumulator >= 1) {
    spray.accumulator -= 1;
    if (spray.particles.size() >= cap) continue;
    Rng& rng = spray.rng;
    MascotParticle p;
    p.x = f.x + s * 3 * rand_f32(rng) * f.direction;
    p.height = std::max(1.0f, f.depth * (0.7f + 0.3f * rand_f32(rng)));
    p.life = 0.4f + 0.3f * rand_f32(rng);
    float lo = 40, hi = 90;
    if (pile_kind == kPileWater) lo = 60, hi = 120;
    if (pile_kind == kPileLeaves) lo = 50, hi = 110;
    p.vx = s * f.direction * rand_range(rng, lo, hi);
    if (sled) {
      p.vy = s * rand_range(rng, 50, 90);
    } else if (squeegee) {
      p.vy = s * rand_range(rng, 40, 90);
    } else {
      p.vy = s * rand_range(rng, 90, 160);
    }
    spray.particles.push_back(p);
  }
}

}  // namespace velta
