// The butterflies on the recording canvas: the side view of kinds 0..3 and the moths seen from above,
// how far the wings open, the scale, the blossoms and dust, the fade, and the layer after the mascot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/canvas/recording_canvas.h"
#include "core/draw/creatures/butterfly_drawing.h"
#include "core/draw/frame.h"
#include "core/sim/mascot/sparks.h"

namespace velta {
namespace {

bool same_rgb(const Colour& c, const Rgb& rgb) {
  return std::fabs(c.r - rgb.r) < 1e-6f && std::fabs(c.g - rgb.g) < 1e-6f && std::fabs(c.b - rgb.b) < 1e-6f;
}

std::vector<const DrawRecord*> with_rgb(const RecordingCanvas& canvas, DrawOp op, const Rgb& rgb) {
  std::vector<const DrawRecord*> out;
  for (const DrawRecord& r : canvas.records)
    if (r.op == op && same_rgb(r.colour, rgb)) out.push_back(&r);
  return out;
}

// The angle a record's transform turns by.
float turn_of(const DrawRecord& r) { return std::atan2(r.transform.m12, r.transform.m11); }

ButterflyScene one(std::uint8_t kind, bool perched, float scale = 1) {
  ButterflyScene s(3);
  s.set_population(2, false);
  s.resize_scene(1000, 700, 660, scale);
  s.butterflies.resize(1);
  Butterfly& b = s.butterflies[0];
  b = Butterfly{};
  b.kind = kind;
  b.size = 1;
  b.x = 500;
  b.y = 400;
  b.perched = perched;
  b.has_perch = perched;
  b.facing_right = true;
  return s;
}

TEST(ButterflyDrawing, ASideViewHasFourWingsABodyAHeadAndTwoAntennae) {
  for (std::uint8_t kind = 1; kind < 4; ++kind) {
    RecordingCanvas canvas;
    draw_butterflies(canvas, one(kind, false), 1);
    const ButterflyColours c = butterfly_colours(kind);
    EXPECT_EQ(with_rgb(canvas, DrawOp::fill_ellipse, c.a).size(), 2u) << int(kind);
    EXPECT_EQ(with_rgb(canvas, DrawOp::fill_ellipse, c.b).size(), 2u) << "far wing and spot";
    EXPECT_EQ(with_rgb(canvas, DrawOp::fill_ellipse, c.body).size(), 2u) << "body and head";
    EXPECT_EQ(with_rgb(canvas, DrawOp::line, c.body).size(), 2u) << "antennae";
    EXPECT_TRUE(canvas.transform().is_identity());
  }
  // The monarch's spot is orange over its orange wings, beside the dark far wing.
  RecordingCanvas canvas;
  draw_butterflies(canvas, one(0, false), 1);
  EXPECT_EQ(with_rgb(canvas, DrawOp::fill_ellipse, butterfly_colours(0).a).size(), 3u);
  EXPECT_EQ(with_rgb(canvas, DrawOp::fill_ellipse, butterfly_colours(0).b).size(), 1u);
}

TEST(ButterflyDrawing, APerchedButterflyNeverClosesItsWingsBelowAFifth) {
  // Openness 0.18: the forewing's radius is (4.8 + 8.6 x 0.18) O.
  for (const float open : {0.0f, 0.1f, 0.18f, 0.6f, 1.0f}) {
    ButterflyScene s = one(2, true);
    s.butterflies[0].wing_open = open;
    RecordingCanvas canvas;
    draw_butterflies(canvas, s, 1);
    const auto wings = with_rgb(canvas, DrawOp::fill_ellipse, butterfly_colours(2).a);
    ASSERT_EQ(wings.size(), 2u);
    EXPECT_FLOAT_EQ(wings[0]->radius_x, 4.8f + 8.6f * std::max(open, 0.18f)) << open;
  }
  // A flying one beats them from 0.16 to 1 of their spread.
  ButterflyScene s = one(2, false);
  s.butterflies[0].wing_phase = -std::numbers::pi_v<float> / 2;
  RecordingCanvas canvas;
  draw_butterflies(canvas, s, 1);
  EXPECT_NEAR(with_rgb(canvas, DrawOp::fill_ellipse, butterfly_colours(2).a)[0]->radius_x, 4.8f + 8.6f * 0.16f, 1e-4f);
}

TEST(ButterflyDrawing, AMothIsSeenFromAboveAndRestsPointingRight) {
  for (const std::uint8_t kind : {4, 5}) {
    ButterflyScene s = one(kind, true, 2);
    s.butterflies[0].heading = 2.0f;
    s.butterflies[0].wing_open = 1;
    RecordingCanvas canvas;
    draw_butterflies(canvas, s, 1);
    const ButterflyColours c = butterfly_colours(kind);
    EXPECT_EQ(with_rgb(canvas, DrawOp::fill_ellipse, c.b).size(), 4u) << "two wings a side";
    const auto body = with_rgb(canvas, DrawOp::fill_ellipse, c.body);
    ASSERT_EQ(body.size(), 5u) << "the abdomen's five segments";
    // Resting: direction 0, so the abdomen trails to the left; O = 2 at scale 2.
    EXPECT_FLOAT_EQ(body[0]->centre.x, 500 - 5);
    EXPECT_FLOAT_EQ(body[0]->centre.y, 400);
    const auto front = with_rgb(canvas, DrawOp::fill_ellipse, c.a);
    ASSERT_EQ(front.size(), 2u);
    EXPECT_FLOAT_EQ(front[1]->centre.x, 500 + 8.8f) << "the head ahead";
    EXPECT_NEAR(turn_of(*front[0]), 0, 1e-6f);
  }
  // Flying, it points along its heading.
  ButterflyScene s = one(4, false);
  s.butterflies[0].heading = 1.0f;
  RecordingCanvas canvas;
  draw_butterflies(canvas, s, 1);
  const auto front = with_rgb(canvas, DrawOp::fill_ellipse, butterfly_colours(4).a);
  EXPECT_NEAR(turn_of(*front[0]), 1.0f, 1e-5f);
  EXPECT_NEAR(front[1]->centre.y, 400 + 4.4f * std::sin(1.0f), 1e-4f);
}

TEST(ButterflyDrawing, TheSizeIsScaledOnce) {
  ButterflyScene s = one(1, false, 2);
  s.butterflies[0].size = 1.1f;
  RecordingCanvas canvas;
  draw_butterflies(canvas, s, 1);
  const auto body = with_rgb(canvas, DrawOp::fill_ellipse, butterfly_colours(1).body);
  ASSERT_EQ(body.size(), 2u);
  EXPECT_FLOAT_EQ(body[0]->radius_x, 5.2f * 2.2f);
  EXPECT_FLOAT_EQ(body[1]->radius_x, 1.55f * 2.2f);
}

TEST(ButterflyDrawing, BlossomsAndDustFadeWithTheirLife) {
  ButterflyScene s = one(0, false);
  s.butterflies.clear();
  s.blossoms.push_back({1, kGroundPerch, 300, 650, 22, 7, 14, 0, true, 2});
  emit_dust_trail(s, 600, 300, 1, 1, 10);
  s.dust[0].life = s.dust[0].max_life / 4;
  RecordingCanvas canvas;
  draw_butterflies(canvas, s, 0.8f);
  const auto petals = with_rgb(canvas, DrawOp::fill_ellipse, blossom_petal_colour(2));
  ASSERT_EQ(petals.size(), 5u);
  EXPECT_FLOAT_EQ(petals[0]->colour.a, 0.5f * 0.95f * 0.8f);
  const auto glow = with_rgb(canvas, DrawOp::fill_ellipse, Rgb{1.0f, 0.94f, 0.65f});
  ASSERT_EQ(glow.size(), 1u);
  EXPECT_FLOAT_EQ(glow[0]->radius_x, 10.5f);
  const auto core = with_rgb(canvas, DrawOp::fill_ellipse, dust_colours(1).core);
  ASSERT_EQ(core.size(), 1u);
  EXPECT_NEAR(core[0]->colour.a, 0.92f * 0.25f * 0.8f, 1e-5f);
  EXPECT_TRUE(same_rgb(canvas.records[canvas.records.size() - 2].colour, butterfly_colours(1).a)) << "the mote's glow";

  RecordingCanvas none;
  draw_butterflies(none, s, 0.01f);
  EXPECT_TRUE(none.records.empty());
}

// In the frame: after the mascot and before the sparks, only while the butterflies are chosen.
TEST(ButterflyDrawing, DrawnAfterTheMascotOnlyWhenChosen) {
  OptionValues settings;
  settings.weather = WeatherKind::Off;
  RecordingCanvas canvas;
  FrameResources resources;
  resources.particle_atlas = *build_particle_atlas(canvas, false);
  const ButterflyScene flutter = one(3, false);
  std::vector<Spark> sparks(1);
  sparks[0].x = sparks[0].y = 20;
  sparks[0].life = sparks[0].initial_life = 1;
  sparks[0].size = 3;
  for (const AnimalKind kind : {AnimalKind::Butterflies, AnimalKind::Songbirds}) {
    settings.animals = kind;
    FrameScene f;
    f.settings = &settings;
    f.width = 1000;
    f.height = 700;
    f.butterflies = &flutter;
    f.sparks = &sparks;
    canvas.reset();
    ASSERT_TRUE(draw_frame(canvas, resources, f));
    const auto& rec = canvas.records;
    std::size_t first = rec.size(), last = 0;
    for (std::size_t i = 0; i < rec.size(); ++i)
      if (same_rgb(rec[i].colour, butterfly_colours(3).a)) first = std::min(first, i), last = i;
    if (kind != AnimalKind::Butterflies) {
      EXPECT_EQ(first, rec.size());
      continue;
    }
    ASSERT_LT(first, rec.size());
    EXPECT_LT(last, rec.size() - 1) << "the sparks come after";
  }
}

}  // namespace
}  // namespace velta
