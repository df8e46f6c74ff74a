#include "core/audio/voices.h"

#include <algorithm>
#include <cmath>

#include "core/audio/fast4.h"
#include "core/audio/fastmath.h"

namespace velta {
namespace {

struct VoiceRow {
  std::uint8_t kind;
  float freq_a, q_a, freq_b, q_b;
  float duration;
  float pan;  // the pan range; 0 draws nothing
};

// Indexed by tag - 3; tag 8 with payload 1 uses kLeafShed.
constexpr VoiceRow kVoiceRows[20] = {
    {0, 1350, 1.1f, 440, 0.85f, 0.095f, 0.25f},   // 3 snow scooped
    {1, 460, 0.9f, 1450, 1.2f, 0.14f, 0.2f},      // 4 snowball hit the mascot
    {2, 720, 0.8f, 2100, 1.0f, 0.22f, 0.0f},      // 5 snowball burst
    {3, 1400, 1.1f, 520, 0.9f, 0.125f, 0.18f},    // 6 mascot poked
    {4, 2600, 1.2f, 1450, 1.0f, 0.13f, 0.25f},    // 7 leaf caught
    {5, 640, 0.75f, 2300, 1.05f, 0.42f, 0.35f},   // 8 ledge shed, snow
    {7, 680, 1.8f, 1120, 1.4f, 0.14f, 0.3f},      // 9 koi food
    {8, 520, 1.5f, 920, 1.3f, 0.11f, 0.35f},      // 10 koi ate
    {9, 780, 0.9f, 1550, 1.1f, 0.22f, 0.35f},     // 11 koi scattered
    {10, 190, 1.2f, 340, 1.0f, 0.26f, 0.35f},     // 12 jellyfish pulse
    {11, 880, 2.2f, 1320, 2.0f, 0.38f, 0.3f},     // 13 jellyfish startled
    {12, 2850, 2.5f, 3900, 2.0f, 0.34f, 0.4f},    // 14 songbird
    {13, 950, 1.1f, 1850, 1.2f, 0.24f, 0.35f},    // 15 songbirds flee
    {14, 1450, 1.3f, 2900, 1.5f, 0.16f, 0.35f},   // 16 butterflies flee
    {15, 1100, 2.4f, 1660, 2.2f, 0.32f, 0.3f},    // 17 blossom
    {16, 920, 2.6f, 1750, 2.2f, 0.28f, 0.35f},    // 18 kitten meow
    {17, 145, 1.8f, 290, 1.5f, 0.42f, 0.25f},     // 19 kitten purr
    {18, 420, 2.5f, 780, 2.0f, 0.28f, 0.4f},      // 20 frog croak
    {19, 1180, 2.2f, 1850, 1.9f, 0.34f, 0.35f},   // 21 fish feed
    {20, 680, 1.1f, 1680, 1.3f, 0.26f, 0.45f},    // 22 fish startled
};
constexpr VoiceRow kLeafShed = {6, 1950, 1.15f, 3200, 1.35f, 0.48f, 0.35f};

enum Uses : std::uint8_t { kA = 1, kB = 2, kTone = 4 };

std::uint8_t kind_uses(std::uint8_t kind) {
  switch (kind) {
    case 7: return kA | kTone;
    case 12: return kA | kTone;
    case 16: return kA | kTone;
    case 8: return kB | kTone;
    case 15: return kB | kTone;
    case 0: case 4: case 5: case 6: case 9: case 13: case 14: return kA | kB;
    default: return kA | kB | kTone;
  }
}

// The tone frequency of a kind at t (0..1 of its duration).
float tone_frequency(std::uint8_t kind, float t) {
  switch (kind) {
    case 1: return 340.0f + 220.0f * t;
    case 2: return 135.0f - 83.0f * std::min(t, 0.6f) / 0.6f;
    case 3: return 250.0f + 240.0f * t;
    case 7: return 340.0f + 480.0f * t;
    case 8: return 260.0f + 360.0f * t;
    case 10: return 145.0f - 55.0f * t;
    case 11: return 660.0f + 198.0f * t;
    case 12: {
      const float v = t < 0.45f ? t / 0.45f : (t > 0.55f ? (t - 0.55f) / 0.45f : 0.0f);
      return t < 0.5f ? 2250.0f + 1350.0f * v : 2750.0f + 1100.0f * (1.0f - 0.6f * v);
    }
    case 15: return 880.0f + 440.0f * t;
    case 16: return t < 0.32f ? 620.0f + 280.0f * t / 0.32f : 900.0f - 380.0f * (t - 0.32f) / 0.68f;
    case 17: return 108.0f;
    case 18: {
      const float u = t < 0.38f ? t / 0.38f : (t > 0.5f ? 2.0f * (t - 0.5f) : 0.0f);
      const float base = t > 0.5f ? 195.0f : 165.0f;
      return base + 125.0f * u;
    }
    case 19: return 660.0f + 380.0f * t;
    case 20: return 420.0f + 340.0f * (1.0f - t);
    default: return 0.0f;
  }
}

// The parts of a kind's sample that need an exponential or a sine: its envelope base^exponent and its one
// extra sine (a tremolo or a second partial). Worked out for all slots first, so the costly functions of
// the four slots run side by side.
struct Shape {
  float base = 0.0f;
  float exponent = 1.0f;
  float sine_arg = 0.0f;
};

constexpr float kPi = 3.14159265f;

Shape shape_of(std::uint8_t kind, float t, float age, float p) {
  const float e = 1.0f - t;
  switch (kind) {
    case 0: return {e, 2.0f, 42.0f * t};
    case 2: return {e, 1.6f, 0.0f};
    case 4: return {e, 1.7f, 55.0f * t};
    case 5: return {e, 1.4f, 4.0f * kPi * t - 0.8f};
    case 6: return {e, 1.3f, 7.0f * kPi * t};
    case 9: return {e, 1.4f, 0.0f};
    case 11: return {e, 1.65f, 1.5f * p};
    case 12: return {1.0f - (t < 0.45f ? t / 0.45f : (t > 0.55f ? (t - 0.55f) / 0.45f : 0.0f)), 1.8f, 0.0f};
    case 13: return {e, 1.3f, 6.0f * kPi * t};
    case 14: return {e, 1.5f, 9.0f * kPi * t};
    case 15: return {e, 1.9f, 1.5f * p};
    case 16: return {e, 1.35f, 0.0f};
    case 17: return {e, 1.2f, kTwoPi * 26.0f * age};
    case 18: return {1.0f - (t < 0.38f ? t / 0.38f : (t > 0.5f ? 2.0f * (t - 0.5f) : 0.0f)), 1.5f, 0.0f};
    case 19: return {e, 1.8f, 1.5f * p};
    case 20: return {e, 1.4f, 0.0f};
    default: return {e, 2.0f, 0.0f};  // kinds 1, 3, 7, 8, 10: e squared
  }
}

// The sample of a kind: a and b the filtered noises, sp, s2, s3 sin p, sin 2p, sin 3p, env and sine the
// shape's envelope and extra sine.
float sample_of(std::uint8_t kind, float t, float a, float b, float sp, float s2, float s3, float env, float sine) {
  const float e = 1.0f - t;
  auto in = [t](float x) { return std::min(t / x, 1.0f); };
  switch (kind) {
    case 0: return (0.62f * a + 0.48f * b) * 0.55f * env * in(0.12f) * (0.65f + 0.35f * std::fabs(sine));
    case 1: return (0.18f * e * e * e * sp + 0.55f * (0.7f * a + 0.25f * b)) * env * in(0.1f);
    case 2: return (0.28f * e * e * e * sp + 0.62f * (0.68f * a + 0.4f * b)) * env * in(0.06f);
    case 3: return (0.45f * (0.28f * a + 0.22f * b) + 0.22f * sp) * env * in(0.1f);
    case 4: return (0.6f * a + 0.45f * b) * 0.52f * env * in(0.1f) * (0.55f + 0.45f * std::fabs(sine));
    case 5: return (0.65f * a + 0.35f * b) * 0.62f * env * in(0.08f) * (0.55f + 0.45f * std::max(sine, 0.0f));
    case 6: return (0.62f * a + 0.48f * b) * 0.64f * env * in(0.07f) * (0.5f + 0.5f * std::fabs(sine));
    case 7: return (0.24f * a + 0.28f * sp) * env * in(0.08f);
    case 8: return (0.2f * b + 0.24f * sp) * env * in(0.12f);
    case 9: return (0.55f * a + 0.45f * b) * 0.58f * env * in(0.06f);
    case 10: return (0.42f * (0.65f * a + 0.35f * b) + 0.22f * sp) * env * in(0.14f);
    case 11: return (0.18f * (0.5f * a + 0.5f * b) + 0.14f * (sp + 0.45f * sine)) * env * in(0.08f);
    case 12: {
      if (t >= 0.45f && t <= 0.55f) return 0.0f;
      const float v = t < 0.45f ? t / 0.45f : (t - 0.55f) / 0.45f;
      return (0.06f * a + 0.16f * (sp + 0.15f * s2)) * std::min(v / 0.14f, 1.0f) * env;
    }
    case 13: return (0.58f * a + 0.42f * b) * 0.46f * (0.35f + 0.65f * std::fabs(sine)) * env * in(0.08f);
    case 14: return (0.5f * a + 0.5f * b) * 0.32f * (0.3f + 0.7f * std::fabs(sine)) * env * in(0.12f);
    case 15: return (0.08f * b + 0.12f * (sp + 0.42f * sine)) * env * in(0.06f);
    case 16: return (0.06f * a + 0.19f * (0.65f * sp + 0.22f * s2 + 0.08f * s3)) * env * in(0.12f);
    case 17: return (0.25f * (0.55f * a + 0.3f * b) + 0.14f * (0.5f * sp + 0.3f * s2)) * env * in(0.14f) *
                    (0.55f + 0.45f * sine);
    case 18: {
      float u = 0.0f;
      if (t < 0.38f) u = t / 0.38f;
      else if (t > 0.5f) u = 2.0f * (t - 0.5f);
      else return 0.0f;
      return (0.22f * (0.45f * a + 0.25f * b) + 0.2f * (0.55f * sp + 0.32f * s2)) * env * std::min(u / 0.16f, 1.0f);
    }
    case 19: return (0.14f * (0.45f * a + 0.35f * b) + 0.14f * (0.58f * sp + 0.28f * sine)) * env * in(0.08f);
    case 20: return (0.34f * (0.6f * a + 0.4f * b) + 0.11f * sp) * env * in(0.06f);
    default: return 0.0f;
  }
}

}  // namespace

std::optional<SoundVoice> make_event_voice(std::uint8_t tag, std::uint8_t payload, Rng& rng,
                                           float sample_rate) {
  if (tag < 3 || tag > 22) return std::nullopt;
  const VoiceRow& row = (tag == 8 && payload == 1) ? kLeafShed : kVoiceRows[tag - 3];
  SoundVoice v;
  v.pan = row.pan > 0.0f ? row.pan * (2.0f * rand_f32(rng) - 1.0f) : 0.0f;
  v.filter_a = bandpass_coefficients(row.freq_a, row.q_a, sample_rate);
  v.filter_b = bandpass_coefficients(row.freq_b, row.q_b, sample_rate);
  v.kind = row.kind;
  v.duration = row.duration;
  return v;
}

void add_sound_voice(VoiceSlots& slots, const SoundVoice& voice) {
  std::size_t pick = 0;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].kind == kFreeVoice) {
      slots[i] = voice;
      return;
    }
    if (slots[i].age > slots[pick].age) pick = i;
  }
  slots[pick] = voice;
}

