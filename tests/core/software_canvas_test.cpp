#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <functional>
#include <string>

#include "core/canvas/blur.h"
#include "core/canvas/draw_status.h"
#include "core/canvas/software_canvas.h"

namespace velta {
namespace {

constexpr float kPi = 3.14159265f;
constexpr Colour kWhite{1, 1, 1, 1};

// A transparent surface and a canvas on it, used through the interface as frame code does.
struct Fixture {
  explicit Fixture(int w = 64, int h = 64, FontRasterizer* font = nullptr)
      : surface(w, h), software(surface.pixels(), font) {}
  Surface surface;
  SoftwareCanvas software;
  Canvas& canvas() { return software; }
  unsigned alpha(int x, int y) const { return pixel_alpha(surface.at(x, y)); }
  double alpha_sum() const {
    double s = 0;
    for (int y = 0; y < surface.height(); ++y)
      for (int x = 0; x < surface.width(); ++x) s += alpha(x, y) / 255.0;
    return s;
  }
};

bool same_pixels(const Surface& a, const Surface& b) {
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.at(x, y) != b.at(x, y)) return false;
  return true;
}

int max_channel_difference(const Surface& a, const Surface& b) {
  int worst = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int(a.at(x, y) >> shift & 255) - int(b.at(x, y) >> shift & 255)));
  return worst;
}

// A small premultiplied image: a opaque red, b half-transparent green, c transparent, d opaque blue.
Surface quad_image() {
  Surface s(2, 2);
  s.at(0, 0) = make_pixel(255, 0, 0, 255);
  s.at(1, 0) = make_pixel(0, 128, 0, 128);
  s.at(0, 1) = 0;
  s.at(1, 1) = make_pixel(0, 0, 255, 255);
  return s;
}

TEST(SoftwareCanvas, PartlyCoveredPixelsGetTheirCoveredFraction) {
  struct Case {
    const char* name;
    std::function<void(Canvas&)> draw;
    int x, y;
    unsigned alpha;
  };
  const Case cases[] = {
      {"rect, left half", [](Canvas& c) { c.fill_rect({10, 10, 10.5f, 11}, kWhite); }, 10, 10, 128},
      {"rect, quarter", [](Canvas& c) { c.fill_rect({10.5f, 10.5f, 12, 12}, kWhite); }, 10, 10, 64},
      {"rect, full", [](Canvas& c) { c.fill_rect({10.5f, 10.5f, 12, 12}, kWhite); }, 11, 11, 255},
      {"triangle, diagonal half",
       [](Canvas& c) {
         const Point t[] = {{10, 10}, {11, 10}, {10, 11}};
         c.fill_polygon(t, kWhite);
       },
       10, 10, 128},
      {"slanted edge across cells",
       [](Canvas& c) {
         // Left of the line x = 8 + 4 (y - 8) / 1 ... covers pixel (9, 8) for 1/8 + ... exactly 0.5 at x 10.
         const Point t[] = {{8, 8}, {12, 8}, {12, 9}, {8, 9}};
         c.fill_polygon(t, kWhite);
       },
       10, 8, 255},
      {"rotated rect polygon keeps half of a boundary pixel",
       [](Canvas& c) {
         const Point t[] = {{0, 20}, {20, 0}, {40, 20}, {20, 40}};
         c.fill_polygon(t, kWhite);
       },
       19, 0, 128},
  };
  for (const Case& k : cases) {
    Fixture f;
    k.draw(f.canvas());
    EXPECT_NEAR(f.alpha(k.x, k.y), k.alpha, 1) << k.name;
  }
}

TEST(SoftwareCanvas, CircleAreaIsWithinOnePercent) {
  const struct {
    float cx, cy, r;
  } circles[] = {{32, 32, 3}, {31.3f, 30.7f, 10.5f}, {64, 64, 40}, {50.25f, 70.5f, 0.8f}};
  for (const auto& k : circles) {
    Fixture f(128, 128);
    f.canvas().fill_ellipse({k.cx, k.cy}, k.r, k.r, kWhite);
    const double expected = kPi * k.r * k.r;
    EXPECT_NEAR(f.alpha_sum(), expected, expected * 0.01) << "radius " << k.r;
  }
  // An ellipse, and an outline ring.
  Fixture e(128, 128);
  e.canvas().fill_ellipse({60, 60}, 30, 12.5f, kWhite);
  EXPECT_NEAR(e.alpha_sum(), kPi * 30 * 12.5, kPi * 30 * 12.5 * 0.01);
  Fixture ring(128, 128);
  ring.canvas().stroke_ellipse({60, 60}, 30, 30, 4, kWhite);
  const double ring_area = kPi * (32.0 * 32 - 28.0 * 28);
  EXPECT_NEAR(ring.alpha_sum(), ring_area, ring_area * 0.01);
  EXPECT_EQ(ring.alpha(60, 60), 0u) << "the ring has a hole";
}

