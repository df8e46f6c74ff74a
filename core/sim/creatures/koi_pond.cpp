#include "core/sim/creatures/koi_pond.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/sim/creatures/creature_common.h"

namespace velta {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2 * kPi;

constexpr std::size_t kMaxObstacles = 6;
constexpr float kPelletLife = 12;
constexpr float kFoodReach = 360;      // x scale: a koi smells food this far
constexpr float kFoodNear = 30;        // px, not scaled: the last dash slows down
constexpr float kEatReach = 18;        // x size
constexpr float kScareSpeed = 240;     // x scale, px/s
constexpr float kScareReach = 105;     // x scale
constexpr float kMascotReach = 220;    // x scale, horizontally
constexpr float kMascotBand = 160;     // x scale above the taskbar top
constexpr float kFeedCooldown = 5.5f;  // s
constexpr float kScatterCooldown = 0.45f;

// The relative spots of the pads, taken in order.
constexpr std::array<std::array<float, 2>, kMaxKoiPads> kPadSpots = {{{0.22f, 0.28f}, {0.78f, 0.24f}, {0.30f, 0.72f}, {0.76f, 0.70f}}};


// The tail waves more than the head: (i / 11)^1.35 for each spine point.
const std::array<float, kKoiSpinePoints>& wave_weights() {
  static const std::array<float, kKoiSpinePoints> weights = [] {
    std::array<float, kKoiSpinePoints> w{};
    for (std::size_t i = 0; i < kKoiSpinePoints; ++i) w[i] = std::pow(float(i) / 11.0f, 1.35f);
    return w;
  }();
  return weights;
}

Koi spawn_koi(KoiPond& p) {
  Koi k;
  k.id = p.next_id++;
  k.size = p.scale * (0.85f + 0.45f * rand_f32(p.rng));
  const float hx = (0.14f + 0.72f * rand_f32(p.rng)) * p.width;
  const float hy = (0.14f + 0.72f * rand_f32(p.rng)) * p.height;
  k.heading = kTwoPi * rand_f32(p.rng) - kPi;
  k.target_heading = k.heading;
  const float c = std::cos(k.heading), s = std::sin(k.heading);
  for (std::size_t i = 0; i < kKoiSpinePoints; ++i) {
    const float back = float(i) * kKoiSegmentLength * k.size;
    k.spine[i] = {hx - back * c, hy - back * s, k.heading, kKoiBodyWidth * k.size * kKoiProfile[i]};
  }
  k.base_speed = k.speed = 44 + 28 * rand_f32(p.rng);
  k.swim_phase = kTwoPi * rand_f32(p.rng);
  k.wander_timer = 0.6f + 2.4f * rand_f32(p.rng);
  k.pattern = static_cast<std::uint8_t>(k.id % 5);
  return k;
}

// Turns the heading toward a direction by a share of the difference.
float steer(float heading, float direction, float share) {
  return wrap_angle(heading + wrap_angle(direction - heading) * share);
}

struct HeadSnapshot {
  std::uint32_t id;
  float x;
  float y;
};

struct QueuedRipple {
  float x;
  float y;
  float max_radius;
  float lifetime;
};

// Steps 3 to 7.11 for one koi: food, wandering, separation, obstacles and edges, turning, speed, swimming,
// the body following the head and the wake.
void swim(KoiPond& p, Koi& k, float dt, std::span<const HeadSnapshot> heads, std::span<const WindowRect> obstacles,
          QueuedRipple* queue, std::size_t& queued) {
  const float s = p.scale;
  KoiSpinePoint& head = k.spine[0];
  k.boost = std::max(k.boost - 0.9f * dt, 0.0f);
  float v = s * k.base_speed * (1 + k.boost);

  // Food: the nearest pellet within reach.
  const FoodPellet* food = nullptr;
  float food_d2 = (kFoodReach * s) * (kFoodReach * s);
  for (const FoodPellet& f : p.pellets) {
    const float dx = f.x - head.x, dy = f.y - head.y;
    const float d2 = dx * dx + dy * dy;
    if (d2 < food_d2) {
      food_d2 = d2;
      food = &f;
    }
  }
  if (food) {
    k.target_heading = std::atan2(food->y - head.y, food->x - head.x);
    v *= std::sqrt(food_d2) <= kFoodNear ? 1.25f : 1.68f;
  } else {
    k.wander_timer -= dt;
    if (k.wander_timer <= 0) {
      k.wander_timer = 1.4f + 3 * rand_f32(p.rng);
      k.target_heading = wrap_angle(k.heading + (rand_f32(p.rng) - 0.5f) * 1.9f);
    }
  }

  // Separation from the others as they were at the start of the frame.
  const float R = 44 * k.size;
  float sx = 0, sy = 0;
  for (const HeadSnapshot& o : heads) {
    if (o.id == k.id) continue;
    const float dx = head.x - o.x, dy = head.y - o.y;
    const float d2 = dx * dx + dy * dy;
    if (!(d2 > 0.5f) || !(d2 < R * R)) continue;
    const float d = std::sqrt(d2);
    const float w = (R - d) / R / d;
    sx += w * dx;
    sy += w * dy;
  }
  if (sx != 0 || sy != 0) k.target_heading = steer(k.target_heading, std::atan2(sy, sx), std::min(2.8f * dt, 0.65f));

  // Windows and the edges of the surface push the head away.
  float px = 0, py = 0;
  const float grow = 28 * s;
  for (std::size_t i = 0; i < obstacles.size() && i < kMaxObstacles; ++i) {
    const WindowRect& r = obstacles[i];
    if (head.x < r.x - grow || head.x > r.x + r.width + grow || head.y < r.y - grow || head.y > r.y + r.height + grow)
      continue;
    const float dx = head.x - (r.x + 0.5f * r.width), dy = head.y - (r.y + 0.5f * r.height);
    const float d = std::max(std::sqrt(dx * dx + dy * dy), 1.0f);
    px += 0.9f * dx / d;
    py += 0.9f * dy / d;
  }
  const float M = 95 * s;
  if (head.x < M) px += (M - head.x) / M;
  if (head.x > p.width - M) px -= (head.x - (p.width - M)) / M;
  if (head.y < M) py += (M - head.y) / M;
  if (head.y > p.height - M) py -= (head.y - (p.height - M)) / M;
  if (px != 0 || py != 0) k.target_heading = steer(k.target_heading, std::atan2(py, px), std::min(1.0f, 4.5f * dt));

  // Turning, faster when swimming fast.
  const float omega = v / (60 * s) * 0.85f + 2.4f;
  k.heading = wrap_angle(k.heading + clampf(wrap_angle(k.target_heading - k.heading), -omega * dt, omega * dt));
  k.speed += (v - k.speed) * std::min(1.0f, 3.2f * dt);
  // The phase only enters through sines, so it is kept in one turn and stays precise over long runs.
  k.swim_phase = std::fmod(k.swim_phase + dt * (k.speed / (16 * s) + 4.2f), kTwoPi);

  // The head swims with a slight wiggle; the body follows, the tail lagging and waving more.
  const float course = k.heading + std::sin(k.swim_phase) * 0.049f;
  head.x += dt * k.speed * std::cos(course);
  head.y += dt * k.speed * std::sin(course);
  head.angle = k.heading;
  head.radius = kKoiBodyWidth * k.size * kKoiProfile[0];
  const std::array<float, kKoiSpinePoints>& wave = wave_weights();
  const float segment = kKoiSegmentLength * k.size;
  for (std::size_t i = 1; i < kKoiSpinePoints; ++i) {
    const KoiSpinePoint& front = k.spine[i - 1];
    KoiSpinePoint& point = k.spine[i];
    float a = std::atan2(point.y - front.y, point.x - front.x);
    a += dt * 12 * 0.12f * wave[i] * std::sin(k.swim_phase - 0.52f * float(i));
    point.x = front.x + segment * std::cos(a);
    point.y = front.y + segment * std::sin(a);
    point.angle = wrap_angle(a + kPi);
    point.radius = kKoiBodyWidth * k.size * kKoiProfile[i];
  }

  // A wake ripple now and then, fewer in the reduced style.
  k.ripple_distance += dt * k.speed;
  if (k.ripple_distance >= k.size * (p.reduced ? 92.0f : 58.0f)) {
    k.ripple_distance = 0;
    queue[queued++] = {k.spine[2].x, k.spine[2].y, 28 * k.size, 0.9f};
  }
}

}  // namespace

