#include "core/render/layered_frame.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velta {
namespace {

// Blended: everything as drawn; only a frame beyond the X server's request size loses its faintest pixels.
constexpr ShapeRule kBlendedLadder[] = {{0}, {16}, {32}, {48}, {64}, {96}, {128}, {192}, {254}};
constexpr std::size_t kBlendedRunLimit = 30000;

// A yes/no shape: soft parts dithered; then the faint ones dropped and the rest dithered; then hard edges
// where alpha passes a quarter, the shortest runs dropped first when there are too many. Dropping short
// runs keeps far more of a frame than raising the floor does (measured on frames of realistic weather at
// 1920 x 1080 within 1,500 runs: snow at 150 keeps 13,000 pixels that way against 7,100 at a floor of 127,
// a storm at 200 2,800 against 11).
constexpr ShapeRule kShapeLadder[] = {{0, true, true}, {63, true, true}, {63, false, true}};
constexpr std::size_t kShapeRunLimit = 1500;

static_assert(std::size(kBlendedLadder) <= kMaxShapeRules && std::size(kShapeLadder) <= kMaxShapeRules);

// 255 / a in 16.16 fixed point, for the straight colour of a premultiplied channel.
constexpr std::array<std::uint32_t, 256> kReciprocal = [] {
  std::array<std::uint32_t, 256> r{};
  for (std::uint32_t a = 1; a < 256; ++a) r[a] = ((255u << 16) + a / 2) / a;
  return r;
}();

inline std::uint32_t straight_channel(std::uint32_t c, std::uint32_t a) noexcept {
  return std::min<std::uint32_t>((c * kReciprocal[a] + 0x8000) >> 16, 255);
}

inline std::uint32_t opaque_straight(std::uint32_t p) noexcept {
  const std::uint32_t a = p >> 24;
  return 0xFF000000u | straight_channel(p >> 16 & 255, a) << 16 | straight_channel(p >> 8 & 255, a) << 8 |
         straight_channel(p & 255, a);
}

inline bool kept(std::uint32_t alpha, const ShapeRule& rule, int x, int y) noexcept {
  return alpha > rule.floor && (!rule.dither || alpha > dither_threshold(x, y));
}

// n shown pixels for the drawn ones, a kept pixel's alpha being above its bar.
void convert_row(const std::uint32_t* src, std::uint32_t* out, int n, const std::uint8_t* bar, bool straight) noexcept {
  // Transparent pixels are the common case; among the others, dithered ones are kept or not at random to
  // a branch predictor, so that choice has no branch.
  for (int i = 0; i < n; ++i) {
    const std::uint32_t p = src[i];
    if (p == 0) {
      out[i] = 0;
      continue;
    }
    const std::uint32_t keep = 0u - std::uint32_t((p >> 24) > bar[i]);
    out[i] = (straight ? opaque_straight(p) : p) & keep;
  }
}

// The alphas of a tile row of n pixels (at most a tile wide; the rest 0); false when all are 0.
inline bool tile_row_alpha(const std::uint32_t* row, int n, std::uint8_t* alpha) noexcept {
#if defined(__SSE2__)
  if (n == DirtyTiles::kSize) {
    const __m128i* p = reinterpret_cast<const __m128i*>(row);
    const __m128i a0 = _mm_srli_epi32(_mm_loadu_si128(p), 24), a1 = _mm_srli_epi32(_mm_loadu_si128(p + 1), 24);
    const __m128i a2 = _mm_srli_epi32(_mm_loadu_si128(p + 2), 24), a3 = _mm_srli_epi32(_mm_loadu_si128(p + 3), 24);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a0, a1), _mm_packs_epi32(a2, a3));
    _mm_store_si128(reinterpret_cast<__m128i*>(alpha), bytes);
    return _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())) != 0xFFFF;
  }
#endif
  std::uint32_t any = 0;
  for (int i = 0; i < DirtyTiles::kSize; ++i) {
    alpha[i] = i < n ? std::uint8_t(row[i] >> 24) : 0;
    any |= alpha[i];
  }
  return any != 0;
}

