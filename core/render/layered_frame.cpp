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
// where alpha passes a quarter, the smallest shapes (far flakes, short streaks) dropped whole first when
// there are too many runs. Dropping shapes keeps far more of a frame than raising the floor does (measured
// on frames of realistic weather at 1920 x 1080 within 1,500 runs: snow at 150 keeps about 13,000 pixels
// that way against 7,100 at a floor of 127, a storm at 200 2,500 against 11), and what stays keeps its
// form. Dark pixels (shadows, rims) are kept only where they are more opaque than not: shown opaque, a
// faint shadow would be a black blot.
constexpr ShapeRule kShapeLadder[] = {{0, true, true, 127}, {63, true, true, 127}, {63, false, true, 127}};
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

// Whether a premultiplied pixel's straight colour is dark (luminance below a half).
inline bool dark(std::uint32_t p) noexcept {
  return 77 * (p >> 16 & 255) + 150 * (p >> 8 & 255) + 29 * (p & 255) < 128 * (p >> 24);
}

// The alpha a pixel must pass at (x, y) under the rule, light or dark.
inline std::uint8_t bar_of(const ShapeRule& rule, bool is_dark, int x, int y) noexcept {
  const std::uint8_t floor = is_dark ? std::max(rule.floor, rule.dark_floor) : rule.floor;
  return rule.dither ? std::max(floor, dither_threshold(x, y)) : floor;
}

inline bool kept(std::uint32_t p, const ShapeRule& rule, int x, int y) noexcept {
  return (p >> 24) > bar_of(rule, dark(p), x, y);
}

// n shown pixels for the drawn ones, a kept pixel's alpha being above its bar (light or dark).
void convert_row(const std::uint32_t* src, std::uint32_t* out, int n, const std::uint8_t* light_bar,
                 const std::uint8_t* dark_bar, bool straight) noexcept {
  // Transparent pixels are the common case; among the others, dithered ones are kept or not at random to
  // a branch predictor, so that choice has no branch.
  for (int i = 0; i < n; ++i) {
    const std::uint32_t p = src[i];
    if (p == 0) {
      out[i] = 0;
      continue;
    }
    const std::uint32_t bar = dark(p) ? dark_bar[i] : light_bar[i];
    const std::uint32_t keep = 0u - std::uint32_t((p >> 24) > bar);
    out[i] = (straight ? opaque_straight(p) : p) & keep;
  }
}

// The alphas of a tile row of n pixels (at most a tile wide; the rest 0) and, when asked, which of them
// are dark (0xFF, else 0); false when all alphas are 0.
inline bool tile_row_alpha(const std::uint32_t* row, int n, std::uint8_t* alpha, std::uint8_t* darkness) noexcept {
#if defined(__SSE2__)
  if (n == DirtyTiles::kSize) {
    const __m128i* p = reinterpret_cast<const __m128i*>(row);
    __m128i px[4];
    for (int i = 0; i < 4; ++i) px[i] = _mm_loadu_si128(p + i);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(_mm_srli_epi32(px[0], 24), _mm_srli_epi32(px[1], 24)),
                                           _mm_packs_epi32(_mm_srli_epi32(px[2], 24), _mm_srli_epi32(px[3], 24)));
    _mm_store_si128(reinterpret_cast<__m128i*>(alpha), bytes);
    const bool any = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())) != 0xFFFF;
    if (darkness && any) {
      // Dark: 29 b + 77 r + 150 g - 128 a < 0, from the channels as 16-bit pairs (b, r) and (g, a).
      const __m128i low = _mm_set1_epi32(0x00FF00FF), rb_weights = _mm_set1_epi32(77 << 16 | 29);
      const __m128i ga_weights = _mm_set1_epi32(int(0xFF80u << 16 | 150u));
      __m128i d[4];
      for (int i = 0; i < 4; ++i) {
        const __m128i rb = _mm_and_si128(px[i], low), ga = _mm_and_si128(_mm_srli_epi32(px[i], 8), low);
        d[i] = _mm_add_epi32(_mm_madd_epi16(rb, rb_weights), _mm_madd_epi16(ga, ga_weights));
      }
      const __m128i negative = _mm_packs_epi16(_mm_packs_epi32(d[0], d[1]), _mm_packs_epi32(d[2], d[3]));
      _mm_store_si128(reinterpret_cast<__m128i*>(darkness), _mm_cmplt_epi8(negative, _mm_setzero_si128()));
    }
    return any;
  }
#endif
  std::uint32_t any = 0;
  for (int i = 0; i < DirtyTiles::kSize; ++i) {
    alpha[i] = i < n ? std::uint8_t(row[i] >> 24) : 0;
    if (darkness) darkness[i] = i < n && dark(row[i]) ? 0xFF : 0;
    any |= alpha[i];
  }
  return any != 0;
}

