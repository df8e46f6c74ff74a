#pragma once
// Per-pixel integer arithmetic of the software canvas's hot loops: bilinear filtering, tinting and
// source-over of premultiplied BGRA words. The scalar forms define the results; the SSE2 form (used
// where the compiler targets it) gives the same bits, faster.
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velta::pixel_ops {

// a + (b - a) w / 256 per channel, truncated (w 0..255). Red with blue and alpha with green travel
// as pairs in one word each.
inline std::uint32_t lerp(std::uint32_t a, std::uint32_t b, std::uint32_t w) noexcept {
  const std::uint32_t iw = 256 - w;
  const std::uint32_t rb = (((a & 0xFF00FF) * iw + (b & 0xFF00FF) * w) >> 8) & 0xFF00FF;
  const std::uint32_t ag = (((a >> 8) & 0xFF00FF) * iw + ((b >> 8) & 0xFF00FF) * w) & 0xFF00FF00;
  return rb | ag;
}

// Every channel times k / 255, rounded (k 0..255).
inline std::uint32_t scale(std::uint32_t p, std::uint32_t k) noexcept {
  std::uint32_t rb = (p & 0xFF00FF) * k + 0x800080;
  rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
  std::uint32_t ag = ((p >> 8) & 0xFF00FF) * k + 0x800080;
  ag = (ag + ((ag >> 8) & 0xFF00FF)) & 0xFF00FF00;
  return rb | ag;
}

// Channel factors 0..256 (blue, green, red, alpha); colour factors must not exceed alpha's.
struct Tint {
  std::uint32_t b, g, r, a;
};

// The texel square (p00 p10 / p01 p11) filtered at (wx, wy) / 256, tinted, then source-over `dst`.
inline std::uint32_t sprite_pixel_scalar(std::uint32_t p00, std::uint32_t p10, std::uint32_t p01, std::uint32_t p11,
                                         std::uint32_t wx, std::uint32_t wy, const Tint& t,
                                         std::uint32_t dst) noexcept {
  const std::uint32_t px = lerp(lerp(p00, p10, wx), lerp(p01, p11, wx), wy);
  const std::uint32_t sa = ((px >> 24) * t.a + 128) >> 8;
  if (sa == 0) return dst;
  const std::uint32_t s = sa << 24 | (((px >> 16 & 255) * t.r + 128) >> 8) << 16 |
                          (((px >> 8 & 255) * t.g + 128) >> 8) << 8 | (((px & 255) * t.b + 128) >> 8);
  return s + scale(dst, 255 - sa);
}

#if defined(__SSE2__)
inline std::uint32_t sprite_pixel_sse2(std::uint32_t p00, std::uint32_t p10, std::uint32_t p01, std::uint32_t p11,
                                       std::uint32_t wx, std::uint32_t wy, __m128i tint,
                                       std::uint32_t dst) noexcept {
  const __m128i zero = _mm_setzero_si128();
  // Lanes 0..3 the top row's channels, 4..7 the bottom row's, as 16-bit numbers.
  const __m128i left = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(p01), int(p00)), zero);
  const __m128i right = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(p11), int(p10)), zero);
  const __m128i h = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(left, _mm_set1_epi16(short(256 - wx))),
                                                 _mm_mullo_epi16(right, _mm_set1_epi16(short(wx)))),
                                   8);
  const short iy = short(256 - wy), y = short(wy);
  const __m128i m = _mm_mullo_epi16(h, _mm_set_epi16(y, y, y, y, iy, iy, iy, iy));
  __m128i s = _mm_srli_epi16(_mm_add_epi16(m, _mm_srli_si128(m, 8)), 8);
  s = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s, tint), _mm_set1_epi16(128)), 8);
  const std::uint32_t sa = std::uint32_t(_mm_extract_epi16(s, 3));
  if (sa == 0) return dst;
  const __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(dst)), zero);
  __m128i x = _mm_add_epi16(_mm_mullo_epi16(d, _mm_set1_epi16(short(255 - sa))), _mm_set1_epi16(128));
  x = _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
  return std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_add_epi16(s, x), zero)));
}

inline __m128i sse2_tint(const Tint& t) noexcept {
  return _mm_set_epi16(0, 0, 0, 0, short(t.a), short(t.r), short(t.g), short(t.b));
}
#endif

}  // namespace velta::pixel_ops
