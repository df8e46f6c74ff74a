#include "core/audio/dsp.h"

#include <cstdint>

#include "core/util/rng.h"

namespace velta {

Biquad bandpass_coefficients(float frequency, float q, float sample_rate) {
  Biquad f;
  bandpass_retune(f, frequency, q, sample_rate);
  return f;
}

void bandpass_retune(Biquad& f, float frequency, float q, float sample_rate) {
  const float limit = 0.45f * sample_rate;
  const float w = kTwoPi * (frequency < limit ? frequency : limit) / sample_rate;
  const float alpha = std::sin(w) / (2.0f * q);
  f.b0 = alpha / (1.0f + alpha);
  f.a1 = -2.0f * std::cos(w) / (1.0f + alpha);
  f.a2 = (1.0f - alpha) / (1.0f + alpha);
}

float lowpass_coefficient(float cutoff, float sample_rate) {
  return 1.0f - std::exp(-kTwoPi * cutoff / sample_rate);
}

namespace {

constexpr std::uint64_t kCalibrationSeed = 331984;
constexpr int kCalibrationSamples = 10240;
constexpr int kCalibrationSkip = 2048;

template <typename Filter>
float colour_gain(Filter&& filter) {
  Rng rng(kCalibrationSeed);
  double sum = 0.0;
  for (int i = 0; i < kCalibrationSamples; ++i) {
    const float y = filter(2.0f * rand_f32(rng) - 1.0f);
    if (i >= kCalibrationSkip) sum += static_cast<double>(y) * y;
  }
  const double rms = std::sqrt(sum / (kCalibrationSamples - kCalibrationSkip));
  if (!(rms > 0.000001)) return 1.0f;
  const float gain = static_cast<float>(1.0 / rms);
  return std::isfinite(gain) ? gain : 1.0f;
}

float bandpass_gain(float frequency, float q) {
  Biquad f = bandpass_coefficients(frequency, q, kSampleRate);
  return colour_gain([&](float x) { return bandpass_process(f, x); });
}

float lowpass_gain(float k) {
  TwoPoleLowpass f;
  return colour_gain([&](float x) { return two_pole_lowpass(f, x, k); });
}

}  // namespace

NoiseGains calibrate_noise_gains() {
  return {bandpass_gain(5000.0f, 0.8f), bandpass_gain(2500.0f, 0.5f), lowpass_gain(kWindRumbleCoefficient),
          bandpass_gain(420.0f, 2.8f),  bandpass_gain(2400.0f, 1.0f), lowpass_gain(kRumbleCoefficient),
          bandpass_gain(420.0f, 1.4f)};
}

}  // namespace velta
