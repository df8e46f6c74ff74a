#include <gtest/gtest.h>

#include <cmath>

#include "core/canvas/recording_canvas.h"
#include "core/canvas/software_canvas.h"
#include "core/draw/weather/particle_atlas.h"

namespace velta {
namespace {

}  // namespace

std::ostream& operator<<(std::ostream& o, const RectU& r) {
  return o << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

double alpha_sum(const Surface& s, const RectU& r) {
  double sum = 0;
  for (std::uint32_t y = r.top; y < r.bottom; ++y)
    for (std::uint32_t x = r.left; x < r.right; ++x) sum += pixel_alpha(s.at(int(x), int(y))) / 255.0;
  return sum;
}

bool inside(const RectU& r, int x, int y) {
  return x >= int(r.left) && x < int(r.right) && y >= int(r.top) && y < int(r.bottom);
}

TEST(ParticleAtlas, RealisticCellsArePackedInOneRowWithTheirBlurMargins) {
  const ParticleAtlasLayout layout = particle_atlas_layout(true);
  EXPECT_EQ(layout.width, 256);
  EXPECT_EQ(layout.height, 128);
  const RectU cells[] = {{0, 0, 7, 38},     {7, 0, 17, 56},    {17, 0, 32, 76},  {32, 0, 46, 14},
                         {46, 0, 74, 28},   {74, 0, 128, 54},  {128, 0, 226, 98}};
  const SpriteSize nominal[] = {{1, 32}, {2, 48}, {3, 64}, {8, 8}, {16, 16}, {28, 28}, {48, 48}};
  for (std::size_t k = 0; k < kAtlasSpriteKinds; ++k) {
    EXPECT_EQ(layout.sources[k], cells[k]) << "kind " << k;
    EXPECT_EQ(layout.nominal[k], nominal[k]) << "kind " << k;
    EXPECT_LE(layout.sources[k].right, 256u);
    EXPECT_LE(layout.sources[k].bottom, 128u);
    // The shape sits pad + 1 inside its cell and leaves the same margin on the far sides.
    const Rect shape = atlas_shape_rect(k);
    const float pad = float(atlas_blur_pad(realistic_sprite_table()[k]));
    EXPECT_FLOAT_EQ(shape.left, float(cells[k].left) + pad + 1) << k;
    EXPECT_FLOAT_EQ(shape.top, pad + 1) << k;
    EXPECT_FLOAT_EQ(float(cells[k].right) - shape.right, pad + 1) << k;
    EXPECT_FLOAT_EQ(float(cells[k].bottom) - shape.bottom, pad + 1) << k;
  }
}

TEST(ParticleAtlas, EconomyKindsShareOneStreakAndOneDot) {
  const ParticleAtlasLayout layout = particle_atlas_layout(false);
  EXPECT_EQ(layout.width, 64);
  EXPECT_EQ(layout.height, 64);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(layout.sources[k], (RectU{2, 2, 4, 34})) << k;
    EXPECT_EQ(layout.nominal[k], (SpriteSize{2, 32})) << k;
  }
  for (std::size_t k = 3; k < kAtlasSpriteKinds; ++k) {
    EXPECT_EQ(layout.sources[k], (RectU{8, 2, 24, 18})) << k;
    EXPECT_EQ(layout.nominal[k], (SpriteSize{16, 16})) << k;
  }
}

TEST(ParticleAtlas, RealisticSpritesAreSoftWhiteShapesInsideTheirCells) {
  const Result<Surface> atlas = render_particle_atlas(true);
  ASSERT_TRUE(atlas);
  const Surface& s = *atlas;
  const ParticleAtlasLayout layout = particle_atlas_layout(true);
  ASSERT_EQ(s.width(), layout.width);
  ASSERT_EQ(s.height(), layout.height);
  // White everywhere (premultiplied: every channel equals alpha, give or take rounding); nothing
  // outside the cells.
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) {
      const std::uint32_t p = s.at(x, y);
      bool in_cell = false;
      for (const RectU& c : layout.sources) in_cell = in_cell || inside(c, x, y);
      if (!in_cell) {
        ASSERT_EQ(p, 0u) << x << ", " << y;
        continue;
      }
      ASSERT_LE(pixel_alpha(p) - pixel_red(p), 1) << x << ", " << y;
      ASSERT_EQ(pixel_red(p), pixel_blue(p)) << x << ", " << y;
    }
  const auto table = realistic_sprite_table();
  for (std::size_t k = 0; k < kAtlasSpriteKinds; ++k) {
    const RectU& c = layout.sources[k];
    const Rect shape = atlas_shape_rect(k);
    // The blur spreads the shape without losing it: the cell holds the shape's area.
    const double area = table[k].glow ? 3.14159265 * table[k].width * table[k].width / 4
                                      : table[k].width * table[k].height * (0.6 * 0.225 + 0.4 * 0.725);
    EXPECT_NEAR(alpha_sum(s, c), area, area * 0.06 + 1.5) << "kind " << k;
    // The cell's border rows and columns stay (nearly) clear: the margin is wide enough.
    for (std::uint32_t x = c.left; x < c.right; ++x) {
      EXPECT_LE(pixel_alpha(s.at(int(x), int(c.top))), 2) << "kind " << k;
      EXPECT_LE(pixel_alpha(s.at(int(x), int(c.bottom - 1))), 2) << "kind " << k;
    }
    const int cx = int((shape.left + shape.right) / 2);
    if (table[k].glow) {
      // A glow is brightest in the middle and fades outwards.
      const int cy = int((shape.top + shape.bottom) / 2);
      EXPECT_GT(pixel_alpha(s.at(cx, cy)), 150) << "kind " << k;
      EXPECT_GT(pixel_alpha(s.at(cx, cy)), pixel_alpha(s.at(int(shape.left) + 1, cy))) << "kind " << k;
    } else {
      // A streak fades in from the top: faint near its top, strong near its bottom.
      const unsigned top = pixel_alpha(s.at(cx, int(shape.top) + 2));
      const unsigned low = pixel_alpha(s.at(cx, int(shape.bottom) - 3));
      EXPECT_LT(top, low) << "kind " << k;
    }
  }
}

