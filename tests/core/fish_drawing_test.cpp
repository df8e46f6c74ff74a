// The neon fish school on the recording canvas: what a fish costs in primitives, its glow, the effects in
// their colours and order, the fade, and the school's place among the frame's layers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/canvas/recording_canvas.h"
#include "core/draw/creatures/fish_drawing.h"
#include "core/draw/frame.h"
#include "core/sim/mascot/sparks.h"

namespace velta {
namespace {

bool same_rgb(const Colour& c, const Rgb& rgb) {
  return std::fabs(c.r - rgb.r) < 1e-6f && std::fabs(c.g - rgb.g) < 1e-6f && std::fabs(c.b - rgb.b) < 1e-6f;
}

std::vector<const DrawRecord*> drawn(const RecordingCanvas& canvas) {
  std::vector<const DrawRecord*> out;
  for (const DrawRecord& r : canvas.records)
    if (r.op != DrawOp::set_transform) out.push_back(&r);
  return out;
}

// One fish of colour 1 heading right at (400, 300), size 1, at scale s.
FishSchool one_fish(float glow, float s = 1) {
  FishSchool f(3);
  f.set_population(2, false);
  f.resize_scene(800, 600, 560, s);
  f.fish.resize(1);
  NeonFish& n = f.fish[0];
  n.x = 400;
  n.y = 300;
  n.heading = 0;
  n.size = 1;
  n.glow = glow;
  n.tail_phase = 0;
  n.colour = 1;
  return f;
}

TEST(FishDrawing, AFishIsHaloTailBodyStripesAndEye) {
  const FishSchool f = one_fish(1);
  RecordingCanvas canvas;
  draw_fish_school(canvas, f, 1);
  const auto r = drawn(canvas);
  ASSERT_EQ(r.size(), 7u);
  const SchoolColours p = school_palette(1);
  const DrawOp ops[] = {DrawOp::fill_ellipse, DrawOp::line, DrawOp::line, DrawOp::fill_ellipse,
                        DrawOp::line,         DrawOp::line, DrawOp::fill_ellipse};
  for (std::size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i]->op, ops[i]) << i;
  EXPECT_EQ(canvas.count(DrawOp::set_transform), 4u) << "halo and body turned and back";
  EXPECT_TRUE(canvas.transform().is_identity());
  // Halo 10.5 x 5.2, at glow 1 at alpha 0.38.
  EXPECT_TRUE(same_rgb(r[0]->colour, p.glow));
  EXPECT_FLOAT_EQ(r[0]->radius_x, 10.5f);
  EXPECT_FLOAT_EQ(r[0]->radius_y, 5.2f);
  EXPECT_FLOAT_EQ(r[0]->colour.a, 0.38f);
  // The tail fans back from 6.4 behind the centre to 12.2 behind, 3 to either side.
  EXPECT_TRUE(same_rgb(r[1]->colour, p.body));
  EXPECT_FLOAT_EQ(r[1]->points[0].x, 400 - 6.4f);
  EXPECT_FLOAT_EQ(r[1]->points[1].x, 400 - 12.2f);
  EXPECT_FLOAT_EQ(r[1]->points[1].y, 297);
  EXPECT_FLOAT_EQ(r[2]->points[1].y, 303);
  EXPECT_FLOAT_EQ(r[1]->width, 1.7f);
  EXPECT_TRUE(same_rgb(r[3]->colour, p.body));
  EXPECT_FLOAT_EQ(r[3]->colour.a, 0.9f);
  // The neon stripe at full alpha, brightened (capped at 1), above the middle line.
  EXPECT_FLOAT_EQ(r[4]->colour.a, 1);
  EXPECT_FLOAT_EQ(r[4]->colour.r, p.glow.r + 0.15f);
  EXPECT_FLOAT_EQ(r[4]->colour.g, 1);
  EXPECT_FLOAT_EQ(r[4]->colour.b, 1);
  EXPECT_FLOAT_EQ(r[4]->points[0].y, 299.5f);
  EXPECT_FLOAT_EQ(r[4]->points[1].x, 405.6f);
  EXPECT_FLOAT_EQ(r[4]->width, 2.2f);
  EXPECT_TRUE(same_rgb(r[5]->colour, p.light));
  EXPECT_FLOAT_EQ(r[5]->colour.a, 0.72f);
  EXPECT_FLOAT_EQ(r[6]->centre.x, 404.6f);
  EXPECT_FLOAT_EQ(r[6]->radius_x, 1.05f);
}

TEST(FishDrawing, ADimFishKeepsAFaintHaloAndScaledFishKeepTheirThinnestLines) {
  struct Case {
    float glow;
    float halo;
    float neon;
    float light;
  };
  for (const Case c : {Case{0.18f, 0.14f + 0.24f * 0.18f, 0.86f + 0.14f * 0.18f, 0.72f * 0.18f},
                       {0.0f, 0.14f + 0.24f * 0.18f, 0.86f + 0.14f * 0.18f, 0.72f * 0.18f},
                       {0.6f, 0.14f + 0.24f * 0.6f, 0.86f + 0.14f * 0.6f, 0.72f * 0.6f}}) {
    RecordingCanvas canvas;
    draw_fish_school(canvas, one_fish(c.glow), 0.5f);
    const auto r = drawn(canvas);
    ASSERT_EQ(r.size(), 7u);
    EXPECT_FLOAT_EQ(r[0]->colour.a, 0.5f * c.halo) << c.glow;
    EXPECT_FLOAT_EQ(r[4]->colour.a, 0.5f * c.neon) << c.glow;
    EXPECT_FLOAT_EQ(r[5]->colour.a, 0.5f * c.light) << c.glow;
  }
  // At scale 0.4 the lines keep their floors.
  RecordingCanvas canvas;
  draw_fish_school(canvas, one_fish(1, 0.4f), 1);
  const auto r = drawn(canvas);
  EXPECT_FLOAT_EQ(r[1]->width, 1.1f);
  EXPECT_FLOAT_EQ(r[4]->width, 1.4f);
  EXPECT_FLOAT_EQ(r[5]->width, 0.8f);
}

TEST(FishDrawing, EffectsComeFirstInTheirColoursAndFade) {
  FishSchool f = one_fish(1);
  f.fish.clear();
  f.rings = {{100, 100, 20, 44, 0.425f, 0.85f, 3}};
  f.bubbles = {{200, 200, -30, 2, 0.6f, 1.2f, 0}};
  f.sparkles = {{300, 300, 0, 0, 3, 0.3f, 0.6f, 2}};  // size 3, half its life left
  f.pellets = {{400, 400, -4, 6, 0.7f, 7, 0, 4}};
  RecordingCanvas canvas;
  draw_fish_school(canvas, f, 1);
  const auto r = drawn(canvas);
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r[0]->op, DrawOp::stroke_ellipse);
  EXPECT_TRUE(same_rgb(r[0]->colour, school_palette(3).glow));
  EXPECT_FLOAT_EQ(r[0]->colour.a, 0.44f * 0.5f);
  EXPECT_FLOAT_EQ(r[0]->width, 1.5f);
  EXPECT_EQ(r[1]->op, DrawOp::stroke_ellipse);
  EXPECT_TRUE(same_rgb(r[1]->colour, Rgb{0.72f, 0.95f, 1.0f}));
  EXPECT_FLOAT_EQ(r[1]->colour.a, 0.54f * 0.5f);
  EXPECT_FLOAT_EQ(r[1]->radius_x, 2);
  EXPECT_TRUE(same_rgb(r[2]->colour, school_palette(2).glow));
  EXPECT_FLOAT_EQ(r[2]->radius_x, 1.5f);
  EXPECT_FLOAT_EQ(r[2]->colour.a, 0.65f * 0.5f);
  // A pellet in its last 1.4 s fades: halo, core and a white shine up and left.
  EXPECT_FLOAT_EQ(r[3]->radius_x, 2.1f * 6 * 0.85f);
  EXPECT_FLOAT_EQ(r[3]->colour.a, 0.24f * 0.5f);
  EXPECT_FLOAT_EQ(r[4]->radius_x, 0.85f * 6);
  EXPECT_FLOAT_EQ(r[4]->colour.a, 0.86f * 0.5f);
  EXPECT_TRUE(same_rgb(r[5]->colour, Rgb{1, 1, 1}));
  EXPECT_FLOAT_EQ(r[5]->centre.x, 398.8f);
  EXPECT_FLOAT_EQ(r[5]->colour.a, 0.94f * 0.5f);

