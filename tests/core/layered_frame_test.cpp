#include <gtest/gtest.h>

#include <cmath>

#include "core/render/layered_frame.h"

namespace velta {
namespace {

std::uint32_t grey(std::uint8_t a) { return make_pixel(a, a, a, a); }  // premultiplied white at alpha a

// A frame being drawn: its pixels and the tiles they were written into.
struct Frame {
  Frame(int w, int h) : pixels(w, h), written(w, h) {}
  void put(int x, int y, std::uint32_t p) {
    pixels.at(x, y) = p;
    written.mark(x, y, x + 1, y + 1);
  }
  void clear() {
    pixels = Surface(pixels.width(), pixels.height());
    written.clear();
  }
  Surface pixels;
  DirtyTiles written;
};

// The frames of one window: what it shows and how it gets there.
struct Window {
  Window(int w, int h, LayeredLook look) : frames(w, h, look), shown(w, h) {}
  LayeredUpdate show(Frame& f) { return frames.update(f.pixels.pixels(), f.written, shown.pixels()); }
  LayeredFrames frames;
  Surface shown;
};

std::size_t runs_of(const Surface& s) {
  std::size_t runs = 0;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if (s.at(x, y) && (x == 0 || !s.at(x - 1, y))) ++runs;
  return runs;
}

TEST(LayeredFrame, UnitedBoundsIgnoreEmptyOnes) {
  const PixelBounds a{10, 20, 30, 40};
  const PixelBounds b{5, 25, 12, 60};
  EXPECT_EQ(united(a, b), (PixelBounds{5, 20, 30, 60}));
  EXPECT_EQ(united(a, {}), a);
  EXPECT_EQ(united({}, b), b);
  EXPECT_TRUE(united({}, {}).empty());
  EXPECT_EQ(united(a, {50, 50, 50, 90}), a);  // zero width adds nothing
}

TEST(LayeredFrame, ProbeReadingsTellBlendingFromAShape) {
  struct Case {
    std::uint8_t r, g, b;
    ProbeReading reading;
  };
  const Case cases[] = {
      {128, 127, 0, ProbeReading::Blended},   // red over green, mixed
      {140, 110, 12, ProbeReading::Blended},  // a window system rounding its own way
      {128, 0, 0, ProbeReading::Shape},       // the red alone, as its colour bits are
      {120, 8, 3, ProbeReading::Shape},
      {0, 255, 0, ProbeReading::Waiting},     // only the green shown so far
      {0, 0, 0, ProbeReading::Waiting},       // neither: the desktop
      {128, 128, 128, ProbeReading::Waiting},  // a grey desktop is neither answer
      {255, 255, 255, ProbeReading::Waiting},
      {128, 64, 0, ProbeReading::Waiting},    // between the two answers: no answer
  };
  for (const Case& c : cases)
    EXPECT_EQ(read_layered_probe(c.r, c.g, c.b), c.reading) << int(c.r) << "," << int(c.g) << "," << int(c.b);
  EXPECT_EQ(look_from_probe(ProbeReading::Blended), LayeredLook::Blended);
  EXPECT_EQ(look_from_probe(ProbeReading::Shape), LayeredLook::Shape);
  EXPECT_EQ(look_from_probe(ProbeReading::Waiting), LayeredLook::Shape);
}

TEST(LayeredFrame, ShownPixelsFollowTheRule) {
  const std::uint32_t half_white = grey(128), faint_blue = make_pixel(0, 0, 40, 40);
  const std::uint32_t dark_half = make_pixel(10, 10, 10, 128);
  struct Case {
    std::uint32_t drawn;
    ShapeRule rule;
    int x, y;
    std::uint32_t shown;
  };
  const Case cases[] = {
      {half_white, {0}, 0, 0, half_white},                     // as drawn
      {faint_blue, {0}, 3, 1, faint_blue},
      {faint_blue, {48}, 3, 1, 0},                             // at or below the floor: gone
      {half_white, {127, false, true}, 0, 0, 0xFFFFFFFFu},     // opaque in its straight colour: white stays white
      {dark_half, {127, false, true}, 0, 0, make_pixel(20, 20, 20, 255)},
      {faint_blue, {0, false, true}, 5, 5, make_pixel(0, 0, 255, 255)},
      {grey(255), {0, true, true}, 0, 0, 0xFFFFFFFFu},          // opaque: kept wherever it is
      {half_white, {0, true, true}, 0, 0, 0xFFFFFFFFu},         // threshold 8 at (0, 0)
      {half_white, {0, true, true}, 1, 0, 0},                   // 136
      {half_white, {0, true, true}, 2, 0, 0xFFFFFFFFu},         // 40
      {half_white, {0, true, true}, 3, 0, 0},                   // 168
      {grey(20), {0, true, true}, 0, 0, 0xFFFFFFFFu},
      {grey(20), {63, true, true}, 0, 0, 0},                    // the faint parts go before the dither does
      {0u, {0, true, true}, 0, 0, 0},
      // Dark pixels (a shadow) pass the dark floor, light ones the floor.
      {make_pixel(0, 0, 0, 100), {63, false, true, 127}, 0, 0, 0},
      {dark_half, {63, false, true, 127}, 0, 0, make_pixel(20, 20, 20, 255)},
      {grey(100), {63, false, true, 127}, 0, 0, 0xFFFFFFFFu},
      {make_pixel(0, 0, 60, 100), {63, false, true, 127}, 0, 0, 0},  // a dark blue
      {make_pixel(0, 0, 0, 100), {0, true, true, 127}, 0, 0, 0},     // dithered too
  };
  for (const Case& c : cases)
    EXPECT_EQ(shown_pixel(c.drawn, c.rule, c.x, c.y), c.shown)
        << std::hex << c.drawn << " floor " << int(c.rule.floor) << " at " << c.x << "," << c.y;
}

TEST(LayeredFrame, DitherKeepsAsManyPixelsAsTheAlphaSays) {
  for (int a : {32, 96, 128, 200}) {
    int kept = 0;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) kept += shown_pixel(grey(std::uint8_t(a)), {0, true, true}, x, y) != 0;
    EXPECT_NEAR(kept, a / 16.0, 1.0) << a;
  }
}

TEST(LayeredFrame, BlendedWindowsShowEveryPixelAsDrawn) {
  Frame f(48, 40);
  Window w(48, 40, LayeredLook::Blended);
  for (int x = 3; x < 9; ++x) f.put(x, 5, grey(std::uint8_t(10 + 40 * (x - 3))));
  f.put(40, 33, make_pixel(0, 0, 1, 1));
  const LayeredUpdate u = w.show(f);
  EXPECT_EQ(u.rule, 0u);
  EXPECT_FALSE(u.trimmed);
  EXPECT_EQ(u.runs, 2u);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 48; ++x) ASSERT_EQ(w.shown.at(x, y), f.pixels.at(x, y)) << x << "," << y;
  // Only the two tiles that hold something changed.
  EXPECT_EQ(u.changed, (PixelBounds{0, 0, 48, 40}));
  Frame one(48, 40);
  Window w1(48, 40, LayeredLook::Blended);
  one.put(20, 20, grey(200));
  EXPECT_EQ(w1.show(one).changed, (PixelBounds{16, 16, 32, 32}));
}

