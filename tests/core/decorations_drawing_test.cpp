// The decorations and wire-editor layers on the recording canvas: what is left out at low opacity or on a
// narrow surface, the order of the layer, the mirrored garland, the candy cane's dots, the nutcracker's
// jaw, the train's smoke, and where both layers fall in the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/canvas/recording_canvas.h"
#include "core/draw/decorations/decorations_drawing.h"
#include "core/draw/decorations/wire_editor_drawing.h"
#include "core/draw/frame.h"
#include "core/settings/config.h"
#include "core/sim/decorations/decorations.h"
#include "core/sim/mascot/snowballs.h"
#include "tests/core/smooth_motion.h"

namespace velta {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

bool same_rgb(const Colour& c, float r, float g, float b) {
  return std::fabs(c.r - r) < 1e-5f && std::fabs(c.g - g) < 1e-5f && std::fabs(c.b - b) < 1e-5f;
}

// The records drawn in that colour.
std::vector<DrawRecord> in_colour(const RecordingCanvas& c, float r, float g, float b, DrawOp op) {
  std::vector<DrawRecord> out;
  for (const DrawRecord& d : c.records)
    if (d.op == op && same_rgb(d.colour, r, g, b)) out.push_back(d);
  return out;
}

// The first record drawn in that colour; records.size() when none.
std::size_t first_in_colour(const RecordingCanvas& c, float r, float g, float b) {
  for (std::size_t i = 0; i < c.records.size(); ++i)
    if (c.records[i].op != DrawOp::set_transform && same_rgb(c.records[i].colour, r, g, b)) return i;
  return c.records.size();
}

// One of everything the layer can show.
struct Everything {
  std::vector<FairyBulb> bulbs = {{1.0f, 0.32f, 0.30f, 1, 300, 40, 0.8f}};
  std::vector<WireSegment> segments = {{0, 30, 600, 50}};
  std::vector<Firefly> fireflies = {{400, 300, 10, 5, 0, 1, 3, 0.9f, 0.5f}};
  std::vector<GlassDrop> drops = {{30, 200, 160, 20, 4, 0.9f, 0}};
  DecorationsFrame frame;

