#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/audio/adpcm.h"
#include "core/audio/dsp.h"
#include "core/audio/fast4.h"
#include "core/audio/fastmath.h"
#include "core/util/rng.h"

namespace velta {
namespace {

TEST(Rng, XorshiftStarSequence) {
  // Reference values from an independent implementation of xorshift64*; the float is the top 24 bits.
  Rng r(331984);
  EXPECT_EQ(rand_f32(r), 14143031.0f / 16777216.0f);
  EXPECT_EQ(rand_f32(r), 6750665.0f / 16777216.0f);
  EXPECT_EQ(rand_f32(r), 948625.0f / 16777216.0f);
  Rng zero(0);
  EXPECT_EQ(zero.state, 0x9E3779B97F4A7C15ull);
  EXPECT_EQ(rand_f32(zero), 885683.0f / 16777216.0f);
  Rng audio(0x5EED2BDE);
  EXPECT_EQ(rand_f32(audio), 13891895.0f / 16777216.0f);
}

TEST(Rng, RangeMayRunBackwards) {
  Rng r(7);
  for (int i = 0; i < 1000; ++i) {
    const float up = rand_range(r, 2.0f, 5.0f);
    EXPECT_GE(up, 2.0f);
    EXPECT_LT(up, 5.0f);
    const float down = rand_range(r, 5.0f, 2.0f);
    EXPECT_LE(down, 5.0f);
    EXPECT_GT(down, 2.0f);
  }
}

TEST(Ramp, ArrivesAfterItsTimeFromWhereverItStands) {
  struct Case {
    float from, to, seconds;
    int frames;  // frames until current == target
  };
  const Case cases[] = {
      {0.0f, 1.0f, 0.5f, 24000}, {1.0f, 0.0f, 2.0f, 96000}, {0.25f, 0.75f, 1.0f, 48000},
      {0.3f, 0.9f, 0.0f, 1},  // zero time: one step
      {5.0f, 5.0f, 1.0f, 0},
  };
  for (const Case& c : cases) {
    Ramp r{c.from, c.from, 0.0f};
    ramp_to(r, c.to, c.seconds, kSampleRate);
    int frames = 0;
    while (r.current != r.target && frames < 200000) {
      ramp_step(r);
      ++frames;
    }
    // Float steps accumulate rounding: arrival within 0.2 % of the time; never an overshoot.
    EXPECT_NEAR(frames, c.frames, 1 + c.frames / 500) << c.from << " -> " << c.to;
    EXPECT_EQ(r.current, c.to);
  }
}

TEST(Ramp, HalfwayAtHalfTime) {
  Ramp r;
  ramp_to(r, 1.0f, 1.0f, kSampleRate);
  for (int i = 0; i < 24000; ++i) ramp_step(r);
  EXPECT_NEAR(r.current, 0.5f, 1e-4f);
  // A new target mid-way restarts from the current value.
  ramp_to(r, 0.0f, 0.5f, kSampleRate);
  for (int i = 0; i < 12000; ++i) ramp_step(r);
  EXPECT_NEAR(r.current, 0.25f, 1e-4f);
}

TEST(Filters, BandpassCoefficients) {
  struct Case {
    float f, q;
    double b0, a1, a2;  // from the cookbook formulas in double precision
  };
  const Case cases[] = {
      {5000, 0.8f, 0.2756121240680707, -1.149391082074138, 0.44877575186385865},
      {420, 2.8f, 0.009717181966985344, -1.9775731943971202, 0.9805656360660293},
      {30000, 1.0f, 0.133830541363598, 1.6475522157039915, 0.7323389172728041},  // clamped to 0.45 s
  };
  for (const Case& c : cases) {
    const Biquad f = bandpass_coefficients(c.f, c.q, kSampleRate);
    EXPECT_NEAR(f.b0, c.b0, 2e-6) << c.f;
    EXPECT_NEAR(f.a1, c.a1, 2e-6) << c.f;
    EXPECT_NEAR(f.a2, c.a2, 2e-6) << c.f;
    EXPECT_EQ(f.z1, 0.0f);
    EXPECT_EQ(f.z2, 0.0f);
  }
  EXPECT_NEAR(lowpass_coefficient(350.0f, kSampleRate), kWindRumbleCoefficient, 1e-7f);
  EXPECT_NEAR(lowpass_coefficient(120.0f, kSampleRate), kRumbleCoefficient, 1e-7f);
}

double steady_amplitude(Biquad f, float freq) {
  double peak = 0.0;
  for (int i = 0; i < 48000; ++i) {
    const float y = bandpass_process(f, std::sin(kTwoPi * freq * i / kSampleRate));
    if (i > 24000) peak = std::max(peak, std::fabs(static_cast<double>(y)));
  }
  return peak;
}

TEST(Filters, BandpassPassesItsCentreAtUnitGain) {
  const Biquad f = bandpass_coefficients(1000.0f, 1.0f, kSampleRate);
  EXPECT_NEAR(steady_amplitude(f, 1000.0f), 1.0, 0.01);
  EXPECT_LT(steady_amplitude(f, 100.0f), 0.15);
  EXPECT_LT(steady_amplitude(f, 10000.0f), 0.15);
}

TEST(Filters, NonFiniteValuesResetTheState) {
  Biquad f = bandpass_coefficients(1000.0f, 1.0f, kSampleRate);
  for (int i = 0; i < 10; ++i) bandpass_process(f, 0.5f);
  EXPECT_EQ(bandpass_process(f, std::numeric_limits<float>::quiet_NaN()), 0.0f);
  EXPECT_EQ(f.z1, 0.0f);
  EXPECT_EQ(f.z2, 0.0f);
  EXPECT_EQ(bandpass_process(f, std::numeric_limits<float>::infinity()), 0.0f);
  EXPECT_TRUE(std::isfinite(bandpass_process(f, 0.5f)));

  TwoPoleLowpass lp;
  for (int i = 0; i < 10; ++i) two_pole_lowpass(lp, 1.0f, 0.1f);
  EXPECT_EQ(two_pole_lowpass(lp, std::numeric_limits<float>::quiet_NaN(), 0.1f), 0.0f);
  EXPECT_EQ(lp.s1, 0.0f);
  EXPECT_EQ(lp.s2, 0.0f);
  // DC passes at unit gain.
  float y = 0.0f;
  for (int i = 0; i < 5000; ++i) y = two_pole_lowpass(lp, 1.0f, 0.1f);
  EXPECT_NEAR(y, 1.0f, 1e-5f);
}

TEST(Filters, BanksGiveTheSingleFiltersValues) {
  // Four different band-passes and low-passes side by side, against the same four run one by one, on
  // noise with a NaN and infinities among it (each filter resets alone) and with lanes that sit out frames.
  const float centres[4] = {420.0f, 2400.0f, 3100.0f, 5000.0f};
  const float qs[4] = {2.8f, 1.0f, 1.5f, 0.8f};
  const float ks[4] = {0.044781208f, 0.01f, 0.3f, 0.015585244f};
  Biquad single[4];
  TwoPoleLowpass single_lp[4];
  Biquad4 bank;
  TwoPoleLowpass4 bank_lp;
  for (int lane = 0; lane < 4; ++lane) {
    single[lane] = bandpass_coefficients(centres[lane], qs[lane], kSampleRate);
    set_lane(bank, lane, single[lane]);
  }
  const float inf = std::numeric_limits<float>::infinity();
  Rng r(3);
  for (int i = 0; i < 3000; ++i) {
    F4 x;
    for (int lane = 0; lane < 4; ++lane) x[lane] = 2.0f * rand_f32(r) - 1.0f;
    if (i == 500) x[1] = std::numeric_limits<float>::quiet_NaN();
    if (i == 900) x[2] = inf, x[3] = -inf;
    if (i == 1500) x[0] = 1e38f;  // finite, but the output overflows
    const I4 run{-1, (i / 7) % 2 ? -1 : 0, -1, i < 2000 ? -1 : 0};
    const bool masked = i % 3 == 0;
    const F4 y = masked ? bandpass_process4(bank, x, run) : bandpass_process4(bank, x);
    const F4 lp = two_pole_lowpass4(bank_lp, x, F4{ks[0], ks[1], ks[2], ks[3]});
    for (int lane = 0; lane < 4; ++lane) {
      if (!masked || run[lane] != 0) {
        ASSERT_EQ(y[lane], bandpass_process(single[lane], x[lane])) << i << " lane " << lane;
      }
      // A lane that sat out the frame kept its state.
      ASSERT_EQ(bank.z1[lane], single[lane].z1) << i << " lane " << lane;
      ASSERT_EQ(bank.z2[lane], single[lane].z2) << i << " lane " << lane;
      ASSERT_EQ(lp[lane], two_pole_lowpass(single_lp[lane], x[lane], ks[lane])) << i << " lane " << lane;
    }
  }
}

TEST(FastMath, LaneHelpersActLikeTheScalarOnes) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const F4 x{-0.0f, 2.5f, -inf, nan};
  const I4 finite = finite4(x);
  EXPECT_EQ(finite[0], -1);
  EXPECT_EQ(finite[1], -1);
  EXPECT_EQ(finite[2], 0);
  EXPECT_EQ(finite[3], 0);
  const F4 kept = keep4(I4{0, -1, 0, 0}, x);
  EXPECT_FALSE(std::signbit(kept[0]));  // +0, as the scalar code writes
  EXPECT_EQ(kept[1], 2.5f);
  const F4 values{0.3f, 1.0f, 1.7f, -2.0f};
  const F4 lo = min4(values, 1.0f), hi = max4(values, 0.0f), mag = abs4(values);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(lo[i], std::min(values[i], 1.0f));
    EXPECT_EQ(hi[i], std::max(values[i], 0.0f));
    EXPECT_EQ(mag[i], std::fabs(values[i]));
  }
  const F4 rows[4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}, {12, 13, 14, 15}};
  F4 columns[4];
  transpose4(rows, columns);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(columns[i][j], rows[j][i]);
}

