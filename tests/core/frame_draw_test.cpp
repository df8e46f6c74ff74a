// The frame's layers on the recording canvas: their order, their geometry and colours, what is left out
// at zero opacity, and the rest-mode backdrop with and without its picture.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/canvas/draw_status.h"
#include "core/canvas/recording_canvas.h"
#include "core/draw/frame.h"
#include "core/draw/palettes/palettes.h"
#include "tests/support/testing.h"

namespace velta {
namespace {

using velta::testing::ScratchDir;

ParticleSprite sprite(float x, float y, float size, float angle, float alpha, std::uint8_t kind) {
  ParticleSprite p;
  p.x = x, p.y = y, p.size = size, p.angle = angle, p.alpha = alpha, p.kind = kind;
  return p;
}

// The ops as a compact text: "clear fill_rect*24 fill_ellipse ..." (runs of one op counted).
std::string op_text(const RecordingCanvas& c) {
  std::string out;
  const auto ops = c.ops();
  for (std::size_t i = 0; i < ops.size();) {
    std::size_t j = i;
    while (j < ops.size() && ops[j] == ops[i]) ++j;
    if (!out.empty()) out += ' ';
    out += draw_op_name(ops[i]);
    if (j - i > 1) out += "*" + std::to_string(j - i);
    i = j;
  }
  return out;
}

bool has_colour(DrawOp op) {
  switch (op) {
    case DrawOp::fill_rect:
    case DrawOp::fill_rounded_rect:
    case DrawOp::stroke_rounded_rect:
    case DrawOp::fill_ellipse:
    case DrawOp::stroke_ellipse:
    case DrawOp::line:
    case DrawOp::fill_polygon:
    case DrawOp::stroke_polyline:
    case DrawOp::fill_path:
    case DrawOp::stroke_path:
    case DrawOp::draw_text:
      return true;
    default:
      return false;
  }
}

// Every primitive that puts colour on the surface has some alpha; images some opacity.
void expect_nothing_invisible(const RecordingCanvas& c, const std::string& what) {
  for (std::size_t i = 0; i < c.records.size(); ++i) {
    const DrawRecord& r = c.records[i];
    if (has_colour(r.op) && r.paint == Paint::Kind::solid) {
      EXPECT_GT(r.colour.a, 0.0f) << what << ": record " << i << " " << draw_op_name(r.op);
    }
    if (r.op == DrawOp::draw_image) {
      EXPECT_GT(r.opacity, 0.0f) << what << ": record " << i;
    }
    if (r.op == DrawOp::draw_sprites) {
      EXPECT_GT(r.sprites, 0u) << what << ": record " << i;
    }
  }
}

// A decoder for test pictures: files reading "picture WxH" decode to that size, anything else fails.
class TextPictureDecoder final : public PictureDecoder {
 public:
  int calls = 0;
  Result<Surface> decode(std::span<const std::uint8_t> bytes) noexcept override {
    ++calls;
    const std::string text(bytes.begin(), bytes.end());
    int w = 0, h = 0;
    if (std::sscanf(text.c_str(), "picture %dx%d", &w, &h) != 2 || w <= 0 || h <= 0) return SysError{22, "decode"};
    return Surface(w, h);
  }
};

struct FrameFixture {
  explicit FrameFixture(bool realistic = true) {
    settings.style = realistic ? VisualStyle::Realistic : VisualStyle::Economy;
    Result<ParticleAtlas> atlas = build_particle_atlas(canvas, realistic);
    EXPECT_TRUE(atlas);
    resources.particle_atlas = std::move(*atlas);
    resources.decoder = &decoder;
    resources.fs = &real_fs();
    canvas.reset();
    scene.settings = &settings;
    scene.width = 1920;
    scene.height = 1080;
  }
  Status draw() {
    canvas.reset();
    scene.particles = particles;
    return draw_frame(canvas, resources, scene);
  }

