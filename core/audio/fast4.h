#pragma once
// Four-lane forms of exp_fast, log_fast, sin_fast and sincos_fast (fastmath.h), lane by lane the same
// values: four frames of a voice share one call. Uses the compilers' vector extension (GCC and Clang),
// which is SSE2 on x86-64.
#include <cstddef>
#include <cstdint>

namespace velta {

using F4 = float __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));
using U4 = std::uint32_t __attribute__((vector_size(16)));

namespace fast4_detail {

inline F4 splat(float v) { return F4{v, v, v, v}; }
inline F4 bits_to_f4(U4 u) { return (F4)u; }  // same-size vector casts keep the bits
inline U4 f4_to_bits(F4 f) { return (U4)f; }
// Lanes of a where the mask is set, else lanes of b.
inline F4 select(I4 mask, F4 a, F4 b) {
  const U4 m = (U4)mask;
  return bits_to_f4((f4_to_bits(a) & m) | (f4_to_bits(b) & ~m));
}

inline F4 reduce(F4 x, U4& odd) {
  const F4 t = x * splat(0.318309886183790672f) + splat(12582912.0f);
  const F4 k = t - splat(12582912.0f);
  odd = f4_to_bits(t) & U4{1, 1, 1, 1};
  return ((x - k * splat(3.140625f)) - k * splat(9.67502593994140625e-4f)) - k * splat(1.50995799097837618e-7f);
}
inline F4 flip(F4 v, U4 odd) { return bits_to_f4(f4_to_bits(v) ^ (odd << 31)); }
inline F4 sin_poly(F4 r) {
  const F4 r2 = r * r;
  return r * (splat(1.0f) +
              r2 * (splat(-1.66666667e-1f) +
                    r2 * (splat(8.33333333e-3f) +
                          r2 * (splat(-1.98412698e-4f) + r2 * (splat(2.75573192e-6f) + r2 * splat(-2.50521084e-8f))))));
}
inline F4 cos_poly(F4 r) {
  const F4 r2 = r * r;
  return splat(1.0f) +
         r2 * (splat(-0.5f) +
               r2 * (splat(4.16666667e-2f) +
                     r2 * (splat(-1.38888889e-3f) +
                           r2 * (splat(2.48015873e-5f) + r2 * (splat(-2.75573192e-7f) + r2 * splat(2.08767570e-9f))))));
}

}  // namespace fast4_detail

inline F4 splat4(float v) { return fast4_detail::splat(v); }
// Lanes of a where the mask is set, else lanes of b.
inline F4 select4(I4 mask, F4 a, F4 b) { return fast4_detail::select(mask, a, b); }
inline F4 load4(const float* p) {
  F4 v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}
inline void store4(float* p, F4 v, std::size_t lanes = 4) { __builtin_memcpy(p, &v, lanes * sizeof(float)); }
// The first `lanes` floats at p, the other lanes 0.
inline F4 load_lanes4(const float* p, std::size_t lanes) {
  F4 v{};
  __builtin_memcpy(&v, p, lanes * sizeof(float));
  return v;
}