TEST(Filters, CalibratedColoursHaveUnitLoudness) {
  const NoiseGains g = calibrate_noise_gains();
  // Re-measured on other noise, each calibrated colour comes out near unit rms.
  auto measure = [](auto&& filter, float gain) {
    Rng r(12345);
    double sum = 0.0;
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
      const float y = filter(2.0f * rand_f32(r) - 1.0f) * gain;
      sum += static_cast<double>(y) * y;
    }
    return std::sqrt(sum / n);
  };
  const float bp[][2] = {{5000, 0.8f}, {2500, 0.5f}, {420, 2.8f}, {2400, 1.0f}, {420, 1.4f}};
  const int bp_index[] = {0, 1, 3, 4, 6};
  for (int i = 0; i < 5; ++i) {
    Biquad f = bandpass_coefficients(bp[i][0], bp[i][1], kSampleRate);
    // The calibration measures only 8,192 samples, so narrow colours come out within 20 %.
    EXPECT_NEAR(measure([&](float x) { return bandpass_process(f, x); }, g[bp_index[i]]), 1.0, 0.2) << i;
  }
  const float lp[] = {kWindRumbleCoefficient, kRumbleCoefficient};
  const int lp_index[] = {2, 5};
  for (int i = 0; i < 2; ++i) {
    TwoPoleLowpass f;
    EXPECT_NEAR(measure([&](float x) { return two_pole_lowpass(f, x, lp[i]); }, g[lp_index[i]]), 1.0, 0.2) << i;
  }
  // Narrow and low colours need more gain than wide and high ones.
  EXPECT_GT(g[5], g[2]);
  EXPECT_GT(g[3], g[6]);
}

