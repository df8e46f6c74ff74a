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

// The formulas below work on four frames of one voice at once, lane by lane the same operations as on one
// frame (choose4 stands for ?:, min4 and max4 for std::min and std::max with a constant).
F4 choose4(I4 mask, F4 a, F4 b) { return select4(mask, a, b); }
F4 choose4(I4 mask, float a, F4 b) { return select4(mask, splat4(a), b); }
F4 choose4(I4 mask, F4 a, float b) { return select4(mask, a, splat4(b)); }
F4 choose4(I4 mask, float a, float b) { return select4(mask, splat4(a), splat4(b)); }

// The tone frequency of a kind at t (0..1 of its duration).
[[gnu::always_inline]] inline F4 tone_frequency(std::uint8_t kind, F4 t) {
  switch (kind) {
    case 1: return 340.0f + 220.0f * t;
    case 2: return 135.0f - 83.0f * min4(t, 0.6f) / 0.6f;
    case 3: return 250.0f + 240.0f * t;
    case 7: return 340.0f + 480.0f * t;
    case 8: return 260.0f + 360.0f * t;
    case 10: return 145.0f - 55.0f * t;
    case 11: return 660.0f + 198.0f * t;
    case 12: {
      const F4 v = choose4(t < 0.45f, t / 0.45f, choose4(t > 0.55f, (t - 0.55f) / 0.45f, 0.0f));
      return choose4(t < 0.5f, 2250.0f + 1350.0f * v, 2750.0f + 1100.0f * (1.0f - 0.6f * v));
    }
    case 15: return 880.0f + 440.0f * t;
    case 16: return choose4(t < 0.32f, 620.0f + 280.0f * t / 0.32f, 900.0f - 380.0f * (t - 0.32f) / 0.68f);
    case 17: return splat4(108.0f);
    case 18: {
      const F4 u = choose4(t < 0.38f, t / 0.38f, choose4(t > 0.5f, 2.0f * (t - 0.5f), 0.0f));
      const F4 base = choose4(t > 0.5f, 195.0f, 165.0f);
      return base + 125.0f * u;
    }
    case 19: return 660.0f + 380.0f * t;
    case 20: return 420.0f + 340.0f * (1.0f - t);
    default: return F4{};
  }
}

// The parts of a kind's sample that need an exponential or a sine: its envelope base^exponent and its one
// extra sine (a tremolo or a second partial).
struct Shape {
  F4 base{};
  float exponent = 1.0f;
  F4 sine_arg{};
};

constexpr float kPi = 3.14159265f;

[[gnu::always_inline]] inline Shape shape_of(std::uint8_t kind, F4 t, F4 age, F4 p) {
  const F4 e = 1.0f - t;
  const F4 none{};
  switch (kind) {
    case 0: return {e, 2.0f, 42.0f * t};
    case 2: return {e, 1.6f, none};
    case 4: return {e, 1.7f, 55.0f * t};
    case 5: return {e, 1.4f, 4.0f * kPi * t - 0.8f};
    case 6: return {e, 1.3f, 7.0f * kPi * t};
    case 9: return {e, 1.4f, none};
    case 11: return {e, 1.65f, 1.5f * p};
    case 12: return {1.0f - choose4(t < 0.45f, t / 0.45f, choose4(t > 0.55f, (t - 0.55f) / 0.45f, 0.0f)), 1.8f, none};
    case 13: return {e, 1.3f, 6.0f * kPi * t};
    case 14: return {e, 1.5f, 9.0f * kPi * t};
    case 15: return {e, 1.9f, 1.5f * p};
    case 16: return {e, 1.35f, none};
    case 17: return {e, 1.2f, kTwoPi * 26.0f * age};
    case 18: return {1.0f - choose4(t < 0.38f, t / 0.38f, choose4(t > 0.5f, 2.0f * (t - 0.5f), 0.0f)), 1.5f, none};
    case 19: return {e, 1.8f, 1.5f * p};
    case 20: return {e, 1.4f, none};
    default: return {e, 2.0f, none};  // kinds 1, 3, 7, 8, 10: e squared
  }
}

