#include <gtest/gtest.h>

#include "core/render/layered_frame.h"

namespace velta {
namespace {

std::uint32_t alpha_pixel(std::uint8_t a) { return make_pixel(a, a, a, a); }

TEST(LayeredFrame, UnitedBoundsIgnoreEmptyOnes) {
  const PixelBounds a{10, 20, 30, 40};
  const PixelBounds b{5, 25, 12, 60};
  EXPECT_EQ(united(a, b), (PixelBounds{5, 20, 30, 60}));
  EXPECT_EQ(united(a, {}), a);
  EXPECT_EQ(united({}, b), b);
  EXPECT_TRUE(united({}, {}).empty());
  EXPECT_EQ(united(a, {50, 50, 50, 90}), a);  // zero width adds nothing
}

TEST(LayeredFrame, BlankFrameHasNoBoundsAndNoRuns) {
  Surface s(64, 32);
  const ShapeFit fit = fit_shape(s.pixels());
  EXPECT_TRUE(fit.bounds.empty());
  EXPECT_EQ(fit.runs, 0u);
  EXPECT_EQ(fit.floor, 0);
  EXPECT_TRUE(fit.fits);
  EXPECT_TRUE(fit_shape(ConstPixels{}).bounds.empty());
}

TEST(LayeredFrame, BoundsAndRunsOfVisiblePixels) {
  Surface s(40, 20);
  // Row 3: two runs (x 5..7 and x 10); row 12: one run at the right edge; alpha 1 counts as visible.
  for (int x = 5; x < 8; ++x) s.at(x, 3) = alpha_pixel(255);
  s.at(10, 3) = alpha_pixel(1);
  for (int x = 30; x < 40; ++x) s.at(x, 12) = alpha_pixel(90);
  const ShapeFit fit = fit_shape(s.pixels());
  EXPECT_EQ(fit.bounds, (PixelBounds{5, 3, 40, 13}));
  EXPECT_EQ(fit.runs, 3u);
  EXPECT_EQ(fit.floor, 0);
  EXPECT_TRUE(fit.fits);
}

TEST(LayeredFrame, StrideBeyondTheWidthIsNotRead) {
  Surface s(16, 4);
  s.at(15, 0) = alpha_pixel(255);  // the last pixel of row 0
  s.at(3, 1) = alpha_pixel(255);
  // Viewed as 8 pixels wide with the full stride, only (3, 1) lies inside.
  const ConstPixels view(s.pixels().data, 8, 4, 16);
  const ShapeFit fit = fit_shape(view);
  EXPECT_EQ(fit.bounds, (PixelBounds{3, 1, 4, 2}));
  EXPECT_EQ(fit.runs, 1u);
}

// A frame of isolated pixels in a checkerboard of alphas: every pixel is its own run.
Surface speckled(int w, int h, std::uint8_t faint, std::uint8_t strong) {
  Surface s(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = (y & 1); x < w; x += 2) s.at(x, y) = alpha_pixel((x / 2 + y) % 4 == 0 ? strong : faint);
  return s;
}

TEST(LayeredFrame, TooManyRunsRaiseTheFloorUntilTheyFit) {
  Surface s = speckled(200, 100, 20, 200);  // 10,000 runs, a quarter of them strong
  const ShapeFit fit = fit_shape(s.pixels(), 4000);
  EXPECT_TRUE(fit.fits);
  EXPECT_EQ(fit.floor, 32);  // the faint pixels (alpha 20) go, the strong ones stay
  EXPECT_EQ(fit.runs, 2500u);
  EXPECT_EQ(fit.bounds, (PixelBounds{0, 0, 200, 100}));

  drop_faint_pixels(s.pixels(), fit.floor, fit.bounds);
  const ShapeFit after = fit_shape(s.pixels(), 4000);
  EXPECT_EQ(after.floor, 0);
  EXPECT_EQ(after.runs, 2500u);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      const std::uint8_t a = pixel_alpha(s.at(x, y));
      EXPECT_TRUE(a == 0 || a == 200) << x << "," << y;
    }
}

TEST(LayeredFrame, RunsAreCountedAtEachFloor) {
  // Row 0: five separate pixels of alpha 10, 10, 50, 50, 200. Row 1: one rising run 10, 50, 200, which
  // stays one run at every floor below 200.
  Surface s(12, 2);
  const std::uint8_t row0[] = {10, 0, 10, 0, 50, 0, 50, 0, 200, 0, 0, 0};
  const std::uint8_t row1[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 50, 200};
  for (int x = 0; x < 12; ++x) {
    s.at(x, 0) = alpha_pixel(row0[x]);
    s.at(x, 1) = alpha_pixel(row1[x]);
  }
  struct Case {
    std::size_t limit;
    std::uint8_t floor;
    std::size_t runs;
  };
  const Case cases[] = {
      {6, 0, 6},    // everything
      {4, 16, 4},   // the alpha-10 pixels go
      {2, 64, 2},   // the alpha-50 ones too (48 still keeps them)
      {0, 254, 0},  // only pixels above 254 would stay: none
  };
  for (const Case& c : cases) {
    const ShapeFit fit = fit_shape(s.pixels(), c.limit);
    EXPECT_TRUE(fit.fits) << c.limit;
    EXPECT_EQ(fit.floor, c.floor) << c.limit;
    EXPECT_EQ(fit.runs, c.runs) << c.limit;
    EXPECT_EQ(fit.bounds, (PixelBounds{0, 0, 12, 2})) << c.limit;
  }
}

TEST(LayeredFrame, FrameWithinTheLimitKeepsEveryPixel) {
  Surface s = speckled(200, 100, 20, 200);
  const ShapeFit fit = fit_shape(s.pixels(), 10000);
  EXPECT_EQ(fit.floor, 0);
  EXPECT_EQ(fit.runs, 10000u);
}

TEST(LayeredFrame, FrameThatNeverFitsSaysSo) {
  Surface s = speckled(200, 100, 255, 255);
  const ShapeFit fit = fit_shape(s.pixels(), 100);
  EXPECT_FALSE(fit.fits);
  EXPECT_EQ(fit.floor, kShapeFloors[std::size(kShapeFloors) - 1]);
}

TEST(LayeredFrame, DropFaintPixelsStaysInsideTheBoundsAndTheSurface) {
  Surface s(10, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) s.at(x, y) = alpha_pixel(10);
  drop_faint_pixels(s.pixels(), 64, {2, 2, 50, 4});  // clipped to the surface
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(s.at(x, y) == 0, x >= 2 && y >= 2 && y < 4) << x << "," << y;
}

}  // namespace
}  // namespace velta