TEST(FastMath, MatchesTheLibrary) {
  double worst_sin = 0, worst_cos = 0, worst_exp = 0, worst_log = 0, worst_limit = 0;
  for (int i = -200000; i <= 200000; ++i) {
    const float x = i * 0.0005f;  // -100 .. 100
    float s, c;
    sincos_fast(x, s, c);
    worst_sin = std::max(worst_sin, std::fabs(s - std::sin(static_cast<double>(x))));
    worst_cos = std::max(worst_cos, std::fabs(c - std::cos(static_cast<double>(x))));
    EXPECT_EQ(sin_fast(x), s);
    const float ex = x * 0.869f;  // -86.9 .. 86.9
    worst_exp = std::max(worst_exp, std::fabs(exp_fast(ex) / std::exp(static_cast<double>(ex)) - 1.0));
    const float lx = std::ldexp(1.0f + (i + 200000) / 400001.0f, (i % 40) - 30);
    const double ln = std::log(static_cast<double>(lx));
    worst_log = std::max(worst_log, std::fabs(log_fast(lx) - ln) / (1.0 + std::fabs(ln)));
    const float mx = x * 0.02f;  // -2 .. 2
    worst_limit = std::max(worst_limit, std::fabs(soft_limit(mx) - 0.5 * std::tanh(2.0 * mx)));
  }
  EXPECT_LT(worst_sin, 2e-6);
  EXPECT_LT(worst_cos, 2e-6);
  EXPECT_LT(worst_exp, 1e-6);
  EXPECT_LT(worst_log, 3e-7);
  EXPECT_LT(worst_limit, 2e-7);
  EXPECT_EQ(exp_fast(-100.0f), 0.0f);
  EXPECT_TRUE(std::isnan(soft_limit(std::numeric_limits<float>::quiet_NaN())));
  EXPECT_EQ(soft_limit(std::numeric_limits<float>::infinity()), 0.5f);
  EXPECT_EQ(soft_limit(-std::numeric_limits<float>::infinity()), -0.5f);
  EXPECT_EQ(soft_limit(0.0f), 0.0f);
  EXPECT_EQ(pow_unit(0.0f, 1.5f), 0.0f);
  EXPECT_NEAR(pow_unit(0.25f, 1.5f), 0.125f, 1e-7f);
  EXPECT_EQ(advance_phase(6.0f, 0.5f), std::fmod(6.5f, kTwoPi));
}

