#pragma once
// What the presentation without composition does with a drawn frame before UpdateLayeredWindow shows it:
// it brings the window's pixels up to date where the frame may differ from them (the tiles written now or
// in the last frame), in the form the window system needs, and tells which rectangle changed.
//
// Window systems show a layered window in one of two ways. Windows, and X with a compositing manager, blend
// it per pixel over what lies beneath: they get the premultiplied pixels as drawn, none left out. X without
// a compositing manager (Wine on Xvfb) keeps only a yes/no shape, one rectangle per run of visible pixels in
// a row, and shows every kept pixel's colour bits as they are: there each kept pixel becomes opaque in its
// straight colour, and soft parts are kept by an ordered dither of their alpha where the runs allow.
//
// Runs cost. Wine remakes the shape from the whole window at every update; without a compositing manager
// the X server's work grows with about the square of the runs that change (measured on Xvfb at 1920 x 1080
// with moving snow: 2.7 ms a frame at 1,200 runs, 5.6 ms at 1,900, 14 ms at 3,400, 24 ms at 4,500), and a
// shape of more than about 32,000 rectangles no longer fits one request to the X server, which ends the
// process. So each way has a ladder of rules, most faithful first; the first whose runs fit the way's limit
// is used, and where even the last does not fit, the smallest shapes are dropped until the rest do.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/canvas/dirty_tiles.h"
#include "core/canvas/pixels.h"

namespace velta {

// How the window system shows a layered window's pixels.
enum class LayeredLook : std::uint8_t { Blended, Shape };

// Which way this machine shows a layered window is measured, not assumed (no call tells whether X has a
// compositing manager): a half-transparent red pixel is shown over an opaque green one and the screen is
// read back there. Blended, the two mix; as a shape, the red shows alone in its premultiplied colour.
inline constexpr std::uint32_t kProbeUnder = 0xFF00FF00u;  // opaque green
inline constexpr std::uint32_t kProbeOver = 0x80800000u;   // red at half alpha, premultiplied
enum class ProbeReading : std::uint8_t { Blended, Shape, Waiting };
// What the screen shows at the probe: Waiting while it shows neither answer (the window system has not
// drawn both pixels yet, or something else lies there).
ProbeReading read_layered_probe(std::uint8_t red, std::uint8_t green, std::uint8_t blue) noexcept;
// The way to show frames after the probe: a probe that never answered gives the shape, which never shows
// premultiplied colours as they are.
LayeredLook look_from_probe(ProbeReading reading) noexcept;

// How a drawn pixel becomes a shown one: kept when its alpha is above the floor (the dark floor, when
// higher, for a pixel whose straight colour is dark) and, dithered, above the threshold of its place in a
// 4 x 4 ordered-dither matrix; a kept pixel is passed as drawn, or opaque in its straight colour; every
// other pixel is transparent.
struct ShapeRule {
  std::uint8_t floor = 0;
  bool dither = false;
  bool straight = false;
  std::uint8_t dark_floor = 0;
  friend bool operator==(const ShapeRule&, const ShapeRule&) = default;
};

// The rules tried in turn and the runs a shape may have, for each way of showing.
inline constexpr std::size_t kMaxShapeRules = 9;
std::span<const ShapeRule> shape_ladder(LayeredLook look) noexcept;
std::size_t shape_run_limit(LayeredLook look) noexcept;

// The ordered-dither threshold of a pixel: a dithered pixel is kept when its alpha is above it (8..248).
inline std::uint8_t dither_threshold(int x, int y) noexcept {
  static constexpr std::uint8_t kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return std::uint8_t(kBayer[y & 3][x & 3] * 16 + 8);
}

// The shown pixel for a drawn one under a rule, at (x, y).
std::uint32_t shown_pixel(std::uint32_t drawn, const ShapeRule& rule, int x, int y) noexcept;

struct LayeredUpdate {
  PixelBounds changed;     // where the shown pixels changed; empty when they did not
  std::size_t runs = 0;    // runs of visible pixels, summed over the rows, of what is shown now
  std::size_t rule = 0;    // the rule used: its index in the ladder
  bool trimmed = false;    // even the last rule left too many runs: the smallest shapes were dropped
};

class LayeredFrames {
 public:
  // For frames of width x height shown the given way; what is shown starts transparent. Allocates.
  LayeredFrames(int width, int height, LayeredLook look);

  LayeredLook look() const noexcept { return look_; }

  // Makes `shown` (the window's pixels) show the frame in `drawn`. `written` holds the tiles the frame was
  // drawn into (every other pixel of `drawn` is transparent); both buffers and the grid are of the size
  // given at construction. Dropping runs makes their pixels of `drawn` transparent. No allocation.
  LayeredUpdate update(PixelsRef drawn, const DirtyTiles& written, PixelsRef shown) noexcept;

 private:
  // The runs of the frame under the ladder's rules [first, last), into totals.
  void count_runs(ConstPixels drawn, const DirtyTiles& written, std::span<std::size_t> totals, std::size_t first,
                  std::size_t last) const noexcept;
  // Calls fn(y, start, end) for every run of pixels kept by the ladder's rule.
  template <class Fn>
  void for_each_run(ConstPixels drawn, const DirtyTiles& written, std::size_t rule, Fn&& fn) const noexcept;
  // Makes the smallest shapes (runs that touch from row to row) under the rule transparent, whole, until the
  // rest fit the limit; the runs left. Beyond the runs it can note, it drops the shortest runs instead.
  std::size_t drop_small_shapes(PixelsRef drawn, const DirtyTiles& written, std::size_t rule) noexcept;
  std::size_t drop_short_runs(PixelsRef drawn, const DirtyTiles& written, std::size_t rule) noexcept;

  LayeredLook look_;
  std::span<const ShapeRule> ladder_;
  std::size_t limit_;
  std::size_t last_rule_ = 0;           // the rule of the frame shown now
  bool dark_apart_ = false;             // some rule has a higher floor for dark pixels
  // The alpha a light and a dark pixel must pass, per rule, row of the dither matrix and place in a tile.
  std::uint8_t light_bars_[kMaxShapeRules][4][DirtyTiles::kSize] = {};
  std::uint8_t dark_bars_[kMaxShapeRules][4][DirtyTiles::kSize] = {};
  DirtyTiles previous_;                 // the tiles written in the frame shown now
  DirtyTiles damage_;                   // scratch: the tiles that may change
  std::vector<std::size_t> lengths_;    // scratch: how many runs have each length
  struct Run {
    int y = 0, start = 0, end = 0;
  };
  static constexpr std::size_t kNotedRuns = 16384;
  std::vector<Run> runs_;               // scratch: the runs found while they are counted
  std::vector<std::uint32_t> parent_;   // scratch: each run's shape (union-find)
  std::vector<std::uint32_t> shape_pixels_, shape_runs_, order_;  // scratch: per shape
};

}  // namespace velta
