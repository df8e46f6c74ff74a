#pragma once
// Per-sample math of the sound engine. The C library's tanh and sin cost more than everything else in a
// sample frame together; these give the same values to within a few units in the last place of a float,
// and the same values on every platform.
#include <cmath>
#include <cstdint>
#include <cstring>

namespace velta {

namespace fastmath_detail {
// x = k pi + r with r in [-pi/2, pi/2]; returns r and whether k is odd (sin and cos then change sign).
// Branch-free: rounding by the 1.5 * 2^23 trick, k's parity read from the rounded float's last bit.
inline float reduce(float x, std::uint32_t& odd) {
  constexpr float kInvPi = 0.318309886183790672f;
  // pi in three parts; k times each of the first two is exact for |k| < 2^15.
  constexpr float kPiA = 3.140625f;
  constexpr float kPiB = 9.67502593994140625e-4f;
  constexpr float kPiC = 1.50995799097837618e-7f;
  constexpr float kRound = 12582912.0f;  // 1.5 * 2^23
  const float t = x * kInvPi + kRound;
  const float k = t - kRound;
  std::uint32_t bits;
  std::memcpy(&bits, &t, sizeof bits);
  odd = bits & 1u;
  return ((x - k * kPiA) - k * kPiB) - k * kPiC;
}
inline float flip(float v, std::uint32_t odd) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  bits ^= odd << 31;
  std::memcpy(&v, &bits, sizeof bits);
  return v;
}
// Taylor series on [-pi/2, pi/2]: errors below 6e-8 (sin, to r^11) and 5e-7 (cos, to r^12).
inline float sin_poly(float r) {
  const float r2 = r * r;
  return r * (1.0f + r2 * (-1.66666667e-1f +
                           r2 * (8.33333333e-3f + r2 * (-1.98412698e-4f + r2 * (2.75573192e-6f + r2 * -2.50521084e-8f)))));
}
inline float cos_poly(float r) {
  const float r2 = r * r;
  return 1.0f + r2 * (-0.5f + r2 * (4.16666667e-2f + r2 * (-1.38888889e-3f + r2 * (2.48015873e-5f +
                                                                                r2 * (-2.75573192e-7f + r2 * 2.08767570e-9f)))));
}
}  // namespace fastmath_detail

// sin x for |x| below about a million.
inline float sin_fast(float x) {
  std::uint32_t odd;
  const float r = fastmath_detail::reduce(x, odd);
  return fastmath_detail::flip(fastmath_detail::sin_poly(r), odd);
}

// sin x and cos x together.
inline void sincos_fast(float x, float& s, float& c) {
  std::uint32_t odd;
  const float r = fastmath_detail::reduce(x, odd);
  s = fastmath_detail::flip(fastmath_detail::sin_poly(r), odd);
  c = fastmath_detail::flip(fastmath_detail::cos_poly(r), odd);
}

// Advances an oscillator phase kept in [0, 2 pi) by an increment below 2 pi (the same as fmod, exactly).
inline float advance_phase(float phase, float increment) {
  constexpr float kTwoPiF = 6.28318530717958647692f;
  float p = phase + increment;
  if (p >= kTwoPiF) p -= kTwoPiF;
  return p >= kTwoPiF ? std::fmod(p, kTwoPiF) : p;
}

// e^x; about 2e-7 relative error, 0 below -87, overflowing to infinity above 88; NaN stays NaN.
inline float exp_fast(float x) {
  constexpr float kLog2e = 1.44269504088896341f;
  constexpr float kLn2Hi = 0.693145751953125f;
  constexpr float kLn2Lo = 1.42860682030941723e-6f;
  constexpr float kRound = 12582912.0f;  // 1.5 * 2^23
  if (x < -87.0f) return 0.0f;
  if (x > 88.0f) return x * 1e30f * 1e30f;  // infinity, without a warning about the constant
  const float t = x * kLog2e + kRound;
  const float k = t - kRound;
  const float r = (x - k * kLn2Hi) - k * kLn2Lo;  // |r| <= ln 2 / 2
  // Taylor series to r^6: error below 1.3e-7 on the reduced range.
  const float p =
      1.0f + r * (1.0f + r * (0.5f + r * (1.66666667e-1f + r * (4.16666667e-2f + r * (8.33333333e-3f + r * 1.38888889e-3f)))));
  std::int32_t e = static_cast<std::int32_t>(k);
  std::uint32_t bits = static_cast<std::uint32_t>(e + 127) << 23;
  float scale;
  std::memcpy(&scale, &bits, sizeof scale);
  return p * scale;
}

// ln x for a positive, normal x; about 1e-7 relative error.
inline float log_fast(float x) {
  std::uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  // x = m 2^e with m in [sqrt(1/2), sqrt(2)).
  std::int32_t e = static_cast<std::int32_t>((bits >> 23) & 0xFF) - 127;
  bits = (bits & 0x007FFFFFu) | 0x3F800000u;
  float m;
  std::memcpy(&m, &bits, sizeof m);
  if (m > 1.41421356f) m *= 0.5f, e += 1;
  const float z = (m - 1.0f) / (m + 1.0f);
  const float z2 = z * z;
  const float lm = 2.0f * z * (1.0f + z2 * (0.333333333f + z2 * (0.2f + z2 * (0.142857143f + z2 * 0.111111111f))));
  return lm + static_cast<float>(e) * 0.693147180559945309f;
}

// 0.5 tanh(2 x), the soft limit of every output sample; NaN stays NaN.
inline float soft_limit(float x) {
  const float y = 2.0f * x;
  const float t = exp_fast(-2.0f * std::fabs(y));
  const float h = (1.0f - t) / (1.0f + t);
  return 0.5f * (y < 0.0f ? -h : h);
}

// base^exponent for a base in [0, 1] (envelopes); 0 for a base of 0 or below.
inline float pow_unit(float base, float exponent) {
  return base > 1e-30f ? exp_fast(exponent * log_fast(base)) : 0.0f;
}

}  // namespace velta
