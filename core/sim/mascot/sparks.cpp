#include "core/sim/mascot/sparks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velta {

void spark_burst(SparkList& list, float x, float y, std::uint8_t kind, int count, float scale) {
  constexpr float kPi = std::numbers::pi_v<float>;
  for (int i = 0; i < count && list.sparks.size() < kMaxSparks; ++i) {
    Spark s;
    const float angle = kPi * rand_f32(list.rng) - kPi;  // an upward half circle
    const float speed = (115.0f * rand_f32(list.rng) + 60.0f) * scale;
    s.life = s.initial_life = 0.65f + 0.6f * rand_f32(list.rng);
    s.size = (4.5f * rand_f32(list.rng) + 5.0f) * scale;
    s.x = x;
    s.y = y;
    s.vx = std::cos(angle) * speed;
    s.vy = std::sin(angle) * speed - 40.0f * scale;
    s.kind = kind;
    list.sparks.push_back(s);
  }
}

void spark_burst_pair(SparkList& list, float x, float y, float scale) {
  spark_burst(list, x, y, kSparkHeart, 2, scale);
  spark_burst(list, x, y, kSparkGold, 3, scale);
}

void step_sparks(SparkList& list, float dt, float scale) {
  for (Spark& s : list.sparks) {
    s.x += dt * s.vx;
    s.y += dt * s.vy;
    s.vy += dt * scale * (s.kind == kSparkHeart ? -35.0f : 260.0f);
    s.life -= dt;
  }
  std::erase_if(list.sparks, [](const Spark& s) { return !(s.life > 0); });
}

}  // namespace velta
