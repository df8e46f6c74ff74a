#include <gtest/gtest.h>

#include "core/canvas/recording_canvas.h"

namespace velta {
namespace {

TEST(RecordingCanvas, RecordsCallsInOrderWithTheirTransform) {
  RecordingCanvas rec;
  Canvas& c = rec;
  c.clear({0, 0, 0, 0});
  c.fill_ellipse({10, 20}, 3, 4, Colour{1, 0, 0, 0.5f});
  const Transform r = Transform::rotation(0.5f, {10, 20});
  c.set_transform(r);
  c.draw_line({0, 0}, {5, 5}, 2, {0, 1, 0, 1}, LineStyle::plain);
  c.set_transform(Transform::identity());
  const GradientStop stops[] = {{0, {1, 1, 1, 0}}, {1, {1, 1, 1, 1}}};
  c.fill_rect({0, 0, 4, 32}, Paint::linear({2, 0}, {2, 32}, stops));
  c.draw_text("12:34", kTextLarge, {0, 0, 100, 50}, {1, 1, 1, 0.9f});

  EXPECT_EQ(rec.ops(), (std::vector<DrawOp>{DrawOp::clear, DrawOp::fill_ellipse, DrawOp::set_transform, DrawOp::line,
                                            DrawOp::set_transform, DrawOp::fill_rect, DrawOp::draw_text}));
  EXPECT_EQ(rec.drawn(), 5u);
  EXPECT_EQ(rec.count(DrawOp::set_transform), 2u);
  const DrawRecord& e = rec.records[1];
  EXPECT_EQ(e.centre.x, 10);
  EXPECT_EQ(e.radius_y, 4);
  EXPECT_EQ(e.colour, (Colour{1, 0, 0, 0.5f}));
  EXPECT_EQ(e.transform, Transform::identity());
  const DrawRecord& l = rec.records[3];
  EXPECT_EQ(l.transform, r);
  EXPECT_EQ(l.style, LineStyle::plain);
  ASSERT_EQ(l.points.size(), 2u);
  EXPECT_EQ(l.points[1].y, 5);
  const DrawRecord& g = rec.records[5];
  EXPECT_EQ(g.paint, Paint::Kind::linear);
  ASSERT_EQ(g.stops.size(), 2u);
  EXPECT_EQ(g.stops[1].colour.a, 1);
  EXPECT_EQ(g.points[1].y, 32);
  EXPECT_EQ(rec.records[6].text, "12:34");
  EXPECT_EQ(rec.records[6].text_style, kTextLarge);
  EXPECT_STREQ(draw_op_name(DrawOp::draw_sprites), "draw_sprites");
}

TEST(RecordingCanvas, NumbersResourcesAndFailsOnRequest) {
  RecordingCanvas rec;
  Canvas& c = rec;
  const std::uint32_t px[4] = {};
  Result<Image> img = c.create_image({px, 2, 2, 2});
  ASSERT_TRUE(img.is_ok());
  PathGeometry g;
  g.begin_figure({0, 0}, true);
  g.line_to({1, 0});
  g.line_to({0, 1});
  Result<Path> path = c.create_path(g);
  ASSERT_TRUE(path.is_ok());
  SpriteList sprites;
  sprites.add({0, 0, 1, 1}, {0, 0, 2, 2}, {1, 1, 1, 1}, Transform::identity());
  sprites.add({1, 1, 2, 2}, {0, 0, 2, 2}, {1, 1, 1, 1}, Transform::identity());
  EXPECT_TRUE(c.draw_sprites(*img, sprites).is_ok());
  c.fill_path(*path, Colour{1, 1, 1, 1});
  c.draw_image(*img, {0, 0, 4, 4}, {0, 0, 2, 2}, 0.25f);
  EXPECT_EQ(rec.records[2].sprites, 2u);
  EXPECT_EQ(rec.records[2].resource, img.is_ok() ? 1 : 0);
  EXPECT_EQ(rec.records[3].resource, 2);
  EXPECT_EQ(rec.records[4].opacity, 0.25f);
  EXPECT_EQ(rec.records[4].source.right, 2);

  rec.fail_create_path = rec.fail_create_image = rec.fail_sprites = true;
  rec.text_available = false;
  EXPECT_FALSE(c.create_path(g).is_ok());
  EXPECT_FALSE(c.create_image({px, 2, 2, 2}).is_ok());
  EXPECT_FALSE(c.draw_sprites(*img, sprites).is_ok());
  EXPECT_FALSE(c.has_text(kTextSmall));
  rec.reset();
  EXPECT_TRUE(rec.records.empty());
}

}  // namespace
}  // namespace velta