TEST(SoftwareCanvas, BlendsSourceOverPremultipliedPixels) {
  struct Case {
    const char* name;
    Colour under;
    Colour over;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"opaque over anything", {0, 0, 1, 1}, {1, 0, 0, 1}, make_pixel(255, 0, 0, 255)},
      {"half red over opaque blue", {0, 0, 1, 1}, {1, 0, 0, 0.5f}, make_pixel(128, 0, 128, 255)},
      {"half white over transparent", {0, 0, 0, 0}, {1, 1, 1, 0.5f}, make_pixel(128, 128, 128, 128)},
      {"half green over half blue", {0, 0, 1, 0.5f}, {0, 1, 0, 0.5f}, make_pixel(0, 128, 64, 191)},
      {"transparent over red", {1, 0, 0, 1}, {0, 1, 0, 0}, make_pixel(255, 0, 0, 255)},
  };
  for (const Case& k : cases) {
    Fixture f(4, 4);
    f.canvas().clear(k.under);
    f.canvas().fill_rect({0, 0, 4, 4}, k.over);
    const std::uint32_t got = f.surface.at(1, 1);
    for (int shift = 0; shift < 32; shift += 8)
      EXPECT_NEAR(int(got >> shift & 255), int(k.expected >> shift & 255), 1) << k.name << " byte " << shift / 8;
  }
}

TEST(SoftwareCanvas, TransformsMoveShapesAsTheirPointsWouldMove) {
  // A translation by whole pixels shifts the picture exactly.
  Fixture moved, direct;
  moved.canvas().set_transform(Transform::translation(7, 3));
  moved.canvas().fill_ellipse({20, 20}, 9.3f, 5.1f, kWhite);
  direct.canvas().fill_ellipse({27, 23}, 9.3f, 5.1f, kWhite);
  EXPECT_TRUE(same_pixels(moved.surface, direct.surface));

  // A rotated rectangle is the polygon of its rotated corners.
  Fixture rotated, polygon;
  const Transform r = Transform::rotation(0.6f, {32, 32});
  rotated.canvas().set_transform(r);
  rotated.canvas().fill_rect({20, 26, 44, 38}, kWhite);
  const Point corners[] = {r.apply({20, 26}), r.apply({44, 26}), r.apply({44, 38}), r.apply({20, 38})};
  polygon.canvas().fill_polygon(corners, kWhite);
  EXPECT_LE(max_channel_difference(rotated.surface, polygon.surface), 1);

  // A scale grows areas by its square, strokes included, and the canvas reports what it was given.
  Fixture scaled;
  const Transform s = Transform::scale(2, 2, {0, 0});
  scaled.canvas().set_transform(s);
  EXPECT_EQ(scaled.canvas().transform(), s);
  scaled.canvas().fill_ellipse({16, 16}, 5, 5, kWhite);
  EXPECT_NEAR(scaled.alpha_sum(), kPi * 100, kPi);
  Fixture line;
  line.canvas().set_transform(s);
  line.canvas().draw_line({4, 10}, {24, 10}, 2, kWhite, LineStyle::plain);
  EXPECT_NEAR(line.alpha_sum(), 40 * 4, 1);

  // A singular transform draws nothing.
  Fixture flat;
  flat.canvas().set_transform({0, 0, 0, 0, 5, 5});
  flat.canvas().fill_rect({0, 0, 10, 10}, kWhite);
  flat.canvas().fill_ellipse({5, 5}, 4, 4, kWhite);
  EXPECT_EQ(flat.alpha_sum(), 0);
}

TEST(SoftwareCanvas, ClipsAtTheBufferEdges) {
  // A circle centred on each corner leaves a quarter of its area.
  const Point corners[] = {{0, 0}, {64, 0}, {0, 64}, {64, 64}};
  for (Point c : corners) {
    Fixture f;
    f.canvas().fill_ellipse(c, 20, 20, kWhite);
    EXPECT_NEAR(f.alpha_sum(), kPi * 400 / 4, kPi * 4) << c.x << "," << c.y;
  }
  // A rectangle far beyond the left and right edges still fills the rows it crosses.
  Fixture wide;
  const Point band[] = {{-1000, 10}, {5000, 10}, {5000, 12}, {-1000, 12}};
  wide.canvas().fill_polygon(band, kWhite);
  EXPECT_EQ(wide.alpha(0, 10), 255u);
  EXPECT_EQ(wide.alpha(63, 11), 255u);
  EXPECT_NEAR(wide.alpha_sum(), 128, 0.5);
  // Shapes wholly outside, huge and non-finite coordinates change nothing and do not crash.
  Fixture outside;
  outside.canvas().fill_ellipse({-50, 30}, 20, 20, kWhite);
  outside.canvas().fill_rect({70, 0, 90, 64}, kWhite);
  outside.canvas().fill_ellipse({30, 200}, 20, 20, kWhite);
  const Point nan_poly[] = {{0, 0}, {NAN, 5}, {10, 10}};
  outside.canvas().fill_polygon(nan_poly, kWhite);
  outside.canvas().draw_line({1e30f, 1e30f}, {-1e30f, 1e30f}, 3, kWhite);
  EXPECT_EQ(outside.alpha_sum(), 0);
  Fixture huge;
  const Point giant[] = {{-1e20f, -1e20f}, {1e20f, -1e20f}, {1e20f, 1e20f}, {-1e20f, 1e20f}};
  huge.canvas().fill_polygon(giant, kWhite);
  EXPECT_EQ(huge.alpha(0, 0), 255u);
  EXPECT_EQ(huge.alpha(63, 63), 255u);
}

