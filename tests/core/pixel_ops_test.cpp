#include <gtest/gtest.h>

#include <cstdint>

#include "core/canvas/pixel_ops.h"

namespace velta {
namespace {

std::uint64_t next(std::uint64_t& s) {
  s ^= s >> 12, s ^= s << 25, s ^= s >> 27;
  return s * 2685821657736338717ull;
}

// A random valid premultiplied pixel (no channel above alpha).
std::uint32_t premultiplied(std::uint64_t& s) {
  const std::uint32_t a = std::uint32_t(next(s) >> 56);
  auto ch = [&] { return a ? std::uint32_t(next(s) >> 40) % (a + 1) : 0u; };
  return a << 24 | ch() << 16 | ch() << 8 | ch();
}

TEST(PixelOps, ScalarFormsAreExactAndStayPremultiplied) {
  using namespace pixel_ops;
  EXPECT_EQ(lerp(0xFF000000, 0x00FF00FF, 0), 0xFF000000u);
  EXPECT_EQ(lerp(0x00000000, 0xFFFFFFFF, 128), 0x7F7F7F7Fu);
  EXPECT_EQ(scale(0xFFFFFFFF, 255), 0xFFFFFFFFu);
  EXPECT_EQ(scale(0xFF804020, 0), 0u);
  EXPECT_EQ(scale(0xFF804020, 128), 0x80402010u);
  const Tint full{256, 256, 256, 256};
  EXPECT_EQ(sprite_pixel_scalar(0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030, 77, 200, full, 0x80808080),
            0xFF102030u);
  std::uint64_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    const std::uint32_t ta = std::uint32_t(next(seed) >> 55);  // 0..511, limited below
    Tint t;
    t.a = std::min<std::uint32_t>(ta, 256);
    t.r = std::uint32_t(next(seed) >> 40) % (t.a + 1);
    t.g = std::uint32_t(next(seed) >> 40) % (t.a + 1);
    t.b = std::uint32_t(next(seed) >> 40) % (t.a + 1);
    const std::uint32_t d = premultiplied(seed);
    const std::uint32_t out = sprite_pixel_scalar(premultiplied(seed), premultiplied(seed), premultiplied(seed),
                                                  premultiplied(seed), std::uint32_t(next(seed) >> 56),
                                                  std::uint32_t(next(seed) >> 56), t, d);
    const std::uint32_t a = out >> 24;
    ASSERT_LE(out >> 16 & 255, a) << std::hex << out;
    ASSERT_LE(out >> 8 & 255, a) << std::hex << out;
    ASSERT_LE(out & 255, a) << std::hex << out;
    ASSERT_GE(a, d >> 24) << "source-over never lowers alpha";
  }
}

#if defined(__SSE2__)
TEST(PixelOps, Sse2SpritePixelMatchesTheScalarForm) {
  using namespace pixel_ops;
  std::uint64_t seed = 777;
  for (int i = 0; i < 50000; ++i) {
    Tint t;
    t.a = std::min<std::uint32_t>(std::uint32_t(next(seed) >> 55), 256);
    t.r = std::uint32_t(next(seed) >> 40) % (t.a + 1);
    t.g = std::uint32_t(next(seed) >> 40) % (t.a + 1);
    t.b = std::uint32_t(next(seed) >> 40) % (t.a + 1);
    const std::uint32_t p[4] = {premultiplied(seed), premultiplied(seed), premultiplied(seed), premultiplied(seed)};
    const std::uint32_t wx = std::uint32_t(next(seed) >> 56), wy = std::uint32_t(next(seed) >> 56);
    const std::uint32_t d = premultiplied(seed);
    ASSERT_EQ(sprite_pixel_sse2(p[0], p[1], p[2], p[3], wx, wy, sse2_tint(t), d),
              sprite_pixel_scalar(p[0], p[1], p[2], p[3], wx, wy, t, d))
        << i;
  }
}
#endif

}  // namespace
}  // namespace velta
