// The koi pond and the jellyfish on the recording canvas: what each part costs in primitives, their
// colours and shapes, the fade, and their place among the frame's layers.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/canvas/recording_canvas.h"
#include "core/draw/creatures/jellyfish_drawing.h"
#include "core/draw/creatures/koi_drawing.h"
#include "core/draw/frame.h"

namespace velta {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

bool same_rgb(const Colour& c, const Rgb& rgb) {
  return std::fabs(c.r - rgb.r) < 1e-6f && std::fabs(c.g - rgb.g) < 1e-6f && std::fabs(c.b - rgb.b) < 1e-6f;
}

std::size_t count_rgb(const RecordingCanvas& canvas, DrawOp op, const Rgb& rgb) {
  std::size_t n = 0;
  for (const DrawRecord& r : canvas.records)
    if (r.op == op && same_rgb(r.colour, rgb)) ++n;
  return n;
}

// The primitives that put something on the surface, in order.
std::vector<const DrawRecord*> drawn(const RecordingCanvas& canvas) {
  std::vector<const DrawRecord*> out;
  for (const DrawRecord& r : canvas.records)
    if (r.op != DrawOp::set_transform) out.push_back(&r);
  return out;
}

// A pond with koi of every pattern, pads, ripples and pellets.
KoiPond full_pond(bool pads = true) {
  KoiPond p(11);
  p.set_population(5, pads, false);
  p.resize_scene(1000, 700, 1);
  koi_feed(p, 300, 300);
  for (int i = 0; i < 30; ++i) (void)step_koi_pond(p, 1.0f / 60, {});
  return p;
}

KoiPond one_koi(std::uint8_t pattern) {
  KoiPond p(3);
  p.set_population(2, false, false);
  p.resize_scene(800, 600, 1);
  p.koi.resize(1);
  p.koi[0].pattern = pattern;
  return p;
}

JellyfishScene full_jellies() {
  JellyfishScene s(5);
  s.set_population(4, false);
  s.resize_scene(1000, 700, 1);
  jellyfish_pointer(s, 500, 350, true, 1.0 / 60);
  for (int i = 0; i < 20; ++i) (void)step_jellyfish(s, 1.0f / 60, {});
  return s;
}

TEST(KoiDrawing, AKoiCostsAboutSixtyPrimitives) {
  // Shadow 12, fins 6, body 33, the pattern's markings, eyes 2, barbels 2.
  for (const auto& [pattern, markings] : {std::pair{0, 5}, {1, 6}, {2, 5}, {3, 1}, {4, 6}}) {
    RecordingCanvas canvas;
    draw_koi_pond(canvas, one_koi(std::uint8_t(pattern)), 1);
    EXPECT_EQ(canvas.count(DrawOp::fill_ellipse), std::size_t(12 + 6 + 33 + markings + 2)) << pattern;
    EXPECT_EQ(canvas.count(DrawOp::line), 2u) << pattern;
    EXPECT_EQ(canvas.count(DrawOp::set_transform), 12u) << "each fin turned and back";
    EXPECT_TRUE(canvas.transform().is_identity());
  }
}

TEST(KoiDrawing, PatternThreeShowsOneRedSpotBehindTheHead) {
  const KoiPond p = one_koi(3);
  RecordingCanvas canvas;
  draw_koi_pond(canvas, p, 1);
  const Rgb crown{0.88f, 0.17f, 0.14f};
  ASSERT_EQ(count_rgb(canvas, DrawOp::fill_ellipse, crown), 1u);
  for (const DrawRecord& r : canvas.records) {
    if (!same_rgb(r.colour, crown)) continue;
    EXPECT_FLOAT_EQ(r.centre.x, p.koi[0].spine[1].x);
    EXPECT_FLOAT_EQ(r.radius_x, 0.52f * p.koi[0].spine[1].radius);
    EXPECT_FLOAT_EQ(r.colour.a, 0.95f);
  }
  // Apart from the shadow, fins, eyes and barbels, everything else is the body's white.
  const std::size_t body = count_rgb(canvas, DrawOp::fill_ellipse, koi_colours(3).body);
  EXPECT_EQ(body, 33u);
}

TEST(KoiDrawing, PatternOnesBlackMarksAreOffset) {
  const KoiPond p = one_koi(1);
  RecordingCanvas canvas;
  draw_koi_pond(canvas, p, 1);
  const Rgb black{0.13f, 0.14f, 0.17f};
  std::vector<Point> marks;
  for (const DrawRecord& r : canvas.records)
    if (same_rgb(r.colour, black)) marks.push_back(r.centre);
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_FLOAT_EQ(marks[0].x, p.koi[0].spine[3].x + 1.2f);
  EXPECT_FLOAT_EQ(marks[0].y, p.koi[0].spine[3].y - 1.0f);
}

TEST(KoiDrawing, PadsOffDrawNoPadsAndFlowersSitOnTheFirstAndThird) {
  const Rgb petal{0.98f, 0.74f, 0.84f}, leaf{0.19f, 0.48f, 0.26f}, heart{1.0f, 0.91f, 0.46f};
  {
    RecordingCanvas canvas;
    draw_koi_pond(canvas, full_pond(false), 1);
    EXPECT_EQ(count_rgb(canvas, DrawOp::fill_ellipse, leaf), 0u);
    EXPECT_EQ(count_rgb(canvas, DrawOp::fill_ellipse, petal), 0u);
  }
  const KoiPond p = full_pond(true);
  ASSERT_EQ(p.pads.size(), 3u);
  RecordingCanvas canvas;
  draw_koi_pond(canvas, p, 1);
  EXPECT_EQ(count_rgb(canvas, DrawOp::fill_ellipse, leaf), 6u);
  EXPECT_EQ(count_rgb(canvas, DrawOp::fill_ellipse, petal), 12u);
  std::vector<Point> hearts;
  for (const DrawRecord& r : canvas.records)
    if (same_rgb(r.colour, heart)) hearts.push_back(r.centre);
  ASSERT_EQ(hearts.size(), 2u);
  // Each heart lies on its pad, toward the notch.
  for (std::size_t k : {0u, 1u}) {
    const LilyPad& pad = p.pads[k * 2];
    const float n = pad.turn_phase + kPi;
    EXPECT_NEAR(hearts[k].x, pad.x + 0.22f * pad.radius * std::cos(n + 0.15f), 1e-3f);
    EXPECT_NEAR(hearts[k].y, pad.y + 0.22f * pad.radius * std::sin(n + 0.15f), 1e-3f);
  }
  // The pads come last, over the koi.
  const auto records = drawn(canvas);
  EXPECT_TRUE(same_rgb(records.back()->colour, heart) || same_rgb(records.back()->colour, Rgb{0.42f, 0.74f, 0.46f}));
}

TEST(KoiDrawing, RipplesAndPelletsFadeWithTheirLives) {
  KoiPond p = one_koi(0);
  p.koi.clear();
  p.ripples = {{100, 100, 20, 40, 0.5f, 1}};
  p.pellets = {{200, 200, 0.25f}, {300, 300, 8}};
  RecordingCanvas canvas;
  draw_koi_pond(canvas, p, 1);
  const auto r = drawn(canvas);
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0]->op, DrawOp::stroke_ellipse);
  EXPECT_FLOAT_EQ(r[0]->colour.a, 0.42f * 0.5f);
  EXPECT_FLOAT_EQ(r[0]->width, 1.5f);
  EXPECT_FLOAT_EQ(r[1]->colour.a, 0.92f * 0.25f);
  EXPECT_FLOAT_EQ(r[2]->colour.a, 0.92f * 0.25f);
  EXPECT_FLOAT_EQ(r[2]->centre.x, 199.2f);  // the highlight
  EXPECT_FLOAT_EQ(r[3]->colour.a, 0.92f);
}