TEST(SoftwareCanvas, IgnoresNonFiniteAndFarAwayInput) {
  // Inputs the fuzzer found: each must neither crash nor draw garbage.
  const float inf = INFINITY, nan = NAN;
  const Surface img = quad_image();
  const GradientStop bad_stops[] = {{nan, kWhite}, {inf, {1, 0, 0, 1}}};
  Fixture f;
  Result<Image> image = f.canvas().create_image(img.pixels());
  ASSERT_TRUE(image.is_ok());
  f.canvas().fill_ellipse({30, 30}, inf, inf, kWhite);
  f.canvas().draw_image(*image, {0, 0, 64, 64}, {-inf, nan, inf, 1e30f}, 1);
  f.canvas().draw_image(*image, {-1e38f, -1e38f, 1e38f, 1e38f}, {0, 0, 2, 2}, 1);
  SpriteList sprites;
  sprites.add({-1e30f, -1e30f, 1e30f, 1e30f}, {0, 0, 2, 2}, kWhite, Transform::identity());
  sprites.add({0, 0, 4, 4}, {0, 0, 2, 2}, kWhite, {1e-30f, 0, 0, 1e-30f, 0, 0});
  sprites.add({0, 0, 4, 4}, {0, 0, 2, 2}, kWhite, {1, 0, 0, 1, -inf, 3});
  EXPECT_TRUE(f.canvas().draw_sprites(*image, sprites).is_ok());
  f.canvas().fill_rect({0, 0, 64, 64}, Paint::linear({nan, 0}, {inf, 0}, bad_stops));
  f.canvas().fill_rect({0, 0, 64, 64}, Paint::radial({0, 0}, nan, 1, bad_stops));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const std::uint32_t p = f.surface.at(x, y);
      ASSERT_LE(pixel_red(p), pixel_alpha(p));
      ASSERT_LE(pixel_green(p), pixel_alpha(p));
      ASSERT_LE(pixel_blue(p), pixel_alpha(p));
    }
}

TEST(SoftwareCanvas, DrawsNothingAtZeroOpacity) {
  const Colour clear{1, 0, 0, 0};
  GradientStop stops[] = {{0, clear}, {1, {0, 1, 0, 0}}};
  const Surface img = quad_image();
  SpriteList sprites;
  sprites.add({0, 0, 10, 10}, {0, 0, 2, 2}, {1, 1, 1, 0}, Transform::identity());
  const Point tri[] = {{1, 1}, {30, 2}, {5, 30}};
  PathGeometry g;
  g.begin_figure({2, 2}, true);
  g.line_to({40, 5});
  g.line_to({10, 40});
  g.end_figure(true);
  const struct {
    const char* name;
    std::function<void(Canvas&)> draw;
  } cases[] = {
      {"rect", [&](Canvas& c) { c.fill_rect({0, 0, 64, 64}, clear); }},
      {"rotated rect",
       [&](Canvas& c) {
         c.set_transform(Transform::rotation(0.3f));
         c.fill_rect({0, 0, 64, 64}, clear);
       }},
      {"rounded rect", [&](Canvas& c) { c.fill_rounded_rect({2, 2, 50, 50}, 8, 8, clear); }},
      {"rounded outline", [&](Canvas& c) { c.stroke_rounded_rect({2, 2, 50, 50}, 8, 8, 3, clear); }},
      {"ellipse", [&](Canvas& c) { c.fill_ellipse({30, 30}, 20, 10, clear); }},
      {"ellipse outline", [&](Canvas& c) { c.stroke_ellipse({30, 30}, 20, 10, 3, clear); }},
      {"line", [&](Canvas& c) { c.draw_line({1, 1}, {60, 50}, 5, clear); }},
      {"polygon", [&](Canvas& c) { c.fill_polygon(tri, clear); }},
      {"polyline", [&](Canvas& c) { c.stroke_polyline(tri, true, 4, clear, LineStyle::plain); }},
      {"gradient", [&](Canvas& c) { c.fill_rect({0, 0, 64, 64}, Paint::linear({0, 0}, {64, 0}, stops)); }},
      {"path",
       [&](Canvas& c) {
         Result<Path> p = c.create_path(g);
         ASSERT_TRUE(p.is_ok());
         c.fill_path(*p, clear);
         c.stroke_path(*p, 3, clear);
       }},
      {"image",
       [&](Canvas& c) {
         Result<Image> i = c.create_image(img.pixels());
         ASSERT_TRUE(i.is_ok());
         c.draw_image(*i, {0, 0, 64, 64}, {0, 0, 2, 2}, 0);
       }},
      {"sprites",
       [&](Canvas& c) {
         Result<Image> i = c.create_image(img.pixels());
         ASSERT_TRUE(i.is_ok());
         EXPECT_TRUE(c.draw_sprites(*i, sprites).is_ok());
       }},
  };
  for (const auto& k : cases) {
    Fixture f;
    f.canvas().clear({0.2f, 0.3f, 0.4f, 0.5f});
    const Surface before = f.surface;
    k.draw(f.canvas());
    EXPECT_TRUE(same_pixels(before, f.surface)) << k.name;
  }
}

TEST(SoftwareCanvas, ClearReplacesEveryPixelIgnoringTheTransform) {
  Fixture f(8, 8);
  f.canvas().fill_rect({0, 0, 8, 8}, kWhite);
  f.canvas().set_transform(Transform::scale(0.1f, 0.1f));
  f.canvas().clear({0, 0, 0, 0});
  EXPECT_EQ(f.alpha_sum(), 0);
  f.canvas().clear({0, 1, 0, 0.5f});
  EXPECT_EQ(f.surface.at(7, 7), make_pixel(0, 128, 0, 128));
}

