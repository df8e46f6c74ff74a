#pragma once
// The taskbar pile of one monitor: snow, water or leaves along the top edge of the taskbar, one height per
// column of 8 x scale pixels. It belongs to its MonitorScene and survives rebuilds of the scene list.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/settings/options.h"
#include "core/util/rng.h"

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

  bool present() const { return kind != 255; }
  // Two footprints that are both none are equal whatever their other fields hold.
  bool same_as(const SweepFootprint& other) const;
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

// What the mascot tells the piles in one frame.
enum MascotPileEventKind : std::uint8_t {
  kMascotNothing = 0,
  kMascotStarted = 1,     // an animation started
  kMascotClearRange = 2,  // clear the columns between lo and hi
  kMascotLeft = 3,        // the mascot left the screen
};

struct MascotPileEvent {
  std::uint8_t kind = kMascotNothing;
  std::uint8_t previous_state = 0;  // the walk state before the event; 1 while clearing
  float lo = 0;                     // the range of a clear-range event, pixels
  float hi = 0;
};

// The kind of pile the weather builds and how fast it fills (fill per second).
struct PileRate {
  std::uint8_t kind = kPileNone;
  float rate = 0;

  bool operator==(const PileRate&) const = default;
};

// Seconds a pile melts for: after the weather stopped or the pile was switched off, after the weather
// changed kind, and after the mascot left in the middle of clearing another monitor.
inline constexpr float kMeltWeatherStopped = 60;
inline constexpr float kMeltKindChanged = 20;
inline constexpr float kMeltMascotLeft = 3;
// A cleared column's residual layer fades out over this many seconds.
inline constexpr float kClearedFadeSeconds = 1.5f;

// The pile the settings build: none without the taskbar pile, else by the weather, filling in 1200, 480
// or 180 seconds (by the mascot's pace) at intensity 100, scaled by the weather's own factor.
PileRate pile_kind_for(const OptionValues& settings);

// The height of a full pile of that kind at this scale (28, 14, 18 pixels at scale 1; 0 for none).
float pile_max_height(std::uint8_t kind, float scale);

// The most columns a pile has.
inline constexpr std::uint32_t kMaxPileColumns = 100'000;

// The number of columns for a monitor of this width: ceil(width / (8 x scale)), at most kMaxPileColumns;
// 0 when the width is not positive or the scale is not a positive number.
std::uint32_t pile_column_count(float width, float scale);

// A new, empty pile with its own generator.
Accumulation make_pile(std::uint64_t seed);

// Fits a pile (new or carried over from another scene) to its monitor: the scale (1 when it is not a
// positive number), the per-column lists made again for the column count, fresh noise, and the heights
// and outline recomputed. Fill, kind, melting and the generator stay.
void fit_pile_to_monitor(Accumulation& pile, float width, float scale);

// Heights and outline from the fill, the noise, the cleared columns, the melt and the mascot's footprint.
// Raises the revision.
void accumulation_recompute(Accumulation& pile);

// New smoothed noise, 0..0.5 per column.
void accumulation_regenerate_noise(Accumulation& pile);

// Empty again: fill 0, not melting, kind none, no cleared column (their seconds stay), new noise,
// recomputed. The footprint stays.
void accumulation_reset(Accumulation& pile);

// Marks every column whose centre lies in lo..hi (hi excluded) cleared; a pile whose every column is
// cleared is reset.
void accumulation_clear_range(Accumulation& pile, float lo, float hi);

// Stores the mascot's footprint and recomputes, unless it equals the stored one.
void accumulation_set_footprint(Accumulation& pile, const SweepFootprint& footprint);

// Starts melting the pile over that many seconds.
void accumulation_start_melt(Accumulation& pile, float seconds);

// One frame of a pile with dt already clamped (the caller skips frozen and covered scenes and invalid
// steps): cleared columns fade, a melting pile shrinks and empties, otherwise the pile melts when the
// weather stopped or changed kind, or fills at the rate. A pile without columns is left alone.
void step_pile(Accumulation& pile, const PileRate& rate, float dt);

}  // namespace velta