// The sample of a kind: a and b the filtered noises, sp, s2, s3 sin p, sin 2p, sin 3p, env and sine the
// shape's envelope and extra sine.
[[gnu::always_inline]] inline F4 sample_of(std::uint8_t kind, F4 t, F4 a, F4 b, F4 sp, F4 s2, F4 s3, F4 env, F4 sine) {
  const F4 e = 1.0f - t;
  auto in = [t](float x) { return min4(t / x, 1.0f); };
  switch (kind) {
    case 0: return (0.62f * a + 0.48f * b) * 0.55f * env * in(0.12f) * (0.65f + 0.35f * abs4(sine));
    case 1: return (0.18f * e * e * e * sp + 0.55f * (0.7f * a + 0.25f * b)) * env * in(0.1f);
    case 2: return (0.28f * e * e * e * sp + 0.62f * (0.68f * a + 0.4f * b)) * env * in(0.06f);
    case 3: return (0.45f * (0.28f * a + 0.22f * b) + 0.22f * sp) * env * in(0.1f);
    case 4: return (0.6f * a + 0.45f * b) * 0.52f * env * in(0.1f) * (0.55f + 0.45f * abs4(sine));
    case 5: return (0.65f * a + 0.35f * b) * 0.62f * env * in(0.08f) * (0.55f + 0.45f * max4(sine, 0.0f));
    case 6: return (0.62f * a + 0.48f * b) * 0.64f * env * in(0.07f) * (0.5f + 0.5f * abs4(sine));
    case 7: return (0.24f * a + 0.28f * sp) * env * in(0.08f);
    case 8: return (0.2f * b + 0.24f * sp) * env * in(0.12f);
    case 9: return (0.55f * a + 0.45f * b) * 0.58f * env * in(0.06f);
    case 10: return (0.42f * (0.65f * a + 0.35f * b) + 0.22f * sp) * env * in(0.14f);
    case 11: return (0.18f * (0.5f * a + 0.5f * b) + 0.14f * (sp + 0.45f * sine)) * env * in(0.08f);
    case 12: {  // silent while 0.45 <= t <= 0.55
      const F4 v = choose4(t < 0.45f, t / 0.45f, (t - 0.55f) / 0.45f);
      const F4 u = (0.06f * a + 0.16f * (sp + 0.15f * s2)) * min4(v / 0.14f, 1.0f) * env;
      return choose4((t >= 0.45f) & (t <= 0.55f), 0.0f, u);
    }
    case 13: return (0.58f * a + 0.42f * b) * 0.46f * (0.35f + 0.65f * abs4(sine)) * env * in(0.08f);
    case 14: return (0.5f * a + 0.5f * b) * 0.32f * (0.3f + 0.7f * abs4(sine)) * env * in(0.12f);
    case 15: return (0.08f * b + 0.12f * (sp + 0.42f * sine)) * env * in(0.06f);
    case 16: return (0.06f * a + 0.19f * (0.65f * sp + 0.22f * s2 + 0.08f * s3)) * env * in(0.12f);
    case 17: return (0.25f * (0.55f * a + 0.3f * b) + 0.14f * (0.5f * sp + 0.3f * s2)) * env * in(0.14f) *
                    (0.55f + 0.45f * sine);
    case 18: {  // silent while 0.38 <= t <= 0.5
      const F4 u = choose4(t < 0.38f, t / 0.38f, 2.0f * (t - 0.5f));
      const F4 y = (0.22f * (0.45f * a + 0.25f * b) + 0.2f * (0.55f * sp + 0.32f * s2)) * env * min4(u / 0.16f, 1.0f);
      return keep4((t < 0.38f) | (t > 0.5f), y);
    }
    case 19: return (0.14f * (0.45f * a + 0.35f * b) + 0.14f * (0.58f * sp + 0.28f * sine)) * env * in(0.08f);
    case 20: return (0.34f * (0.6f * a + 0.4f * b) + 0.11f * sp) * env * in(0.06f);
    default: return F4{};
  }
}