TEST(SoftwareCanvas, OverlappingPiecesOfOneShapeAreNotBlendedTwice) {
  // A closed polyline whose capsules overlap at every joint, in a translucent colour: interior
  // pixels of joints must have the colour's alpha, not more.
  Fixture f;
  const Point zig[] = {{8, 8}, {56, 8}, {56, 56}, {8, 56}};
  f.canvas().stroke_polyline(zig, true, 6, {1, 1, 1, 0.5f});
  EXPECT_NEAR(f.alpha(56, 8), 128u, 1);
  EXPECT_NEAR(f.alpha(8, 56), 128u, 1);
  EXPECT_NEAR(f.alpha(30, 8), 128u, 1);
  EXPECT_EQ(f.alpha(30, 30), 0u);
  // Two overlapping squares of one polygon set are one coverage (non-zero rule).
  Fixture g;
  const Point twice[] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}, {10, 10}, {20, 10}, {20, 20}, {10, 20}};
  g.canvas().fill_polygon(twice, Colour{1, 1, 1, 0.5f});
  EXPECT_NEAR(g.alpha(15, 15), 128u, 1);
}

TEST(SoftwareCanvas, LineEndsFollowTheStyle) {
  // A horizontal line of width 2 from x 10 to 30 along y 20: plain ends stop at the points, round
  // ends reach one half-width further.
  Fixture plain, round;
  plain.canvas().draw_line({10, 20}, {30, 20}, 2, kWhite, LineStyle::plain);
  round.canvas().draw_line({10, 20}, {30, 20}, 2, kWhite);
  EXPECT_EQ(plain.alpha(10, 19), 255u);
  EXPECT_EQ(plain.alpha(9, 19), 0u);
  EXPECT_EQ(plain.alpha(10, 21), 0u);
  EXPECT_NEAR(plain.alpha_sum(), 40, 0.5);
  EXPECT_GT(round.alpha(9, 19), 100u);
  EXPECT_NEAR(round.alpha_sum(), 40 + kPi, 0.3);
  // A line of no length with round caps is a dot; with plain caps nothing.
  Fixture dot, none;
  dot.canvas().draw_line({20, 20}, {20, 20}, 6, kWhite);
  none.canvas().draw_line({20, 20}, {20, 20}, 6, kWhite, LineStyle::plain);
  EXPECT_NEAR(dot.alpha_sum(), kPi * 9, kPi * 9 * 0.02);
  EXPECT_EQ(none.alpha_sum(), 0);
  // A plain right-angle corner is mitred: the outer corner pixel is filled.
  Fixture corner;
  const Point l[] = {{10, 10}, {30, 10}, {30, 30}};
  corner.canvas().stroke_polyline(l, false, 4, kWhite, LineStyle::plain);
  EXPECT_EQ(corner.alpha(31, 8), 255u);
}

TEST(SoftwareCanvas, RoundedRectanglesAndTheirOutlines) {
  Fixture f;
  f.canvas().fill_rounded_rect({10, 10, 50, 40}, 6, 6, kWhite);
  const double area = 40.0 * 30 - (4 - kPi) * 36;
  EXPECT_NEAR(f.alpha_sum(), area, area * 0.01);
  EXPECT_EQ(f.alpha(10, 10), 0u) << "corner cut";
  EXPECT_EQ(f.alpha(30, 10), 255u);
  // Radii beyond half the size are limited to it: a 20 x 20 box with radius 50 is a circle.
  Fixture pill;
  pill.canvas().fill_rounded_rect({10, 10, 30, 30}, 50, 50, kWhite);
  EXPECT_NEAR(pill.alpha_sum(), kPi * 100, kPi);
  // An outline of width 2 around a sharp rectangle: a frame of 2-pixel sides.
  Fixture frame;
  frame.canvas().stroke_rounded_rect({10, 10, 30, 30}, 0, 0, 2, kWhite);
  EXPECT_NEAR(frame.alpha_sum(), 22.0 * 22 - 18.0 * 18, 0.5);
  EXPECT_EQ(frame.alpha(9, 9), 255u);
  EXPECT_EQ(frame.alpha(20, 20), 0u);
}

TEST(SoftwareCanvas, GradientsInterpolatePremultipliedColours) {
  const GradientStop stops[] = {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 0}}};
  Fixture f(101, 4);
  f.canvas().fill_rect({0, 0, 101, 4}, Paint::linear({0.5f, 0}, {100.5f, 0}, stops));
  // Position 0: red; 1: transparent; half way: half-transparent red (premultiplied, no blue).
  EXPECT_EQ(f.surface.at(0, 1), make_pixel(255, 0, 0, 255));
  EXPECT_EQ(pixel_alpha(f.surface.at(100, 1)), 0u);
  const std::uint32_t mid = f.surface.at(50, 1);
  EXPECT_NEAR(pixel_alpha(mid), 128, 2);
  EXPECT_NEAR(pixel_red(mid), 128, 2);
  EXPECT_LE(pixel_blue(mid), 1);

  // Radial: opaque white at the centre, transparent from the radius on; clamped beyond.
  const GradientStop dot[] = {{0, kWhite}, {0.6f, kWhite}, {1, {1, 1, 1, 0}}};
  Fixture r(40, 40);
  r.canvas().fill_rect({0, 0, 40, 40}, Paint::radial({20, 20}, 10, 10, dot));
  EXPECT_EQ(r.alpha(20, 20), 255u);
  EXPECT_EQ(r.alpha(25, 20), 255u);
  EXPECT_NEAR(r.alpha(28, 20), 255 * (1 - (8.5 / 10 - 0.6) / 0.4), 4);
  EXPECT_EQ(r.alpha(35, 20), 0u);
  EXPECT_EQ(r.alpha(0, 0), 0u);
  // The stops are sorted before use.
  const GradientStop shuffled[] = {{1, {0, 0, 1, 0}}, {0, {1, 0, 0, 1}}};
  Fixture s(101, 4);
  s.canvas().fill_rect({0, 0, 101, 4}, Paint::linear({0.5f, 0}, {100.5f, 0}, shuffled));
  EXPECT_TRUE(same_pixels(f.surface, s.surface));
}

