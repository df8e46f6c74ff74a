#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/canvas/recording_canvas.h"
#include "core/draw/mascot/mascot_drawing.h"
#include "core/sim/mascot/atlas.h"

namespace velta {
namespace {

using K = AnimationKind;

Image atlas_on(RecordingCanvas& canvas) {
  Surface pixels(8, 8);
  Result<Image> image = canvas.create_image(pixels.pixels());
  EXPECT_TRUE(image.is_ok());
  canvas.reset();
  return *image;
}

MascotFrame standing(std::uint8_t facing = 0, std::uint8_t hat = 0) {
  MascotFrame f;
  f.source = {112, 0, 224, 96};
  f.hat_anchor = {55.2f, 25.4f};
  f.x = 400;
  f.bottom = 1000;
  f.displayed_height = 72;
  f.foot_offset = 4;
  f.facing = facing;
  f.hat = hat;
  return f;
}

TEST(MascotDrawing, PlainPoseDrawsTheCellWithoutATransform) {
  RecordingCanvas canvas;
  const Image atlas = atlas_on(canvas);
  draw_mascot(canvas, atlas, standing());
  ASSERT_EQ(canvas.ops(), (std::vector<DrawOp>{DrawOp::draw_image}));
  const DrawRecord& r = canvas.records[0];
  const float k = 72.0f / 96;
  EXPECT_FLOAT_EQ(r.rect.left, 400 - 112 * k / 2);
  EXPECT_FLOAT_EQ(r.rect.right, 400 + 112 * k / 2);
  EXPECT_FLOAT_EQ(r.rect.bottom, 1000 + 4 * k);
  EXPECT_FLOAT_EQ(r.rect.top, 1000 + 4 * k - 72);
  EXPECT_EQ(r.source.left, 112);
  EXPECT_EQ(r.source.bottom, 96);
  EXPECT_EQ(r.opacity, 1);
}

TEST(MascotDrawing, TransformMirrorsSquashesAndRotatesAboutHisFeet) {
  struct Row {
    const char* what;
    std::uint8_t facing;
    float sx, sy, angle, height;
    bool transform;
  };
  const Row rows[] = {
      {"facing left always mirrors", 1, 1, 1, 0, 0, true},
      {"tiny squash is ignored", 0, 1.0005f, 0.9995f, 0.0005f, 0, false},
      {"squash", 0, 1.1f, 0.9f, 0, 0, true},
      {"wobble in the air", 0, 1, 1, 0.1f, 20, true},
  };
  for (const Row& r : rows) {
    RecordingCanvas canvas;
    const Image atlas = atlas_on(canvas);
    MascotFrame f = standing(r.facing);
    f.scale_x = r.sx;
    f.scale_y = r.sy;
    f.angle = r.angle;
    f.height_above_ground = r.height;
    draw_mascot(canvas, atlas, f);
    if (!r.transform) {
      EXPECT_EQ(canvas.ops(), (std::vector<DrawOp>{DrawOp::draw_image})) << r.what;
      continue;
    }
    ASSERT_EQ(canvas.ops(), (std::vector<DrawOp>{DrawOp::set_transform, DrawOp::draw_image, DrawOp::set_transform}))
        << r.what;
    const Transform& t = canvas.records[0].transform;
    const float mirror = r.facing == 1 ? -1.0f : 1.0f;
    EXPECT_FLOAT_EQ(t.m11, mirror * r.sx * std::cos(r.angle)) << r.what;
    EXPECT_FLOAT_EQ(t.m22, r.sy * std::cos(r.angle)) << r.what;
    // The point under his feet stays where it is.
    const float b = 1000 - r.height;
    const Point feet = t.apply({400, b});
    EXPECT_NEAR(feet.x, 400, 1e-3) << r.what;
    EXPECT_NEAR(feet.y, b, 1e-3) << r.what;
    EXPECT_NEAR(canvas.records[1].rect.bottom, b + 3, 1e-3) << r.what;
    EXPECT_TRUE(canvas.records[2].transform.is_identity()) << r.what;
  }
}

TEST(MascotDrawing, NothingWithoutAMascotOrAnAtlas) {
  RecordingCanvas canvas;
  const Image atlas = atlas_on(canvas);
  draw_mascot(canvas, atlas, MascotFrame{});
  draw_mascot(canvas, Image{}, standing(0, 1));
  MascotFrame empty = standing();
  empty.source = {0, 0, 0, 96};
  draw_mascot(canvas, atlas, empty);
  EXPECT_TRUE(canvas.records.empty());
}

TEST(MascotDrawing, HatMovesWithTheMascot) {
  RecordingCanvas canvas;
  const Image atlas = atlas_on(canvas);
  draw_mascot(canvas, atlas, standing(1, 1));
  EXPECT_EQ(canvas.count(DrawOp::fill_polygon), 4u);
  EXPECT_EQ(canvas.count(DrawOp::fill_ellipse), 18u);  // 8 brim puffs and the pompom, each with a shadow
  const Transform mirrored = canvas.records[0].transform;
  for (const DrawRecord& r : canvas.records)
    if (r.op == DrawOp::fill_polygon || r.op == DrawOp::fill_ellipse) {
      EXPECT_EQ(r.transform, mirrored);
    }
  // The first triangle's tip, 19.5 cell pixels above the anchor, in the destination's coordinates.
  const float k = 72.0f / 96;
  const DrawRecord& first = canvas.records[2];
  ASSERT_EQ(first.op, DrawOp::fill_polygon);
  EXPECT_FLOAT_EQ(first.points[2].x, 400 - 112 * k / 2 + (55.2f - 1.5f) * k);
  EXPECT_FLOAT_EQ(first.points[2].y, 1000 + 4 * k - 72 + (25.4f - 19.5f) * k);
  EXPECT_EQ(first.colour, (Colour{0.88f, 0.12f, 0.16f, 1}));
}

TEST(MascotDrawing, HatAnchorsByCell) {
  struct Row {
    std::uint32_t cell;
    float x, y;
  };
  const Row rows[] = {{1, 55.2f, 25.4f},  {3, 55.2f, 24.2f},  {4, 35.6f, 25.2f},  {7, 54.4f, 24.7f},
                      {12, 53.6f, 24.9f}, {17, 53.6f, 23.8f}, {21, 66.8f, 29.1f}, {23, 66.8f, 30.2f},
                      {24, 47.4f, 25},    {30, 72, 20},       {46, 54, 24},       {49, 54, 24},
                      {57, 45.2f, 24},    {58, 50.2f, 26},    {63, 50.2f, 25},    {65, 56, 23.4f},
                      {68, 54.4f, 23.5f}, {72, 50.2f, 25.4f}, {74, 50.2f, 24.1f}, {0, 54, 24},
                      {9, 54, 24},        {75, 54, 24}};
  for (const Row& r : rows) {
    const Point p = mascot_hat_anchor(r.cell);
    EXPECT_FLOAT_EQ(p.x, r.x) << r.cell;
    EXPECT_FLOAT_EQ(p.y, r.y) << r.cell;
  }
}

TEST(MascotDrawing, FrameStandsOnThePileUnderHim) {
  TobboWalk walk;
  init_tobbo_walk(walk, std::get<AtlasDescription>(parse_atlas_description()), OptionValues{});
  Accumulation pile;
  pile.scale = 1;
  pile.heights.assign(10, 0.0f);
  pile.heights[6] = 12;
  OptionValues snow;
  snow.weather = WeatherKind::Snow;
  EXPECT_EQ(build_mascot_frame(walk, pile, 1000, snow).hat, kNoMascot);

  MascotContext c;
  c.width = 1920;
  c.scale = 1;
  c.can_show = true;
  start_tobbo_walk(walk, K::FloatRing, c);
  walk.x = 50;  // column 6
  walk.direction = -1;
  MascotFrame f = build_mascot_frame(walk, pile, 1000, snow);
  EXPECT_EQ(f.bottom, 1000 - 12);
  EXPECT_EQ(f.facing, 1);
  EXPECT_EQ(f.hat, 1);
  EXPECT_EQ(f.foot_offset, 14);
  EXPECT_EQ(f.displayed_height, 72);
  // Cell 18: row 1, column 8.
  EXPECT_EQ(f.source.left, 8 * 112);
  EXPECT_EQ(f.source.top, 96);
  EXPECT_EQ(f.source.right, 9 * 112);
  EXPECT_FLOAT_EQ(f.hat_anchor.x, 66.8f);

  walk.x = 100;  // beyond the columns
  snow.pile_decorations = false;
  f = build_mascot_frame(walk, pile, 1000, snow);
  EXPECT_EQ(f.bottom, 1000);
  EXPECT_EQ(f.hat, 0);
}

TEST(MascotFrame, HatAnchorByAtlasCell) {
  struct Case {
    std::uint32_t cell;
    float x, y;
  };
  const Case cases[] = {
      {0, 54, 24},     {1, 55.2f, 25.4f}, {3, 55.2f, 24.2f}, {4, 35.6f, 25.2f}, {7, 54.4f, 24.7f}, {8, 54, 24},
      {11, 54, 24},    {12, 53.6f, 24.9f}, {17, 53.6f, 23.8f}, {18, 66.8f, 29.1f}, {21, 66.8f, 29.1f},
      {23, 66.8f, 30.2f}, {24, 47.4f, 25}, {25, 54.2f, 29}, {30, 72, 20},
      {32, 35.1f, 22}, {37, 54, 22},    {40, 53.6f, 30}, {45, 60.1f, 27}, {46, 54, 24},    {47, 41.2f, 30},
      {48, 48, 21},    {49, 54, 24},    {50, 49.6f, 29}, {53, 58.2f, 28}, {55, 58.2f, 28}, {57, 45.2f, 24},
      {58, 50.2f, 26}, {63, 50.2f, 25}, {64, 55.2f, 25.4f}, {65, 56, 23.4f}, {68, 54.4f, 23.5f},
      {69, 50.2f, 25.4f}, {72, 50.2f, 25.4f}, {74, 50.2f, 24.1f},
      {75, 54, 24},    {9999, 54, 24},
  };
  for (const Case& c : cases) {
    const Point p = mascot_hat_anchor(c.cell);
    EXPECT_FLOAT_EQ(p.x, c.x) << "cell " << c.cell;
    EXPECT_FLOAT_EQ(p.y, c.y) << "cell " << c.cell;
  }
}

TEST(MascotFrame, HatOnlyWhileItSnowsWithPileDecorations) {
  OptionValues s;
  s.weather = WeatherKind::Snow;
  s.pile_decorations = true;
  EXPECT_TRUE(mascot_wears_hat(s));
  s.pile_decorations = false;
  EXPECT_FALSE(mascot_wears_hat(s));
  s.pile_decorations = true;
  s.weather = WeatherKind::Storm;
  EXPECT_FALSE(mascot_wears_hat(s));
}

TEST(MascotFrame, PileHeightUnderTheMascot) {
  const std::vector<float> heights = {3, 5, 7, 9};  // columns of 8 x scale pixels
  struct Case {
    float scale, x, expected;
  };
  const Case cases[] = {
      {1, 0, 3},     {1, 7.9f, 3},   {1, 8, 5},       {1, 31.9f, 9}, {1, 32, 0},  // beyond the last column
      {1, -20, 3},                                                             // negative x: column 0
      {2, 16, 5},    {2, 15.9f, 3},  {0.1f, 1.5f, 5},                          // columns at least 1 px wide
      {1, std::nanf(""), 3},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(pile_height_under(heights, c.scale, c.x), c.expected) << c.scale << " " << c.x;
  EXPECT_FLOAT_EQ(pile_height_under({}, 1, 5), 0);
}

TEST(PointerEffectsDrawing, EachSparkKindHasItsShape) {
  struct Row {
    std::uint8_t kind;
    std::vector<DrawOp> ops;
  };
  const Row rows[] = {
      {kSparkHeart, {DrawOp::fill_ellipse, DrawOp::fill_ellipse, DrawOp::fill_ellipse}},
      {kSparkGold, {DrawOp::line, DrawOp::line, DrawOp::fill_ellipse}},
      {kSparkDrop, {DrawOp::fill_ellipse}},
      {kSparkFlake, {DrawOp::fill_ellipse}},
      {kSparkLeaf, {DrawOp::fill_ellipse}},
      {9, {DrawOp::fill_ellipse, DrawOp::fill_ellipse, DrawOp::fill_ellipse}},  // unknown kinds are hearts
  };
  OptionValues o;
  o.rain_palette = RainPalette::Neon;
  const PointerEffectColours colours = pointer_effect_colours(o);
  for (const Row& r : rows) {
    RecordingCanvas canvas;
    const Spark s{10, 20, 0, 0, 0.5f, 1, 10, r.kind};
    draw_pointer_effects(canvas, {&s, 1}, {}, colours, 0.8f);
    EXPECT_EQ(canvas.ops(), r.ops) << int(r.kind);
    for (const DrawRecord& d : canvas.records) EXPECT_FLOAT_EQ(d.colour.a, 0.4f) << int(r.kind);
    if (r.kind == kSparkDrop) {
      EXPECT_EQ(canvas.records[0].colour.r, 0.24f);
      EXPECT_EQ(canvas.records[0].radius_y, 5.5f);
    }
  }
}

TEST(PointerEffectsDrawing, SnowballRadiusByState) {
  struct Row {
    std::int32_t state;
    float size, radius;
  };
  const Row rows[] = {{kSnowballHeld, 30, 9}, {kSnowballThrown, 13.5f, 13.5f}, {kSnowballPuff, 0.5f, 29}};
  const PointerEffectColours colours = pointer_effect_colours(OptionValues{});
  for (const Row& r : rows) {
    RecordingCanvas canvas;
    const Snowball b{r.state, 100, 100, 0, 0, r.size};
    draw_pointer_effects(canvas, {}, {&b, 1}, colours, 1);
    ASSERT_EQ(canvas.ops(), (std::vector<DrawOp>{DrawOp::fill_ellipse, DrawOp::fill_ellipse, DrawOp::stroke_ellipse}));
    EXPECT_EQ(canvas.records[0].radius_x, r.radius);
    EXPECT_EQ(canvas.records[1].radius_x, 0.42f * r.radius);
    EXPECT_EQ(canvas.records[2].width, 1.5f);
  }
}

}  // namespace
}  // namespace velta
