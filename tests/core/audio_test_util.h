#pragma once
// Helpers of the sound tests: engines with chosen settings, rendering, and spectra of what was rendered.
#include <complex>
#include <cstdint>
#include <vector>

#include "core/audio/engine.h"

namespace velta::testing {

// Sound on at full volume with the given weather sound; everything else off.
inline AudioSettings sound(std::uint8_t weather, std::uint8_t wind = 0) {
  AudioSettings s;
  s.volume = 100;
  s.weather_sound = weather;
  s.wind = wind;
  s.active = 1;
  return s;
}

// Eight small clips of distinct bytes, for tests that must not depend on the real recordings.
struct TestClips {
  std::vector<std::uint8_t> bytes[kLofiClipCount];
  LofiClips clips() const {
    LofiClips c;
    for (std::size_t i = 0; i < kLofiClipCount; ++i) c[i] = bytes[i];
    return c;
  }
};

inline AudioEngine engine_with(const AudioSettings& s, const LofiClips& clips = {}) {
  AudioEngine e = make_audio_engine(kAudioThreadSeed, calibrate_noise_gains(), clips);
  audio_update_params(e, s);
  return e;
}

inline std::vector<float> render(AudioEngine& e, std::size_t frames) {
  std::vector<float> out(2 * frames);
  render_audio(e, out.data(), frames);
  return out;
}

inline std::vector<float> left_channel(const std::vector<float>& stereo) {
  std::vector<float> l(stereo.size() / 2);
  for (std::size_t i = 0; i < l.size(); ++i) l[i] = stereo[2 * i];
  return l;
}

inline double rms(const std::vector<float>& x) {
  double s = 0.0;
  for (float v : x) s += static_cast<double>(v) * v;
  return x.empty() ? 0.0 : std::sqrt(s / x.size());
}

// Power spectrum averaged over Hann-windowed blocks of 4,096 samples (11.7 Hz per bin at 48 kHz).
inline std::vector<double> power_spectrum(const std::vector<float>& x, std::size_t n = 4096) {
  std::vector<double> power(n / 2, 0.0);
  std::vector<std::complex<double>> buf(n);
  std::size_t blocks = 0;
  for (std::size_t start = 0; start + n <= x.size(); start += n / 2, ++blocks) {
    for (std::size_t i = 0; i < n; ++i) {
      const double w = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979 * i / (n - 1));
      buf[i] = x[start + i] * w;
    }
    // Iterative radix-2 FFT.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
      std::size_t bit = n >> 1;
      for (; j & bit; bit >>= 1) j ^= bit;
      j ^= bit;
      if (i < j) std::swap(buf[i], buf[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
      const std::complex<double> wl = std::polar(1.0, -2.0 * 3.14159265358979 / len);
      for (std::size_t i = 0; i < n; i += len) {
        std::complex<double> w(1.0);
        for (std::size_t k = 0; k < len / 2; ++k, w *= wl) {
          const auto u = buf[i + k], v = buf[i + k + len / 2] * w;
          buf[i + k] = u + v;
          buf[i + k + len / 2] = u - v;
        }
      }
    }
    for (std::size_t k = 0; k < n / 2; ++k) power[k] += std::norm(buf[k]);
  }
  for (double& p : power) p /= blocks ? blocks : 1;
  return power;
}

inline double bin_hz(std::size_t n = 4096) { return 48000.0 / n; }

inline double centroid_hz(const std::vector<double>& p) {
  double num = 0.0, den = 0.0;
  for (std::size_t k = 1; k < p.size(); ++k) num += k * bin_hz() * p[k], den += p[k];
  return den > 0 ? num / den : 0.0;
}

// Fraction of the power between lo and hi Hz.
inline double band_fraction(const std::vector<double>& p, double lo, double hi) {
  double band = 0.0, all = 0.0;
  for (std::size_t k = 1; k < p.size(); ++k) {
    const double f = k * bin_hz();
    all += p[k];
    if (f >= lo && f < hi) band += p[k];
  }
  return all > 0 ? band / all : 0.0;
}

}  // namespace velta::testing
