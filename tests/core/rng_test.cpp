#include <gtest/gtest.h>

#include "core/util/rng.h"

namespace velta {
namespace {

constexpr float k2m24 = 1.0f / 16777216.0f;

// Reference values worked out separately from the xorshift64* definition: the top 24 bits of each
// product, so the floats are exact.
TEST(Rng, FirstFloatsAreTheTop24BitsOfTheProduct) {
  struct Case {
    std::uint64_t seed;
    std::uint32_t first[5];
  };
  const Case cases[] = {
      {0x5EED2026, {5041368, 15950747, 2915779, 12229183, 764906}},
      {1, {4711630, 11259814, 12177677, 5092376, 942489}},
  };
  for (const Case& c : cases) {
    Rng rng(c.seed);
    for (std::uint32_t top : c.first) EXPECT_EQ(rand_f32(rng), static_cast<float>(top) * k2m24) << c.seed;
  }
}

TEST(Rng, ZeroSeedIsReplacedByTheGoldenConstant) {
  Rng zero(0);
  Rng golden(0x9E3779B97F4A7C15ull);
  EXPECT_EQ(zero.state, golden.state);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(rand_f32(zero), rand_f32(golden)) << i;
  EXPECT_NE(zero.state, 0u);
}

TEST(Rng, FloatsStayBelowOne) {
  Rng rng(42);
  for (int i = 0; i < 100000; ++i) {
    const float v = rand_f32(rng);
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
  }
}

TEST(Rng, RangeMayRunBackwards) {
  Rng a(7), b(7);
  const float r = rand_f32(b);
  EXPECT_EQ(rand_range(a, 10.0f, 2.0f), 10.0f + r * (2.0f - 10.0f));
  Rng c(9);
  for (int i = 0; i < 1000; ++i) {
    const float v = rand_range(c, 5.0f, -5.0f);
    ASSERT_LE(v, 5.0f);
    ASSERT_GT(v, -5.0f);
  }
}

}  // namespace
}  // namespace velta