TEST(LayeredFrame, OnlyWhatChangedIsPassedOn) {
  Frame f(64, 64);
  Window w(64, 64, LayeredLook::Blended);
  f.put(5, 5, grey(255));     // stays
  f.put(40, 40, grey(255));   // moves
  w.show(f);
  // The same frame again: nothing to pass on.
  EXPECT_TRUE(w.show(f).changed.empty());
  // The second dot moves one tile to the right: its old and new tiles, not the one that stayed.
  f.clear();
  f.put(5, 5, grey(255));
  f.put(56, 40, grey(255));
  const LayeredUpdate moved = w.show(f);
  EXPECT_EQ(moved.changed, (PixelBounds{32, 32, 64, 48}));
  EXPECT_EQ(w.shown.at(40, 40), 0u);
  EXPECT_EQ(w.shown.at(56, 40), grey(255));
  // A blank frame clears what was shown.
  f.clear();
  const LayeredUpdate blank = w.show(f);
  EXPECT_EQ(blank.changed, (PixelBounds{0, 0, 64, 48}));
  EXPECT_EQ(blank.runs, 0u);
  EXPECT_EQ(runs_of(w.shown), 0u);
  EXPECT_TRUE(w.show(f).changed.empty());
}

TEST(LayeredFrame, ShapeWindowsShowStraightColoursAndNeverDarkRims) {
  // A soft white disc: premultiplied, its rim is dark grey; shown as a shape, every kept pixel is white.
  Frame f(32, 32);
  Window w(32, 32, LayeredLook::Shape);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const float d = std::hypot(x - 15.5f, y - 15.5f);
      const float a = d < 6 ? 1 : d < 12 ? (12 - d) / 6 : 0;
      if (a > 0) f.put(x, y, grey(std::uint8_t(a * 255 + 0.5f)));
    }
  const LayeredUpdate u = w.show(f);
  EXPECT_EQ(u.rule, 0u);  // dithered
  int kept = 0, soft = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const std::uint32_t s = w.shown.at(x, y);
      ASSERT_TRUE(s == 0 || s == 0xFFFFFFFFu) << std::hex << s << " at " << std::dec << x << "," << y;
      kept += s != 0;
      const std::uint8_t a = pixel_alpha(f.pixels.at(x, y));
      soft += a > 0 && a < 255 && s != 0;
    }
  EXPECT_GT(soft, 40);  // the soft rim is kept in part, by the dither
  // About as many pixels as the alpha covers.
  double coverage = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) coverage += pixel_alpha(f.pixels.at(x, y)) / 255.0;
  EXPECT_NEAR(kept, coverage, coverage * 0.1);
  EXPECT_EQ(u.runs, runs_of(w.shown));
}