// Voices render in chunks of up to kChunk frames. The noise filters of the four slots run first, side by
// side in one bank, frame by frame (they all take the same noise); then each slot's sample is worked out
// four frames at a time, only its age and phase going frame by frame.
constexpr std::size_t kChunk = 32;

// Four frames of a voice of kind K that sounds in all of them but the ones past `lanes` (1..4); a and b
// hold its filtered noise for the four frames. Lanes past `lanes` are not written.
template <std::uint8_t K>
[[gnu::always_inline]] inline void voice_frames(SoundVoice& v, F4 a, F4 b, std::size_t lanes, float dt, float to_left,
                                                float to_right, float* left, float* right) {
  constexpr std::uint8_t uses = kind_uses(K);
  // All four lanes run (past `lanes` on made-up frames); the voice keeps the state of lane lanes - 1.
  const float age0 = v.age + dt, age1 = age0 + dt, age2 = age1 + dt, age3 = age2 + dt;
  const F4 age{age0, age1, age2, age3};
  v.age = age[lanes - 1];
  const F4 t = age / v.duration;
  F4 phase{};
  if (uses & kTone) {
    const F4 step = kTwoPi * tone_frequency(K, t) * dt;
    const float p0 = advance_phase(v.phase, step[0]), p1 = advance_phase(p0, step[1]);
    const float p2 = advance_phase(p1, step[2]), p3 = advance_phase(p2, step[3]);
    phase = F4{p0, p1, p2, p3};
    v.phase = phase[lanes - 1];
  }
  const Shape shape = shape_of(K, t, age, phase);
  const F4 env = pow_unit4(shape.base, splat4(shape.exponent));
  const F4 sine = sin_fast4(shape.sine_arg);
  F4 sp, cp;
  sincos_fast4(phase, sp, cp);
  const F4 s2 = 2.0f * sp * cp;                // sin 2p
  const F4 s3 = sp * (3.0f - 4.0f * sp * sp);  // sin 3p
  const F4 u = sample_of(K, t, a, b, sp, s2, s3, env, sine);
  store4(left, load_lanes4(left, lanes) + u * to_left, lanes);
  store4(right, load_lanes4(right, lanes) + u * to_right, lanes);
}

// `frames` frames of a busy voice of kind K, all of which it sounds in; a and b its filtered noise.
// Instantiated once per kind, so every kind's loop is free of the switches above.
template <std::uint8_t K>
void run_voice(SoundVoice& slot, const float* a, const float* b, std::size_t frames, float dt, float* left,
               float* right) {
  SoundVoice v = slot;  // a local copy can stay in registers: the arrays cannot alias it
  const float to_left = std::clamp(1.0f - v.pan, 0.4f, 1.3f);
  const float to_right = std::clamp(1.0f + v.pan, 0.4f, 1.3f);
  std::size_t i = 0;
  for (; i + 4 <= frames; i += 4)
    voice_frames<K>(v, load4(a + i), load4(b + i), 4, dt, to_left, to_right, left + i, right + i);
  if (i < frames)
    voice_frames<K>(v, load4(a + i), load4(b + i), frames - i, dt, to_left, to_right, left + i, right + i);
  slot = v;
}

constexpr std::uint8_t kKinds = 21;
using VoiceRunner = void (*)(SoundVoice&, const float*, const float*, std::size_t, float, float*, float*);

// Indexed by kind; the last entry serves a kind outside the table (it sounds as silence).
template <std::size_t... K>
constexpr std::array<VoiceRunner, sizeof...(K)> runners(std::index_sequence<K...>) {
  return {&run_voice<static_cast<std::uint8_t>(K)>...};
}
constexpr auto kRunners = runners(std::make_index_sequence<kKinds + 1>());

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