// One bit per pixel whose alpha is above its bar, the dark bar for dark pixels (none without darkness).
inline std::uint32_t kept_mask(const std::uint8_t* alpha, const std::uint8_t* darkness, const std::uint8_t* light_bar,
                               const std::uint8_t* dark_bar) noexcept {
#if defined(__SSE2__)
  // Unsigned bytes compared as signed ones with their top bit flipped.
  const __m128i flip = _mm_set1_epi8(char(0x80));
  __m128i bar = _mm_loadu_si128(reinterpret_cast<const __m128i*>(light_bar));
  if (darkness) {
    const __m128i d = _mm_load_si128(reinterpret_cast<const __m128i*>(darkness));
    bar = _mm_or_si128(_mm_and_si128(d, _mm_loadu_si128(reinterpret_cast<const __m128i*>(dark_bar))),
                       _mm_andnot_si128(d, bar));
  }
  const __m128i a = _mm_xor_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(alpha)), flip);
  return std::uint32_t(_mm_movemask_epi8(_mm_cmpgt_epi8(a, _mm_xor_si128(bar, flip))));
#else
  std::uint32_t mask = 0;
  for (int i = 0; i < DirtyTiles::kSize; ++i)
    mask |= std::uint32_t(alpha[i] > (darkness && darkness[i] ? dark_bar[i] : light_bar[i])) << i;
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
  if (!kept(drawn, rule, x, y)) return 0;
  return rule.straight ? opaque_straight(drawn) : drawn;
}

LayeredFrames::LayeredFrames(int width, int height, LayeredLook look)
    : look_(look),
      ladder_(shape_ladder(look)),
      limit_(shape_run_limit(look)),
      previous_(width, height),
      damage_(width, height),
      lengths_(std::size_t(std::max(width, 0)) + 2, 0),
      runs_(kNotedRuns),
      parent_(kNotedRuns),
      shape_pixels_(kNotedRuns),
      shape_runs_(kNotedRuns),
      order_(kNotedRuns) {
  // The bar each pixel's alpha must pass, per rule, for the four rows of the dither matrix (tiles start at
  // multiples of 4, so a tile row's bars depend on y alone).
  for (const ShapeRule& rule : ladder_) dark_apart_ = dark_apart_ || rule.dark_floor > rule.floor;
  for (std::size_t k = 0; k < ladder_.size(); ++k)
    for (int y = 0; y < 4; ++y)
      for (int i = 0; i < DirtyTiles::kSize; ++i) {
        const ShapeRule& rule = ladder_[k];
        light_bars_[k][y][i] = bar_of(rule, false, i, y);
        dark_bars_[k][y][i] = bar_of(rule, true, i, y);
      }
}

