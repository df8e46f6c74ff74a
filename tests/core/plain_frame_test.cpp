#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "core/draw/recording_canvas.h"
#include "core/render/plain_frame.h"

namespace velta {
namespace {

ParticleSprite sprite(std::uint8_t kind, float alpha = 1) {
  ParticleSprite p;
  p.x = 100;
  p.y = 50;
  p.size = 10;
  p.alpha = alpha;
  p.kind = kind;
  return p;
}

std::vector<DrawOp> ops(const RecordingCanvas& c) {
  std::vector<DrawOp> out;
  for (const DrawRecord& r : c.records) out.push_back(r.op);
  return out;
}

TEST(PlainFrame, EachParticleKindBecomesItsPrimitives) {
  const std::vector<ParticleSprite> particles = {sprite(kSpriteRain), sprite(kSpriteSnow + 1),
                                                 sprite(kSpriteLeaves + 2), sprite(kSpriteStars)};
  FrameScene scene;
  scene.particles = particles;
  RecordingCanvas canvas;
  draw_plain_frame(canvas, scene);
  using enum DrawOp;
  EXPECT_EQ(ops(canvas), (std::vector<DrawOp>{set_transform, clear, line, fill_ellipse, set_transform,
                                              fill_ellipse, set_transform, line, fill_ellipse}));
  // The rain streak ends at the particle, with the particle's alpha.
  const DrawRecord& rain = canvas.records[2];
  ASSERT_EQ(rain.points.size(), 2u);
  EXPECT_FLOAT_EQ(rain.points[1].x, 100);
  EXPECT_FLOAT_EQ(rain.points[1].y, 50);
  EXPECT_FLOAT_EQ(rain.points[0].y, 40);
  EXPECT_FLOAT_EQ(rain.colour.a, 1);
  // The leaf is drawn rotated and the transform is put back.
  EXPECT_TRUE(canvas.records[6].transform.is_identity());
}

TEST(PlainFrame, InvisibleParticlesDrawNothing) {
  ParticleSprite nan_position = sprite(kSpriteSnow);
  nan_position.x = std::numeric_limits<float>::quiet_NaN();
  ParticleSprite no_size = sprite(kSpriteRain);
  no_size.size = 0;
  const std::vector<ParticleSprite> particles = {sprite(kSpriteRain, 0), nan_position, no_size};
  FrameScene scene;
  scene.particles = particles;
  RecordingCanvas canvas;
  draw_plain_frame(canvas, scene);
  EXPECT_EQ(ops(canvas), (std::vector<DrawOp>{DrawOp::set_transform, DrawOp::clear}));

  // With the opacity at 0 nothing shows either, lightning included.
  const std::vector<ParticleSprite> visible = {sprite(kSpriteRain)};
  LightningBolt bolt;
  bolt.segments = {{0, 0, 10, 10}};
  scene.particles = visible;
  scene.lightning = &bolt;
  scene.lightning_brightness = 1;
  scene.particle_opacity = 0;
  RecordingCanvas dark;
  draw_plain_frame(dark, scene);
  EXPECT_EQ(ops(dark), (std::vector<DrawOp>{DrawOp::set_transform, DrawOp::clear}));
}

TEST(PlainFrame, LightningGlowUnderItsCore) {
  LightningBolt bolt;
  bolt.segments = {{0, 0, 10, 20}, {10, 20, 5, 40}};
  FrameScene scene;
  scene.lightning = &bolt;
  scene.lightning_brightness = 0.5f;
  scene.particle_opacity = 0.8f;
  RecordingCanvas canvas;
  draw_plain_frame(canvas, scene);
  ASSERT_EQ(canvas.records.size(), 6u);
  for (int i : {2, 3}) {
    EXPECT_FLOAT_EQ(canvas.records[i].width, 6);
    EXPECT_FLOAT_EQ(canvas.records[i].colour.a, 0.25f * 0.4f);
  }
  for (int i : {4, 5}) {
    EXPECT_FLOAT_EQ(canvas.records[i].width, 1.5f);
    EXPECT_FLOAT_EQ(canvas.records[i].colour.a, 0.4f);
  }
}

}  // namespace
}  // namespace velta