KoiPond::KoiPond(std::uint64_t seed) : CreatureSceneBase(seed) {
  koi.reserve(kMaxKoi);
  pads.reserve(kMaxKoiPads);
  ripples.reserve(kMaxPondRipples);
  pellets.reserve(kMaxFoodPellets);
}

std::size_t KoiPond::wanted_count() const {
  const std::uint64_t n = reduced ? std::max<std::uint64_t>(target / 2, 2) : target;
  return static_cast<std::size_t>(std::min<std::uint64_t>(n, kMaxKoi));
}

void KoiPond::set_population(std::uint8_t density, bool pads_wanted, bool reduced_style) {
  target = std::clamp<std::uint64_t>(density, 2, kMaxKoi);
  pads_on = pads_wanted;
  reduced = reduced_style;
  if (!pads_on) {
    pads.clear();
  } else if (pads.empty() && width > 10 && height > 10) {
    lay_out_koi_lily_pads(*this);
  }
  spawn_missing();
}

void KoiPond::resize_scene(float w, float h, float s) {
  if (!std::isfinite(w) || !std::isfinite(h) || w <= 1 || h <= 1) return;
  s = std::isfinite(s) ? clampf(s, 0.5f, 3.0f) : 1.0f;
  const bool changed = std::fabs(w - width) > 8 || std::fabs(h - height) > 8;
  width = w;
  height = h;
  scale = s;
  spawn_missing();
  if (pads_on && (changed || pads.empty())) lay_out_koi_lily_pads(*this);
  const float right = std::max(width - 24, 24.0f), bottom = std::max(height - 24, 24.0f);
  for (Koi& k : koi) {
    k.spine[0].x = clampf(k.spine[0].x, 24, right);
    k.spine[0].y = clampf(k.spine[0].y, 24, bottom);
  }
}