TEST(ParticleAtlas, EconomyShapesAreHardEdged) {
  const Result<Surface> atlas = render_particle_atlas(false);
  ASSERT_TRUE(atlas);
  const Surface& s = *atlas;
  // The streak: transparent at both ends, opaque in its middle third, two pixels wide.
  EXPECT_LE(pixel_alpha(s.at(2, 2)), 16);
  EXPECT_EQ(pixel_alpha(s.at(2, 18)), 255);
  EXPECT_EQ(pixel_alpha(s.at(3, 18)), 255);
  EXPECT_EQ(pixel_alpha(s.at(4, 18)), 0);
  EXPECT_EQ(pixel_alpha(s.at(1, 18)), 0);
  EXPECT_LE(pixel_alpha(s.at(3, 33)), 16);
  // The dot: opaque to 0.6 of its radius, then fading to nothing at 8 pixels.
  EXPECT_EQ(pixel_alpha(s.at(16, 10)), 255);
  EXPECT_EQ(pixel_alpha(s.at(19, 10)), 255);
  EXPECT_GT(pixel_alpha(s.at(22, 10)), 80);
  EXPECT_LT(pixel_alpha(s.at(22, 10)), 150);
  EXPECT_LT(pixel_alpha(s.at(23, 10)), pixel_alpha(s.at(22, 10)));
  EXPECT_EQ(pixel_alpha(s.at(24, 10)), 0);
  EXPECT_EQ(pixel_alpha(s.at(16, 19)), 0);
  // Nothing else in the bitmap.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (!inside({2, 2, 4, 34}, x, y) && !inside({8, 2, 24, 18}, x, y)) {
        ASSERT_EQ(s.at(x, y), 0u) << x << ", " << y;
      }
}

TEST(ParticleAtlas, BuildUploadsTheRenderedPixelsToTheCanvas) {
  for (bool realistic : {true, false}) {
    RecordingCanvas recording;
    const Result<ParticleAtlas> atlas = build_particle_atlas(recording, realistic);
    ASSERT_TRUE(atlas) << realistic;
    ASSERT_EQ(recording.count(DrawOp::create_image), 1u);
    EXPECT_EQ(atlas->bitmap.width(), realistic ? 256 : 64);
    EXPECT_EQ(atlas->bitmap.height(), realistic ? 128 : 64);
    EXPECT_EQ(atlas->realistic, realistic);
    EXPECT_EQ(atlas->sources[6], particle_atlas_layout(realistic).sources[6]);

    // A software canvas's image holds exactly the rendered pixels.
    Surface target(4, 4);
    SoftwareCanvas software(target.pixels());
    const Result<ParticleAtlas> built = build_particle_atlas(software, realistic);
    ASSERT_TRUE(built);
    const ConstPixels px = SoftwareCanvas::image_pixels(built->bitmap);
    const Result<Surface> rendered = render_particle_atlas(realistic);
    ASSERT_TRUE(rendered);
    ASSERT_EQ(px.width, rendered->width());
    for (int y = 0; y < px.height; ++y)
      for (int x = 0; x < px.width; ++x) ASSERT_EQ(px.row(y)[x], rendered->at(x, y)) << x << ", " << y;
  }
  RecordingCanvas failing;
  failing.fail_create_image = true;
  EXPECT_FALSE(build_particle_atlas(failing, true));
}

}  // namespace
}  // namespace velta