std::size_t voice_frames_left(const SoundVoice& voice, float sample_rate, std::size_t limit) {
  if (voice.kind == kFreeVoice) return 0;
  const float dt = 1.0f / sample_rate;
  // Far from its end the answer is `limit`: adding dt `limit` times strays from age + limit dt by at most
  // limit x 2^-24 x duration (each sum rounds by half a unit of a value below the duration). Near the end
  // the ages are summed as the voice will sum them.
  const float n_limit = static_cast<float>(limit);
  if (voice.age >= 0.0f && voice.age + n_limit * dt + n_limit * voice.duration * 1.2e-7f + 1e-4f < voice.duration)
    return limit;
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
  if (all_voices_free(slots)) return;
  for (std::size_t done = 0; done < frames; done += kChunk) {
    const std::size_t n = std::min(kChunk, frames - done);
    // The frames each slot sounds in this chunk; its filters run only in those.
    I4 sounding{};
    I4 runs_a{}, runs_b{};
    Biquad4 filter_a, filter_b;
    for (std::size_t s = 0; s < kVoiceSlots; ++s) {
      const SoundVoice& v = slots[s];
      sounding[s] = static_cast<std::int32_t>(voice_frames_left(v, sample_rate, n));
      const std::uint8_t uses = v.kind == kFreeVoice ? 0 : kind_uses(v.kind);
      runs_a[s] = (uses & kA) ? -1 : 0;
      runs_b[s] = (uses & kB) ? -1 : 0;
      set_lane(filter_a, static_cast<int>(s), v.filter_a);
      set_lane(filter_b, static_cast<int>(s), v.filter_b);
    }
    // The filtered noise, frame by frame with the slots side by side, then slot by slot (four frames to a
    // vector) for the slots' own loops. Values of frames a slot does not sound in are never used.
    F4 by_frame_a[kChunk], by_frame_b[kChunk];
    for (std::size_t f = 0; f < n; ++f) {
      const I4 now = I4{0, 0, 0, 0} + static_cast<std::int32_t>(f) < sounding;
      by_frame_a[f] = bandpass_process4(filter_a, splat4(noise[done + f]), now & runs_a);
      by_frame_b[f] = bandpass_process4(filter_b, splat4(noise[done + f]), now & runs_b);
    }
    for (std::size_t f = n; f % 4 != 0; ++f) by_frame_a[f] = by_frame_b[f] = F4{};
    float a[kVoiceSlots][kChunk], b[kVoiceSlots][kChunk];
    for (std::size_t f = 0; f < n; f += 4) {
      F4 rows[4];
      transpose4(by_frame_a + f, rows);
      for (std::size_t s = 0; s < kVoiceSlots; ++s) store4(a[s] + f, rows[s]);
      transpose4(by_frame_b + f, rows);
      for (std::size_t s = 0; s < kVoiceSlots; ++s) store4(b[s] + f, rows[s]);
    }

    // Slot by slot: every frame's sums still add the slots in slot order.
    for (std::size_t s = 0; s < kVoiceSlots; ++s) {
      SoundVoice& v = slots[s];
      if (v.kind == kFreeVoice) continue;
      v.filter_a.z1 = filter_a.z1[s];
      v.filter_a.z2 = filter_a.z2[s];
      v.filter_b.z1 = filter_b.z1[s];
      v.filter_b.z2 = filter_b.z2[s];
      const std::size_t frames_sounding = static_cast<std::size_t>(sounding[s]);
      kRunners[std::min<std::size_t>(v.kind, kKinds)](v, a[s], b[s], frames_sounding, dt, left + done, right + done);
      if (frames_sounding < n) {  // the next frame ages it to its duration and frees the slot
        v.age += dt;
        v.kind = kFreeVoice;
      }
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
