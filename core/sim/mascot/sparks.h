#pragma once
// The shared list of pointer sparkles: small hearts, gold glints, drops, flakes and leaves that burst out
// when the user plays with the mascot or the snow, and that the mascot, the decorations and the creature
// scenes emit into too. It lives in AppState with its own generator, on the primary monitor's coordinates.
#include <cstdint>
#include <vector>

#include "core/util/rng.h"

namespace velta {

// Spark::kind
enum SparkKind : std::uint8_t { kSparkHeart = 0, kSparkGold = 1, kSparkDrop = 2, kSparkFlake = 3, kSparkLeaf = 4 };

struct Spark {
  float x = 0;  // pixels in the primary monitor
  float y = 0;
  float vx = 0;  // pixels per second
  float vy = 0;
  float life = 0;  // seconds left
  float initial_life = 0;
  float size = 0;  // pixels
  std::uint8_t kind = kSparkHeart;
};

// The most sparks that exist at once. Bursts are small and short-lived, so a full list means something
// emits far too often; the sparks beyond it are not made.
inline constexpr std::size_t kMaxSparks = 512;

inline constexpr std::uint64_t kSparkSeed = 0x494E544552;

struct SparkList {
  // Room for the most there can be, so that no burst allocates.
  SparkList() { sparks.reserve(kMaxSparks); }

  std::vector<Spark> sparks;
  Rng rng{kSparkSeed};
};

// Appends up to n sparks of that kind at (x, y), bursting upwards in a half circle; sizes and speeds are
// multiplied by the scale. Stops at kMaxSparks.
void spark_burst(SparkList& list, float x, float y, std::uint8_t kind, int count, float scale);

// 2 hearts and 3 gold glints.
void spark_burst_pair(SparkList& list, float x, float y, float scale);

// Moves the sparks by dt (hearts float up, the rest fall) and removes the spent ones.
void step_sparks(SparkList& list, float dt, float scale);

}  // namespace velta
