#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/canvas/recording_canvas.h"
#include "core/draw/frame.h"
#include "core/draw/palettes/palettes.h"
#include "core/draw/piles/pile_drawing.h"

namespace velta {
namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

OptionValues style(VisualStyle s) {
  OptionValues o;
  o.style = s;
  return o;
}

// A pile outline over points of these heights, 8 pixels apart from x = 4.
struct Outline {
  std::vector<PilePoint> points;
  PileOutline view;

  Outline(std::vector<float> heights, std::uint8_t kind, std::uint32_t revision = 1, float baseline = 1000) {
    for (std::size_t i = 0; i < heights.size(); ++i) points.push_back({4 + 8.0f * i, heights[i]});
    view.points = points;
    view.width = 8.0f * heights.size();
    view.baseline = baseline;
    view.wave_phase = 0.5f;
    view.revision = revision;
    view.kind = kind;
  }
};

std::size_t count(const RecordingCanvas& c, DrawOp op) { return c.count(op); }

TEST(PileOutline, FromTheTaskbarPile) {
  Accumulation pile = make_pile(7);
  fit_pile_to_monitor(pile, 1920, 1.5f);
  pile.outline = {{0, 2}, {12, 4}};
  pile.phase = 0.7f;
  pile.revision = 42;
  pile.kind = kPileWater;
  pile.fill = 0.3f;
  const PileOutline o = pile_outline(pile, 1040);
  EXPECT_EQ(o.points.data(), pile.outline.data());
  EXPECT_EQ(o.points.size(), 2u);
  EXPECT_FLOAT_EQ(o.width, float(pile.heights.size()) * 8 * 1.5f);
  EXPECT_GE(o.width, 1920);
  EXPECT_FLOAT_EQ(o.baseline, 1040);
  EXPECT_FLOAT_EQ(o.wave_phase, 0.7f);
  EXPECT_EQ(o.revision, 42u);
  EXPECT_EQ(o.kind, kPileWater);
  // An empty pile is drawn as none, whatever its kind.
  pile.fill = 0;
  EXPECT_EQ(pile_outline(pile, 1040).kind, kPileNone);
}

TEST(PileProfile, WaterWavesOnlyWhereTheWaterIsRaised) {
  Outline o({0, 0.25f, 0.3f, 10}, kPileWater);
  struct Case {
    bool water;
    std::size_t index;
    float y;
  };
  const float w2 = std::sin(20.0f / 48 * kTwoPi + 0.5f);
  const float w3 = std::sin(28.0f / 48 * kTwoPi + 0.5f);
  const Case cases[] = {
      {true, 0, 1000},  {true, 1, 999.75f}, {true, 2, 999.7f - w2}, {true, 3, 990 - w3},
      {false, 2, 999.7f}, {false, 3, 990},
  };
  for (const Case& c : cases) {
    const Point p = pile_profile_point(o.view, c.water, c.index);
    EXPECT_EQ(p.x, o.points[c.index].x);
    EXPECT_NEAR(p.y, c.y, 1e-4f) << c.water << " " << c.index;
  }
  std::vector<Point> collected;
  collect_profile_points(collected, o.view, true, 1, 3);
  ASSERT_EQ(collected.size(), 2u);
  EXPECT_EQ(collected[1].y, pile_profile_point(o.view, true, 2).y);
}

TEST(TaskbarPile, PathsAreMadeAgainOnlyWhenThePileChanges) {
  RecordingCanvas canvas;
  PileShapeCache cache;
  Outline o({2, 4, 6, 4}, kPileWater, 7);
  const OptionValues settings = style(VisualStyle::Realistic);
  ASSERT_TRUE(draw_taskbar_pile(canvas, cache, o.view, settings, 1));
  EXPECT_EQ(count(canvas, DrawOp::create_path), 2u);
  ASSERT_TRUE(draw_taskbar_pile(canvas, cache, o.view, settings, 1));
  EXPECT_EQ(count(canvas, DrawOp::create_path), 2u) << "same kind, revision and baseline";

  struct Change {
    const char* what;
    void (*apply)(PileOutline&);
  };
  const Change changes[] = {
      {"a new revision", [](PileOutline& v) { v.revision = 8; }},
      {"only the baseline moved", [](PileOutline& v) { v.baseline = 990; }},
      {"another kind", [](PileOutline& v) { v.kind = kPileSnow; }},
  };
  for (const Change& c : changes) {
    canvas.reset();
    c.apply(o.view);
    ASSERT_TRUE(draw_taskbar_pile(canvas, cache, o.view, settings, 1));
    EXPECT_EQ(count(canvas, DrawOp::create_path), 2u) << c.what;
  }
  // A baseline that is not a number never matches the cache.
  o.view.baseline = NAN;
  for (int i = 0; i < 2; ++i) {
    canvas.reset();
    (void)draw_taskbar_pile(canvas, cache, o.view, settings, 1);
    EXPECT_EQ(count(canvas, DrawOp::create_path), 2u);
  }
}

TEST(TaskbarPile, FailedPathsSkipThePileAndKeepTheCache) {
  RecordingCanvas canvas;
  PileShapeCache cache;
  Outline o({2, 4, 6, 4}, kPileWater, 3);
  const OptionValues settings = style(VisualStyle::Economy);
  ASSERT_TRUE(draw_taskbar_pile(canvas, cache, o.view, settings, 1));
  canvas.reset();
  canvas.fail_create_path = true;
  o.view.revision = 4;
  const Status drawn = draw_taskbar_pile(canvas, cache, o.view, settings, 1);
  EXPECT_FALSE(drawn);
  EXPECT_EQ(canvas.drawn(), 0u) << "nothing drawn in this frame";
  EXPECT_EQ(cache.revision, 3u);
  EXPECT_EQ(cache.kind, kPileWater);
  // Without a kind or points nothing is made or drawn.
  canvas.reset();
  canvas.fail_create_path = false;
  Outline none({1, 2}, kPileNone);
  EXPECT_TRUE(draw_taskbar_pile(canvas, cache, none.view, settings, 1));
  Outline empty({}, kPileSnow);
  EXPECT_TRUE(draw_taskbar_pile(canvas, cache, empty.view, settings, 1));
  EXPECT_TRUE(canvas.records.empty());
}

TEST(TaskbarPile, FillClosesDownToTheBaselineAndRidgesFollowRaisedRuns) {
  RecordingCanvas canvas;
  PileShapeCache cache;
  // Raised runs: 0..1, 3, 5..6 (the last reaching the end).
  Outline o({3, 2, 0.2f, 5, 0.1f, 4, 4}, kPileSnow, 1, 500);
  ASSERT_TRUE(draw_taskbar_pile(canvas, cache, o.view, style(VisualStyle::Economy), 1));
  const std::span<const Point> fill = cache.fill_geometry.points();
  ASSERT_EQ(fill.size(), 7u + 4u);
  EXPECT_EQ(fill.front().x, 0);
  EXPECT_EQ(fill.front().y, 500);
  EXPECT_EQ(fill[1].y, 497) << "(0, y of the first point)";
  EXPECT_EQ(fill[fill.size() - 2].x, 56);
  EXPECT_EQ(fill[fill.size() - 2].y, 496);
  EXPECT_EQ(fill.back().y, 500);
  ASSERT_EQ(cache.fill_geometry.figures().size(), 1u);
  EXPECT_TRUE(cache.fill_geometry.figures()[0].filled);

  const auto figures = cache.ridge_geometry.figures();
  ASSERT_EQ(figures.size(), 3u);
  EXPECT_EQ(figures[0].count, 3u) << "from (0, y0) through points 0 and 1";
  EXPECT_EQ(cache.ridge_geometry.figure_points(figures[0])[0].x, 0);
  EXPECT_EQ(figures[1].count, 1u);
  EXPECT_EQ(figures[2].count, 3u) << "points 5 and 6, then to the right edge";
  EXPECT_EQ(cache.ridge_geometry.figure_points(figures[2])[2].x, 56);
  for (const auto& f : figures) EXPECT_FALSE(f.filled || f.closed);
}

TEST(TaskbarPile, EachKindAndStyleDrawsItsOwnWay) {
  const std::vector<float> heights = {0.5f, 1, 2, 8, 9, 10, 1.1f, 12, 13};
  struct Case {
    const char* what;
    std::uint8_t kind;
    VisualStyle style;
    std::size_t fill_paths, stroke_paths, rects, ellipses, lines;
    float stroke_width;
    LineStyle line_style;
  };
  // Realistic snow: a foot per point of 0.8 px or more (8), two ellipses at indices 4 and 8 (0 is too low).
  // Leaves: 6 points of 1.2 px or more in two passes, the even ones (indices 2, 4, 8) in the third.
  const Case cases[] = {
      {"water", kPileWater, VisualStyle::Realistic, 1, 1, 0, 0, 0, 1.5f, LineStyle::round},
      {"economy snow", kPileSnow, VisualStyle::Economy, 1, 1, 0, 0, 0, 1.2f, LineStyle::plain},
      {"realistic snow", kPileSnow, VisualStyle::Realistic, 0, 0, 8, 4, 0, 0, LineStyle::round},
      {"leaves", kPileLeaves, VisualStyle::Realistic, 0, 0, 0, 6 + 6 + 3, 6 + 3, 0, LineStyle::round},
  };
  for (const Case& c : cases) {
    RecordingCanvas canvas;
    PileShapeCache cache;
    Outline o(heights, c.kind);
    ASSERT_TRUE(draw_taskbar_pile(canvas, cache, o.view, style(c.style), 1)) << c.what;
    EXPECT_EQ(count(canvas, DrawOp::fill_path), c.fill_paths) << c.what;
    EXPECT_EQ(count(canvas, DrawOp::stroke_path), c.stroke_paths) << c.what;
    EXPECT_EQ(count(canvas, DrawOp::fill_rect), c.rects) << c.what;
    EXPECT_EQ(count(canvas, DrawOp::fill_ellipse), c.ellipses) << c.what;
    EXPECT_EQ(count(canvas, DrawOp::line), c.lines) << c.what;
    for (const DrawRecord& r : canvas.records)
      if (r.op == DrawOp::stroke_path) {
        EXPECT_EQ(r.width, c.stroke_width) << c.what;
        EXPECT_EQ(r.style, c.line_style) << c.what;
      }
    EXPECT_TRUE(canvas.transform().is_identity()) << c.what;
  }
}

TEST(TaskbarPile, OpacityScalesEveryAlpha) {
  const OptionValues settings = style(VisualStyle::Realistic);
  const PileColours water = accumulation_colours(kPileWater, 0, settings);
  RecordingCanvas canvas;
  PileShapeCache cache;
  Outline o({4, 5, 6}, kPileWater);
  ASSERT_TRUE(draw_taskbar_pile(canvas, cache, o.view, settings, 0.2f));
  for (const DrawRecord& r : canvas.records) {
    if (r.op == DrawOp::fill_path) {
      EXPECT_FLOAT_EQ(r.colour.a, water.fill.a * 0.2f);
    } else if (r.op == DrawOp::stroke_path) {
      EXPECT_FLOAT_EQ(r.colour.a, water.edge.a * 0.92f * 0.2f);
    }
  }
}

LedgePile ledge(float x0, float x1, std::uint8_t kind, bool icon = false, float height = 8) {
  LedgePile l;
  l.id = 0x1234;
  l.y = 300;
  l.x0 = x0;
  l.x1 = x1;
  l.height = height;
  l.seed = ledge_seed(l.id);
  l.time = 1;
  l.kind = kind;
  l.is_icon = icon;
  return l;
}

TEST(Ledges, WhatEachLedgeDraws) {
  struct Case {
    const char* what;
    LedgePile ledge;
    std::size_t rects, ellipses, lines;
  };
  const Case cases[] = {
      {"a water ledge shows nothing", ledge(100, 300, kPileWater), 0, 0, 0},
      {"1 pixel wide is not drawn", ledge(100, 101, kPileSnow), 0, 0, 0},
      {"an icon: shadow and one mound with its highlight", ledge(100, 164, kPileSnow, true), 1, 2, 0},
      {"a snow ledge of 200 px: shadow, base band, 8 lumps", ledge(100, 300, kPileSnow), 2, 16, 0},
      {"a short snow ledge still has two lumps", ledge(100, 120, kPileSnow), 2, 4, 0},
  };
  for (const Case& c : cases) {
    RecordingCanvas canvas;
    const LedgePile one[] = {c.ledge};
    draw_ledges_and_drips(canvas, one, {}, 1, style(VisualStyle::Economy), 1);
    EXPECT_EQ(count(canvas, DrawOp::fill_rect), c.rects) << c.what;
    EXPECT_EQ(count(canvas, DrawOp::fill_ellipse), c.ellipses) << c.what;
    EXPECT_EQ(count(canvas, DrawOp::line), c.lines) << c.what;
  }
}

TEST(Ledges, LeafLedgeLaysLeavesAcrossItsWidthAndResetsTheTransform) {
  RecordingCanvas canvas;
  const LedgePile one[] = {ledge(100, 300, kPileLeaves)};
  draw_ledges_and_drips(canvas, one, {}, 1, style(VisualStyle::Realistic), 1);
  const std::size_t leaves = count(canvas, DrawOp::fill_ellipse);
  EXPECT_EQ(count(canvas, DrawOp::line), leaves) << "each leaf has its vein";
  // Leaves step by 0.78..1.13 x 8.5 px over the 192.5 px from left + 4 to right - 3.5.
  EXPECT_GE(leaves, 192.5f / (1.13f * 8.5f));
  EXPECT_LE(leaves, 192.5f / (0.78f * 8.5f) + 1);
  for (const DrawRecord& r : canvas.records)
    if (r.op == DrawOp::fill_ellipse) {
      EXPECT_GE(r.centre.x, 100 + 4 - 1.5f);
      EXPECT_LE(r.centre.x, 300 - 3.5f + 1.5f + 0.5f);
    }
  EXPECT_TRUE(canvas.transform().is_identity());
}

TEST(Ledges, LumpsOfANarrowLedgeSitAtItsMiddle) {
  RecordingCanvas canvas;
  const LedgePile one[] = {ledge(100, 110, kPileSnow)};
  draw_ledges_and_drips(canvas, one, {}, 1, style(VisualStyle::Economy), 1);
  std::size_t bodies = 0;
  for (std::size_t i = 0; i < canvas.records.size(); ++i) {
    const DrawRecord& r = canvas.records[i];
    if (r.op != DrawOp::fill_ellipse) continue;
    if (bodies++ % 2 == 0) {
      EXPECT_EQ(r.centre.x, 105) << "the range 108 .. 102 is empty";
    }
  }
  EXPECT_EQ(bodies, 4u);
}

TEST(Ledges, SameSeedSameLook) {
  RecordingCanvas a, b;
  const LedgePile one[] = {ledge(100, 400, kPileSnow)};
  draw_ledges_and_drips(a, one, {}, 1.5f, style(VisualStyle::Economy), 1);
  draw_ledges_and_drips(b, one, {}, 1.5f, style(VisualStyle::Economy), 1);
  ASSERT_EQ(a.records.size(), b.records.size());
  for (std::size_t i = 0; i < a.records.size(); ++i) {
    EXPECT_EQ(a.records[i].centre.x, b.records[i].centre.x);
    EXPECT_EQ(a.records[i].radius_y, b.records[i].radius_y);
  }
}

TEST(Debris, EachKindItsShapeFadingOverItsLastMoment) {
  const std::vector<MascotParticle> debris = {
      {100, 20, 0.1f, 30, 40},  // half faded
      {200, 5, 0.5f, 0, 0},     // still bright, at rest
  };
  const OptionValues settings = style(VisualStyle::Realistic);
  struct Case {
    std::uint8_t kind;
    DrawOp op;
  };
  for (const Case& c : {Case{kPileSnow, DrawOp::fill_ellipse}, Case{kPileLeaves, DrawOp::fill_ellipse},
                        Case{kPileWater, DrawOp::line}}) {
    RecordingCanvas canvas;
    draw_debris(canvas, debris, 1000, 2, c.kind, settings, 0.8f);
    ASSERT_EQ(canvas.records.size(), 2u) << int(c.kind);
    const DrawRecord& first = canvas.records[0];
    EXPECT_EQ(first.op, c.op);
    if (c.kind == kPileSnow) {
      const PileColours colours = accumulation_colours(kPileSnow, 0, settings);
      EXPECT_EQ(first.centre.y, 980) << "the baseline less its height";
      EXPECT_EQ(first.radius_x, 2.6f);
      EXPECT_FLOAT_EQ(first.colour.a, colours.edge.a * 0.5f * 0.8f);
    } else if (c.kind == kPileLeaves) {
      const PileColours colours = accumulation_colours(kPileLeaves, 0, settings);
      EXPECT_EQ(first.radius_x, 6.4f);
      EXPECT_EQ(first.radius_y, 3.4f);
      EXPECT_FLOAT_EQ(first.colour.a, colours.fill.a * 0.5f * 0.8f);
    } else {
      // A streak of 3 x scale against its motion (vx 30, vy 40 up: the tail lies left and below).
      EXPECT_FLOAT_EQ(first.points[1].x, 100 - 0.6f * 6);
      EXPECT_FLOAT_EQ(first.points[1].y, 980 + 0.8f * 6);
      EXPECT_FLOAT_EQ(first.width, 2.4f);
      const DrawRecord& still = canvas.records[1];
      EXPECT_EQ(still.points[0].x, still.points[1].x) << "no speed: no streak, and no NaN";
    }
    // The second, with life to spare, at the full opacity.
    const PileColours second = accumulation_colours(c.kind, 1, settings);
    const float full = c.kind == kPileSnow     ? second.edge.a
                       : c.kind == kPileLeaves ? second.fill.a
                                               : rain_colour(1, settings).a;
    EXPECT_FLOAT_EQ(canvas.records[1].colour.a, full * 0.8f) << int(c.kind);
  }
  RecordingCanvas none;
  draw_debris(none, debris, 1000, 2, kNoDebris, settings, 1);
  EXPECT_TRUE(none.records.empty());
}

TEST(Drips, StreaksAreBoundedAndFadeWithTheirLife) {
  const Drip drips[] = {
      {100, 100, 1000, -2000, 0.1f, 0.2f},  // fast: the streak is clamped
      {200, 100, 10, 20, 0.2f, 0.2f},       // slow: 0.018 x its speed
      {300, 100, 10, 20, 0.1f, 0},          // a lifetime of 0 gives no NaN
  };
  for (float scale : {1.0f, 2.0f, 0.25f}) {
    RecordingCanvas canvas;
    draw_ledges_and_drips(canvas, {}, drips, scale, style(VisualStyle::Realistic), 0.5f);
    ASSERT_EQ(count(canvas, DrawOp::line), 3u);
    const float n = std::max(scale, 0.5f);
    const DrawRecord& fast = canvas.records[0];
    EXPECT_FLOAT_EQ(fast.points[0].x - fast.points[1].x, 5 * n);
    EXPECT_FLOAT_EQ(fast.points[0].y - fast.points[1].y, -6 * n);
    EXPECT_FLOAT_EQ(fast.width, 1.8f * n);
    EXPECT_FLOAT_EQ(fast.colour.a, 0.5f * 0.8f * 0.5f);
    const DrawRecord& slow = canvas.records[1];
    EXPECT_FLOAT_EQ(slow.points[1].x, 200 - 0.18f);
    EXPECT_FLOAT_EQ(slow.colour.a, 0.8f * 0.5f);
    EXPECT_FALSE(std::isnan(canvas.records[2].colour.a));
  }
  // Hardly visible: nothing at all.
  RecordingCanvas faint;
  draw_ledges_and_drips(faint, {}, drips, 1, style(VisualStyle::Realistic), 0.01f);
  EXPECT_TRUE(faint.records.empty());
}

}  // namespace
}  // namespace velta