TEST(SoftwareCanvas, ImagesAreSampledBilinearlyWithOpacity) {
  const Surface img = quad_image();
  // At its own size and on whole pixels the image is copied exactly.
  Fixture f(8, 8);
  Result<Image> image = f.canvas().create_image(img.pixels());
  ASSERT_TRUE(image.is_ok());
  EXPECT_EQ(image->width(), 2);
  f.canvas().draw_image(*image, {3, 4, 5, 6}, {0, 0, 2, 2}, 1);
  EXPECT_EQ(f.surface.at(3, 4), img.at(0, 0));
  EXPECT_EQ(f.surface.at(4, 4), img.at(1, 0));
  EXPECT_EQ(f.surface.at(3, 5), 0u);
  EXPECT_EQ(f.surface.at(4, 5), img.at(1, 1));
  EXPECT_EQ(f.surface.at(2, 4), 0u);
  // Opacity scales the premultiplied pixel.
  Fixture half(8, 8);
  Result<Image> i2 = half.canvas().create_image(img.pixels());
  half.canvas().draw_image(*i2, {0, 0, 2, 2}, {0, 0, 2, 2}, 0.5f);
  EXPECT_EQ(half.surface.at(0, 0), make_pixel(128, 0, 0, 128));
  // Stretched 4x along x: the pixel between red and green is their mean.
  Fixture wide(8, 1);
  Result<Image> i3 = wide.canvas().create_image(img.pixels());
  wide.canvas().draw_image(*i3, {0, 0, 8, 1}, {0, 0, 2, 1}, 1);
  EXPECT_EQ(wide.surface.at(0, 0), img.at(0, 0));
  EXPECT_EQ(wide.surface.at(7, 0), img.at(1, 0));
  const std::uint32_t m = wide.surface.at(4, 0);  // u = 1.125: 3/8 red, 5/8 green
  EXPECT_NEAR(pixel_red(m), 255 * 3 / 8.0, 1);
  EXPECT_NEAR(pixel_green(m), 128 * 5 / 8.0, 1);
  // A source rectangle picks one texel and never bleeds its neighbours in.
  Fixture cell(6, 6);
  Result<Image> i4 = cell.canvas().create_image(img.pixels());
  cell.canvas().draw_image(*i4, {0, 0, 6, 6}, {1, 1, 2, 2}, 1);
  EXPECT_EQ(cell.surface.at(0, 0), img.at(1, 1));
  EXPECT_EQ(cell.surface.at(5, 5), img.at(1, 1));
  // Shrunk eightfold, a fine checkerboard is drawn as its mean grey, not as a pattern of its texels.
  Surface checks(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) checks.at(x, y) = (x + y) % 2 ? make_pixel(255, 255, 255, 255) : make_pixel(0, 0, 0, 255);
  for (const Transform& t : {Transform::identity(), Transform::scale(0.5f, 0.5f)}) {
    Fixture small(8, 8);
    small.canvas().set_transform(t);
    Result<Image> i5 = small.canvas().create_image(checks.pixels());
    const float side = 8 / t.m11;
    small.canvas().draw_image(*i5, {0, 0, side, side}, {0, 0, 64, 64}, 1);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) EXPECT_NEAR(int(pixel_red(small.surface.at(x, y))), 128, 2) << x << "," << y;
  }
  // Images of the wrong size are refused.
  EXPECT_FALSE(f.canvas().create_image(ConstPixels{}).is_ok());
  EXPECT_EQ(f.canvas().create_image(ConstPixels{img.pixels().data, 0, 2, 2}).error().code, kHrInvalidArg);
}