void LayeredFrames::count_runs(ConstPixels drawn, const DirtyTiles& written, std::span<std::size_t> totals,
                               std::size_t first, std::size_t last) const noexcept {
  if (first >= last) return;
  for (std::size_t i = first; i < last; ++i) totals[i] = 0;
  written.for_each_marked([&](const PixelBounds& t) {
    const int n = t.right - t.left;
    for (int y = t.top; y < t.bottom; ++y) {
      const std::uint32_t* row = drawn.row(y) + t.left;
      alignas(16) std::uint8_t alpha[DirtyTiles::kSize];
      alignas(16) std::uint8_t shade[DirtyTiles::kSize];
      std::uint8_t* darkness = dark_apart_ ? shade : nullptr;
      if (!tile_row_alpha(row, n, alpha, darkness)) continue;
      const std::uint32_t before = t.left > 0 ? row[-1] : 0;
      for (std::size_t k = first; k < last; ++k) {
        // One bit per kept pixel; a run starts at a kept pixel whose left neighbour is not kept.
        const std::uint32_t mask = kept_mask(alpha, darkness, light_bars_[k][y & 3], dark_bars_[k][y & 3]);
        const std::uint32_t carry = t.left > 0 && kept(before, ladder_[k], t.left - 1, y) ? 1u : 0u;
        totals[k] += bit_count(mask & ~((mask << 1) | carry));
      }
    }
  });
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
      const std::uint8_t* light_bar = light_bars_[rule][y & 3];
      const std::uint8_t* dark_bar = dark_bars_[rule][y & 3];
      int start = -1;
      for (int c = 0; c < columns; ++c) {
        const int left = c << DirtyTiles::kShift, n = std::min(DirtyTiles::kSize, width - left);
        std::uint32_t mask = 0;
        alignas(16) std::uint8_t alpha[DirtyTiles::kSize];
        alignas(16) std::uint8_t shade[DirtyTiles::kSize];
        std::uint8_t* darkness = dark_apart_ ? shade : nullptr;
        if (marks[c] && tile_row_alpha(row + left, n, alpha, darkness))
          mask = kept_mask(alpha, darkness, light_bar, dark_bar);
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
  // Reached only when there are more runs than can be noted: they are counted by length, then found again
  // to drop the short ones.
  for_each_run(drawn, written, rule,
               [&](int, int start, int end) { ++lengths_[std::min(std::size_t(end - start), longest)]; });
  // The shortest length kept: the runs at least that long fit the limit.
  std::size_t kept_runs = 0, shortest = longest + 1;
  for (std::size_t len = longest; len >= 1; --len) {
    if (kept_runs + lengths_[len] > limit_) break;
    kept_runs += lengths_[len];
    shortest = len;
  }
  for_each_run(drawn, written, rule, [&](int y, int start, int end) {
    if (std::size_t(end - start) < shortest) std::fill(drawn.row(y) + start, drawn.row(y) + end, 0u);
  });
  return kept_runs;
}

std::size_t LayeredFrames::drop_small_shapes(PixelsRef drawn, const DirtyTiles& written, std::size_t rule) noexcept {
  std::size_t n = 0;
  bool overflow = false;
  for_each_run(drawn, written, rule, [&](int y, int start, int end) {
    if (n < runs_.size()) runs_[n++] = {y, start, end};
    else overflow = true;
  });
  if (overflow) return drop_short_runs(drawn, written, rule);

  // Shapes: runs of consecutive rows that touch (eight-connected) belong together.
  auto find = [&](std::uint32_t i) {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  };
  for (std::size_t i = 0; i < n; ++i) parent_[i] = std::uint32_t(i);
  std::size_t above_begin = 0, above_end = 0;
  for (std::size_t i = 0; i < n;) {
    const int y = runs_[i].y;
    std::size_t row_end = i;
    while (row_end < n && runs_[row_end].y == y) ++row_end;
    if (above_end > above_begin && runs_[above_begin].y == y - 1) {
      std::size_t j = above_begin;
      for (std::size_t a = i; a < row_end; ++a) {
        while (j < above_end && runs_[j].end < runs_[a].start) ++j;
        for (std::size_t k = j; k < above_end && runs_[k].start <= runs_[a].end; ++k) {
          const std::uint32_t ra = find(std::uint32_t(a)), rk = find(std::uint32_t(k));
          if (ra != rk) parent_[std::max(ra, rk)] = std::min(ra, rk);
        }
      }
    }
    above_begin = i;
    above_end = row_end;
    i = row_end;
  }
  // The largest shapes are kept whole while their runs fit; the others go whole.
  std::size_t shapes = 0;
  for (std::size_t i = 0; i < n; ++i) shape_pixels_[i] = shape_runs_[i] = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t r = find(std::uint32_t(i));
    shape_pixels_[r] += std::uint32_t(runs_[i].end - runs_[i].start);
    ++shape_runs_[r];
    if (r == i) order_[shapes++] = r;
  }
  std::sort(order_.begin(), order_.begin() + std::ptrdiff_t(shapes), [&](std::uint32_t a, std::uint32_t b) {
    return shape_pixels_[a] != shape_pixels_[b] ? shape_pixels_[a] > shape_pixels_[b] : a < b;
  });
  std::size_t kept_runs = 0;
  for (std::size_t k = 0; k < shapes; ++k) {
    const std::uint32_t r = order_[k];
    const bool keep = kept_runs + shape_runs_[r] <= limit_;
    if (keep) kept_runs += shape_runs_[r];
    shape_runs_[r] = keep;  // from here on: whether the shape stays
  }
  for (std::size_t i = 0; i < n; ++i)
    if (!shape_runs_[find(std::uint32_t(i))])
      std::fill(drawn.row(runs_[i].y) + runs_[i].start, drawn.row(runs_[i].y) + runs_[i].end, 0u);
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
    counts[chosen] = drop_small_shapes(drawn, written, chosen);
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
  damage_.for_each_marked([&](const PixelBounds& t) {
    const int n = t.right - t.left;
    bool changed = false;
    for (int y = t.top; y < t.bottom; ++y) {
      const std::uint32_t* source = drawn.row(y) + t.left;
      if (!as_drawn) {
        if (same_row(source, kTransparentRow, n)) {
          source = kTransparentRow;
        } else {
          convert_row(source, line, n, light_bars_[chosen][y & 3], dark_bars_[chosen][y & 3], rule.straight);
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
  });
  previous_.copy_from(written);
  return out;
}

}  // namespace velta