  Everything() {
    frame.bulbs = bulbs;
    frame.segments = segments;
    frame.fireflies = fireflies;
    frame.glass_drops = drops;
    frame.set_piece = kSetPieceSnowman;
    frame.snowman_x = 200;
    frame.snowman_size = 1;
    frame.snow_extras = 1;
    frame.tree_x = 80;
    frame.candy_canes_shown = frame.nutcracker_shown = frame.train_shown = true;
    frame.candy_canes_x = 1700;
    frame.nutcracker_x = 1750;
    frame.train_x = 900;
    frame.leaf_strength = 1;
    frame.water_strength = 1;
    frame.baseline = 1040;
    frame.time = 1.3f;
    frame.garland = kGarlandWinter;
  }
};

TEST(DecorationsDrawing, NothingAtOneHundredthOpacity) {
  Everything e;
  RecordingCanvas c;
  for (const float o : {0.01f, 0.0f, -1.0f, NAN}) {
    draw_decorations(c, e.frame, 1920, o, SnowPalette::White);
    EXPECT_TRUE(c.records.empty()) << o;
  }
  draw_decorations(c, e.frame, 1920, 0.02f, SnowPalette::White);
  EXPECT_FALSE(c.records.empty());
  EXPECT_FALSE(in_colour(c, 0.16f, 0.18f, 0.20f, DrawOp::line).empty()) << "the wire";
}

TEST(DecorationsDrawing, LayerOrderFirefliesToBulbs) {
  Everything e;
  RecordingCanvas c;
  draw_decorations(c, e.frame, 1920, 1, SnowPalette::White);
  const std::size_t order[] = {
      first_in_colour(c, 0.89f, 0.91f, 0.36f),  // the firefly of hue 0.5
      first_in_colour(c, 0.75f, 0.89f, 1.0f),   // the drop
      first_in_colour(c, 0.62f, 0.82f, 1.0f),   // a puddle
      first_in_colour(c, 0.93f, 0.46f, 0.12f),  // the pumpkin
      first_in_colour(c, 0.41f, 0.23f, 0.11f),  // the tree's trunk
      first_in_colour(c, 0.47f, 0.09f, 0.11f),  // the nutcracker's plinth
      first_in_colour(c, 0.17f, 0.20f, 0.26f),  // the train's rail
      first_in_colour(c, 0.86f, 0.18f, 0.22f),  // the snowman's scarf
      first_in_colour(c, 0.25f, 0.15f, 0.08f),  // a garland branch
      first_in_colour(c, 0.16f, 0.18f, 0.20f),  // the wire
      first_in_colour(c, 1.0f, 0.32f, 0.30f),   // the bulb
  };
  for (std::size_t i = 0; i < std::size(order); ++i) EXPECT_LT(order[i], c.records.size()) << i;
  EXPECT_TRUE(std::is_sorted(std::begin(order), std::end(order)));
  EXPECT_EQ(c.transform(), Transform::identity()) << "no rotation is left behind";
}

TEST(DecorationsDrawing, PuddlesAndGourdsNeedRoomAndStrength) {
  struct Case {
    float width, water, leaves;
    std::size_t pools, pumpkins;
  };
  const Case cases[] = {
      {100, 1, 1, 0, 0},   {101, 1, 1, 4, 0},    {160, 1, 1, 4, 0}, {161, 1, 1, 4, 3},
      {1920, 0.05f, 0.05f, 0, 0}, {1920, 0.06f, 0.06f, 4, 3},
  };
  for (const Case& t : cases) {
    DecorationsFrame f;
    f.set_piece = kSetPieceOrnaments;
    f.water_strength = t.water;
    f.leaf_strength = t.leaves;
    f.baseline = 1040;
    RecordingCanvas c;
    draw_decorations(c, f, t.width, 1, SnowPalette::White);
    EXPECT_EQ(in_colour(c, 0.62f, 0.82f, 1.0f, DrawOp::fill_ellipse).size(), t.pools) << t.width << " " << t.water;
    EXPECT_EQ(in_colour(c, 0.90f, 0.96f, 1.0f, DrawOp::stroke_ellipse).size(), t.pools) << "ripples";
    EXPECT_EQ(in_colour(c, 0.93f, 0.46f, 0.12f, DrawOp::fill_ellipse).size(), t.pumpkins) << t.width;
  }
  // The puddles' half-widths alternate 34 and 41 px; their alphas carry the strength.
  DecorationsFrame f;
  f.set_piece = kSetPieceOrnaments;
  f.water_strength = 0.5f;
  f.baseline = 1040;
  RecordingCanvas c;
  draw_decorations(c, f, 1000, 0.8f, SnowPalette::White);
  const auto pools = in_colour(c, 0.62f, 0.82f, 1.0f, DrawOp::fill_ellipse);
  ASSERT_EQ(pools.size(), 4u);
  const float widths[] = {34, 41, 34, 41};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(pools[i].radius_x, widths[i]);
    EXPECT_FLOAT_EQ(pools[i].centre.x, (0.14f + 0.23f * i) * 1000);
    EXPECT_FLOAT_EQ(pools[i].colour.a, 0.38f * 0.5f * 0.8f);
  }
}

TEST(DecorationsDrawing, SnowExtrasHangOnTheirField) {
  struct Case {
    std::uint32_t field;
    bool tree, toys;
  };
  const Case cases[] = {{kSnowExtrasOff, false, false}, {0, false, true}, {1, true, true}};
  for (const Case& t : cases) {
    Everything e;
    e.frame.set_piece = kSetPieceOrnaments;
    e.frame.snow_extras = t.field;
    RecordingCanvas c;
    draw_decorations(c, e.frame, 1920, 1, SnowPalette::White);
    EXPECT_EQ(!in_colour(c, 0.41f, 0.23f, 0.11f, DrawOp::fill_rect).empty(), t.tree) << t.field;
    EXPECT_EQ(!in_colour(c, 0.47f, 0.09f, 0.11f, DrawOp::fill_rect).empty(), t.toys) << "nutcracker " << t.field;
    EXPECT_EQ(!in_colour(c, 0.17f, 0.20f, 0.26f, DrawOp::line).empty(), t.toys) << "train " << t.field;
    EXPECT_EQ(!in_colour(c, 0.06f, 0.34f, 0.14f, DrawOp::fill_ellipse).empty(), t.toys) << "holly " << t.field;
    EXPECT_TRUE(in_colour(c, 0.86f, 0.18f, 0.22f, DrawOp::line).empty()) << "no snowman with tag 0";
  }
}