// Four vectors of four lanes, rows to columns: out[k][j] = in[j][k].
inline void transpose4(const F4* in, F4* out) {
  const F4 t0 = __builtin_shufflevector(in[0], in[1], 0, 4, 1, 5);
  const F4 t1 = __builtin_shufflevector(in[0], in[1], 2, 6, 3, 7);
  const F4 t2 = __builtin_shufflevector(in[2], in[3], 0, 4, 1, 5);
  const F4 t3 = __builtin_shufflevector(in[2], in[3], 2, 6, 3, 7);
  out[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
  out[1] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
  out[2] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
  out[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

// Lane by lane std::min(x, c), std::max(x, c) and std::fabs(x).
inline F4 min4(F4 x, float c) { return fast4_detail::select(splat4(c) < x, splat4(c), x); }
inline F4 max4(F4 x, float c) { return fast4_detail::select(x < splat4(c), splat4(c), x); }
inline F4 abs4(F4 x) {
  return fast4_detail::bits_to_f4(fast4_detail::f4_to_bits(x) & U4{0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF});
}

// Lanes of v where the mask is set, else +0 (select4(mask, v, 0) in one operation).
inline F4 keep4(I4 mask, F4 v) { return fast4_detail::bits_to_f4(fast4_detail::f4_to_bits(v) & (U4)mask); }

// The lanes that are neither infinite nor NaN (a NaN compares false).
inline I4 finite4(F4 x) {
  const F4 magnitude = fast4_detail::bits_to_f4(fast4_detail::f4_to_bits(x) & U4{0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF});
  return magnitude < splat4(__builtin_huge_valf());
}

inline F4 sin_fast4(F4 x) {
  U4 odd;
  const F4 r = fast4_detail::reduce(x, odd);
  return fast4_detail::flip(fast4_detail::sin_poly(r), odd);
}

inline void sincos_fast4(F4 x, F4& s, F4& c) {
  U4 odd;
  const F4 r = fast4_detail::reduce(x, odd);
  s = fast4_detail::flip(fast4_detail::sin_poly(r), odd);
  c = fast4_detail::flip(fast4_detail::cos_poly(r), odd);
}

// e^x for x in [-87, 88].
inline F4 exp_fast4(F4 x) {
  using namespace fast4_detail;
  const I4 low = x < splat(-87.0f);
  const F4 xc = select(low, splat(0.0f), x);
  const F4 t = xc * splat(1.44269504088896341f) + splat(12582912.0f);
  const F4 k = t - splat(12582912.0f);
  const F4 r = (xc - k * splat(0.693145751953125f)) - k * splat(1.42860682030941723e-6f);
  const F4 p = splat(1.0f) +
               r * (splat(1.0f) +
                    r * (splat(0.5f) +
                         r * (splat(1.66666667e-1f) +
                              r * (splat(4.16666667e-2f) + r * (splat(8.33333333e-3f) + r * splat(1.38888889e-3f))))));
  const I4 e = __builtin_convertvector(k, I4);
  const U4 scale_bits = (U4)e + U4{127, 127, 127, 127};
  return select(low, splat(0.0f), p * bits_to_f4(scale_bits << 23));
}

// ln x for positive, normal lanes.
inline F4 log_fast4(F4 x) {
  using namespace fast4_detail;
  const U4 bits = f4_to_bits(x);
  I4 e = (I4)((bits >> 23) & U4{0xFF, 0xFF, 0xFF, 0xFF}) - I4{127, 127, 127, 127};
  F4 m = bits_to_f4((bits & U4{0x007FFFFF, 0x007FFFFF, 0x007FFFFF, 0x007FFFFF}) |
                    U4{0x3F800000, 0x3F800000, 0x3F800000, 0x3F800000});
  const I4 big = m > splat(1.41421356f);
  m = select(big, m * splat(0.5f), m);
  e -= big;  // a set mask lane is -1
  const F4 z = (m - splat(1.0f)) / (m + splat(1.0f));
  const F4 z2 = z * z;
  const F4 lm = splat(2.0f) * z *
                (splat(1.0f) +
                 z2 * (splat(0.333333333f) + z2 * (splat(0.2f) + z2 * (splat(0.142857143f) + z2 * splat(0.111111111f)))));
  return lm + __builtin_convertvector(e, F4) * splat(0.693147180559945309f);
}

// base^exponent for bases in [0, 1]; 0 where the base is 1e-30 or below.
inline F4 pow_unit4(F4 base, F4 exponent) {
  using namespace fast4_detail;
  const I4 tiny = base <= splat(1e-30f);
  const F4 safe = select(tiny, splat(1.0f), base);
  return select(tiny, splat(0.0f), exp_fast4(exponent * log_fast4(safe)));
}

// soft_limit (0.5 tanh 2x) lane by lane; NaN lanes stay NaN.
inline F4 soft_limit4(F4 x) {
  using namespace fast4_detail;
  const F4 y = 2.0f * x;
  const F4 ay = bits_to_f4(f4_to_bits(y) & U4{0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF});
  const F4 t = exp_fast4(-2.0f * ay);
  const F4 h = (1.0f - t) / (1.0f + t);
  return 0.5f * bits_to_f4(f4_to_bits(h) | (f4_to_bits(y) & U4{0x80000000, 0x80000000, 0x80000000, 0x80000000}));
}

}  // namespace velta