  OptionValues settings;
  RecordingCanvas canvas;
  TextPictureDecoder decoder;
  FrameResources resources;
  FrameScene scene;
  std::vector<ParticleSprite> particles;
  RestTexts rest;
};

TEST(FrameDrawing, LayersOfAFullFrameComeInOrder) {
  FrameFixture f;
  f.settings.weather = WeatherKind::Storm;
  f.particles = {sprite(10, 10, 20, 0.1f, 1, 0), sprite(20, 10, 20, 0.1f, 1, 1), sprite(30, 10, 20, 0.1f, 1, 2),
                 sprite(40, 40, 8, 0, 1, 3),     sprite(50, 40, 8, 0, 1, 6),     sprite(60, 60, 12, 1, 1, 7),
                 sprite(70, 60, 12, 2, 1, 10),   sprite(80, 80, 30, 0.4f, 1, 11), sprite(90, 80, 30, 0.4f, 1, 13)};
  LightningBolt bolt;
  bolt.segments = {{100, 0, 110, 50}, {110, 50, 105, 100}};
  f.scene.lightning = &bolt;
  f.scene.lightning_brightness = 0.8f;
  f.scene.rest = &f.rest;
  f.scene.backdrop_opacity = 0.7f;
  ASSERT_TRUE(f.draw());
  EXPECT_EQ(op_text(f.canvas),
            "set_transform clear"                        // 4. a transparent start
            " fill_rect*24 fill_ellipse"                 // 5. backdrop bands and glow
            " draw_sprites"                              // 6. every rain and snow sprite in one batch
            " line*4"                                    // 7. the bolt's glow, then its core
            " set_transform fill_ellipse line"           // 9. leaves, each turned about itself
            " set_transform fill_ellipse line set_transform"
            " line*2 fill_ellipse"                       // 10. a star
            " line*2 fill_ellipse line*2");              //     and a sparkling one
  const auto& rec = f.canvas.records;
  const auto sprites = std::find_if(rec.begin(), rec.end(), [](const DrawRecord& r) { return r.op == DrawOp::draw_sprites; });
  ASSERT_NE(sprites, rec.end());
  EXPECT_EQ(sprites->sprites, 5u);
  EXPECT_EQ(sprites->resource, 1);  // the atlas
  expect_nothing_invisible(f.canvas, "full frame");
  // The transform is back to identity after the turned leaves.
  EXPECT_TRUE(f.canvas.transform().is_identity());
}

TEST(FrameDrawing, NothingIsDrawnAtZeroOpacity) {
  struct Case {
    const char* name;
    float particle_opacity;
    float sprite_alpha;
    float brightness;
    float backdrop_opacity;
    std::uint8_t first_kind;
  };
  const Case cases[] = {
      {"particle opacity 0", 0, 1, 1, 0, 0},
      {"transparent sprites, dark bolt, backdrop barely there", 1, 0, 0, 0.01f, 0},
      {"stars below their threshold", 0.02f, 0.4f, 0, 0, 11},
  };
  for (const Case& c : cases) {
    FrameFixture f;
    for (std::uint8_t k = c.first_kind; k <= 13; ++k) f.particles.push_back(sprite(10 + k, 10, 10, 0.3f, c.sprite_alpha, k));
    LightningBolt bolt;
    bolt.segments = {{0, 0, 10, 10}};
    f.scene.lightning = &bolt;
    f.scene.lightning_brightness = c.brightness;
    f.scene.particle_opacity = c.particle_opacity;
    f.scene.rest = &f.rest;
    f.scene.backdrop_opacity = c.backdrop_opacity;
    ASSERT_TRUE(f.draw()) << c.name;
    expect_nothing_invisible(f.canvas, c.name);
    EXPECT_EQ(f.canvas.drawn(), 1u) << c.name << ": " << op_text(f.canvas);  // only the clear
  }
  // Silver rain is drawn at 0.78 of its alpha; a faint particle still shows, a zero colour alpha not.
  FrameFixture f;
  f.settings.rain_palette = RainPalette::Silver;
  f.particles = {sprite(10, 10, 20, 0, 0.01f, 0)};
  ASSERT_TRUE(f.draw());
  EXPECT_EQ(f.canvas.count(DrawOp::draw_sprites), 1u);
  expect_nothing_invisible(f.canvas, "faint silver rain");
}

TEST(FrameDrawing, NoSpriteBatchWithoutRainOrSnow) {
  FrameFixture f;
  f.settings.weather = WeatherKind::Autumn;
  f.particles = {sprite(60, 60, 12, 1, 1, 8), sprite(80, 80, 30, 0.4f, 1, 12)};
  ASSERT_TRUE(f.draw());
  EXPECT_EQ(f.canvas.count(DrawOp::draw_sprites), 0u);
  EXPECT_TRUE(f.resources.sprites.empty());
  f.particles.clear();
  ASSERT_TRUE(f.draw());
  EXPECT_EQ(op_text(f.canvas), "set_transform clear");
}

TEST(FrameDrawing, SpritesAreScaledFromTheirCellsAndTurnedAgainstTheirAngle) {
  struct Case {
    bool realistic;
    std::uint8_t kind;
    float size;
    float half_width, half_height;
  };
  const Case cases[] = {
      // Realistic kind 1: nominal 2 x 48 in a 10 x 56 cell; the streak keeps its width ratio.
      {true, 1, 30, 1.25f * 10 / 2 * 0.5f, 30 * 56.0f / 48 * 0.5f},
      // A thin streak is at least one pixel wide: kind 0 nominal 1 x 32, cell 7 x 38.
      {true, 0, 16, 1.0f * 7 * 0.5f, 16 * 38.0f / 32 * 0.5f},
      // Realistic kind 5: nominal 28 x 28 in a 54 x 54 cell; a glow is as wide as its size.
      {true, 5, 20, 20 * 54.0f / 28 * 0.5f, 20 * 54.0f / 28 * 0.5f},
      // Economy: the streak (2 x 32, no margin), at least one pixel wide.
      {false, 0, 14, 0.5f, 7},
      {false, 2, 64, 2 * 64.0f / 32 * 0.5f, 32},
      // Economy dot, 16 x 16.
      {false, 4, 4, 2, 2},
  };
  for (const Case& c : cases) {
    FrameFixture f(c.realistic);
    f.settings.weather = c.kind <= 2 ? WeatherKind::HeavyRain : WeatherKind::Snow;
    f.settings.rain_palette = RainPalette::Neon;
    f.settings.snow_palette = SnowPalette::Golden;
    f.scene.particle_opacity = 0.5f;
    // Two sprites before it, so its list position is 2.
    f.particles = {sprite(5, 5, 8, 0, 1, 8), sprite(5, 5, 8, 0, 0, 12), sprite(100, 50, c.size, 0.3f, 0.8f, c.kind)};
    ASSERT_TRUE(f.draw());
    const SpriteList& list = f.resources.sprites;
    ASSERT_EQ(list.size(), 1u) << int(c.kind);
    const Rect d = list.destinations()[0];
    EXPECT_NEAR(d.left, 100 - c.half_width, 1e-4) << int(c.kind);
    EXPECT_NEAR(d.right, 100 + c.half_width, 1e-4) << int(c.kind);
    EXPECT_NEAR(d.top, 50 - c.half_height, 1e-4) << int(c.kind);
    EXPECT_NEAR(d.bottom, 50 + c.half_height, 1e-4) << int(c.kind);
    EXPECT_EQ(list.sources()[0], particle_atlas_layout(c.realistic).sources[c.kind]);
    const Colour expected = particle_colour(c.kind, 2u + c.kind, f.settings);
    const Colour got = list.colours()[0];
    EXPECT_EQ(got.r, expected.r);
    EXPECT_EQ(got.g, expected.g);
    EXPECT_EQ(got.b, expected.b);
    EXPECT_FLOAT_EQ(got.a, 0.8f * 0.5f * expected.a);
    const Transform t = list.transforms()[0];
    const Transform inverse = Transform::rotation(-0.3f, {100, 50});
    EXPECT_NEAR(t.m11, inverse.m11, 1e-6);
    EXPECT_NEAR(t.m12, inverse.m12, 1e-6);
    EXPECT_NEAR(t.m21, inverse.m21, 1e-6);
    EXPECT_NEAR(t.m22, inverse.m22, 1e-6);
    EXPECT_NEAR(t.dx, inverse.dx, 1e-4);
    EXPECT_NEAR(t.dy, inverse.dy, 1e-4);
    // The streak's lower end (its bright head) leans the way the rain drifts.
    if (c.kind <= 2) {
      EXPECT_GT(t.apply({100, 60}).x, 100);
    }
  }
}

TEST(FrameDrawing, LeafAndStarShapes) {
  FrameFixture f;
  f.settings.weather = WeatherKind::Autumn;
  f.scene.particle_opacity = 0.5f;
  f.particles = {sprite(200, 100, 10, 0.5f, 0.8f, 7), sprite(300, 200, 20, 0.3f, 1, 12)};
  ASSERT_TRUE(f.draw());
  const auto& r = f.canvas.records;
  ASSERT_EQ(op_text(f.canvas), "set_transform clear set_transform fill_ellipse line set_transform line*2 fill_ellipse line*2");
  // The leaf: turned about its centre, rx = 0.55 size, ry = 0.3 size, a vein of 0.6 its colour.
  const Colour leaf = particle_colour(7, 7, f.settings);
  EXPECT_EQ(r[2].transform, Transform::rotation(0.5f, {200, 100}));
  EXPECT_FLOAT_EQ(r[3].radius_x, 5.5f);
  EXPECT_FLOAT_EQ(r[3].radius_y, 3.0f);
  EXPECT_FLOAT_EQ(r[3].colour.a, 0.4f);
  EXPECT_EQ(r[3].colour.r, leaf.r);
  EXPECT_FLOAT_EQ(r[4].points[0].x, 200 - 0.75f * 5.5f);
  EXPECT_FLOAT_EQ(r[4].points[1].x, 200 + 0.75f * 5.5f);
  EXPECT_FLOAT_EQ(r[4].width, 1);
  EXPECT_FLOAT_EQ(r[4].colour.r, 0.6f * leaf.r);
  EXPECT_FLOAT_EQ(r[4].colour.a, 0.4f);
  EXPECT_TRUE(r[5].transform.is_identity());
  // The star: a tail of 3.1 size behind the head along its angle, line width 0.17 size capped at 3.2.
  const Colour star = particle_colour(12, 13, f.settings);
  const float s = std::sin(0.3f), cs = std::cos(0.3f);
  EXPECT_NEAR(r[6].points[0].x, 300 - s * 62, 1e-3);
  EXPECT_NEAR(r[6].points[0].y, 200 - cs * 62, 1e-3);
  EXPECT_FLOAT_EQ(r[6].points[1].x, 300);
  EXPECT_FLOAT_EQ(r[6].width, 2.2f * 3.2f);
  EXPECT_FLOAT_EQ(r[6].colour.a, 0.24f * 0.5f);
  EXPECT_EQ(r[6].colour.g, star.g);
  EXPECT_NEAR(r[7].points[0].y, 200 - 0.55f * cs * 62, 1e-3);
  EXPECT_FLOAT_EQ(r[7].width, 3.2f);
  EXPECT_FLOAT_EQ(r[7].colour.a, 0.68f * 0.5f);
  EXPECT_FLOAT_EQ(r[8].radius_x, 0.9f * 3.2f);
  EXPECT_EQ(r[8].colour, (Colour{1.0f, 0.99f, 0.96f, 0.95f * 0.5f}));
  EXPECT_FLOAT_EQ(r[9].points[0].x, 300 - 2.5f * 2.88f);
  EXPECT_FLOAT_EQ(r[10].points[1].y, 200 + 2.5f * 2.88f);
  EXPECT_FLOAT_EQ(r[10].colour.a, 0.62f * 0.5f);
}

TEST(FrameDrawing, LightningGlowAndCoreFollowBrightnessAndOpacity) {
  FrameFixture f;
  LightningBolt bolt;
  bolt.segments = {{100, 0, 110, 50}};
  f.scene.lightning = &bolt;
  f.scene.lightning_brightness = 0.6f;
  f.scene.particle_opacity = 0.5f;
  ASSERT_TRUE(f.draw());
  const auto& r = f.canvas.records;
  ASSERT_EQ(op_text(f.canvas), "set_transform clear line*2");
  EXPECT_EQ(r[2].colour, (Colour{0.75f, 0.85f, 1.0f, 0.25f * 0.3f}));
  EXPECT_FLOAT_EQ(r[2].width, 6);
  EXPECT_EQ(r[3].colour, (Colour{1, 1, 1, 0.3f}));
  EXPECT_FLOAT_EQ(r[3].width, 1.5f);
  EXPECT_EQ(r[3].style, LineStyle::round);
}

TEST(FrameDrawing, OpacityDimsTheWeatherButNotTheBackdrop) {
  FrameFixture f;
  f.scene.particle_opacity = 0.2f;
  f.scene.rest = &f.rest;
  f.scene.backdrop_opacity = 0.6f;
  f.particles = {sprite(100, 50, 20, 0, 1, 0)};
  ASSERT_TRUE(f.draw());
  const auto& r = f.canvas.records;
  const BackdropColours colours = backdrop_colours(f.settings);
  // Band 0 is the top colour, band 23 the bottom one, each at the backdrop's strength; the last band
  // stops at the surface's bottom, every other overlaps the next by a pixel.
  EXPECT_EQ(r[2].colour, with_alpha(colours.top, 0.6f));
  EXPECT_FLOAT_EQ(r[2].rect.bottom, 1080.0f / 24 + 1);
  EXPECT_EQ(r[25].colour, with_alpha(colours.bottom, 0.6f));
  EXPECT_FLOAT_EQ(r[25].rect.top, 23 * 1080.0f / 24);
  EXPECT_FLOAT_EQ(r[25].rect.bottom, 1080);
  EXPECT_EQ(r[26].op, DrawOp::fill_ellipse);
  EXPECT_FLOAT_EQ(r[26].centre.x, 960);
  EXPECT_FLOAT_EQ(r[26].centre.y, 0.34f * 1080);
  EXPECT_FLOAT_EQ(r[26].radius_x, 0.36f * 1920);
  EXPECT_FLOAT_EQ(r[26].radius_y, 0.28f * 1080);
  EXPECT_EQ(r[26].colour, with_alpha(colours.accent, 0.08f * 0.6f));
  EXPECT_FLOAT_EQ(f.resources.sprites.colours()[0].a, 0.2f);
}

TEST(FrameDrawing, BackdropCropKeepsThePicturesMiddle) {
  struct Case {
    float w, h, W, H;
    Rect expected;
  };
  const Case cases[] = {
      // 4:3 on 16:9 loses equal bands at top and bottom.
      {1600, 1200, 1920, 1080, {0, 150, 1600, 1050}},
      // The built-in pictures (1376 x 768) are a little wider than 16:9: thin bands left and right.
      {1376, 768, 1920, 1080, {(1376 - 768 * 16.0f / 9) / 2, 0, (1376 + 768 * 16.0f / 9) / 2, 768}},
      // On a portrait monitor the sides go.
      {1376, 768, 1080, 1920, {688 - 216, 0, 688 + 216, 768}},
      // Same shape: the whole picture.
      {800, 450, 1920, 1080, {0, 0, 800, 450}},
  };
  for (const Case& c : cases) {
    const Rect r = backdrop_source_rect(c.w, c.h, c.W, c.H);
    EXPECT_NEAR(r.left, c.expected.left, 0.01) << c.w << "x" << c.h << " on " << c.W << "x" << c.H;
    EXPECT_NEAR(r.top, c.expected.top, 0.01) << c.w << "x" << c.h << " on " << c.W << "x" << c.H;
    EXPECT_NEAR(r.right, c.expected.right, 0.01) << c.w << "x" << c.h << " on " << c.W << "x" << c.H;
    EXPECT_NEAR(r.bottom, c.expected.bottom, 0.01) << c.w << "x" << c.h << " on " << c.W << "x" << c.H;
  }
}

TEST(FrameDrawing, BackdropPictureCoversTheSurfaceUnderAVeil) {
  ScratchDir dir;
  const std::string path = dir.file("picture.jpg");
  ASSERT_TRUE(real_fs().write_file(path, "picture 1600x1200", false));
  for (bool lock : {false, true}) {
    FrameFixture f;
    f.scene.rest = &f.rest;
    f.scene.backdrop_path = path;
    f.scene.backdrop_index = 3;
    f.scene.backdrop_opacity = 0.9f;
    f.scene.lock = lock;
    ASSERT_TRUE(f.draw());
    ASSERT_EQ(op_text(f.canvas), "create_image set_transform clear draw_image fill_rect");
    const auto& r = f.canvas.records;
    EXPECT_FLOAT_EQ(r[3].source.top, 150);
    EXPECT_FLOAT_EQ(r[3].source.bottom, 1050);
    EXPECT_FLOAT_EQ(r[3].rect.right, 1920);
    EXPECT_FLOAT_EQ(r[3].rect.bottom, 1080);
    EXPECT_FLOAT_EQ(r[3].opacity, 0.9f);
    EXPECT_EQ(r[4].colour, (Colour{0.02f, 0.03f, 0.06f, 0.9f * (lock ? 0.54f : 0.44f)}));
    // Decoded once: the next frame reuses it.
    ASSERT_TRUE(f.draw());
    EXPECT_EQ(op_text(f.canvas), "set_transform clear draw_image fill_rect");
    EXPECT_EQ(f.decoder.calls, 1);
    // A backdrop opacity above 1 counts as 1.
    f.scene.backdrop_opacity = 3;
    ASSERT_TRUE(f.draw());
    EXPECT_FLOAT_EQ(f.canvas.records[2].opacity, 1);
    EXPECT_FLOAT_EQ(f.canvas.records[3].colour.a, lock ? 0.54f : 0.44f);
  }
}

TEST(FrameDrawing, AFailedPictureLeavesTheBandsAndIsNotRetriedUntilAnotherIsAsked) {
  ScratchDir dir;
  const std::string bad = dir.file("bad.jpg"), good = dir.file("good.jpg");
  ASSERT_TRUE(real_fs().write_file(bad, "not a picture", false));
  ASSERT_TRUE(real_fs().write_file(good, "picture 64x36", false));
  FrameFixture f;
  f.scene.rest = &f.rest;
  f.scene.backdrop_opacity = 1;
  f.scene.backdrop_path = bad;
  f.scene.backdrop_index = 4;
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_TRUE(f.draw());
    EXPECT_EQ(op_text(f.canvas), "set_transform clear fill_rect*24 fill_ellipse") << frame;
  }
  EXPECT_EQ(f.decoder.calls, 1);
  // A missing file is a failure too, and costs no decoding.
  f.scene.backdrop_path = dir.file("missing.jpg");
  f.scene.backdrop_index = 5;
  ASSERT_TRUE(f.draw());
  EXPECT_EQ(f.decoder.calls, 1);
  // Another index is tried; after it the failed one may be tried again.
  f.scene.backdrop_path = good;
  f.scene.backdrop_index = 6;
  ASSERT_TRUE(f.draw());
  EXPECT_EQ(f.decoder.calls, 2);
  EXPECT_EQ(op_text(f.canvas), "create_image set_transform clear draw_image fill_rect");
  f.scene.backdrop_path = bad;
  f.scene.backdrop_index = 4;
  ASSERT_TRUE(f.draw());
  EXPECT_EQ(f.decoder.calls, 3);
  // The loaded picture belongs to index 6, so index 4 shows the bands.
  EXPECT_EQ(op_text(f.canvas), "set_transform clear fill_rect*24 fill_ellipse");
  // Without rest mode nothing is loaded or drawn.
  f.scene.rest = nullptr;
  f.scene.backdrop_index = 7;
  f.scene.backdrop_path = good;
  ASSERT_TRUE(f.draw());
  EXPECT_EQ(op_text(f.canvas), "set_transform clear");
  EXPECT_EQ(f.decoder.calls, 3);
}

TEST(FrameDrawing, ASpriteBatchFailureIsTheFramesButDrawingGoesOn) {
  FrameFixture f;
  f.settings.weather = WeatherKind::Starfall;
  f.canvas.fail_sprites = true;
  f.particles = {sprite(10, 10, 20, 0, 1, 1), sprite(80, 80, 30, 0.4f, 1, 11)};
  const Status s = f.draw();
  ASSERT_FALSE(s);
  EXPECT_EQ(op_text(f.canvas), "set_transform clear draw_sprites line*2 fill_ellipse");
}

TEST(FrameDrawing, MascotAtlasFollowsTheSnowPaletteWhileAMascotIsShown) {
  FrameFixture f;
  const std::uint8_t sheet[] = {'x'};
  f.resources.mascot_sheet = sheet;  // not a picture: the load fails, the frame does not
  f.settings.snow_palette = SnowPalette::Golden;
  ASSERT_TRUE(f.draw());
  EXPECT_EQ(f.decoder.calls, 0);  // no mascot
  f.scene.mascot.hat = 0;
  ASSERT_TRUE(f.draw());
  EXPECT_EQ(f.decoder.calls, 1);
  EXPECT_EQ(f.resources.mascot_tint, 2);
  ASSERT_TRUE(f.draw());
  EXPECT_EQ(f.decoder.calls, 1);  // the failed tint is not tried again
}

TEST(FrameDrawing, WithoutSettingsOnlyClears) {
  FrameFixture f;
  f.scene.settings = nullptr;
  f.particles = {sprite(10, 10, 20, 0, 1, 1)};
  ASSERT_TRUE(f.draw());
  EXPECT_EQ(op_text(f.canvas), "set_transform clear");
}

}  // namespace
}  // namespace velta