TEST(FastMath, FourLanesGiveTheScalarValues) {
  for (int i = 0; i < 1000; ++i) {
    const float base = i * 0.001f;
    const F4 x{i * 0.37f - 180.0f, i * 0.01f, -i * 0.5f, base};
    const F4 s = sin_fast4(x);
    F4 s2, c2;
    sincos_fast4(x, s2, c2);
    const F4 p = pow_unit4(F4{base, 1.0f - base, 0.5f, 0.0f}, F4{1.4f, 2.0f, 1.8f, 1.2f});
    const F4 lim = soft_limit4(F4{x[0] * 0.01f, x[1], x[2] * 0.001f, -base});
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(s[k], sin_fast(x[k]));
      float ss, cc;
      sincos_fast(x[k], ss, cc);
      EXPECT_EQ(s2[k], ss);
      EXPECT_EQ(c2[k], cc);
    }
    EXPECT_EQ(p[0], pow_unit(base, 1.4f));
    EXPECT_EQ(p[1], pow_unit(1.0f - base, 2.0f));
    EXPECT_EQ(p[3], 0.0f);
    EXPECT_EQ(lim[0], soft_limit(x[0] * 0.01f));
    EXPECT_EQ(lim[3], soft_limit(-base));
  }
}

TEST(Adpcm, DecodesKnownBytes) {
  // Codes 7, 7, 15, 7, 8, 0, 1, 3 (low nibble first) from predictor 0, step index 0.
  const std::uint8_t bytes[] = {0x77, 0x7F, 0x08, 0x31};
  const std::int32_t expected[] = {11, 41, -22, 114, 95, 112, 160, 262};
  ImaAdpcmState st;
  int i = 0;
  for (std::uint8_t b : bytes) {
    EXPECT_EQ(ima_decode(st, b & 0x0F), expected[i++]);
    EXPECT_EQ(ima_decode(st, b >> 4), expected[i++]);
  }
}

TEST(Adpcm, ClampsPredictorAndIndex) {
  ImaAdpcmState st;
  for (int i = 0; i < 40; ++i) ima_decode(st, 7);
  EXPECT_EQ(st.predictor, 32767);
  EXPECT_EQ(st.step_index, 88);
  for (int i = 0; i < 40; ++i) ima_decode(st, 15);
  EXPECT_EQ(st.predictor, -32768);
  for (int i = 0; i < 200; ++i) ima_decode(st, 0);
  EXPECT_EQ(st.step_index, 0);
  EXPECT_EQ(ima_step_size(0), 7);
  EXPECT_EQ(ima_step_size(88), 32767);
}

}  // namespace
}  // namespace velta