// One bit per pixel whose alpha is above its bar.
inline std::uint32_t kept_mask(const std::uint8_t* alpha, const std::uint8_t* bar) noexcept {
#if defined(__SSE2__)
  // Unsigned bytes compared as signed ones with their top bit flipped.
  const __m128i flip = _mm_set1_epi8(char(0x80));
  const __m128i a = _mm_xor_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(alpha)), flip);
  const __m128i b = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bar)), flip);
  return std::uint32_t(_mm_movemask_epi8(_mm_cmpgt_epi8(a, b)));
#else
  std::uint32_t mask = 0;
  for (int i = 0; i < DirtyTiles::kSize; ++i) mask |= std::uint32_t(alpha[i] > bar[i]) << i;
  return mask;
#endif
}

// Set bits of a tile row's mask (the compiler's popcount is a library call without the instruction).
inline std::size_t bit_count(std::uint32_t v) noexcept {
  v = v - ((v >> 1) & 0x55555555u);
  v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
  return std::size_t((((v + (v >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}

constexpr std::uint32_t kTransparentRow[DirtyTiles::kSize] = {};

// Whether n pixels (at most a tile row) are equal; a call to memcmp costs more than these few words.
inline bool same_row(const std::uint32_t* a, const std::uint32_t* b, int n) noexcept {
#if defined(__SSE2__)
  if (n == DirtyTiles::kSize) {
    const __m128i* pa = reinterpret_cast<const __m128i*>(a);
    const __m128i* pb = reinterpret_cast<const __m128i*>(b);
    __m128i diff = _mm_xor_si128(_mm_loadu_si128(pa), _mm_loadu_si128(pb));
    for (int i = 1; i < 4; ++i) diff = _mm_or_si128(diff, _mm_xor_si128(_mm_loadu_si128(pa + i), _mm_loadu_si128(pb + i)));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(diff, _mm_setzero_si128())) == 0xFFFF;
  }
#endif
  std::uint32_t diff = 0;
  for (int i = 0; i < n; ++i) diff |= a[i] ^ b[i];
  return diff == 0;
}

}  // namespace

ProbeReading read_layered_probe(std::uint8_t red, std::uint8_t green, std::uint8_t blue) noexcept {
  // Blended: (128, 0, 0) + (0, 255, 0) x (1 - 128 / 255) = (128, 127, 0); a shape: (128, 0, 0).
  constexpr int kTolerance = 40;
  auto near = [](int v, int want) { return v >= want - kTolerance && v <= want + kTolerance; };
  if (!near(red, 128) || !near(blue, 0)) return ProbeReading::Waiting;
  if (near(green, 127)) return ProbeReading::Blended;
  if (near(green, 0)) return ProbeReading::Shape;
  return ProbeReading::Waiting;
}

LayeredLook look_from_probe(ProbeReading reading) noexcept {
  return reading == ProbeReading::Blended ? LayeredLook::Blended : LayeredLook::Shape;
}

std::span<const ShapeRule> shape_ladder(LayeredLook look) noexcept {
  if (look == LayeredLook::Blended) return kBlendedLadder;
  return kShapeLadder;
}

std::size_t shape_run_limit(LayeredLook look) noexcept {
  return look == LayeredLook::Blended ? kBlendedRunLimit : kShapeRunLimit;
}

std::uint32_t shown_pixel(std::uint32_t drawn, const ShapeRule& rule, int x, int y) noexcept {
  if (!kept(drawn >> 24, rule, x, y)) return 0;
  return rule.straight ? opaque_straight(drawn) : drawn;
}

LayeredFrames::LayeredFrames(int width, int height, LayeredLook look)
    : look_(look),
      ladder_(shape_ladder(look)),
      limit_(shape_run_limit(look)),
      previous_(width, height),
      damage_(width, height),
      lengths_(std::size_t(std::max(width, 0)) + 2, 0),
      runs_(kNotedRuns) {
  // The bar each pixel's alpha must pass, per rule, for the four rows of the dither matrix (tiles start at
  // multiples of 4, so a tile row's bars depend on y alone).
  for (std::size_t k = 0; k < ladder_.size(); ++k)
    for (int y = 0; y < 4; ++y)
      for (int i = 0; i < DirtyTiles::kSize; ++i) {
        const ShapeRule& rule = ladder_[k];
        bars_[k][y][i] = rule.dither ? std::max(rule.floor, dither_threshold(i, y)) : rule.floor;
      }
}

void LayeredFrames::count_runs(ConstPixels drawn, const DirtyTiles& written, std::span<std::size_t> totals,
                               std::size_t first, std::size_t last) const noexcept {
  if (first >= last) return;
  for (std::size_t i = first; i < last; ++i) totals[i] = 0;
  for (int r = 0; r < written.rows(); ++r)
    for (int c = 0; c < written.columns(); ++c) {
      if (!written.marked(c, r)) continue;
      const PixelBounds t = written.tile(c, r);
      const int n = t.right - t.left;
      for (int y = t.top; y < t.bottom; ++y) {
        const std::uint32_t* row = drawn.row(y) + t.left;
        alignas(16) std::uint8_t alpha[DirtyTiles::kSize];
        if (!tile_row_alpha(row, n, alpha)) continue;
        const std::uint8_t before = t.left > 0 ? std::uint8_t(row[-1] >> 24) : 0;
        for (std::size_t k = first; k < last; ++k) {
          // One bit per kept pixel; a run starts at a kept pixel whose left neighbour is not kept.
          const std::uint32_t mask = kept_mask(alpha, bars_[k][y & 3]);
          const std::uint32_t carry = t.left > 0 && kept(before, ladder_[k], t.left - 1, y) ? 1u : 0u;
          totals[k] += bit_count(mask & ~((mask << 1) | carry));
        }
      }
    }
}

template <class Fn>
void LayeredFrames::for_each_run(ConstPixels drawn, const DirtyTiles& written, std::size_t rule, Fn&& fn) const noexcept {
  // Runs lie inside written tiles, so each row is walked tile by tile, a run carried across the tiles it
  // spans and ended by the first pixel that is not kept (or a tile that was not written).
  const int columns = written.columns(), width = written.width();
  for (int r = 0; r < written.rows(); ++r) {
    const std::uint8_t* marks = written.marks() + std::size_t(r) * std::size_t(columns);
    if (std::none_of(marks, marks + columns, [](std::uint8_t m) { return m != 0; })) continue;
    const PixelBounds band = written.tile(0, r);
    for (int y = band.top; y < band.bottom; ++y) {
      const std::uint32_t* row = drawn.row(y);
      const std::uint8_t* bars = bars_[rule][y & 3];
      int start = -1;
      for (int c = 0; c < columns; ++c) {
        const int left = c << DirtyTiles::kShift, n = std::min(DirtyTiles::kSize, width - left);
        std::uint32_t mask = 0;
        alignas(16) std::uint8_t alpha[DirtyTiles::kSize];
        if (marks[c] && tile_row_alpha(row + left, n, alpha)) mask = kept_mask(alpha, bars);
        const std::uint32_t full = (1u << n) - 1;
        if (mask == 0) {
          if (start >= 0) fn(y, start, left);
          start = -1;
          continue;
        }
        if (mask == full) {
          if (start < 0) start = left;
          continue;
        }
        for (int i = 0; i < n; ++i) {
          const bool on = (mask >> i) & 1u;
          if (on && start < 0) start = left + i;
          else if (!on && start >= 0) {
            fn(y, start, left + i);
            start = -1;
          }
        }
      }
      if (start >= 0) fn(y, start, width);
    }
  }
}

std::size_t LayeredFrames::drop_short_runs(PixelsRef drawn, const DirtyTiles& written, std::size_t rule) noexcept {
  std::fill(lengths_.begin(), lengths_.end(), std::size_t{0});
  const std::size_t longest = lengths_.size() - 1;
  // The runs are noted as they are found, as far as the note has room; the rest are found again.
  std::size_t noted = 0, found = 0;
  for_each_run(drawn, written, rule, [&](int y, int start, int end) {
    ++lengths_[std::min(std::size_t(end - start), longest)];
    if (noted < runs_.size()) runs_[noted++] = {y, start, end};
    ++found;
  });
  // The shortest length kept: the runs at least that long fit the limit.
  std::size_t kept_runs = 0, shortest = longest + 1;
  for (std::size_t len = longest; len >= 1; --len) {
    if (kept_runs + lengths_[len] > limit_) break;
    kept_runs += lengths_[len];
    shortest = len;
  }
  auto drop = [&](int y, int start, int end) {
    if (std::size_t(end - start) < shortest) std::fill(drawn.row(y) + start, drawn.row(y) + end, 0u);
  };
  if (found == noted) {
    for (std::size_t i = 0; i < noted; ++i) drop(runs_[i].y, runs_[i].start, runs_[i].end);
  } else {
    for_each_run(drawn, written, rule, drop);
  }
  return kept_runs;
}

LayeredUpdate LayeredFrames::update(PixelsRef drawn, const DirtyTiles& written, PixelsRef shown) noexcept {
  LayeredUpdate out;
  if (!drawn.data || !shown.data || written.width() != previous_.width() || written.height() != previous_.height() ||
      drawn.width < written.width() || drawn.height < written.height() || shown.width < written.width() ||
      shown.height < written.height())
    return out;

  // A frame mostly needs the rule of the frame before: that rule and the one above it are counted first,
  // the others only when the answer lies beyond them.
  std::array<std::size_t, kMaxShapeRules> totals{};
  const std::span<std::size_t> counts(totals.data(), ladder_.size());
  const std::size_t rules = ladder_.size();
  const std::size_t last = std::min(last_rule_, rules - 1), above = last > 0 ? last - 1 : 0;
  count_runs(drawn, written, counts, above, last + 1);
  std::size_t chosen = rules;
  auto first_fitting = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
      if (counts[i] <= limit_) return i;
    return rules;
  };
  if (counts[above] <= limit_) {
    count_runs(drawn, written, counts, 0, above);
    chosen = first_fitting(0, above + 1);
  } else if (counts[last] <= limit_) {
    chosen = last;
  } else {
    count_runs(drawn, written, counts, last + 1, rules);
    chosen = first_fitting(last + 1, rules);
  }
  if (chosen == rules) {
    chosen = rules - 1;
    counts[chosen] = drop_short_runs(drawn, written, chosen);
    out.trimmed = true;
  }
  const ShapeRule& rule = ladder_[chosen];
  last_rule_ = chosen;
  out.rule = chosen;
  out.runs = counts[chosen];

  // The tiles that may differ from what is shown: drawn now, or shown now.
  damage_.copy_from(previous_);
  damage_.unite(written);
  std::uint32_t line[DirtyTiles::kSize];
  const bool as_drawn = rule == ShapeRule{};
  for (int r = 0; r < damage_.rows(); ++r)
    for (int c = 0; c < damage_.columns(); ++c) {
      if (!damage_.marked(c, r)) continue;
      const PixelBounds t = damage_.tile(c, r);
      const int n = t.right - t.left;
      bool changed = false;
      for (int y = t.top; y < t.bottom; ++y) {
        const std::uint32_t* source = drawn.row(y) + t.left;
        if (!as_drawn) {
          if (same_row(source, kTransparentRow, n)) {
            source = kTransparentRow;
          } else {
            convert_row(source, line, n, bars_[chosen][y & 3], rule.straight);
            source = line;
          }
        }
        std::uint32_t* target = shown.row(y) + t.left;
        if (!same_row(source, target, n)) {
          std::memcpy(target, source, std::size_t(n) * sizeof(std::uint32_t));
          changed = true;
        }
      }
      if (changed) out.changed = united(out.changed, t);
    }
  previous_.copy_from(written);
  return out;
}

}  // namespace velta
