#pragma once
// The building blocks of the sound engine: level ramps, the band-pass biquad, the two-pole low-pass and
// the calibration that brings each filtered noise colour to unit loudness. Single precision throughout.
#include <array>
#include <cmath>

#include "core/audio/fast4.h"

namespace velta {

constexpr float kSampleRate = 48000.0f;
constexpr float kTwoPi = 6.28318530717958647692f;

// A level that moves linearly towards its target, one step per sample frame.
struct Ramp {
  float current = 0.0f;
  float target = 0.0f;
  float step = 0.0f;
};

inline float ramp_step(Ramp& r) {
  if (r.current != r.target) {  // also true when either is NaN
    r.current += r.step;
    if ((r.step >= 0.0f && r.current >= r.target) || (r.step < 0.0f && r.current <= r.target))
      r.current = r.target;
  }
  return r.current;
}

// Arrives at the target after the given time from wherever the ramp stands.
inline void ramp_to(Ramp& r, float target, float seconds, float sample_rate) {
  r.target = target;
  const float frames = seconds * sample_rate;
  r.step = (target - r.current) / (frames > 1.0f ? frames : 1.0f);
}

inline void ramp_jump(Ramp& r) {
  r.current = r.target;
  r.step = 0.0f;
}

// Band-pass with 0 dB peak gain (b1 = 0, b2 = -b0), normalised by a0, transposed direct form II.
struct Biquad {
  float b0 = 0.0f;
  float a1 = 0.0f;
  float a2 = 0.0f;
  float z1 = 0.0f;
  float z2 = 0.0f;
};

Biquad bandpass_coefficients(float frequency, float q, float sample_rate);
// New coefficients for another centre; the state is kept so the output has no click.
void bandpass_retune(Biquad& f, float frequency, float q, float sample_rate);

inline float bandpass_process(Biquad& f, float x) {
  float y = f.b0 * x + f.z1;
  if (!std::isfinite(y)) {
    f.z1 = f.z2 = 0.0f;
    return 0.0f;
  }
  f.z1 = f.z2 - f.a1 * y;
  f.z2 = -f.b0 * x - f.a2 * y;
  return y;
}

struct TwoPoleLowpass {
  float s1 = 0.0f;
  float s2 = 0.0f;
};

inline float two_pole_lowpass(TwoPoleLowpass& f, float x, float k) {
  f.s1 += (x - f.s1) * k;
  f.s2 += (f.s1 - f.s2) * k;
  if (!std::isfinite(f.s2)) {
    f.s1 = f.s2 = 0.0f;
    return 0.0f;
  }
  return f.s2;
}

// Four band-passes side by side, lane by lane the values (and the reset) of bandpass_process.
struct Biquad4 {
  F4 b0{}, a1{}, a2{}, z1{}, z2{};
};

inline void set_lane(Biquad4& bank, int lane, const Biquad& f) {
  bank.b0[lane] = f.b0;
  bank.a1[lane] = f.a1;
  bank.a2[lane] = f.a2;
  bank.z1[lane] = f.z1;
  bank.z2[lane] = f.z2;
}

inline F4 bandpass_process4(Biquad4& f, F4 x) {
  const F4 y = f.b0 * x + f.z1;
  const I4 ok = finite4(y);
  f.z1 = keep4(ok, f.z2 - f.a1 * y);
  f.z2 = keep4(ok, -f.b0 * x - f.a2 * y);
  return keep4(ok, y);
}

// The same where only the lanes in `run` (a lane mask) take the frame: the others keep their state, and
// their output means nothing.
inline F4 bandpass_process4(Biquad4& f, F4 x, I4 run) {
  const F4 y = f.b0 * x + f.z1;
  const I4 ok = finite4(y);
  f.z1 = select4(run, keep4(ok, f.z2 - f.a1 * y), f.z1);
  f.z2 = select4(run, keep4(ok, -f.b0 * x - f.a2 * y), f.z2);
  return keep4(ok, y);
}

// Four two-pole low-passes side by side, lane by lane two_pole_lowpass with the lane's coefficient.
struct TwoPoleLowpass4 {
  F4 s1{}, s2{};
};

inline F4 two_pole_lowpass4(TwoPoleLowpass4& f, F4 x, F4 k) {
  f.s1 += (x - f.s1) * k;
  f.s2 += (f.s1 - f.s2) * k;
  const I4 ok = finite4(f.s2);
  f.s1 = keep4(ok, f.s1);
  f.s2 = keep4(ok, f.s2);
  return f.s2;
}

// 1 - exp(-2 pi f / s).
float lowpass_coefficient(float cutoff, float sample_rate);

constexpr float kRumbleCoefficient = 0.015585244f;  // 120 Hz
constexpr float kWindRumbleCoefficient = 0.044781208f;  // 350 Hz

// The seven noise colours, in order: rain hiss, rain roar, wind rumble and outdoor ambience, wind whistle,
// leaf bed, thunder rumble, water bubbles. Each gain is 1 / rms of the colour's filtered white noise.
using NoiseGains = std::array<float, 7>;
NoiseGains calibrate_noise_gains();

}  // namespace velta
