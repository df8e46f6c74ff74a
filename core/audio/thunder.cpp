#include "core/audio/engine.h"

#include <cmath>

namespace velta {

void thunder_request(AudioEngine& e) {
  if (e.thunder_mode != 1 || e.thunder_pending) return;
  const float delay = 0.5f + 1.5f * rand_f32(e.rng);
  if (e.since_thunder + delay >= 3.0f) {
    e.thunder_pending = true;
    e.thunder_delay = delay;
  }
}

void start_thunder(AudioEngine& e) {
  ThunderState& t = e.thunder;
  const float r1 = rand_f32(e.rng);
  t.echo2_gain = r1 < 0.5f ? 0.3f + 0.3f * rand_f32(e.rng) : 0.0f;
  t.duration = 2.0f + 2.0f * rand_f32(e.rng);
  t.crack_decay = 0.03f + 0.05f * rand_f32(e.rng);
  t.echo1_delay = 0.15f + 0.35f * rand_f32(e.rng);
  t.echo1_gain = 0.4f + 0.4f * rand_f32(e.rng);
  t.echo2_delay = 0.5f + 0.5f * rand_f32(e.rng);
  t.echo1_lift = std::exp(3.0f * 2.30258509f * t.echo1_delay / t.duration);
  t.echo2_lift = std::exp(3.0f * 2.30258509f * t.echo2_delay / t.duration);
  t.active = true;
  t.elapsed = 0.0f;
  e.since_thunder = 0.0f;
  e.thunder_count += 1;
}

void thunder_step(AudioEngine& e, float& rumble, float& crack) {
  const float dt = 1.0f / e.sample_rate;
  rumble = crack = 0.0f;

  if (e.thunder_pending) {
    e.thunder_delay -= dt;
    if (!(e.thunder_delay > dt)) {
      e.thunder_pending = false;
      start_thunder(e);
    }
  }

  if (e.thunder_mode == 2) {
    const float w = e.thunder_auto ? e.thunder_countdown - dt : (6.0f + 14.0f * rand_f32(e.rng)) / e.intensity_factor;
    if (w <= 0.0f && e.since_thunder >= 3.0f) {
      e.thunder_auto = false;
      start_thunder(e);
    } else {
      e.thunder_auto = true;
      e.thunder_countdown = w > 0.0f ? w : 0.0f;
    }
  }

  ThunderState& t = e.thunder;
  if (!t.active) return;
  t.elapsed += dt;
  if (t.elapsed >= t.duration) {
    t.active = false;
    return;
  }
  // m(x) = 10^(-3x / duration), -60 dB over the thunder's length; an echo d later is m(x) 10^(3d / duration).
  const float k = -3.0f * 2.30258509f / t.duration;
  const float m = std::exp(k * t.elapsed);
  float echoes = 0.0f;
  if (t.elapsed >= t.echo1_delay) echoes += t.echo1_gain * m * t.echo1_lift;
  if (t.elapsed >= t.echo2_delay) echoes += t.echo2_gain * m * t.echo2_lift;
  const float attack = t.elapsed < 0.01f ? t.elapsed / 0.01f : 1.0f;
  rumble = e.colour_gains[5] * 0.2f * (m + echoes) * attack;
  // Past e^-80 the crack is far below hearing; stopping there keeps the exponential out of subnormals.
  const float x = t.elapsed / t.crack_decay;
  crack = x < 80.0f ? std::exp(-x) * 0.25f * attack : 0.0f;
}

}  // namespace velta
