#pragma once
// The one pseudo-random generator of the simulation modules and the audio thread: xorshift64*, floats from
// the top 24 bits of the product. Every owner keeps its own generator, so runs are reproducible by seed.
#include <cstdint>

namespace velta {

struct Rng {
  std::uint64_t state;

  // A zero seed would stay zero forever; it is replaced by a fixed odd constant.
  explicit Rng(std::uint64_t seed = 0) : state(seed != 0 ? seed : 0x9E3779B97F4A7C15ull) {}
};

// A float in [0, 1).
inline float rand_f32(Rng& rng) {
  std::uint64_t x = rng.state;
  x ^= x >> 12;
  x ^= x << 25;
  x ^= x >> 27;
  rng.state = x;
  return static_cast<float>((x * 0x2545F4914F6CDD1Dull) >> 40) * (1.0f / 16777216.0f);
}

// a + rand_f32 * (b - a); a may exceed b.
inline float rand_range(Rng& rng, float a, float b) { return a + rand_f32(rng) * (b - a); }

}  // namespace velta
