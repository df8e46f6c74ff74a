#pragma once
// The taskbar pile of one monitor: snow, water or leaves along the top edge of the taskbar, one height per
// column of 8 x scale pixels. It belongs to its MonitorScene and survives rebuilds of the scene list.
#include <cstdint>
#include <vector>

#include "core/sim/rng.h"

namespace velta {

// Accumulation::kind
enum PileKind : std::uint8_t { kPileSnow = 0, kPileWater = 1, kPileLeaves = 2, kPileNone = 255 };

// Where the mascot pushes the pile aside; kind 255 means none.
struct SweepFootprint {
  float x = 0;
  float direction = 1;  // -1 or +1
  float depth = 0;
  float width = 0;
  std::uint8_t kind = 255;  // the mascot's animation doing the clearing
};

struct ClearedColumn {
  std::uint32_t flag = 0;  // 1 once the column has been cleared
  float seconds = 0;       // since then
};

struct PilePoint {
  float x = 0;
  float height = 0;
};

struct Accumulation {
  std::vector<float> heights;  // pixels, one per column
  std::vector<float> noise;    // 0..0.5 per column, smoothed
  std::vector<ClearedColumn> cleared;
  std::vector<PilePoint> outline;  // sorted by x
  Rng rng;
  bool melting = false;
  float melt_remaining = 0;  // seconds
  float melt_total = 0;
  SweepFootprint footprint;
  float scale = 1;
  float fill = 0;           // 0..1
  float refresh_timer = 0;  // seconds since the last periodic recompute
  float phase = 0;          // radians
  std::uint32_t revision = 0;
  bool clearing = false;  // some cleared column is still fading
  std::uint8_t kind = kPileNone;
};

// The most columns a pile has.
inline constexpr std::uint32_t kMaxPileColumns = 100'000;

// The number of columns for a monitor of this width: ceil(width / (8 x scale)), at most kMaxPileColumns;
// 0 when the width is not positive or the scale is not a positive number.
std::uint32_t pile_column_count(float width, float scale);

// A new, empty pile with its own generator.
Accumulation make_pile(std::uint64_t seed);

// Fits a pile (new or carried over from another scene) to its monitor: the scale (1 when it is not a
// positive number), and the per-column lists made again for the column count. Fill, kind, melting and
// the generator stay.
void fit_pile_to_monitor(Accumulation& pile, float width, float scale);

}  // namespace velta
