// The decorations of one monitor: the fairy-light wires and bulbs for every position, the cut by windows
// and the taskbar, fireflies, glass drops, the snow-time walker, the pile set piece and the garland.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/settings/config.h"
#include "core/sim/decorations/decorations.h"

namespace velta {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kPi = std::numbers::pi_v<float>;

DecorationState decor(float w, float h, float scale = 1, WireList wires = {}) {
  return make_decorations(0x5EED33AE, w, h, scale, wires);
}

OptionValues lights(FairyLights mode, FairyLightsPosition position) {
  OptionValues o = default_options();
  o.weather = WeatherKind::Off;
  o.fairy_lights = mode;
  o.fairy_lights_position = position;
  return o;
}

DecorationStepInput input(const OptionValues& o, float dt = kFrame) {
  DecorationStepInput in;
  in.settings = &o;
  in.dt = dt;
  in.taskbar_top = 1040;
  in.above_all = true;
  return in;
}

// The wire as one polyline: every piece starts where the previous one ended.
bool continuous(const std::vector<WireSegment>& s) {
  for (std::size_t i = 1; i < s.size(); ++i)
    if (s[i].x0 != s[i - 1].x1 || s[i].y0 != s[i - 1].y1) return false;
  return true;
}

TEST(FairyLights, EdgeWireSegmentsAndBulbs) {
  struct Case {
    const char* what;
    float width;
    float scale;
    FairyLightsPosition position;
    float taskbar_top;
    std::size_t segments;
    std::size_t bulbs;
    float first_bulb_x;
    float y0;  // where the wire starts
  };
  const Case cases[] = {
      {"75 px at the top", 75, 1, FairyLightsPosition::Top, 1040, 5, 1, 19, 2},
      {"54 px: 3 pieces raised to 4", 54, 1, FairyLightsPosition::Top, 1040, 4, 1, 19, 2},
      {"36 px: no bulb", 36, 1, FairyLightsPosition::Top, 1040, 4, 0, 0, 2},
      {"1920 px", 1920, 1, FairyLightsPosition::Top, 1040, 107, 50, 19, 2},
      {"1920 px at scale 2", 1920, 2, FairyLightsPosition::Top, 1040, 54, 25, 38, 4},
      {"above the taskbar", 1920, 1, FairyLightsPosition::Taskbar, 1040, 107, 50, 19, 1022},
      {"a taskbar near the top keeps 10 px", 1920, 1, FairyLightsPosition::Taskbar, 20, 107, 50, 19, 10},
  };
  for (const Case& c : cases) {
    DecorationState d = decor(c.width, 1080, c.scale);
    build_fairy_lights(d, FairyLights::WarmWhite, c.position, c.taskbar_top);
    EXPECT_EQ(d.segments.size(), c.segments) << c.what;
    ASSERT_EQ(d.bulbs.size(), c.bulbs) << c.what;
    ASSERT_FALSE(d.segments.empty());
    EXPECT_EQ(d.segments.front().x0, 0) << c.what;
    EXPECT_EQ(d.segments.front().y0, c.y0) << c.what;
    EXPECT_FLOAT_EQ(d.segments.back().x1, c.width) << c.what;
    EXPECT_TRUE(continuous(d.segments)) << c.what;
    if (c.bulbs == 0) continue;
    const float s = c.scale, x = c.first_bulb_x;
    EXPECT_FLOAT_EQ(d.bulbs[0].x, x) << c.what;
    // The scallop 16 s deep and 135 s wide, the bulb hanging 4 s below the wire.
    EXPECT_NEAR(d.bulbs[0].y, c.y0 + 16 * s * std::sin(kPi * x / (135 * s)) + 4 * s, 1e-3) << c.what;
  }
}

TEST(FairyLights, NothingOnASurfaceOfOnePixelOrWhenOff) {
  for (const auto& [w, h] : {std::pair{1.0f, 1080.0f}, std::pair{1920.0f, 1.0f}, std::pair{0.0f, 0.0f}}) {
    DecorationState d = decor(w, h);
    d.bulbs.push_back({});
    build_fairy_lights(d, FairyLights::Colorful, FairyLightsPosition::Top, 1040);
    EXPECT_TRUE(d.bulbs.empty());
    EXPECT_TRUE(d.segments.empty());
  }
  DecorationState d = decor(1920, 1080);
  build_fairy_lights(d, FairyLights::Off, FairyLightsPosition::Top, 1040);
  EXPECT_TRUE(d.segments.empty());
}

TEST(FairyLights, ColoursCycleByBulbAndBrightnessBreathes) {
  DecorationState d = decor(1920, 1080);
  d.clock = 1.25f;
  build_fairy_lights(d, FairyLights::Colorful, FairyLightsPosition::Top, 1040);
  const float expected[5][3] = {{1.0f, 0.32f, 0.30f}, {1.0f, 0.80f, 0.24f}, {0.32f, 0.88f, 0.48f},
                                {0.34f, 0.72f, 1.0f}, {0.92f, 0.45f, 0.96f}};
  for (std::size_t i = 0; i < 12; ++i) {
    const FairyBulb& b = d.bulbs[i];
    EXPECT_EQ(b.r, expected[i % 5][0]) << i;
    EXPECT_EQ(b.g, expected[i % 5][1]) << i;
    EXPECT_EQ(b.b, expected[i % 5][2]) << i;
    EXPECT_EQ(b.a, 1);
    const float wave = 0.5f + 0.5f * std::sin(2.1f * 1.25f + 0.85f * float(i));
    EXPECT_NEAR(b.brightness, 0.42f + 0.58f * std::pow(wave, 1.4f), 1e-5) << i;
  }
  for (const FairyBulb& b : d.bulbs) {
    EXPECT_GE(b.brightness, 0.42f);
    EXPECT_LE(b.brightness, 1.0f);
  }
  build_fairy_lights(d, FairyLights::WarmWhite, FairyLightsPosition::Top, 1040);
  for (const FairyBulb& b : d.bulbs) EXPECT_TRUE(b.r == 1.0f && b.g == 0.86f && b.b == 0.56f);
}

TEST(FairyLights, CustomStrandsSagBetweenPins) {
  // Without strands of its own the custom position shows one default strand across the top.
  DecorationState d = decor(1000, 800);
  build_fairy_lights(d, FairyLights::WarmWhite, FairyLightsPosition::Custom, 760);
  ASSERT_FALSE(d.segments.empty());
  EXPECT_FLOAT_EQ(d.segments.front().x0, 30);
  EXPECT_FLOAT_EQ(d.segments.front().y0, 24);
  EXPECT_FLOAT_EQ(d.segments.back().x1, 970);
  EXPECT_FLOAT_EQ(d.segments.back().y1, 24);
  const float first = std::hypot(470.0f, 16.0f);  // (30, 24) to (500, 40)
  EXPECT_EQ(d.segments.size(), 2 * static_cast<std::size_t>(std::ceil(first / 16)));
  EXPECT_EQ(d.bulbs.size(), 2 * static_cast<std::size_t>(std::floor(first / 38)));
  // The middle of a span sags by 0.14 of its length, at most 38 px.
  const float sag = std::min(0.14f * first, 38.0f);
  const WireSegment& middle = d.segments[d.segments.size() / 4 - 1];
  EXPECT_NEAR(middle.y1, 32 + sag, 0.5f);

  struct Case {
    const char* what;
    WireList wires;
    std::size_t segments;
    std::size_t bulbs;
  };
  const Case cases[] = {
      {"a 5 px pair: 4 pieces and one bulb", {{{0.1f, 0.5f}, {0.105f, 0.5f}}}, 4, 1},
      {"a 3 px pair is skipped", {{{0.1f, 0.5f}, {0.103f, 0.5f}}}, 0, 0},
      {"a single pin hangs nothing", {{{0.5f, 0.5f}}}, 0, 0},
      {"100 px: 7 pieces, 2 bulbs", {{{0.1f, 0.5f}, {0.2f, 0.5f}}}, 7, 2},
      {"two strands", {{{0.1f, 0.5f}, {0.2f, 0.5f}}, {{0.5f, 0.1f}, {0.5f, 0.2f}, {0.6f, 0.2f}}}, 7 + 5 + 7, 2 + 2 + 2},
  };
  for (const Case& c : cases) {
    DecorationState e = decor(1000, 800, 1, c.wires);
    build_fairy_lights(e, FairyLights::Colorful, FairyLightsPosition::Custom, 760);
    EXPECT_EQ(e.segments.size(), c.segments) << c.what;
    EXPECT_EQ(e.bulbs.size(), c.bulbs) << c.what;
  }

  // The bulb index counts on across pairs and strands, so the colours keep cycling.
  DecorationState e = decor(1000, 800, 1, cases[4].wires);
  build_fairy_lights(e, FairyLights::Colorful, FairyLightsPosition::Custom, 760);
  EXPECT_EQ(e.bulbs[5].r, 1.0f);
  EXPECT_EQ(e.bulbs[5].g, 0.32f);  // index 5: the first colour again
  EXPECT_EQ(e.bulbs[2].r, 0.32f);  // the first bulb of the second strand has index 2
  // A 5 px pair: its bulb hangs in the middle, 4 px below the sagging wire.
  DecorationState f = decor(1000, 800, 1, cases[0].wires);
  build_fairy_lights(f, FairyLights::WarmWhite, FairyLightsPosition::Custom, 760);
  EXPECT_FLOAT_EQ(f.bulbs[0].x, 102.5f);
  EXPECT_FLOAT_EQ(f.bulbs[0].y, 400 + 6 + 4);
}

TEST(FairyLights, TheEditorShowsItsStrandsOnItsMonitorWhateverTheSettings) {
  const OptionValues off = lights(FairyLights::Off, FairyLightsPosition::Top);
  DecorationState d = decor(1000, 800, 1, {{{0.1f, 0.5f}, {0.2f, 0.5f}}});
  DecorationStepInput in = input(off);
  in.editor_open = true;
  step_decorations(d, in);
  EXPECT_TRUE(d.bulbs.empty()) << "another monitor's editor";
  in.editor_here = true;
  step_decorations(d, in);
  EXPECT_EQ(d.segments.size(), 7u);
  EXPECT_EQ(d.bulbs.size(), 2u);
  EXPECT_EQ(d.bulbs[0].g, 0.86f) << "warm white";

  const OptionValues top = lights(FairyLights::Colorful, FairyLightsPosition::Top);
  in.settings = &top;
  step_decorations(d, in);
  EXPECT_EQ(d.segments.size(), 7u) << "the strands, not the top edge";
  EXPECT_EQ(d.bulbs[1].g, 0.80f) << "the colours stay as set";
}

TEST(FairyLights, CustomWireIsCutByWindowsAndTheTaskbar) {
  // A straight-ish strand across a window, then down into the taskbar.
  const WireList wires = {{{0.0f, 0.2f}, {1.0f, 0.2f}}};
  const OptionValues o = lights(FairyLights::WarmWhite, FairyLightsPosition::Custom);
  const WindowRect window{1, 300, 100, 200, 300, 0};
  const WindowRect icon{2, 600, 100, 100, 300, 1};
  const std::vector<WindowRect> windows = {window, icon};

  DecorationState whole = decor(1000, 800, 1, wires);
  DecorationStepInput in = input(o);
  in.taskbar_top = 760;
  step_decorations(whole, in);  // no windows
  const std::size_t all_bulbs = whole.bulbs.size();

  DecorationState d = decor(1000, 800, 1, wires);
  in.windows = windows;
  step_decorations(d, in);
  ASSERT_FALSE(d.segments.empty());
  for (const WireSegment& s : d.segments) {
    const float mx = 0.5f * (s.x0 + s.x1), my = 0.5f * (s.y0 + s.y1);
    EXPECT_FALSE(mx > 300 && mx < 500 && my > 100 && my < 400) << "a piece inside the window at " << mx;
    EXPECT_GE(std::hypot(s.x1 - s.x0, s.y1 - s.y0), 0.5f);
  }
  for (const FairyBulb& b : d.bulbs) EXPECT_FALSE(b.x >= 295.5f && b.x <= 504.5f) << "bulb " << b.x;
  EXPECT_LT(d.bulbs.size(), all_bulbs);
  EXPECT_TRUE(std::any_of(d.bulbs.begin(), d.bulbs.end(), [](const FairyBulb& b) { return b.x > 600 && b.x < 700; }))
      << "desktop icons do not cut";

  // A strand that runs down into the taskbar loses what lies on or under it, the bulbs 4 px before.
  DecorationState down = decor(1000, 800, 1, {{{0.5f, 0.5f}, {0.5f, 1.0f}}});
  in.windows = {};
  step_decorations(down, in);
  for (const WireSegment& s : down.segments) EXPECT_LE(std::max(s.y0, s.y1), 760.001f);
  for (const FairyBulb& b : down.bulbs) EXPECT_LT(b.y, 756);
  ASSERT_FALSE(down.segments.empty());

  // No cut while the editor is open, rest mode is on, the overlay is on the desktop, or at the top.
  struct Case {
    const char* what;
    bool editor_open, rest, above_all;
    FairyLightsPosition position;
  };
  const Case uncut[] = {
      {"editor open", true, false, true, FairyLightsPosition::Custom},
      {"rest mode", false, true, true, FairyLightsPosition::Custom},
      {"desktop layer", false, false, false, FairyLightsPosition::Custom},
  };
  for (const Case& c : uncut) {
    DecorationState e = decor(1000, 800, 1, wires);
    DecorationStepInput i = input(o);
    i.taskbar_top = 760;
    i.windows = windows;
    i.editor_open = c.editor_open;
    i.rest_active = c.rest;
    i.above_all = c.above_all;
    step_decorations(e, i);
    EXPECT_EQ(e.bulbs.size(), all_bulbs) << c.what;
  }
  const OptionValues at_top = lights(FairyLights::WarmWhite, FairyLightsPosition::Top);
  DecorationState t = decor(1000, 800);
  DecorationStepInput i = input(at_top);
  const std::vector<WindowRect> cover = {{1, 0, 0, 1000, 300, 0}};
  i.windows = cover;
  step_decorations(t, i);
  EXPECT_EQ(t.bulbs.size(), 26u) << "the top wire is never cut";
}

TEST(FairyLights, TaskbarBandAppliesOnlyInsideTheSurface) {
  const WireList wires = {{{0.5f, 0.5f}, {0.5f, 1.0f}}};
  for (const float top : {0.0f, 800.0f, 900.0f}) {
    DecorationState d = decor(1000, 800, 1, wires);
    build_fairy_lights(d, FairyLights::WarmWhite, FairyLightsPosition::Custom, top);
    const std::size_t n = d.bulbs.size();
    cut_lights_by_windows(d, {}, top);
    EXPECT_EQ(d.bulbs.size(), n) << top;
  }
}

TEST(Fireflies, TwentyFourWanderInsideTheSurface) {
  OptionValues o = lights(FairyLights::Off, FairyLightsPosition::Top);
  o.fireflies = true;
  DecorationState d = decor(1920, 1080, 1.5f);
  DecorationStepInput in = input(o);
  step_decorations(d, in);
  ASSERT_EQ(d.fireflies.size(), kMaxFireflies);
  for (const Firefly& f : d.fireflies) {
    EXPECT_EQ(f.brightness, 0.4f) << "a new firefly starts at 0.4";
    EXPECT_GE(f.x, 20);
    EXPECT_LE(f.x, 1900);
    EXPECT_GE(f.y, 40);
    EXPECT_LE(f.y, 1020);
    EXPECT_LE(std::fabs(f.vx), 16 * 1.5f);
    EXPECT_LE(std::fabs(f.vy), 12 * 1.5f);
    EXPECT_GE(f.rate, 0.95f);
    EXPECT_LE(f.rate, 2.2f);
    EXPECT_GE(f.size, 2 * 1.5f);
    EXPECT_LE(f.size, 3.6f * 1.5f);
  }
  // The first one's draws, in order.
  Rng rng(0x5EED33AE);
  const float x = rand_range(rng, 20, 1900);
  const float y = rand_range(rng, 40, 1020);
  EXPECT_EQ(d.fireflies[0].x, x);
  EXPECT_EQ(d.fireflies[0].y, y);
  EXPECT_EQ(d.fireflies[0].vx, (32 * rand_f32(rng) - 16) * 1.5f);

  // Ten minutes later they are still inside: wrapped across the sides, held between y 24 and H - 44. One
  // of them has been glowing so long that its phase is about to drop whole turns.
  d.fireflies[3].phase = 2000 * kPi - 0.01f;
  for (int i = 0; i < 60 * 600; ++i) step_decorations(d, in);
  ASSERT_EQ(d.fireflies.size(), kMaxFireflies);
  for (const Firefly& f : d.fireflies) {
    EXPECT_GE(f.x, -12);
    EXPECT_LE(f.x, 1932);
    EXPECT_GE(f.y, 24);
    EXPECT_LE(f.y, 1036);
    EXPECT_GE(f.brightness, 0.06f);
    EXPECT_LE(f.brightness, 1.0f);
    EXPECT_LE(f.phase, 2000 * kPi + 1) << "the phase stays small";
  }
  o.fireflies = false;
  step_decorations(d, in);
  EXPECT_TRUE(d.fireflies.empty());
}

TEST(Fireflies, SameSeedSameFlight) {
  OptionValues o = lights(FairyLights::Off, FairyLightsPosition::Top);
  o.fireflies = true;
  DecorationState a = decor(800, 600), b = decor(800, 600);
  for (int i = 0; i < 120; ++i) {
    step_decorations(a, input(o));
    step_decorations(b, input(o));
  }
  for (std::size_t i = 0; i < kMaxFireflies; ++i) {
    EXPECT_EQ(a.fireflies[i].x, b.fireflies[i].x);
    EXPECT_EQ(a.fireflies[i].y, b.fireflies[i].y);
  }
}

TEST(GlassDrops, OnlyWhileItRainsAndNeverMoreThanAllowed) {
  struct Case {
    WeatherKind weather;
    bool on;
    std::size_t most;
  };
  const Case cases[] = {
      {WeatherKind::LightRain, true, kMaxGlassDrops}, {WeatherKind::HeavyRain, true, kMaxGlassDrops},
      {WeatherKind::Storm, true, kMaxGlassDropsInStorm}, {WeatherKind::Snow, true, 0},
      {WeatherKind::Starfall, true, 0},                 {WeatherKind::HeavyRain, false, 0},
  };
  for (const Case& c : cases) {
    OptionValues o = lights(FairyLights::Off, FairyLightsPosition::Top);
    o.weather = c.weather;
    o.glass_drops = c.on;
    DecorationState d = decor(1920, 1080);
    std::size_t most = 0;
    for (int i = 0; i < 60 * 120; ++i) {
      step_decorations(d, input(o));
      most = std::max(most, d.glass_drops.size());
      for (const GlassDrop& g : d.glass_drops) {
        ASSERT_LE(g.y, 1080 - 20);
        ASSERT_GT(g.alpha, 0.05f);
        ASSERT_LE(g.y - g.trail_y, 42.001f);
        ASSERT_GE(g.y, g.trail_y);
        const bool left = g.x >= 12 && g.x <= 268.8f, right = g.x >= 1920 - 268.8f && g.x <= 1908;
        ASSERT_TRUE(left || right) << g.x;
      }
    }
    EXPECT_EQ(most, c.most) << static_cast<int>(c.weather) << " " << c.on;
  }
}

TEST(GlassDrops, ADropWaitsThenSlidesAndFades) {
  OptionValues o = lights(FairyLights::Off, FairyLightsPosition::Top);
  o.weather = WeatherKind::LightRain;
  o.glass_drops = true;
  DecorationState d = decor(1920, 1080);
  step_decorations(d, input(o));
  ASSERT_EQ(d.glass_drops.size(), 1u);
  const GlassDrop start = d.glass_drops[0];
  EXPECT_EQ(start.alpha, 0.9f);
  EXPECT_EQ(start.y, start.trail_y);
  EXPECT_GE(start.wait, 0.2f - kFrame) << "a new drop counts down in its first frame already";
  EXPECT_LE(start.wait, 0.9f);
  EXPECT_GE(d.drop_timer, 0.6f);
  // While it waits it stays put.
  step_decorations(d, input(o, 0.1f));
  EXPECT_EQ(d.glass_drops[0].y, start.y);
  for (int i = 0; i < 10; ++i) step_decorations(d, input(o, 0.1f));
  const GlassDrop& g = d.glass_drops[0];
  EXPECT_GT(g.y, start.y);
  EXPECT_GT(g.y, g.trail_y);
  EXPECT_LT(g.alpha, 0.9f);
}

TEST(Walker, CrossesThePausesAndTurnsPastTheEdges) {
  OptionValues o = lights(FairyLights::Off, FairyLightsPosition::Top);
  o.weather = WeatherKind::Snow;
  DecorationState narrow = decor(259, 600);
  step_decorations(narrow, input(o));
  EXPECT_FALSE(narrow.walker_active);

  DecorationState d = decor(1000, 600);
  step_decorations(d, input(o, 0));
  ASSERT_TRUE(d.walker_active);
  EXPECT_EQ(d.walker_x, 440);
  EXPECT_EQ(d.walker_dir, 1);
  step_decorations(d, input(o, 0.1f));
  EXPECT_FLOAT_EQ(d.walker_x, 444.6f);
  // 644 px to the right bound at 46 px/s: 14 s.
  for (int i = 0; i < 140; ++i) step_decorations(d, input(o, 0.1f));
  EXPECT_EQ(d.walker_x, 1088);
  EXPECT_EQ(d.walker_dir, -1);
  EXPECT_FLOAT_EQ(d.walker_pause, 2.4f);
  for (int i = 0; i < 24; ++i) step_decorations(d, input(o, 0.1f));
  EXPECT_EQ(d.walker_x, 1088) << "still pausing";
  for (int i = 0; i < 2; ++i) step_decorations(d, input(o, 0.1f));
  EXPECT_LT(d.walker_x, 1088);

  o.pile_decorations = false;
  step_decorations(d, input(o));
  EXPECT_FALSE(d.walker_active);
}

TEST(SetPiece, WhatStandsOnThePile) {
  struct Case {
    const char* what;
    WeatherKind weather;
    bool pile_taskbar;
    bool pile_decorations;
    std::uint8_t pile_kind;
    float fill;
    float mean_height;
    std::uint8_t kind;
    float amount, water, leaves;
  };
  const Case cases[] = {
      {"decorations off", WeatherKind::Snow, true, false, kPileSnow, 1, 20, kSetPieceNone, 0, 0, 0},
      {"weather off", WeatherKind::Off, true, true, kPileSnow, 1, 20, kSetPieceNone, 0, 0, 0},
      {"no pile and no snow", WeatherKind::HeavyRain, false, true, kPileWater, 1, 10, kSetPieceNone, 0, 0, 0},
      {"no pile but snowing", WeatherKind::Snow, false, true, kPileSnow, 1, 20, kSetPieceOrnaments, 0, 0, 0},
      {"a deep snow pile", WeatherKind::Snow, true, true, kPileSnow, 1, 20, kSetPieceSnowman, 1, 0, 0},
      {"a shallow one: 0.4 at least", WeatherKind::Snow, true, true, kPileSnow, 0.2f, 4, kSetPieceSnowman, 0.4f, 0, 0},
      {"under 3.5 px: no snowman", WeatherKind::Snow, true, true, kPileSnow, 0.1f, 3.4f, kSetPieceOrnaments, 0, 0, 0},
      {"an empty pile", WeatherKind::Snow, true, true, kPileSnow, 0, 20, kSetPieceOrnaments, 0, 0, 0},
      {"water", WeatherKind::HeavyRain, true, true, kPileWater, 0.5f, 1.5f, kSetPieceOrnaments, 0, 0.5f, 0},
      {"water in light rain", WeatherKind::LightRain, true, true, kPileWater, 0.5f, 6, kSetPieceOrnaments, 0, 0.45f, 0},
      {"a little water: 0.25", WeatherKind::HeavyRain, true, true, kPileWater, 0.1f, 0.1f, kSetPieceOrnaments, 0, 0.25f, 0},
      {"leaves", WeatherKind::Autumn, true, true, kPileLeaves, 0.5f, 3, kSetPieceOrnaments, 0, 0, 0.5f},
      {"few leaves: 0.35", WeatherKind::Autumn, true, true, kPileLeaves, 0.1f, 1.2f, kSetPieceOrnaments, 0, 0, 0.35f},
      {"too few leaves", WeatherKind::Autumn, true, true, kPileLeaves, 0.1f, 1.1f, kSetPieceOrnaments, 0, 0, 0},
      {"snow left over in autumn", WeatherKind::Autumn, true, true, kPileSnow, 0.5f, 11.5f, kSetPieceSnowman, 1, 0, 0},
  };
  for (const Case& c : cases) {
    OptionValues o = lights(FairyLights::Off, FairyLightsPosition::Top);
    o.weather = c.weather;
    o.pile_taskbar = c.pile_taskbar;
    o.pile_decorations = c.pile_decorations;
    Accumulation pile;
    pile.kind = c.pile_kind;
    pile.fill = c.fill;
    pile.outline = {{0, c.mean_height}, {100, c.mean_height}};
    DecorationState d = decor(1920, 1080);
    DecorationStepInput in = input(o);
    in.pile = &pile;
    step_decorations(d, in);
    const PileSetPiece& p = d.set_piece;
    EXPECT_EQ(p.kind, c.kind) << c.what;
    EXPECT_NEAR(p.amount, c.amount, 1e-6) << c.what;
    EXPECT_NEAR(p.water_amount, c.water, 1e-6) << c.what;
    EXPECT_NEAR(p.leaf_amount, c.leaves, 1e-6) << c.what;
    if (c.kind != kSetPieceNone) {
      EXPECT_NEAR(p.figure_size, 163.2f, 1e-3) << c.what;
    }
    EXPECT_EQ(p.snow_extras, c.kind != kSetPieceNone && c.weather == WeatherKind::Snow) << c.what;
  }
}

TEST(SetPiece, SnowmanPlaceAndTheRoomForTheToys) {
  OptionValues o = lights(FairyLights::Off, FairyLightsPosition::Top);
  o.weather = WeatherKind::Snow;
  Accumulation pile;
  pile.kind = kPileSnow;
  pile.fill = 1;
  pile.outline = {{0, 20}};
  struct Case {
    float width;
    float snowman_x;
    bool w220, w260, w320;
    float extra_x;
  };
  // The snowman leaves room for the tree while it snows; the toys come as the width allows.
  const Case cases[] = {
      {200, 122, false, false, false, 154},
      {240, 122, true, false, false, 194},
      {300, 122, true, true, false, 254},
      {1920, 307.2f, true, true, true, 1747.2f},
  };
  for (const Case& c : cases) {
    DecorationState d = decor(c.width, 600);
    DecorationStepInput in = input(o);
    in.pile = &pile;
    step_decorations(d, in);
    const PileSetPiece& p = d.set_piece;
    EXPECT_NEAR(p.snowman_x, c.snowman_x, 1e-3) << c.width;
    EXPECT_EQ(p.wide_220, c.w220) << c.width;
    EXPECT_EQ(p.wide_260, c.w260) << c.width;
    EXPECT_EQ(p.wide_320, c.w320) << c.width;
    EXPECT_NEAR(p.extra_x, c.extra_x, 1e-3) << c.width;
    EXPECT_EQ(p.walker_shown, c.w260) << c.width;
  }
  // Once the snow stops the snowman stands at 0.16 of the width.
  o.weather = WeatherKind::Autumn;
  DecorationState d = decor(1000, 600);
  DecorationStepInput in = input(o);
  in.pile = &pile;
  step_decorations(d, in);
  EXPECT_FLOAT_EQ(d.set_piece.snowman_x, 160);
}

TEST(Garland, KindByLightsAndWeather) {
  struct Case {
    bool garland;
    FairyLights lights;
    WeatherKind weather;
    bool editor_here;
    std::uint8_t kind;
  };
  const Case cases[] = {
      {false, FairyLights::WarmWhite, WeatherKind::Snow, false, kGarlandNone},
      {true, FairyLights::Off, WeatherKind::Autumn, false, kGarlandAutumn},
      {true, FairyLights::Off, WeatherKind::Snow, false, kGarlandWinter},
      {true, FairyLights::Colorful, WeatherKind::Autumn, false, kGarlandWinter},
      {true, FairyLights::Off, WeatherKind::Off, true, kGarlandWinter},  // the editor's lights are on
  };
  for (const Case& c : cases) {
    OptionValues o = lights(c.lights, FairyLightsPosition::Top);
    o.garland = c.garland;
    o.weather = c.weather;
    DecorationState d = decor(1000, 600);
    DecorationStepInput in = input(o);
    in.editor_here = in.editor_open = c.editor_here;
    step_decorations(d, in);
    EXPECT_EQ(d.garland, c.kind) << c.garland << " " << static_cast<int>(c.lights) << " " << static_cast<int>(c.weather);
  }
}

TEST(DecorationClock, ClampedSteps) {
  const OptionValues o = lights(FairyLights::Off, FairyLightsPosition::Top);
  DecorationState d = decor(1000, 600);
  step_decorations(d, input(o, 5.0f));
  EXPECT_FLOAT_EQ(d.clock, 0.1f) << "a stall moves it by 0.1 s at most";
  step_decorations(d, input(o, -1.0f));
  step_decorations(d, input(o, NAN));
  EXPECT_FLOAT_EQ(d.clock, 0.1f);
}

TEST(DecorationClock, BulbsBreatheWithoutAJumpAfterAnHourAndAfterWeeks) {
  // The fastest a bulb's brightness changes: 0.58 x 1.4 x 0.5 x 2.1 per second, at the steepest point.
  const float per_frame = 0.58f * 1.4f * 0.5f * 2.1f * kFrame;
  const OptionValues o = lights(FairyLights::WarmWhite, FairyLightsPosition::Top);
  constexpr double kDay = 86'400;
  for (const double start : {3'600.0 - 1, 7'200.0 - 1, 30 * kDay - 1, 30 * kDay + 3'600 - 1}) {
    DecorationState d = decor(1920, 1080);
    d.clock = start;
    step_decorations(d, input(o));
    std::vector<float> before;
    for (const FairyBulb& b : d.bulbs) before.push_back(b.brightness);
    ASSERT_EQ(before.size(), 50u);
    float largest = 0, moved = 0;
    for (int frame = 0; frame < 120; ++frame) {  // across the hour's turn, when there is one
      step_decorations(d, input(o));
      for (std::size_t i = 0; i < before.size(); ++i) {
        const float change = std::fabs(d.bulbs[i].brightness - before[i]);
        largest = std::max(largest, change);
        moved += change;
        before[i] = d.bulbs[i].brightness;
      }
    }
    EXPECT_LE(largest, per_frame * 1.01f) << start;
    EXPECT_GT(moved / before.size(), 10 * per_frame) << "still breathing at " << start;
  }
}

TEST(MakeDecorations, SizesAndScaleAreKeptInRange) {
  const DecorationState d = make_decorations(7, -5, NAN, 0.25f, {{{0.5f, 0.5f}}});
  EXPECT_EQ(d.width, 0);
  EXPECT_EQ(d.height, 0);
  EXPECT_EQ(d.scale, 0.5f);
  EXPECT_EQ(d.wires.size(), 1u);
  EXPECT_EQ(make_decorations(0, 1, 1, 2, {}).rng.state, Rng(0).state);
}

TEST(PileMeanHeight, MeanOfTheOutline) {
  Accumulation pile;
  EXPECT_EQ(pile_mean_height(pile), 0);
  pile.outline = {{0, 2}, {8, 4}, {16, 9}};
  EXPECT_FLOAT_EQ(pile_mean_height(pile), 5);
}

}  // namespace
}  // namespace velta
