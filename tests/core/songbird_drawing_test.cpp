// The songbirds on the recording canvas: the parts of a perched and a flying bird, the marks of each
// colour, the beak opening in song, the seeds and notes, the fade, and the layer's place in the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/canvas/recording_canvas.h"
#include "core/draw/creatures/songbird_drawing.h"
#include "core/draw/frame.h"

namespace velta {
namespace {

bool same_rgb(const Colour& c, const Rgb& rgb) {
  return std::fabs(c.r - rgb.r) < 1e-6f && std::fabs(c.g - rgb.g) < 1e-6f && std::fabs(c.b - rgb.b) < 1e-6f;
}

std::size_t count_rgb(const RecordingCanvas& canvas, DrawOp op, const Rgb& rgb) {
  return static_cast<std::size_t>(std::count_if(canvas.records.begin(), canvas.records.end(), [&](const DrawRecord& r) {
    return r.op == op && same_rgb(r.colour, rgb);
  }));
}

const DrawRecord* first_rgb(const RecordingCanvas& canvas, DrawOp op, const Rgb& rgb) {
  for (const DrawRecord& r : canvas.records)
    if (r.op == op && same_rgb(r.colour, rgb)) return &r;
  return nullptr;
}

// One bird of the colour, perched on the ground at (500, 600) facing right, or flying there.
BirdFlock one_bird(std::uint8_t colour, bool perched, float scale = 1) {
  BirdFlock f(3);
  f.set_population(2, false);
  f.resize_scene(1000, 700, 600, scale);
  f.birds.resize(1);
  Songbird& b = f.birds[0];
  b = Songbird{};
  b.colour = colour;
  b.size = scale;  // size factor 1
  b.x = 500;
  b.y = 600;
  b.perched = perched;
  b.has_perch = perched ? 1 : 0;
  b.facing_right = true;
  return f;
}

constexpr Rgb kShadow{0.04f, 0.06f, 0.10f};
constexpr Rgb kLegs{0.26f, 0.22f, 0.20f};
constexpr Rgb kMask{0.14f, 0.11f, 0.12f};
constexpr Rgb kCrown{0.96f, 0.62f, 0.16f};

TEST(SongbirdDrawing, APerchedBirdStandsOnTwoLegsWithAShadowAndOneFoldedWing) {
  for (const bool perched : {true, false}) {
    const BirdFlock f = one_bird(0, perched);
    RecordingCanvas canvas;
    draw_songbirds(canvas, f, 1);
    const SongbirdColours c = songbird_colours(0);
    EXPECT_EQ(count_rgb(canvas, DrawOp::fill_ellipse, kShadow), perched ? 1u : 0u);
    EXPECT_EQ(count_rgb(canvas, DrawOp::line, kLegs), perched ? 4u : 1u) << "legs and toes, or one tucked leg";
    EXPECT_EQ(count_rgb(canvas, DrawOp::fill_ellipse, c.wing), perched ? 2u : 3u) << "tail and wings";
    EXPECT_EQ(count_rgb(canvas, DrawOp::line, c.beak), 2u);
    EXPECT_EQ(count_rgb(canvas, DrawOp::fill_ellipse, c.body), 2u) << "body and head";
    EXPECT_TRUE(canvas.transform().is_identity());
  }
  // Mid-hop more than 4 w above its perch, no shadow.
  BirdFlock hop = one_bird(0, true);
  hop.birds[0].hop_offset = -4.5f;
  RecordingCanvas canvas;
  draw_songbirds(canvas, hop, 1);
  EXPECT_EQ(count_rgb(canvas, DrawOp::fill_ellipse, kShadow), 0u);
}

TEST(SongbirdDrawing, EachColourShowsItsOwnMarks) {
  struct Case {
    std::uint8_t colour;
    std::size_t crowns;
    std::size_t masks;
    std::size_t breast_ellipses;  // the breast, and the bluebird's cheek in the breast colour
    std::size_t body_ellipses;    // body, head, and the cardinal's crest
  };
  for (const Case c : {Case{0, 0, 0, 1, 2}, Case{1, 0, 0, 1, 2}, Case{2, 1, 0, 1, 2}, Case{3, 0, 1, 1, 3},
                       Case{4, 0, 0, 2, 2}}) {
    RecordingCanvas canvas;
    draw_songbirds(canvas, one_bird(c.colour, true), 1);
    const SongbirdColours colours = songbird_colours(c.colour);
    EXPECT_EQ(count_rgb(canvas, DrawOp::fill_ellipse, kCrown), c.crowns) << int(c.colour);
    EXPECT_EQ(count_rgb(canvas, DrawOp::fill_ellipse, kMask), c.masks) << int(c.colour);
    EXPECT_EQ(count_rgb(canvas, DrawOp::fill_ellipse, colours.breast), c.breast_ellipses) << int(c.colour);
    EXPECT_EQ(count_rgb(canvas, DrawOp::fill_ellipse, colours.body), c.body_ellipses) << int(c.colour);
  }
}

TEST(SongbirdDrawing, TheScaleAppliesTwiceAndTheBodyFacesTheWayTheBirdDoes) {
  const BirdFlock f = one_bird(0, true, 2);
  RecordingCanvas canvas;
  draw_songbirds(canvas, f, 1);
  // w = size 2 x scale 2 = 4: the body's radii are 7.2 w and 5.2 w, 7.8 w above the feet.
  const DrawRecord* body = first_rgb(canvas, DrawOp::fill_ellipse, songbird_colours(0).body);
  ASSERT_NE(body, nullptr);
  EXPECT_FLOAT_EQ(body->radius_x, 28.8f);
  EXPECT_FLOAT_EQ(body->radius_y, 20.8f);
  EXPECT_FLOAT_EQ(body->centre.y, 600 - 31.2f);
  // The head lies ahead of the body: right when facing right, left otherwise.
  for (const bool right : {true, false}) {
    BirdFlock g = one_bird(0, true);
    g.birds[0].facing_right = right;
    RecordingCanvas c;
    draw_songbirds(c, g, 1);
    std::vector<const DrawRecord*> bodies;
    for (const DrawRecord& r : c.records)
      if (r.op == DrawOp::fill_ellipse && same_rgb(r.colour, songbird_colours(0).body)) bodies.push_back(&r);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[1]->centre.x > 500, right);
  }
}

TEST(SongbirdDrawing, ASingingBirdOpensItsBeak) {
  float gapes[2] = {};
  for (int i = 0; i < 2; ++i) {
    BirdFlock f = one_bird(1, true);
    f.birds[0].chirp = float(i);
    RecordingCanvas canvas;
    draw_songbirds(canvas, f, 1);
    std::vector<const DrawRecord*> beak;
    for (const DrawRecord& r : canvas.records)
      if (r.op == DrawOp::line && same_rgb(r.colour, songbird_colours(1).beak)) beak.push_back(&r);
    ASSERT_EQ(beak.size(), 2u);
    gapes[i] = beak[1]->points[1].y - beak[0]->points[1].y;
  }
  EXPECT_NEAR(gapes[0], 1.1f, 1e-4f);
  EXPECT_NEAR(gapes[1], 1.1f + 2.52f, 1e-4f) << "0.55 + 0.65 of 2.1 w";
}

TEST(SongbirdDrawing, SeedsAndNotesFadeWithTheirLifeAndEverythingWithTheFade) {
  BirdFlock f = one_bird(3, true);
  f.seeds.push_back({1, kGroundPerch, 300, 600, 0, 0.5f, true});
  emit_bird_note(f, 500, 600, 3);
  f.notes[0].life = f.notes[0].lifetime / 2;
  RecordingCanvas canvas;
  draw_songbirds(canvas, f, 0.5f);
  const DrawRecord* seed = first_rgb(canvas, DrawOp::fill_ellipse, Rgb{0.84f, 0.64f, 0.33f});
  ASSERT_NE(seed, nullptr);
  EXPECT_FLOAT_EQ(seed->colour.a, 0.5f * 0.95f * 0.5f);
  EXPECT_FLOAT_EQ(seed->radius_x, 2.3f);
  const Rgb note = songbird_colours(3).note;
  EXPECT_EQ(count_rgb(canvas, DrawOp::fill_ellipse, note), 1u);
  EXPECT_EQ(count_rgb(canvas, DrawOp::line, note), 2u) << "stem and flag";
  EXPECT_FLOAT_EQ(first_rgb(canvas, DrawOp::line, note)->colour.a, 0.5f * 0.95f * 0.5f);
  EXPECT_FLOAT_EQ(first_rgb(canvas, DrawOp::fill_ellipse, songbird_colours(3).body)->colour.a, 0.97f * 0.5f);
  // The notes are drawn over the birds.
  const auto& rec = canvas.records;
  const auto bird = std::find_if(rec.begin(), rec.end(), [](const DrawRecord& r) { return same_rgb(r.colour, kLegs); });
  const auto mark = std::find_if(rec.begin(), rec.end(), [&](const DrawRecord& r) { return same_rgb(r.colour, note); });
  EXPECT_LT(bird - rec.begin(), mark - rec.begin());

  RecordingCanvas none;
  draw_songbirds(none, f, 0.01f);
  EXPECT_TRUE(none.records.empty());
}

// In the frame: after the lightning and before the leaves, only while the songbirds are chosen.
TEST(SongbirdDrawing, DrawnUnderTheWeatherOnlyWhenChosen) {
  OptionValues settings;
  settings.weather = WeatherKind::Autumn;
  RecordingCanvas canvas;
  FrameResources resources;
  resources.particle_atlas = *build_particle_atlas(canvas, false);
  LightningBolt bolt;
  bolt.segments = {{100, 0, 110, 50}};
  ParticleSprite leaf;
  leaf.x = leaf.y = 50;
  leaf.size = 12;
  leaf.alpha = 1;
  leaf.kind = 7;
  const std::vector<ParticleSprite> leaves = {leaf};
  const BirdFlock birds = one_bird(0, true);
  for (const AnimalKind kind : {AnimalKind::Songbirds, AnimalKind::Koi}) {
    settings.animals = kind;
    FrameScene f;
    f.settings = &settings;
    f.width = 1000;
    f.height = 700;
    f.lightning = &bolt;
    f.lightning_brightness = 1;
    f.particles = leaves;
    f.songbirds = &birds;
    canvas.reset();
    ASSERT_TRUE(draw_frame(canvas, resources, f));
    const auto& rec = canvas.records;
    std::size_t first_bird = rec.size(), last_bird = 0, last_bolt = 0, leaf_vein = 0;
    for (std::size_t i = 0; i < rec.size(); ++i) {
      if (same_rgb(rec[i].colour, songbird_colours(0).body)) first_bird = std::min(first_bird, i), last_bird = i;
      if (rec[i].op == DrawOp::line && rec[i].width == 1.5f && rec[i].points.front().x == 100) last_bolt = i;
      if (rec[i].op == DrawOp::line && rec[i].width == 1.0f) leaf_vein = i;
    }
    if (kind != AnimalKind::Songbirds) {
      EXPECT_EQ(first_bird, rec.size());
      continue;
    }
    EXPECT_LT(last_bolt, first_bird);
    EXPECT_LT(last_bird, leaf_vein);
  }
}

}  // namespace
}  // namespace velta