void KoiPond::spawn_missing() {
  if (!(width > 1) || !(height > 1)) return;
  fill_to(koi, wanted_count(), [&] { return spawn_koi(*this); });
}

float wrap_angle(float a) {
  if (!std::isfinite(a)) return 0;
  if (std::fabs(a) > 64 * kPi) a = std::fmod(a, kTwoPi);  // whole turns at once, not a long loop
  while (a > kPi) a -= kTwoPi;
  while (a < -kPi) a += kTwoPi;
  return a;
}

void lay_out_koi_lily_pads(KoiPond& p) {
  p.pads.clear();
  const std::size_t count = p.width >= 1200 ? 4 : 3;
  const float s = p.scale;
  for (std::size_t k = 0; k < count; ++k) {
    LilyPad pad;
    pad.x = kPadSpots[k][0] * p.width + (rand_f32(p.rng) - 0.5f) * 90 * s;
    pad.y = kPadSpots[k][1] * p.height + (rand_f32(p.rng) - 0.5f) * 70 * s;
    pad.home_x = pad.x;
    pad.home_y = pad.y;
    pad.radius = (26 + 14 * rand_f32(p.rng)) * s;
    pad.turn_phase = kTwoPi * rand_f32(p.rng);
    pad.drift_phase = kTwoPi * rand_f32(p.rng);
    pad.flower = k % 2 == 0 ? 1 : 0;
    p.pads.push_back(pad);
  }
}

void add_ripple(KoiPond& p, float x, float y, float max_radius, float lifetime) {
  const std::size_t cap = p.reduced ? kMaxPondRipplesReduced : kMaxPondRipples;
  make_room(p.ripples, cap);
  p.ripples.push_back({x, y, 4 * p.scale, max_radius, lifetime, lifetime});
}

void koi_feed(KoiPond& p, float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y) || !(p.width > 1) || !(p.height > 1)) return;
  const float s = p.scale;
  for (int i = 0; i < 3; ++i) {
    if (p.pellets.size() > kMaxFoodPellets - 1) p.pellets.erase(p.pellets.begin());
    FoodPellet f;
    f.x = clampf(x + (rand_f32(p.rng) - 0.5f) * 26 * s, 20, std::max(p.width - 20, 20.0f));
    f.y = clampf(y + (rand_f32(p.rng) - 0.5f) * 26 * s, 20, std::max(p.height - 20, 20.0f));
    f.life = kPelletLife;
    p.pellets.push_back(f);
  }
  add_ripple(p, x, y, 56 * s, 1.35f);
  p.fed_flag = true;
}