TEST(SoftwareCanvas, SpritesAreTintedTransformedAndAliased) {
  Surface atlas(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) atlas.at(x, y) = x < 2 ? make_pixel(255, 255, 255, 255) : 0;
  Fixture f(16, 16);
  Result<Image> image = f.canvas().create_image(atlas.pixels());
  ASSERT_TRUE(image.is_ok());
  SpriteList list;
  // Left half of the atlas, tinted half-transparent orange, at (2, 2)-(4, 6) scaled 1x2.
  list.add({2, 2, 4, 6}, {0, 0, 2, 2}, {1, 0.5f, 0, 0.5f}, Transform::identity());
  // The same cell turned by 90 degrees about (11, 11): a 2-wide, 4-high rect becomes 4 x 2.
  list.add({10, 9, 12, 13}, {0, 0, 2, 2}, kWhite, Transform::rotation(kPi / 2, {11, 11}));
  ASSERT_TRUE(f.canvas().draw_sprites(*image, list).is_ok());
  EXPECT_EQ(f.surface.at(2, 2), make_pixel(128, 64, 0, 128));
  EXPECT_EQ(f.surface.at(3, 5), make_pixel(128, 64, 0, 128));
  EXPECT_EQ(f.surface.at(1, 2), 0u);
  EXPECT_EQ(f.surface.at(4, 2), 0u);
  EXPECT_EQ(f.alpha(9, 10), 255u);
  EXPECT_EQ(f.alpha(12, 11), 255u);
  EXPECT_EQ(f.alpha(10, 9), 0u);
  EXPECT_EQ(f.alpha(10, 12), 0u);
  // Edges are aliased: a sprite on half pixels covers whole pixels whose centres fall inside.
  Fixture a(8, 8);
  Result<Image> i2 = a.canvas().create_image(atlas.pixels());
  SpriteList one;
  one.add({1.4f, 1.4f, 3.6f, 3.6f}, {0, 0, 2, 2}, kWhite, Transform::identity());
  ASSERT_TRUE(a.canvas().draw_sprites(*i2, one).is_ok());
  EXPECT_EQ(a.alpha(1, 1), 255u);
  EXPECT_EQ(a.alpha(3, 3), 255u);
  EXPECT_EQ(a.alpha(4, 4), 0u);
  // Sprites hanging over the edges are clipped; the canvas transform applies after each sprite's own.
  Fixture edge(8, 8);
  Result<Image> i3 = edge.canvas().create_image(atlas.pixels());
  SpriteList over;
  over.add({-5, -5, 3, 3}, {0, 0, 2, 2}, kWhite, Transform::identity());
  over.add({6, 6, 20, 20}, {0, 0, 2, 2}, kWhite, Transform::identity());
  edge.canvas().set_transform(Transform::translation(1, 0));
  ASSERT_TRUE(edge.canvas().draw_sprites(*i3, over).is_ok());
  EXPECT_EQ(edge.alpha(0, 0), 255u);
  EXPECT_EQ(edge.alpha(3, 2), 255u);
  EXPECT_EQ(edge.alpha(3, 3), 0u);
  EXPECT_EQ(edge.alpha(4, 0), 0u);
  EXPECT_EQ(edge.alpha(7, 7), 255u);
  EXPECT_EQ(edge.alpha(6, 6), 0u);
  // An atlas from another back end is refused.
  EXPECT_FALSE(edge.canvas().draw_sprites(Image(), over).is_ok());
}

TEST(SoftwareCanvas, CachedPathsFillFilledFiguresAndStrokeAll) {
  Fixture f;
  PathGeometry g;
  g.begin_figure({10, 10}, true);
  g.line_to({30, 10});
  g.line_to({30, 30});
  g.line_to({10, 30});
  g.end_figure(true);
  g.begin_figure({40, 40}, false);  // hollow: stroked only
  g.line_to({60, 40});
  g.end_figure(false);
  Result<Path> path = f.canvas().create_path(g);
  ASSERT_TRUE(path.is_ok());
  g.clear();  // the path keeps its own copy
  f.canvas().fill_path(*path, kWhite);
  EXPECT_NEAR(f.alpha_sum(), 400, 0.5);
  EXPECT_EQ(f.alpha(50, 40), 0u);
  f.canvas().stroke_path(*path, 2, kWhite, LineStyle::plain);
  EXPECT_EQ(f.alpha(50, 40), 255u);
  EXPECT_EQ(f.alpha(9, 20), 255u);
  // A path of another back end draws nothing.
  Fixture other;
  other.canvas().fill_path(Path(), kWhite);
  EXPECT_EQ(other.alpha_sum(), 0);
}

// Glyphs as boxes: every character a 0.5 em x 0.7 em block on the baseline, with a full em of
// height (ascent 0.8, descent 0.2).
class BoxFont final : public FontRasterizer {
 public:
  int renders = 0;
  bool metrics(float px, std::uint16_t, FontMetrics& m) noexcept override {
    m = {0.8f * px, 0.2f * px, 0};
    return true;
  }
  bool measure(std::string_view s, float px, std::uint16_t, float& advance) noexcept override {
    advance = float(s.size()) * 0.5f * px;
    return true;
  }
  bool render(std::string_view s, float px, std::uint16_t, GlyphMask& out) noexcept override {
    ++renders;
    out.advance = float(s.size()) * 0.5f * px;
    out.width = int(std::lround(out.advance));
    out.height = int(std::lround(0.7f * px));
    out.origin_x = 0;
    out.origin_y = out.height;
    out.coverage.assign(std::size_t(out.width) * std::size_t(out.height), 255);
    return true;
  }
  std::size_t missing_glyphs(std::string_view s, std::uint16_t) noexcept override {
    return std::size_t(std::count(s.begin(), s.end(), '?'));  // the one character it lacks
  }
};