  // Nothing at opacity 0.01 or below, nor of spent effects.
  for (const float fade : {0.0f, 0.01f, -1.0f}) {
    RecordingCanvas none;
    draw_fish_school(none, one_fish(1), fade);
    EXPECT_TRUE(none.records.empty()) << fade;
  }
  f.rings[0].life = f.bubbles[0].life = f.sparkles[0].life = f.pellets[0].life = 0;
  RecordingCanvas spent;
  draw_fish_school(spent, f, 1);
  EXPECT_TRUE(spent.records.empty());
}

TEST(FishDrawing, TheSchoolIsDrawnUnderTheSparksOnlyWhenChosen) {
  OptionValues settings;
  settings.weather = WeatherKind::Off;
  RecordingCanvas canvas;
  FrameResources resources;
  resources.particle_atlas = *build_particle_atlas(canvas, false);
  const FishSchool school = one_fish(1);
  std::vector<Spark> sparks(1);
  sparks[0].x = sparks[0].y = 50;
  sparks[0].life = sparks[0].initial_life = 1;
  sparks[0].size = 3;
  for (const auto& [kind, shown] : {std::pair{AnimalKind::NeonSchool, true}, {AnimalKind::Koi, false}, {AnimalKind::Off, false}}) {
    settings.animals = kind;
    FrameScene f;
    f.settings = &settings;
    f.width = 800;
    f.height = 600;
    f.fish_school = &school;
    canvas.reset();
    ASSERT_TRUE(draw_frame(canvas, resources, f));
    const std::size_t without_sparks = canvas.records.size();
    f.sparks = &sparks;
    canvas.reset();
    ASSERT_TRUE(draw_frame(canvas, resources, f));
    ASSERT_GT(canvas.records.size(), without_sparks) << "the sparks come last";
    std::size_t fish = 0, last_fish = 0;
    for (std::size_t i = 0; i < canvas.records.size(); ++i) {
      const DrawRecord& r = canvas.records[i];
      if (r.op != DrawOp::set_transform && same_rgb(r.colour, school_palette(1).body)) ++fish, last_fish = i;
    }
    EXPECT_EQ(fish > 0, shown) << int(kind);
    if (shown) {
      EXPECT_LT(last_fish, without_sparks);
    }
  }
}

}  // namespace
}  // namespace velta