// Fade 0.01 draws nothing; 0.02 draws the same primitives at 2 % of their alphas.
template <class Record, class Draw>
void expect_fades(const Record& record, Draw draw) {
  RecordingCanvas none, full, faint;
  draw(none, record, 0.01f);
  EXPECT_EQ(none.records.size(), 0u);
  draw(full, record, 1.0f);
  draw(faint, record, 0.02f);
  ASSERT_EQ(full.records.size(), faint.records.size());
  ASSERT_GT(full.records.size(), 50u);
  for (std::size_t i = 0; i < full.records.size(); ++i) {
    ASSERT_EQ(full.records[i].op, faint.records[i].op) << i;
    if (full.records[i].op == DrawOp::set_transform) continue;
    EXPECT_NEAR(faint.records[i].colour.a, 0.02f * full.records[i].colour.a, 1e-6f) << i;
  }
  RecordingCanvas nan;
  draw(nan, record, std::nanf(""));
  EXPECT_EQ(nan.records.size(), 0u);
}

TEST(KoiDrawing, FadeScalesEveryAlpha) {
  expect_fades(full_pond(), [](Canvas& c, const KoiPond& p, float f) { draw_koi_pond(c, p, f); });
}

TEST(JellyfishDrawing, FadeScalesEveryAlpha) {
  expect_fades(full_jellies(), [](Canvas& c, const JellyfishScene& s, float f) { draw_jellyfish(c, s, f); });
}

