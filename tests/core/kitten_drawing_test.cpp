// The kitten scene on the recording canvas: the kneading kitten lying down, the frog in mid-hop, the yarn
// ball's thread, the colours, the fade, and the scene's place among the frame's layers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/canvas/recording_canvas.h"
#include "core/draw/creatures/kitten_drawing.h"
#include "core/draw/frame.h"

namespace velta {
namespace {

bool same_rgb(const Colour& c, const Rgb& rgb) {
  return std::fabs(c.r - rgb.r) < 1e-6f && std::fabs(c.g - rgb.g) < 1e-6f && std::fabs(c.b - rgb.b) < 1e-6f;
}

std::size_t count_rgb(const RecordingCanvas& canvas, const Rgb& rgb) {
  std::size_t n = 0;
  for (const DrawRecord& r : canvas.records)
    if (r.op != DrawOp::set_transform && same_rgb(r.colour, rgb)) ++n;
  return n;
}

// An empty scene at scale 1 on 1000 x 700 with its ground at 660.
KittenScene empty_scene() {
  KittenScene k(4);
  k.set_population(2, false, false);
  k.resize_scene(1000, 700, 660, 1);
  k.kittens.clear();
  k.frogs.clear();
  k.glowflies.clear();
  return k;
}

Kitten kitten(std::uint8_t state, std::uint8_t coat = 0) {
  Kitten c;
  c.x = 500;
  c.y = 660;
  c.state = state;
  c.coat = coat;
  c.next_blink = 5;
  return c;
}

TEST(KittenDrawing, AKneadingKittenLiesDownWithoutLegsBellyCollarOrOpenEyes) {
  for (const std::uint8_t coat : {0, 1, 2, 3}) {
    KittenScene k = empty_scene();
    k.kittens = {kitten(kKittenKnead, coat)};
    RecordingCanvas canvas;
    draw_kitten_scene(canvas, k, 1);
    const KittenCoat c = kitten_coat(coat);
    EXPECT_EQ(count_rgb(canvas, c.collar), 0u) << int(coat);
    EXPECT_EQ(count_rgb(canvas, c.belly), 0u) << int(coat);
    EXPECT_EQ(count_rgb(canvas, c.iris), 0u) << int(coat);
    EXPECT_EQ(count_rgb(canvas, Rgb{0.97f, 0.82f, 0.28f}), 0u) << "no bell";
    EXPECT_EQ(count_rgb(canvas, Rgb{0.14f, 0.14f, 0.18f}), 1u) << "one closed eye line";
    // Shadow 14 R wide, the tail's five lines, body, head, two ears, the eye line.
    EXPECT_EQ(canvas.count(DrawOp::line), 6u);
    EXPECT_FLOAT_EQ(canvas.records.front().radius_x, 14);
  }
  // Sitting, it shows legs, belly, collar, bell and open eyes.
  KittenScene k = empty_scene();
  k.kittens = {kitten(kKittenSit, 1)};
  RecordingCanvas canvas;
  draw_kitten_scene(canvas, k, 1);
  EXPECT_EQ(count_rgb(canvas, kitten_coat(1).iris), 2u);
  EXPECT_EQ(count_rgb(canvas, kitten_coat(1).collar), 1u);
  EXPECT_EQ(count_rgb(canvas, Rgb{0.97f, 0.82f, 0.28f}), 1u);
  // Petted, its eyes close happily.
  k.kittens[0].affection = 1;
  canvas.reset();
  draw_kitten_scene(canvas, k, 1);
  EXPECT_EQ(count_rgb(canvas, kitten_coat(1).iris), 0u);
  EXPECT_EQ(count_rgb(canvas, Rgb{0.14f, 0.14f, 0.18f}), 2u);
}

TEST(KittenDrawing, AFrogInMidHopCastsNoShadow) {
  KittenScene k = empty_scene();
  Frog f;
  f.x = 400;
  f.y = 600;
  f.blink_timer = 1;
  k.frogs = {f};
  const Rgb shadow{0.04f, 0.08f, 0.06f};
  RecordingCanvas sitting;
  draw_kitten_scene(sitting, k, 1);
  EXPECT_EQ(count_rgb(sitting, shadow), 1u);
  EXPECT_EQ(count_rgb(sitting, frog_colours(0).iris), 2u);
  k.frogs[0].phase = kFrogHopping;
  RecordingCanvas hopping;
  draw_kitten_scene(hopping, k, 1);
  EXPECT_EQ(count_rgb(hopping, shadow), 0u);
  // Croaking and shooting its tongue.
  k.frogs[0].phase = kFrogTongue;
  k.frogs[0].croak = 1;
  k.frogs[0].tongue = 0.5f;
  k.frogs[0].tongue_x = 500;
  k.frogs[0].tongue_y = 500;
  RecordingCanvas tongue;
  draw_kitten_scene(tongue, k, 1);
  EXPECT_EQ(count_rgb(tongue, Rgb{0.96f, 0.88f, 0.80f}), 1u);
  EXPECT_EQ(count_rgb(tongue, Rgb{0.95f, 0.42f, 0.56f}), 2u);
}

TEST(KittenDrawing, AYarnBallMovingRightTrailsItsThreadToTheLeft) {
  for (const float vx : {80.0f, -80.0f}) {
    KittenScene k = empty_scene();
    k.yarn = {{500, 600, vx, 0, 0, 7.5f, 12, 12, 1}};
    RecordingCanvas canvas;
    draw_kitten_scene(canvas, k, 1);
    const DrawRecord* thread = nullptr;
    for (const DrawRecord& r : canvas.records)
      if (r.op == DrawOp::line && same_rgb(r.colour, yarn_colour(1))) thread = thread ? thread : &r;
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->points[1].x < 500, vx > 0) << vx;
  }
}

TEST(KittenDrawing, NothingAtOpacityZero) {
  KittenScene k(4);
  k.set_population(10, true, false);
  k.resize_scene(1000, 700, 660, 1);
  RecordingCanvas full;
  draw_kitten_scene(full, k, 1);
  EXPECT_GT(full.records.size(), 100u);
  for (const float fade : {0.0f, 0.01f}) {
    RecordingCanvas none;
    draw_kitten_scene(none, k, fade);
    EXPECT_TRUE(none.records.empty());
  }
}

TEST(KittenDrawing, TheSceneIsDrawnOverTheMascotOnlyWhenChosen) {
  OptionValues settings;
  settings.weather = WeatherKind::Off;
  RecordingCanvas canvas;
  FrameResources resources;
  resources.particle_atlas = *build_particle_atlas(canvas, false);
  KittenScene k = empty_scene();
  k.kittens = {kitten(kKittenSit, 2)};
  for (const auto& [kind, shown] : {std::pair{AnimalKind::Kitten, true}, {AnimalKind::NeonSchool, false}}) {
    settings.animals = kind;
    FrameScene f;
    f.settings = &settings;
    f.width = 1000;
    f.height = 700;
    f.kitten = &k;
    canvas.reset();
    ASSERT_TRUE(draw_frame(canvas, resources, f));
    EXPECT_EQ(count_rgb(canvas, kitten_coat(2).collar) > 0, shown) << int(kind);
  }
}

}  // namespace
}  // namespace velta