// A frame of n single pixels apart from each other (every other pixel of every other row), row after row.
Frame specks(int w, int h, std::size_t n, std::uint8_t alpha) {
  Frame f(w, h);
  std::size_t put = 0;
  for (int y = 0; y < h && put < n; y += 2)
    for (int x = 0; x < w && put < n; x += 2, ++put) f.put(x, y, grey(alpha));
  return f;
}

TEST(LayeredFrame, TooManyRunsFallToTheNextRuleThatFits) {
  const std::size_t limit = shape_run_limit(LayeredLook::Shape);
  const auto ladder = shape_ladder(LayeredLook::Shape);
  // Half-transparent bars: dithered, each row of a bar is several runs; undithered, one.
  const auto bars = [](int count) {
    Frame f(640, 480);
    for (int i = 0; i < count; ++i)
      for (int x = 0; x < 40; ++x) f.put(x + (i % 14) * 45, 2 * (i / 14), grey(128));
    return f;
  };
  struct Case {
    int bars;
    std::size_t rule;
  };
  // 40 pixels at alpha 128 dither into 20 single pixels on these rows, under both dithered rules (128 is
  // above 63); the first undithered rule keeps each bar whole, one run.
  const Case cases[] = {{int(limit / 20), 0}, {int(limit / 20) + 1, 2}};
  for (const Case& c : cases) {
    Frame f = bars(c.bars);
    Window w(640, 480, LayeredLook::Shape);
    const LayeredUpdate u = w.show(f);
    EXPECT_EQ(u.rule, c.rule) << c.bars;
    EXPECT_LE(u.runs, limit) << c.bars;
    EXPECT_EQ(u.runs, runs_of(w.shown)) << c.bars;
    EXPECT_FALSE(u.trimmed);
    EXPECT_EQ(ladder[u.rule].straight, true);
  }
  // Blended windows keep everything up to their own, far larger, limit, then lose the faintest pixels.
  const std::size_t blended = shape_run_limit(LayeredLook::Blended);
  Frame faint = specks(640, 480, blended + 10, 20);
  for (int x = 0; x < 8; ++x) faint.put(x, 479, grey(250));
  Window w(640, 480, LayeredLook::Blended);
  const LayeredUpdate u = w.show(faint);
  EXPECT_EQ(shape_ladder(LayeredLook::Blended)[u.rule].floor, 32);
  EXPECT_EQ(u.runs, 1u);
  EXPECT_EQ(w.shown.at(0, 479), grey(250));
}