KoiSounds step_koi_pond(KoiPond& p, float dt, std::span<const WindowRect> obstacles) {
  KoiSounds sounds;
  sounds.fed = p.fed_flag;
  sounds.scattered = p.scatter_flag;
  p.fed_flag = false;
  p.scatter_flag = false;
  if (!(dt > 0) || !std::isfinite(dt) || !(p.width > 1) || !(p.height > 1)) return sounds;
  const float s = p.scale;

  p.clock += dt;
  p.mascot_feed_cooldown = std::max(p.mascot_feed_cooldown - dt, 0.0f);
  p.scatter_cooldown = std::max(p.scatter_cooldown - dt, 0.0f);

  for (LilyPad& pad : p.pads) {
    pad.x = pad.home_x + static_cast<float>(std::sin(0.35 * p.clock + pad.drift_phase)) * 5.5f * s;
    pad.y = pad.home_y + static_cast<float>(std::cos(0.27 * p.clock + 1.4 * pad.drift_phase)) * 4 * s;
  }

  const float start_radius = 4 * s;
  for (EffectRing& r : p.ripples) {
    r.life -= dt;
    const float left = r.max_life > 0 ? clampf(r.life / r.max_life, 0, 1) : 0;
    const float grown = 1 - left * left;  // 1 - (1 - progress)^2
    r.radius = start_radius + (r.max_radius - start_radius) * grown;
  }
  std::erase_if(p.ripples, [](const EffectRing& r) { return !(r.life > 0); });
  for (FoodPellet& f : p.pellets) f.life -= dt;
  std::erase_if(p.pellets, [](const FoodPellet& f) { return !(f.life > 0); });

  std::array<HeadSnapshot, kMaxKoi> heads{};
  const std::size_t n = std::min(p.koi.size(), kMaxKoi);
  for (std::size_t i = 0; i < n; ++i) heads[i] = {p.koi[i].id, p.koi[i].spine[0].x, p.koi[i].spine[0].y};

  std::array<QueuedRipple, kMaxKoi + kMaxFoodPellets> queue{};
  std::size_t queued = 0;
  for (Koi& k : p.koi) swim(p, k, dt, {heads.data(), n}, obstacles, queue.data(), queued);

  for (const Koi& k : p.koi) {
    const float reach = kEatReach * k.size;
    const float hx = k.spine[0].x, hy = k.spine[0].y;
    std::erase_if(p.pellets, [&](const FoodPellet& f) {
      const float dx = f.x - hx, dy = f.y - hy;
      if (dx * dx + dy * dy > reach * reach) return false;
      if (queued < queue.size()) queue[queued++] = {f.x, f.y, 28 * s, 0.75f};
      sounds.ate = true;
      return true;
    });
  }
  for (std::size_t i = 0; i < queued; ++i) add_ripple(p, queue[i].x, queue[i].y, queue[i].max_radius, queue[i].lifetime);
  return sounds;
}

void koi_pointer(KoiPond& p, float x, float y, bool click, double raw_dt) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  if (click) koi_feed(p, x, y);
  const float s = p.scale;
  float speed = 0;
  if (p.pointer_seen && raw_dt > 0.0005 && std::isfinite(raw_dt)) {
    const float dx = x - p.pointer_x, dy = y - p.pointer_y;
    speed = static_cast<float>(std::sqrt(dx * dx + dy * dy) / raw_dt);
  }
  p.remember_pointer(x, y);
  if (!(speed > kScareSpeed * s)) return;

  add_ripple(p, x, y, 36 * s, 0.85f);
  bool scared = false;
  const float reach2 = (kScareReach * s) * (kScareReach * s);
  for (Koi& k : p.koi) {
    const float dx = k.spine[0].x - x, dy = k.spine[0].y - y;
    const float d2 = dx * dx + dy * dy;
    if (!(d2 <= reach2) || !(d2 > 1)) continue;
    k.target_heading = std::atan2(dy, dx);
    k.boost = std::max(k.boost, 0.85f);
    scared = true;
  }
  if (scared && p.scatter_cooldown <= 0) {
    p.scatter_flag = true;
    p.scatter_cooldown = kScatterCooldown;
  }
}

MascotReaction koi_mascot_feed(KoiPond& p, float mascot_x, float taskbar_top) {
  MascotReaction out;
  if (p.mascot_feed_cooldown > 0 || !(p.width > 1) || !(p.height > 1) || !std::isfinite(mascot_x)) return out;
  const float s = p.scale;
  const auto passing = std::find_if(p.koi.begin(), p.koi.end(), [&](const Koi& k) {
    return std::fabs(k.spine[0].x - mascot_x) < kMascotReach * s && k.spine[0].y >= taskbar_top - kMascotBand * s;
  });
  if (passing == p.koi.end()) return out;
  const float side = rand_f32(p.rng) < 0.5f ? -1.0f : 1.0f;
  out.x = clampf(mascot_x + side * (48 + 42 * rand_f32(p.rng)) * s, 36, std::max(p.width - 36, 36.0f));
  out.y = clampf(taskbar_top - (46 + 44 * rand_f32(p.rng)) * s, 36, std::max(p.height - 36, 36.0f));
  koi_feed(p, out.x, out.y);
  p.mascot_feed_cooldown = kFeedCooldown;
  out.reacted = true;
  return out;
}

}  // namespace velta
