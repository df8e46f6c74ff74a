// Measurements on rendered sound: where each layer puts its energy. The figures are printed for the record.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/audio/engine.h"
#include "tests/core/audio_test_util.h"

namespace velta {
namespace {

using namespace velta::testing;

// One layer of an engine on its own: every other level at 0, the master and volume up.
AudioEngine isolated(const AudioSettings& s) {
  AudioEngine e = engine_with(s);
  e.master = {1, 1, 0};
  return e;
}

void silence(Ramp& r) { r = {0, 0, 0}; }

std::vector<double> spectrum_of(AudioEngine& e, double seconds) {
  render(e, 4800);  // settle the filters
  return power_spectrum(left_channel(render(e, static_cast<std::size_t>(seconds * 48000))));
}

TEST(AudioSpectrum, RainHissIsHigh) {
  AudioEngine e = isolated(sound(1));
  silence(e.wind_gain);
  e.drop_rate = 0;
  const auto p = spectrum_of(e, 2.0);
  const double c = centroid_hz(p);
  const double above = band_fraction(p, 2500, 24000);
  std::printf("rain hiss: centroid %.0f Hz, %.1f %% of the power above 2.5 kHz\n", c, 100 * above);
  EXPECT_GT(c, 4000);
  EXPECT_LT(c, 7000);
  EXPECT_GT(above, 0.85);
}

TEST(AudioSpectrum, HeavyRainRoarsLowerThanTheHiss) {
  AudioEngine e = isolated(sound(2));
  silence(e.wind_gain);
  e.drop_rate = 0;
  const double c = centroid_hz(spectrum_of(e, 2.0));
  AudioEngine h = isolated(sound(1));
  silence(h.wind_gain);
  h.drop_rate = 0;
  const double hiss = centroid_hz(spectrum_of(h, 2.0));
  std::printf("rain roar: centroid %.0f Hz (the hiss: %.0f Hz)\n", c, hiss);
  EXPECT_GT(c, 3000);
  EXPECT_LT(c, hiss - 1000);
}

TEST(AudioSpectrum, WindStaysBelowItsCutOff) {
  AudioEngine e = isolated(sound(4, 2));  // snow in strong wind: row 3, base 600 Hz
  silence(e.air);
  const auto p = spectrum_of(e, 8.0);
  const double below = band_fraction(p, 0, 1000);
  const double below2 = band_fraction(p, 0, 2000);
  const double c = centroid_hz(p);
  std::printf("wind (base 600 Hz): centroid %.0f Hz, %.1f %% of the power below 1 kHz, %.1f %% below 2 kHz\n", c,
              100 * below, 100 * below2);
  // A two-pole low-pass falls by 12 dB an octave past its cut-off.
  EXPECT_GT(below, 0.75);
  EXPECT_GT(below2, 0.95);
  EXPECT_LT(c, 800);
}

TEST(AudioSpectrum, ThunderIsLow) {
  AudioEngine e = isolated(sound(3));
  silence(e.roar);
  silence(e.wind_gain);
  e.drop_rate = 0;
  start_thunder(e);
  render(e, 48000 / 2);  // past the crack
  const auto p = power_spectrum(left_channel(render(e, 48000)));
  const double below = band_fraction(p, 0, 200);
  const double c = centroid_hz(p);
  std::printf("thunder rumble: centroid %.0f Hz, %.1f %% of the power below 200 Hz\n", c, 100 * below);
  EXPECT_GT(below, 0.8);
  EXPECT_LT(c, 200);
}

TEST(AudioSpectrum, ChimesRingAtTheirPitches) {
  AudioSettings s = sound(6);
  s.intensity = 200;
  AudioEngine e = isolated(s);
  silence(e.wind_gain);
  silence(e.air);
  const auto p = spectrum_of(e, 20.0);
  const double pitches[] = {587.33, 659.25, 739.99, 880.0, 987.77, 1174.66, 1318.51, 1479.98};
  double on_pitch = 0;
  for (double f : pitches) {
    const std::size_t k = static_cast<std::size_t>(std::lround(f / bin_hz()));
    const double peak = p[k - 1] + p[k] + p[k + 1];
    // Each pitch stands well above the spectrum between the pitches.
    const std::size_t between = static_cast<std::size_t>(std::lround((f * 1.03) / bin_hz()));
    EXPECT_GT(p[k], 30 * p[between]) << f;
    on_pitch += peak;
  }
  double total = 0;
  for (double v : p) total += v;
  std::printf("starfall chimes: %.1f %% of the power within one bin of the eight pitches\n", 100 * on_pitch / total);
  EXPECT_GT(on_pitch / total, 0.5);
}

}  // namespace
}  // namespace velta