TEST(SoftwareCanvas, TextIsCentredAndWrappedInItsBox) {
  BoxFont font;
  Fixture f(100, 60, &font);
  EXPECT_TRUE(f.canvas().has_text(kTextSmall));
  EXPECT_TRUE(f.canvas().has_glyphs("abc", kTextSmall));
  EXPECT_FALSE(f.canvas().has_glyphs("a?c", kTextSmall)) << "the font lacks '?'";
  // "abcd" at 10 px: 20 x 7 block; the line box (10 high) is centred on y 30, the block on x 50.
  f.canvas().draw_text("abcd", {10, 400}, {0, 0, 100, 60}, kWhite);
  EXPECT_EQ(f.alpha(40, 28), 255u);
  EXPECT_EQ(f.alpha(59, 31), 255u);
  EXPECT_EQ(f.alpha(39, 28), 0u);
  EXPECT_EQ(f.alpha(60, 28), 0u);
  EXPECT_EQ(f.alpha(45, 32), 255u);
  EXPECT_EQ(f.alpha(45, 33), 0u);
  EXPECT_EQ(f.alpha(45, 25), 0u);
  EXPECT_NEAR(f.alpha_sum(), 20 * 7, 0.5);
  // Two words that do not fit in 30 pixels go on two lines.
  Fixture w(100, 60, &font);
  w.canvas().draw_text("abcd efgh", {10, 400}, {35, 0, 65, 60}, kWhite);
  EXPECT_EQ(font.renders, 3);
  EXPECT_NEAR(w.alpha_sum(), 2 * 20 * 7, 0.5);
  EXPECT_EQ(w.alpha(45, 24), 255u);
  EXPECT_EQ(w.alpha(45, 34), 255u);
  // The transform scales the text: at 2x the block is four times the area.
  Fixture s(100, 60, &font);
  s.canvas().set_transform(Transform::scale(2, 2, {50, 30}));
  s.canvas().draw_text("abcd", {10, 400}, {40, 20, 60, 40}, kWhite);
  EXPECT_NEAR(s.alpha_sum(), 40 * 14, 0.5);
  // Text placed far off the surface is skipped.
  Fixture far(100, 60, &font);
  far.canvas().draw_text("abcd", {10, 400}, {1e30f, 0, 3e30f, 60}, kWhite);
  far.canvas().set_transform({1, 0, 0, 1, NAN, 0});
  far.canvas().draw_text("abcd", {10, 400}, {0, 0, 100, 60}, kWhite);
  EXPECT_EQ(far.alpha_sum(), 0);
  // Nothing for empty text, a transparent colour, or without a font.
  Fixture n(100, 60, &font);
  n.canvas().draw_text("", kTextSmall, {0, 0, 100, 60}, kWhite);
  n.canvas().draw_text("abcd", kTextSmall, {0, 0, 100, 60}, {1, 1, 1, 0});
  Fixture nofont(100, 60);
  EXPECT_FALSE(nofont.canvas().has_text(kTextSmall));
  nofont.canvas().draw_text("abcd", kTextSmall, {0, 0, 100, 60}, kWhite);
  EXPECT_EQ(n.alpha_sum() + nofont.alpha_sum(), 0);
}

TEST(SoftwareCanvas, TextAnchoredAtItsStartSitsInTheBoxCorner) {
  BoxFont font;
  // "abcd" at 10 px (20 x 7 block, line box 10 high with the baseline 8 down) from the box's top left.
  Fixture f(100, 60, &font);
  f.canvas().draw_text("abcd", {10, 400, TextAnchor::start, TextAnchor::start}, {10, 5, 90, 55}, kWhite);
  EXPECT_EQ(f.alpha(10, 6), 255u);
  EXPECT_EQ(f.alpha(29, 12), 255u);
  EXPECT_EQ(f.alpha(9, 6), 0u);
  EXPECT_EQ(f.alpha(30, 6), 0u);
  EXPECT_EQ(f.alpha(10, 13), 0u);
  EXPECT_NEAR(f.alpha_sum(), 20 * 7, 0.5);
  // Leading but centred vertically; wrapped lines all start at the left edge.
  Fixture w(100, 60, &font);
  w.canvas().draw_text("abcd efgh", {10, 400, TextAnchor::start, TextAnchor::centre}, {10, 0, 40, 60}, kWhite);
  EXPECT_EQ(w.alpha(10, 24), 255u);
  EXPECT_EQ(w.alpha(10, 34), 255u);
  EXPECT_EQ(w.alpha(9, 24), 0u);
  EXPECT_NEAR(w.alpha_sum(), 2 * 20 * 7, 0.5);
  // The transform moves the corner too.
  Fixture s(100, 60, &font);
  s.canvas().set_transform(Transform::scale(2, 2, {0, 0}));
  s.canvas().draw_text("ab", {10, 400, TextAnchor::start, TextAnchor::start}, {5, 5, 45, 25}, kWhite);
  EXPECT_EQ(s.alpha(10, 12), 255u);
  EXPECT_EQ(s.alpha(9, 12), 0u);
  EXPECT_NEAR(s.alpha_sum(), 20 * 14, 0.5);
}

// Every pixel holding anything lies in a marked tile.
bool marks_cover_drawing(const Surface& s, const DirtyTiles& t) {
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if (s.at(x, y) && !t.marked(x >> DirtyTiles::kShift, y >> DirtyTiles::kShift)) return false;
  return true;
}

int marked_count(const DirtyTiles& t) {
  int n = 0;
  for (int r = 0; r < t.rows(); ++r)
    for (int c = 0; c < t.columns(); ++c) n += t.marked(c, r);
  return n;
}

