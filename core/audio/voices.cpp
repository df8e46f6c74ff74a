#include "core/audio/voices.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

constexpr std::uint8_t kind_uses(std::uint8_t kind) {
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
[[gnu::always_inline]] inline float tone_frequency(std::uint8_t kind, float t) {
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
// extra sine (a tremolo or a second partial). Worked out for four frames first, so the costly functions of
// the four frames run side by side in one vector call.
struct Shape {
  float base = 0.0f;
  float exponent = 1.0f;
  float sine_arg = 0.0f;
};

constexpr float kPi = 3.14159265f;

[[gnu::always_inline]] inline Shape shape_of(std::uint8_t kind, float t, float age, float p) {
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
[[gnu::always_inline]] inline float sample_of(std::uint8_t kind, float t, float a, float b, float sp, float s2, float s3, float env, float sine) {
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

namespace {

// One frame's sequential part of a voice of kind K: its age, its noise filters and its phase, each of
// which needs the frame before.
struct VoiceFrame {
  float t = 0.0f;
  float a = 0.0f;
  float b = 0.0f;
  float phase = 0.0f;
  Shape shape;
};

template <std::uint8_t K>
[[gnu::always_inline]] inline VoiceFrame voice_frame(SoundVoice& v, float noise, float dt) {
  constexpr std::uint8_t uses = kind_uses(K);
  VoiceFrame f;
  v.age += dt;
  f.t = v.age / v.duration;
  if (uses & kA) f.a = bandpass_process(v.filter_a, noise);
  if (uses & kB) f.b = bandpass_process(v.filter_b, noise);
  if (uses & kTone) v.phase = advance_phase(v.phase, kTwoPi * tone_frequency(K, f.t) * dt);
  f.phase = v.phase;
  f.shape = shape_of(K, f.t, v.age, v.phase);
  return f;
}

// Up to four frames (lanes) of a voice: the sequential parts frame by frame, then the envelope and the sines
// of the four frames in one vector call, then the samples. Called with lanes 4 the lane checks fold away.
template <std::uint8_t K>
[[gnu::always_inline]] inline void voice_frames(SoundVoice& v, const float* noise, std::size_t lanes, float dt,
                                                float to_left, float to_right, float* left, float* right) {
  const VoiceFrame f[4] = {voice_frame<K>(v, noise[0], dt),
                           lanes > 1 ? voice_frame<K>(v, noise[1], dt) : VoiceFrame{},
                           lanes > 2 ? voice_frame<K>(v, noise[2], dt) : VoiceFrame{},
                           lanes > 3 ? voice_frame<K>(v, noise[3], dt) : VoiceFrame{}};
  const F4 env = pow_unit4(F4{f[0].shape.base, f[1].shape.base, f[2].shape.base, f[3].shape.base},
                           F4{f[0].shape.exponent, f[1].shape.exponent, f[2].shape.exponent, f[3].shape.exponent});
  const F4 sine = sin_fast4(F4{f[0].shape.sine_arg, f[1].shape.sine_arg, f[2].shape.sine_arg, f[3].shape.sine_arg});
  F4 sp, cp;
  sincos_fast4(F4{f[0].phase, f[1].phase, f[2].phase, f[3].phase}, sp, cp);
  const F4 s2 = 2.0f * sp * cp;                // sin 2p
  const F4 s3 = sp * (3.0f - 4.0f * sp * sp);  // sin 3p
  for (std::size_t j = 0; j < 4; ++j) {
    if (j >= lanes) break;
    const float u = sample_of(K, f[j].t, f[j].a, f[j].b, sp[j], s2[j], s3[j], env[j], sine[j]);
    left[j] += u * to_left;
    right[j] += u * to_right;
  }
}

// `frames` frames of one busy voice of kind K, none of them its last (see voice_frames_left). Instantiated
// once per kind, so every kind's loop is free of the switches above.
template <std::uint8_t K>
void run_voice(SoundVoice& slot, const float* noise, std::size_t frames, float dt, float* left, float* right) {
  SoundVoice v = slot;  // a local copy can stay in registers: the arrays cannot alias it
  const float to_left = std::clamp(1.0f - v.pan, 0.4f, 1.3f);
  const float to_right = std::clamp(1.0f + v.pan, 0.4f, 1.3f);
  std::size_t i = 0;
  for (; i + 4 <= frames; i += 4) voice_frames<K>(v, noise + i, 4, dt, to_left, to_right, left + i, right + i);
  if (i < frames) voice_frames<K>(v, noise + i, frames - i, dt, to_left, to_right, left + i, right + i);
  slot = v;
}

constexpr std::uint8_t kKinds = 21;
using VoiceRunner = void (*)(SoundVoice&, const float*, std::size_t, float, float*, float*);

// Indexed by kind; the last entry serves a kind outside the table (it sounds as silence).
template <std::size_t... K>
constexpr std::array<VoiceRunner, sizeof...(K)> runners(std::index_sequence<K...>) {
  return {&run_voice<static_cast<std::uint8_t>(K)>...};
}
constexpr auto kRunners = runners(std::make_index_sequence<kKinds + 1>());

}  // namespace

std::size_t voice_frames_left(const SoundVoice& voice, float sample_rate, std::size_t limit) {
  if (voice.kind == kFreeVoice) return 0;
  const float dt = 1.0f / sample_rate;
  float age = voice.age;
  std::size_t n = 0;
  while (n < limit) {
    age += dt;
    if (age >= voice.duration) break;
    ++n;
  }
  return n;
}

void render_voices(VoiceSlots& slots, const float* noise, std::size_t frames, float sample_rate, float* left,
                   float* right) {
  const float dt = 1.0f / sample_rate;
  // Slot by slot: every frame's sums still add the slots in slot order.
  for (SoundVoice& v : slots) {
    if (v.kind == kFreeVoice) continue;
    const std::size_t sounding = voice_frames_left(v, sample_rate, frames);
    kRunners[std::min<std::size_t>(v.kind, kKinds)](v, noise, sounding, dt, left, right);
    if (sounding < frames) {
      v.age += dt;
      v.kind = kFreeVoice;
    }
  }
}

void step_voices(VoiceSlots& slots, float noise, float sample_rate, float& left, float& right) {
  render_voices(slots, &noise, 1, sample_rate, &left, &right);
}

bool all_voices_free(const VoiceSlots& slots) {
  for (const SoundVoice& v : slots)
    if (v.kind != kFreeVoice) return false;
  return true;
}

}  // namespace velta