// The points a record puts on the surface, after its transform.
std::vector<Point> shape_points(const DrawRecord& r) {
  std::vector<Point> p;
  switch (r.op) {
    case DrawOp::fill_ellipse:
    case DrawOp::stroke_ellipse:
      p = {r.centre,
           {r.centre.x - r.radius_x, r.centre.y},
           {r.centre.x + r.radius_x, r.centre.y},
           {r.centre.x, r.centre.y - r.radius_y},
           {r.centre.x, r.centre.y + r.radius_y}};
      break;
    case DrawOp::fill_rect: p = {{r.rect.left, r.rect.top}, {r.rect.right, r.rect.bottom}}; break;
    default: p = r.points; break;
  }
  for (Point& q : p) q = r.transform.apply(q);
  std::sort(p.begin(), p.end(), [](Point a, Point b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  return p;
}

TEST(DecorationsDrawing, RightGarlandMirrorsTheLeftOne) {
  constexpr float W = 1600;
  for (const std::uint8_t kind : {kGarlandWinter, kGarlandAutumn}) {
    DecorationsFrame f;
    f.garland = kind;
    f.scale = 1.5f;
    RecordingCanvas c;
    draw_decorations(c, f, W, 1, SnowPalette::White);
    std::vector<DrawRecord> drawn;
    for (const DrawRecord& r : c.records)
      if (r.op != DrawOp::set_transform) drawn.push_back(r);
    ASSERT_EQ(drawn.size() % 2, 0u);
    const std::size_t half = drawn.size() / 2;
    ASSERT_GE(half, 48u);
    for (std::size_t i = 0; i < half; ++i) {
      const DrawRecord& l = drawn[i];
      const DrawRecord& r = drawn[half + i];
      ASSERT_EQ(l.op, r.op) << i;
      EXPECT_EQ(l.colour, r.colour) << i;
      std::vector<Point> mirrored = shape_points(l);
      for (Point& p : mirrored) p.x = W - p.x;
      std::sort(mirrored.begin(), mirrored.end(), [](Point a, Point b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
      const std::vector<Point> right = shape_points(r);
      ASSERT_EQ(mirrored.size(), right.size()) << i;
      for (std::size_t k = 0; k < right.size(); ++k) {
        EXPECT_NEAR(mirrored[k].x, right[k].x, 2e-3f) << int(kind) << " record " << i << " " << draw_op_name(l.op);
        EXPECT_NEAR(mirrored[k].y, right[k].y, 2e-3f) << int(kind) << " record " << i;
      }
    }
  }
}

TEST(CandyCane, TwentyThreeDotsInStripesOfTwo) {
  RecordingCanvas c;
  draw_candy_cane(c, 100, 200, 50, 1, 0, 1);
  ASSERT_EQ(c.records.size(), 23u);
  const float r = 0.24f * 50, l = 50 - r;
  // The shaft from the foot straight up, both ends included; the hook bends to the right.
  EXPECT_FLOAT_EQ(c.records[0].centre.y, 200);
  EXPECT_FLOAT_EQ(c.records[12].centre.y, 200 - l);
  EXPECT_FLOAT_EQ(c.records[12].centre.x, 100);
  EXPECT_NEAR(c.records[22].centre.x, 100 + 2 * r, 1e-4);
  EXPECT_NEAR(c.records[22].centre.y, 200 - l, 1e-4);
  EXPECT_NEAR(c.records[17].centre.y, 200 - l - r, 1e-4) << "the top of the hook";
  EXPECT_FLOAT_EQ(c.records[0].radius_x, 0.135f * 50);
  const char* stripes = "wwrrwwrrwwrrw" "wrrwwrrwwr";  // shaft j = 0..12, hook j = 1..10
  for (int i = 0; i < 23; ++i) {
    const bool red = same_rgb(c.records[i].colour, 0.89f, 0.11f, 0.16f);
    EXPECT_EQ(red, stripes[i] == 'r') << i;
  }
  // Mirrored, tilted, and the smallest dot.
  RecordingCanvas m;
  draw_candy_cane(m, 100, 200, 10, -1, kPi / 2, 1);
  EXPECT_NEAR(m.records[12].centre.x, 100 + (10 - 2.4f), 1e-4) << "a quarter turn lays the shaft to the right";
  EXPECT_NEAR(m.records[22].centre.y, 200 - 2 * 2.4f, 1e-4) << "the hook bends the other way";
  EXPECT_FLOAT_EQ(m.records[0].radius_x, 1.6f);
}

TEST(RotateTranslateAndRectBetween, Helpers) {
  const Point p = rotate_translate({2, 0}, 0, 1, {10, 10});
  EXPECT_FLOAT_EQ(p.x, 10);
  EXPECT_FLOAT_EQ(p.y, 12);
  RecordingCanvas c;
  fill_rect_between(c, {30, 40}, {10, 5}, {1, 0, 0, 1});
  EXPECT_FLOAT_EQ(c.records[0].rect.left, 10);
  EXPECT_FLOAT_EQ(c.records[0].rect.top, 5);
  EXPECT_FLOAT_EQ(c.records[0].rect.right, 30);
  EXPECT_FLOAT_EQ(c.records[0].rect.bottom, 40);
}

TEST(Nutcracker, JawOpensAtThePeaksOnly) {
  const auto jaw = [](float t) {
    DecorationsFrame f;
    f.set_piece = kSetPieceOrnaments;
    f.snow_extras = 0;
    f.nutcracker_shown = true;
    f.nutcracker_x = 500;
    f.baseline = 1000;
    f.time = t;
    RecordingCanvas c;
    draw_decorations(c, f, 1920, 1, SnowPalette::White);
    const auto beard = in_colour(c, 0.99f, 0.99f, 1.0f, DrawOp::fill_rect);
    const auto mouth = in_colour(c, 0.96f, 0.97f, 0.99f, DrawOp::fill_rect);
    EXPECT_EQ(beard.size(), 1u);
    EXPECT_EQ(mouth.size(), 1u);
    return std::pair{beard.at(0).rect.bottom, mouth.at(0).rect.bottom};
  };
  const auto closed = jaw(0);
  EXPECT_FLOAT_EQ(closed.first, 1000 - 34.4f);
  EXPECT_FLOAT_EQ(closed.second, 1000 - 31.8f);
  for (const float t : {2.0f, 3.0f}) {  // sin(1.8 t) < 0
    EXPECT_EQ(jaw(t), closed) << t;
  }
  const auto open = jaw(kPi / 3.6f);  // sin(1.8 t) = 1
  EXPECT_NEAR(open.first - closed.first, 0.8f, 1e-3);
  EXPECT_NEAR(open.second - closed.second, 1.6f, 1e-3);
}

TEST(Train, SmokeRisesGrowsFadesInAndDriftsBack) {
  const auto puff = [](float clock, float direction) {
    DecorationsFrame f;
    f.set_piece = kSetPieceOrnaments;
    f.snow_extras = 0;
    f.train_shown = true;
    f.train_x = 500;
    f.train_direction = direction;
    f.train_scale = 1;
    f.train_clock = clock;
    f.baseline = 1000;
    RecordingCanvas c;
    draw_decorations(c, f, 1920, 1, SnowPalette::White);
    const auto puffs = in_colour(c, 0.93f, 0.95f, 0.98f, DrawOp::fill_ellipse);
    EXPECT_EQ(puffs.size(), 5u);
    return puffs.at(0);  // puff 0: its age is fract(1.15 clock)
  };
  const float young = 0.01f / 1.15f, quarter = 0.25f / 1.15f, old = 0.99f / 1.15f;
  const DrawRecord a = puff(young, 1), b = puff(quarter, 1), c = puff(old, 1);
  EXPECT_NEAR(a.radius_x, 2.3f + 5.2f * 0.01f, 1e-3);
  EXPECT_NEAR(c.radius_x, 2.3f + 5.2f * 0.99f, 1e-3);
  EXPECT_NEAR(a.centre.y, 1000 - 28.5f - 0.26f, 1e-3);
  EXPECT_NEAR(c.centre.y, 1000 - 28.5f - 26 * 0.99f, 1e-3);
  EXPECT_NEAR(a.colour.a, 0.99f * 0.042f * 0.62f, 1e-4) << "fading in";
  EXPECT_NEAR(b.colour.a, 0.75f * 0.62f, 1e-4) << "full after a quarter of its life";
  EXPECT_NEAR(c.colour.a, 0.01f * 0.62f, 1e-4);
  // Against the direction of travel: moving right it drifts left, and the other way round.
  const float sway_a = 2.5f * std::sin(2.2f * young), sway_c = 2.5f * std::sin(2.2f * old);
  EXPECT_LT(c.centre.x - sway_c, a.centre.x - sway_a);
  const DrawRecord left_a = puff(young, -1), left_c = puff(old, -1);
  EXPECT_GT(left_c.centre.x - sway_c, left_a.centre.x - sway_a);
}

TEST(DecorationsFrameOf, TheStateTakesThePlacesOfTheToys) {
  DecorationState d = make_decorations(1, 1920, 1080, 1, {});
  d.bulbs.resize(3);
  d.clock = 12.5f;
  d.garland = kGarlandAutumn;
  PileSetPiece& p = d.set_piece;
  p.kind = kSetPieceSnowman;
  p.snowman_x = 307.2f;
  p.amount = 0.7f;
  p.figure_size = 163.2f;
  p.snow_extras = true;
  p.wide_220 = p.wide_260 = true;
  p.extra_x = 1747.2f;
  p.walker_x = 1000;
  p.walker_dir = -1;
  p.walker_shown = true;
  p.clock = 12.5f;
  DecorationsFrame f = decorations_frame(d, 1040);
  EXPECT_EQ(f.bulbs.size(), 3u);
  EXPECT_EQ(f.set_piece, kSetPieceSnowman);
  EXPECT_EQ(f.snowman_size, 0.7f);
  EXPECT_EQ(f.snow_extras, 1u);
  EXPECT_NEAR(f.tree_x, 36 + 81.6f, 1e-3) << "the tree left of the snowman";
  EXPECT_TRUE(f.candy_canes_shown);
  EXPECT_NEAR(f.candy_canes_x, 1717.2f, 1e-3);
  EXPECT_FALSE(f.nutcracker_shown) << "it needs 320 px";
  EXPECT_TRUE(f.train_shown);
  EXPECT_EQ(f.train_x, 1000);
  EXPECT_EQ(f.train_direction, -1);
  EXPECT_EQ(f.train_clock, 12.5f);
  EXPECT_EQ(f.baseline, 1040);
  EXPECT_EQ(f.time, 12.5f);
  EXPECT_EQ(f.garland, kGarlandAutumn);

  p.wide_220 = false;
  EXPECT_EQ(decorations_frame(d, 1040).snow_extras, 0u);
  p.snow_extras = false;  // not snowing
  f = decorations_frame(d, 1040);
  EXPECT_EQ(f.snow_extras, kSnowExtrasOff);
  EXPECT_FALSE(f.train_shown);
}

TEST(WireEditorDrawing, DimmedSurfacePinsAndTheLineToThePointer) {
  WireEditorState e;
  RecordingCanvas c;
  e.strands = {{{0.1f, 0.1f}, {0.2f, 0.2f}}};
  draw_wire_editor(c, e, 1000, 500, 1);
  EXPECT_TRUE(c.records.empty()) << "off";

  e.on = true;
  draw_wire_editor(c, e, 1000, 500, 2);
  ASSERT_FALSE(c.records.empty());
  EXPECT_EQ(c.records[0].op, DrawOp::fill_rect);
  EXPECT_FLOAT_EQ(c.records[0].rect.right, 1000);
  EXPECT_FLOAT_EQ(c.records[0].rect.bottom, 500);
  EXPECT_EQ(c.records[0].colour, (Colour{0.02f, 0.04f, 0.08f, 0.28f}));
  EXPECT_EQ(c.count(DrawOp::line), 0u) << "no pointer read yet";
  EXPECT_EQ(c.count(DrawOp::fill_ellipse), 2u);
  EXPECT_EQ(c.count(DrawOp::stroke_ellipse), 2u);
  EXPECT_FLOAT_EQ(c.records[1].radius_x, 12);
  EXPECT_FLOAT_EQ(c.records[2].width, 3);

  e.pointer_seen = 1;
  e.pointer_x = 700;
  e.pointer_y = 300;
  e.hover = WirePin{0, 1};
  c.reset();
  draw_wire_editor(c, e, 1000, 500, 1);
  ASSERT_EQ(c.records[1].op, DrawOp::line);
  EXPECT_FLOAT_EQ(c.records[1].points[0].x, 200);
  EXPECT_FLOAT_EQ(c.records[1].points[0].y, 100);
  EXPECT_FLOAT_EQ(c.records[1].points[1].x, 700);
  EXPECT_FLOAT_EQ(c.records[4].radius_x, 8.5f) << "the hovered pin is larger";
  EXPECT_EQ(c.records[4].colour, (Colour{1.0f, 0.88f, 0.35f, 0.95f}));
  EXPECT_FLOAT_EQ(c.records[2].radius_x, 6);

  // A new, empty last strand: no line.
  e.strands.emplace_back();
  c.reset();
  draw_wire_editor(c, e, 1000, 500, 1);
  EXPECT_EQ(c.count(DrawOp::line), 0u);
}

TEST(SameEditorPin, AbsentAndPresentPins) {
  const std::optional<WirePin> none, a = WirePin{0, 1}, b = WirePin{1, 0}, a2 = WirePin{0, 1};
  EXPECT_TRUE(same_editor_pin(none, none));
  EXPECT_FALSE(same_editor_pin(none, a));
  EXPECT_FALSE(same_editor_pin(a, none));
  EXPECT_FALSE(same_editor_pin(a, b));
  EXPECT_TRUE(same_editor_pin(a, a2));
}

TEST(FrameDrawing, DecorationsAfterTheDebrisThenTheEditorThenTheMascotLayers) {
  OptionValues settings;
  Everything e;
  WireEditorState editor;
  editor.on = true;
  std::vector<Snowball> snowballs(1);
  snowballs[0].x = 50;
  snowballs[0].y = 50;
  snowballs[0].size = 10;
  snowballs[0].state = kSnowballThrown;
  FrameScene f;
  f.settings = &settings;
  f.width = 1920;
  f.height = 1080;
  f.decorations = &e.frame;
  f.wire_editor = &editor;
  f.snowballs = &snowballs;
  RecordingCanvas c;
  FrameResources resources;
  ASSERT_TRUE(draw_frame(c, resources, f));
  const std::size_t bulb = first_in_colour(c, 1.0f, 0.32f, 0.30f);
  const std::size_t dim = first_in_colour(c, 0.02f, 0.04f, 0.08f);
  const std::size_t ball = first_in_colour(c, 0.78f * 0.93f, 0.82f * 0.96f, 0.9f);  // the snowball's rim
  EXPECT_LT(bulb, dim);
  EXPECT_LT(dim, c.records.size());
  EXPECT_LT(dim, ball);
  EXPECT_LT(ball, c.records.size());

  // The particle opacity reaches the decorations, not the editor.
  settings.opacity = 50;
  f.particle_opacity = 0.5f;
  c.reset();
  ASSERT_TRUE(draw_frame(c, resources, f));
  EXPECT_FLOAT_EQ(c.records[first_in_colour(c, 0.16f, 0.18f, 0.20f)].colour.a, 0.82f * 0.5f);
  EXPECT_FLOAT_EQ(c.records[first_in_colour(c, 0.02f, 0.04f, 0.08f)].colour.a, 0.28f);
}

// The snowman and the tree beside him (a surface too narrow for the walking train), stepped and drawn for
// two seconds from the clock's start.
testing::DrawingMotion set_piece_motion(double start) {
  OptionValues o = default_options();
  o.weather = WeatherKind::Snow;
  o.pile_taskbar = o.pile_decorations = true;
  o.fairy_lights = FairyLights::Off;
  o.garland = o.fireflies = false;
  Accumulation pile;
  pile.kind = kPileSnow;
  pile.fill = 1;
  pile.outline = {{0, 20}, {250, 20}};
  DecorationState d = make_decorations(7, 250, 1080, 1, {});
  d.clock = start;
  DecorationStepInput in;
  in.settings = &o;
  in.dt = 1.0f / 60;
  in.taskbar_top = 1040;
  in.pile = &pile;
  return testing::drawing_motion(
      120, [&] { step_decorations(d, in); },
      [&](RecordingCanvas& c) { draw_decorations(c, decorations_frame(d, 1040), 250, 1, SnowPalette::White); });
}

TEST(DecorationsDrawing, SetPiecesMoveOnSmoothlyAfterAnHourAndAfterWeeks) {
  const testing::DrawingMotion normal = set_piece_motion(10);
  ASSERT_GT(normal.largest.position, 0);
  ASSERT_GT(normal.largest.colour, 0);
  for (const double start : testing::kLongRunStarts) {
    const testing::DrawingMotion later = set_piece_motion(start);
    EXPECT_LE(later.largest.position, 1.25f * normal.largest.position + 1e-3f) << start;
    EXPECT_LE(later.largest.colour, 1.25f * normal.largest.colour + 1e-3f) << start;
    EXPECT_GT(later.summed, 0.5f * normal.summed) << "still moving at " << start;
  }
}

}  // namespace
}  // namespace velta