namespace velta {
namespace {

// The piles in the frame: after the shooting stars, the taskbar pile, then the ledges and drips; a pile
// whose paths cannot be made fails the frame, which is still drawn to its end.
TEST(PileLayers, DrawnInTheirPlaceOfTheFrame) {
  OptionValues settings = style(VisualStyle::Economy);
  Outline pile({4, 5, 6, 5}, kPileSnow);
  const std::vector<LedgePile> ledges = {ledge(100, 164, kPileSnow, true)};
  const std::vector<Drip> drips = {{50, 60, 0, 100, 0.1f, 0.2f}};
  ParticleSprite star;
  star.x = 10, star.y = 10, star.size = 20, star.alpha = 1, star.kind = kSpriteStars;
  const ParticleSprite sprites[] = {star};

  FrameScene f;
  f.settings = &settings;
  f.particles = sprites;
  f.pile = pile.view;
  f.ledges = &ledges;
  f.drips = &drips;
  f.width = 32;
  f.height = 1080;

  for (bool failing : {false, true}) {
    RecordingCanvas canvas;
    canvas.fail_create_path = failing;
    FrameResources resources;
    const Status drawn = draw_frame(canvas, resources, f);
    EXPECT_EQ(static_cast<bool>(drawn), !failing);
    std::vector<DrawOp> after_star;
    bool star_seen = false;
    for (const DrawRecord& r : canvas.records) {
      if (r.op == DrawOp::fill_ellipse && r.centre.x == 10 && r.centre.y == 10) star_seen = true;
      if (star_seen && r.op != DrawOp::set_transform) after_star.push_back(r.op);
    }
    ASSERT_TRUE(star_seen);
    const std::vector<DrawOp> expected =
        failing ? std::vector<DrawOp>{DrawOp::fill_ellipse, DrawOp::create_path,
                                      DrawOp::fill_rect, DrawOp::fill_ellipse, DrawOp::fill_ellipse, DrawOp::line}
                : std::vector<DrawOp>{DrawOp::fill_ellipse, DrawOp::create_path, DrawOp::create_path,
                                      DrawOp::fill_path, DrawOp::stroke_path,
                                      DrawOp::fill_rect, DrawOp::fill_ellipse, DrawOp::fill_ellipse, DrawOp::line};
    EXPECT_EQ(after_star, expected) << failing;
  }
}

}  // namespace
}  // namespace velta