TEST(JellyfishDrawing, AJellyfishCostsAboutSeventyPrimitives) {
  JellyfishScene s = full_jellies();
  s.jellies.resize(1);
  s.sparks.clear();
  s.rings.clear();
  RecordingCanvas canvas;
  draw_jellyfish(canvas, s, 1);
  // Halo, 6 x 7 segments, 6 x 4 beads, bell, two lobes, highlight.
  EXPECT_EQ(canvas.count(DrawOp::line), 42u);
  EXPECT_EQ(canvas.count(DrawOp::fill_ellipse), 1u + 24u + 4u);
  EXPECT_TRUE(canvas.transform().is_identity());
  // Tentacles thin and fade toward their tips.
  const auto r = drawn(canvas);
  EXPECT_FLOAT_EQ(r[1]->width, (2.1f - 0.18f) * s.jellies[0].size);
  EXPECT_FLOAT_EQ(r[10]->width, std::max(2.1f - 0.18f * 7, 0.75f) * s.jellies[0].size);
}

TEST(JellyfishDrawing, AFullyContractedBellIsNarrowAndLong) {
  for (const auto& [c, across, along] : {std::tuple{0.0f, 1.0f, 0.72f}, {1.0f, 0.78f, 0.94f}, {0.5f, 0.89f, 0.83f}}) {
    const BellShape bell = bell_shape(20, c);
    EXPECT_FLOAT_EQ(bell.across, 20 * across) << c;
    EXPECT_FLOAT_EQ(bell.along, 20 * along) << c;
  }
  JellyfishScene s = full_jellies();
  s.jellies.resize(1);
  s.sparks.clear();
  s.rings.clear();
  Jelly& j = s.jellies[0];
  j.contraction = 1;
  j.glow = 0;
  j.heading = 0;  // swimming to the right: the bell is turned a quarter
  RecordingCanvas canvas;
  draw_jellyfish(canvas, s, 1);
  // The bell: the first turned ellipse, of the main colour at 0.44.
  const DrawRecord* bell = nullptr;
  for (std::size_t i = 0; i + 1 < canvas.records.size(); ++i)
    if (canvas.records[i].op == DrawOp::set_transform && !canvas.records[i].transform.is_identity()) {
      bell = &canvas.records[i + 1];
      break;
    }
  ASSERT_NE(bell, nullptr);
  EXPECT_FLOAT_EQ(bell->radius_x, 0.78f * j.bell_radius);
  EXPECT_FLOAT_EQ(bell->radius_y, 0.94f * j.bell_radius);
  EXPECT_FLOAT_EQ(bell->colour.a, 0.44f);
  EXPECT_TRUE(same_rgb(bell->colour, jelly_colours(j.colour).main));
  // Turned by heading + pi/2 about its centre.
  EXPECT_NEAR(bell->transform.m11, 0, 1e-6f);
  EXPECT_NEAR(bell->transform.m12, 1, 1e-6f);
  EXPECT_EQ(bell->centre.x, j.x);
}