TEST(LayeredFrame, ShapesAlwaysFitByDroppingTheSmallestShapesFirst) {
  const std::size_t limit = shape_run_limit(LayeredLook::Shape);
  // Far more opaque specks than the limit allows, and a few long bars that must survive them.
  Frame f = specks(1200, 400, limit * 20, 255);
  for (int y = 0; y < 400; y += 40)
    for (int x = 100; x < 160; ++x) f.put(x, y, grey(255));
  Window w(1200, 400, LayeredLook::Shape);
  const LayeredUpdate u = w.show(f);
  EXPECT_TRUE(u.trimmed);
  EXPECT_LE(u.runs, limit);
  EXPECT_EQ(u.runs, runs_of(w.shown));
  EXPECT_FALSE(u.changed.empty());
  for (int y = 0; y < 400; y += 40) EXPECT_EQ(w.shown.at(130, y), 0xFFFFFFFFu) << y;
  // The same holds for a frame where every shape is as small as the others: the rest is dropped.
  Frame even = specks(1200, 400, limit * 3, 255);
  Window w2(1200, 400, LayeredLook::Shape);
  const LayeredUpdate u2 = w2.show(even);
  EXPECT_TRUE(u2.trimmed);
  EXPECT_LE(runs_of(w2.shown), limit);

  // Discs stay whole: the large ones are kept round, the small ones go whole, none is cut.
  Frame discs(1200, 400);
  const auto disc = [&](float cx, float cy, float r) {
    for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y)
      for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x)
        if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) < r) discs.put(x, y, grey(255));
  };
  // 40 large discs of 24 runs and 160 small ones of 6: more than the limit.
  const auto radius = [](int i) { return i % 5 == 0 ? 12 : 3; };
  for (int i = 0; i < 200; ++i) disc(20.0f + float(i % 20) * 58, 20.0f + float(i / 20) * 38, float(radius(i)));
  Window w3(1200, 400, LayeredLook::Shape);
  const LayeredUpdate u3 = w3.show(discs);
  ASSERT_TRUE(u3.trimmed);
  EXPECT_LE(u3.runs, limit);
  int whole = 0, gone = 0;
  for (int i = 0; i < 200; ++i) {
    const int cx = 20 + (i % 20) * 58, cy = 20 + (i / 20) * 38, r = radius(i);
    const bool top = w3.shown.at(cx, cy - r + 1) != 0, middle = w3.shown.at(cx, cy) != 0;
    EXPECT_EQ(top, middle) << i;  // kept whole or gone whole
    (middle ? whole : gone) += 1;
    if (r == 12) {
      EXPECT_TRUE(middle) << i;  // the large ones before the small ones
    }
  }
  EXPECT_GT(gone, 0);
  EXPECT_GT(whole, 100);
  EXPECT_EQ(u3.runs, runs_of(w3.shown));
}

TEST(LayeredFrame, ShapesDropFaintShadowsAndCountRunsInPartTiles) {
  // A frame 40 pixels wide (its last tiles partial): light and dark soft pixels side by side.
  Frame f(40, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) {
      if (x < 12) f.put(x, y, make_pixel(0, 0, 0, 100));         // a faint shadow
      else if (x < 24) f.put(x, y, make_pixel(0, 0, 0, 230));    // an opaque dark spot
      else if (x > 26) f.put(x, y, grey(std::uint8_t(80 + x)));  // a light soft glow, into the partial tile
    }
  for (LayeredLook look : {LayeredLook::Shape, LayeredLook::Blended}) {
    Window w(40, 20, look);
    const LayeredUpdate u = w.show(f);
    EXPECT_EQ(u.runs, runs_of(w.shown));
    if (look == LayeredLook::Shape) {
      EXPECT_EQ(w.shown.at(5, 5), 0u);
      EXPECT_EQ(w.shown.at(15, 5), make_pixel(0, 0, 0, 255));
    } else {
      EXPECT_EQ(w.shown.at(5, 5), make_pixel(0, 0, 0, 100));
    }
  }
}

TEST(LayeredFrame, MismatchedBuffersChangeNothing) {
  Frame f(32, 32);
  f.put(1, 1, grey(255));
  LayeredFrames frames(64, 64, LayeredLook::Blended);
  Surface shown(32, 32);
  EXPECT_TRUE(frames.update(f.pixels.pixels(), f.written, shown.pixels()).changed.empty());
  EXPECT_EQ(shown.at(1, 1), 0u);
}

}  // namespace
}  // namespace velta