void step_voices(VoiceSlots& slots, float noise, float sample_rate, float& left, float& right) {
  const float dt = 1.0f / sample_rate;
  bool busy[kVoiceSlots];
  float t[kVoiceSlots], a[kVoiceSlots], b[kVoiceSlots], env[kVoiceSlots], sine[kVoiceSlots];
  float sp[kVoiceSlots], s2[kVoiceSlots], s3[kVoiceSlots];
  Shape shape[kVoiceSlots];
  for (std::size_t i = 0; i < kVoiceSlots; ++i) {
    SoundVoice& v = slots[i];
    busy[i] = false;
    if (v.kind == kFreeVoice) continue;
    v.age += dt;
    if (v.age >= v.duration) {
      v.kind = kFreeVoice;
      continue;
    }
    busy[i] = true;
    t[i] = v.age / v.duration;
    const std::uint8_t uses = kind_uses(v.kind);
    a[i] = (uses & kA) ? bandpass_process(v.filter_a, noise) : 0.0f;
    b[i] = (uses & kB) ? bandpass_process(v.filter_b, noise) : 0.0f;
    if (uses & kTone) v.phase = advance_phase(v.phase, kTwoPi * tone_frequency(v.kind, t[i]) * dt);
    shape[i] = shape_of(v.kind, t[i], v.age, v.phase);
  }
  if (!(busy[0] || busy[1] || busy[2] || busy[3])) return;
  // The costly functions, for the four slots at once.
  F4 base, exponent, sine_arg, phase;
  for (std::size_t i = 0; i < kVoiceSlots; ++i) {
    base[i] = busy[i] ? shape[i].base : 0.0f;
    exponent[i] = shape[i].exponent;
    sine_arg[i] = busy[i] ? shape[i].sine_arg : 0.0f;
    phase[i] = busy[i] ? slots[i].phase : 0.0f;
  }
  const F4 env4 = pow_unit4(base, exponent);
  const F4 sine4 = sin_fast4(sine_arg);
  F4 sp4, cp4;
  sincos_fast4(phase, sp4, cp4);
  const F4 s24 = 2.0f * sp4 * cp4;
  const F4 s34 = sp4 * (3.0f - 4.0f * sp4 * sp4);
  for (std::size_t i = 0; i < kVoiceSlots; ++i) {
    env[i] = env4[i];
    sine[i] = sine4[i];
    sp[i] = sp4[i];
    s2[i] = s24[i];
    s3[i] = s34[i];
  }
  for (std::size_t i = 0; i < kVoiceSlots; ++i) {
    if (!busy[i]) continue;
    const SoundVoice& v = slots[i];
    const float u = sample_of(v.kind, t[i], a[i], b[i], sp[i], s2[i], s3[i], env[i], sine[i]);
    left += u * std::clamp(1.0f - v.pan, 0.4f, 1.3f);
    right += u * std::clamp(1.0f + v.pan, 0.4f, 1.3f);
  }
}

bool all_voices_free(const VoiceSlots& slots) {
  for (const SoundVoice& v : slots)
    if (v.kind != kFreeVoice) return false;
  return true;
}

}  // namespace velta