TEST(SoftwareCanvas, TrackedWritesMarkTheirTilesAndTransparentClearsEmptyOnlyThose) {
  BoxFont font;
  Fixture f(100, 70, &font);  // 7 x 5 tiles, the last column and row partial
  DirtyTiles tiles(100, 70);
  f.software.track_writes(&tiles);
  EXPECT_EQ(marked_count(tiles), 35);  // whatever the target held counts as written
  f.canvas().clear({0, 0, 0, 0});
  EXPECT_FALSE(tiles.any());

  Surface atlas(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) atlas.at(x, y) = make_pixel(255, 255, 255, 255);
  Result<Image> image = f.canvas().create_image(atlas.pixels());
  ASSERT_TRUE(image.is_ok());
  SpriteList sprites;
  sprites.add({90, 60, 99, 69}, {0, 0, 2, 2}, kWhite, Transform::identity());
  // One of each way of writing: a shape through the rasterizer, an axis-aligned rectangle, a sprite, text,
  // and a turned image.
  f.canvas().fill_ellipse({8, 8}, 5, 5, kWhite);
  f.canvas().fill_rect({40, 2, 44, 6}, kWhite);
  ASSERT_TRUE(f.canvas().draw_sprites(*image, sprites).is_ok());
  f.canvas().draw_text("ab", {10, 400}, {20, 40, 40, 50}, kWhite);
  f.canvas().set_transform(Transform::rotation(0.3f, {70, 30}));
  f.canvas().draw_image(*image, {66, 26, 74, 34}, {0, 0, 2, 2}, 1);
  f.canvas().set_transform(Transform::identity());
  EXPECT_TRUE(marks_cover_drawing(f.surface, tiles));
  EXPECT_LE(marked_count(tiles), 12);  // near what was drawn, not everywhere
  EXPECT_FALSE(tiles.marked(3, 1));

  // A transparent clear empties the marked tiles, and only those.
  f.surface.at(50, 20) = make_pixel(1, 2, 3, 4);  // written behind the canvas's back: left alone
  f.canvas().clear({0, 0, 0, 0});
  EXPECT_FALSE(tiles.any());
  EXPECT_EQ(f.surface.at(50, 20), make_pixel(1, 2, 3, 4));
  f.surface.at(50, 20) = 0;
  EXPECT_EQ(f.alpha_sum(), 0);
  // Any other clear writes everything.
  f.canvas().clear({0, 1, 0, 0.5f});
  EXPECT_EQ(marked_count(tiles), 35);
  f.software.track_writes(nullptr);
  f.canvas().clear({0, 0, 0, 0});
  EXPECT_EQ(f.alpha_sum(), 0);
}

TEST(SoftwareCanvas, TrackedFramesMatchFramesDrawnFromScratch) {
  // Discs moving across tile borders, frame after frame: clearing only what was written gives the same
  // pixels as clearing everything.
  Fixture tracked(96, 64), fresh(96, 64);
  DirtyTiles tiles(96, 64);
  tracked.software.track_writes(&tiles);
  for (int frame = 0; frame < 12; ++frame) {
    for (Fixture* f : {&tracked, &fresh}) {
      f->canvas().clear({0, 0, 0, 0});
      for (int i = 0; i < 5; ++i)
        f->canvas().fill_ellipse({float(7 + i * 19 + frame * 3), float(10 + i * 9 + frame)}, 4.5f, 3.5f,
                                 Colour{1, 1, 1, 0.5f + 0.1f * float(i)});
    }
    ASSERT_TRUE(same_pixels(tracked.surface, fresh.surface)) << frame;
    ASSERT_TRUE(marks_cover_drawing(tracked.surface, tiles)) << frame;
  }
}

TEST(GaussianBlur, SpreadsAlphaWithoutLosingIt) {
  // A 5 x 5 white square: its alpha moves outward but its sum stays (up to rounding of the tails).
  Surface s(41, 41);
  for (int y = 18; y <= 22; ++y)
    for (int x = 18; x <= 22; ++x) s.at(x, y) = make_pixel(255, 255, 255, 255);
  ASSERT_TRUE(gaussian_blur(s.pixels(), 2).is_ok());
  double sum = 0;
  for (int y = 0; y < 41; ++y)
    for (int x = 0; x < 41; ++x) {
      const std::uint32_t p = s.at(x, y);
      sum += pixel_alpha(p);
      EXPECT_LE(pixel_red(p), pixel_alpha(p)) << "premultiplied at " << x << "," << y;
    }
  EXPECT_NEAR(sum, 25 * 255, 25 * 255 * 0.01);
  // Symmetric; the centre keeps (sum of the normalised kernel over -2..2)^2 = 0.631 of its alpha;
  // nothing lands beyond the kernel radius of 6.
  EXPECT_EQ(s.at(16, 20), s.at(24, 20));
  EXPECT_EQ(s.at(20, 15), s.at(15, 20));
  EXPECT_NEAR(pixel_alpha(s.at(20, 20)), 255 * 0.631, 1.5);
  EXPECT_LT(pixel_alpha(s.at(17, 20)), 255u);
  EXPECT_GT(pixel_alpha(s.at(14, 20)), 0u);
  EXPECT_EQ(pixel_alpha(s.at(11, 20)), 0u) << "radius is ceil(3 sigma)";
  // No blur for sigma 0; a sub-region leaves the rest alone.
  Surface t(10, 10);
  t.at(5, 5) = make_pixel(255, 0, 0, 255);
  const Surface before = t;
  ASSERT_TRUE(gaussian_blur(t.pixels(), 0).is_ok());
  EXPECT_TRUE(same_pixels(before, t));
  t.at(1, 1) = make_pixel(0, 0, 255, 255);
  ASSERT_TRUE(gaussian_blur(t.pixels().sub(4, 4, 4, 4), 1).is_ok());
  EXPECT_EQ(t.at(1, 1), make_pixel(0, 0, 255, 255));
  EXPECT_LT(pixel_alpha(t.at(5, 5)), 255u);
  EXPECT_EQ(t.at(3, 5), 0u);
}

TEST(DrawStatus, DeviceLossCodesBecomeZero) {
  const struct {
    std::uint32_t in, out;
  } cases[] = {{kHrDeviceRemoved, 0}, {kHrDeviceReset, 0}, {kHrRecreateTarget, 0}, {kHrFail, kHrFail},
               {kHrOutOfMemory, kHrOutOfMemory}};
  for (const auto& c : cases) {
    EXPECT_EQ(filter_device_lost(c.in), c.out) << std::hex << c.in;
    EXPECT_EQ(draw_error(c.in, "EndDraw").code, c.out);
  }
  EXPECT_TRUE(is_device_lost(draw_error(kHrDeviceReset, "Present")));
}

}  // namespace
}  // namespace velta