TEST(JellyfishDrawing, GlowBrightensTheHaloAndCapsTheBell) {
  JellyfishScene s = full_jellies();
  s.jellies.resize(1);
  s.sparks.clear();
  s.rings.clear();
  s.jellies[0].glow = 1;
  RecordingCanvas canvas;
  draw_jellyfish(canvas, s, 1);
  const auto r = drawn(canvas);
  EXPECT_FLOAT_EQ(r[0]->colour.a, 0.30f);                       // halo
  EXPECT_FLOAT_EQ(r[0]->radius_x, 2.0f * s.jellies[0].bell_radius);
  EXPECT_FLOAT_EQ(r[1]->colour.a, std::min(0.48f * 0.91f * 1.65f, 0.9f));  // the first segment
  EXPECT_FLOAT_EQ(r.back()->colour.a, 0.8f);                    // highlight
}

TEST(JellyfishDrawing, RingsAndSparksInTheirColours) {
  JellyfishScene s = full_jellies();
  s.jellies.clear();
  s.rings = {{100, 100, 30, 80, 0.25f, 1, 1}};
  s.sparks = {{200, 200, 0, 0, 2, 0.5f, 1, 2}};
  RecordingCanvas canvas;
  draw_jellyfish(canvas, s, 1);
  const auto r = drawn(canvas);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0]->op, DrawOp::stroke_ellipse);
  EXPECT_TRUE(same_rgb(r[0]->colour, jelly_colours(1).main));
  EXPECT_FLOAT_EQ(r[0]->colour.a, 0.42f * 0.25f);
  EXPECT_FLOAT_EQ(r[0]->width, 1.8f);
  EXPECT_TRUE(same_rgb(r[1]->colour, jelly_colours(2).main));
  EXPECT_FLOAT_EQ(r[1]->radius_x, 4.2f);
  EXPECT_FLOAT_EQ(r[1]->colour.a, 0.35f * 0.5f);
  EXPECT_FLOAT_EQ(r[2]->radius_x, 2);
  EXPECT_FLOAT_EQ(r[2]->colour.a, 0.88f * 0.5f);
}

// In the frame: after the lightning and before the leaves, and only for the chosen kind.
TEST(CreatureLayers, DrawnUnderTheWeatherOnlyWhenChosen) {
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
  const KoiPond pond = one_koi(0);
  const JellyfishScene jellies = full_jellies();

  for (const auto& [kind, koi_drawn, jellies_drawn] :
       {std::tuple{AnimalKind::Koi, true, false}, {AnimalKind::Jellyfish, false, true}, {AnimalKind::Off, false, false},
        {AnimalKind::Songbirds, false, false}}) {
    settings.animals = kind;
    FrameScene f;
    f.settings = &settings;
    f.width = 1000;
    f.height = 700;
    f.lightning = &bolt;
    f.lightning_brightness = 1;
    f.particles = leaves;
    f.koi = &pond;  // both given: the setting decides
    f.jellyfish = &jellies;
    canvas.reset();
    ASSERT_TRUE(draw_frame(canvas, resources, f));
    const Rgb koi_body = koi_colours(0).body;
    const std::size_t koi = count_rgb(canvas, DrawOp::fill_ellipse, koi_body);
    const std::size_t halo = count_rgb(canvas, DrawOp::fill_ellipse, jelly_colours(jellies.jellies[0].colour).main);
    EXPECT_EQ(koi > 0, koi_drawn) << int(kind);
    EXPECT_EQ(halo > 0, jellies_drawn) << int(kind);
    if (!koi_drawn && !jellies_drawn) continue;
    // The bolt's two lines first, the leaf's vein line last.
    const auto& rec = canvas.records;
    std::size_t first_creature = rec.size(), last_creature = 0, last_bolt = 0, leaf_vein = 0;
    for (std::size_t i = 0; i < rec.size(); ++i) {
      const bool creature = same_rgb(rec[i].colour, koi_body) ||
                            same_rgb(rec[i].colour, jelly_colours(jellies.jellies[0].colour).main);
      if (creature) first_creature = std::min(first_creature, i), last_creature = i;
      if (rec[i].op == DrawOp::line && rec[i].width == 1.5f && rec[i].points.front().x == 100) last_bolt = i;
      if (rec[i].op == DrawOp::line && rec[i].width == 1.0f) leaf_vein = i;
    }
    EXPECT_LT(last_bolt, first_creature);
    EXPECT_LT(last_creature, leaf_vein);
  }
}

}  // namespace
}  // namespace velta
