#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/canvas/recording_canvas.h"
#include "core/draw/piles/pile_drawing.h"
#include "core/sim/piles/surfaces.h"
#include "tests/core/smooth_motion.h"

namespace velta {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

WindowRect window(std::uint64_t id, float x, float y, float w, float h) { return {id, x, y, w, h, 0}; }
WindowRect icon(std::uint64_t id, float x, float y, float w = 64, float h = 70) { return {id, x, y, w, h, 1}; }

std::vector<Span> spans_of(const SpanList& list) { return {list.items().begin(), list.items().end()}; }

TEST(FreeSpans, WindowsAboveCutTheTopEdge) {
  struct Case {
    const char* what;
    std::vector<WindowRect> above;
    std::vector<Span> expected;
  };
  // The edge runs from 100 to 500 at y 200.
  const Case cases[] = {
      {"nothing above", {}, {{100, 500}}},
      {"covered whole", {window(1, 50, 100, 600, 300)}, {}},
      {"left part covered", {window(1, 0, 150, 200, 100)}, {{200, 500}}},
      {"a hole in the middle", {window(1, 250, 150, 100, 100)}, {{100, 250}, {350, 500}}},
      {"two holes", {window(1, 150, 150, 50, 100), window(2, 300, 190, 20, 20)}, {{100, 150}, {200, 300}, {320, 500}}},
      {"a piece of 15 pixels is dropped", {window(1, 115, 150, 300, 100)}, {{415, 500}}},
      {"a piece of 16 pixels stays", {window(1, 116, 150, 300, 100)}, {{100, 116}, {416, 500}}},
      {"top just 2 pixels below the line still covers", {window(1, 200, 202, 100, 100)}, {{100, 200}, {300, 500}}},
      {"top 2.5 pixels below the line does not", {window(1, 200, 202.5f, 100, 100)}, {{100, 500}}},
      {"bottom 2 pixels above the line still covers", {window(1, 200, 100, 100, 98)}, {{100, 200}, {300, 500}}},
      {"bottom further up does not", {window(1, 200, 100, 100, 97)}, {{100, 500}}},
      {"a rectangle without width covers nothing", {window(1, 200, 150, 0, 100)}, {{100, 500}}},
      {"icons cut like windows", {icon(1, 280, 180, 40, 40)}, {{100, 280}, {320, 500}}},
  };
  for (const Case& c : cases) EXPECT_EQ(spans_of(free_spans(100, 200, 400, c.above)), c.expected) << c.what;
}

TEST(FreeSpans, ManyCoveringWindowsKeepTheFirstPieces) {
  std::vector<WindowRect> above;
  for (int i = 0; i < 40; ++i) above.push_back(window(i + 1, 20 + 40.0f * i, 100, 10, 200));
  const SpanList spans = free_spans(0, 200, 2000, above);
  ASSERT_EQ(spans.size(), kMaxSpans);
  EXPECT_EQ(spans[0], (Span{0, 20}));
  EXPECT_EQ(spans[1], (Span{30, 60}));
}

TEST(LedgeSeed, HighHalfXorLowHalf) {
  struct Case {
    std::uint64_t id;
    std::uint32_t seed;
  };
  const Case cases[] = {
      {0x1234, 0x1234},
      {0x0000000100000002ull, 3},
      {0xA7A1000000000000ull, 0xA7A10000},
      {0xA7A1000300640000ull ^ 0x640000, 0xA7A10003},
      {0xFFFFFFFFFFFFFFFFull, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ledge_seed(c.id), c.seed) << std::hex << c.id;
}

TEST(LedgeWeather, KindAndDripsByWeather) {
  struct Case {
    WeatherKind weather;
    std::uint8_t kind;
    bool drips;
  };
  const Case cases[] = {
      {WeatherKind::Off, kLedgeNone, false},       {WeatherKind::LightRain, kLedgeNone, true},
      {WeatherKind::HeavyRain, kLedgeNone, true},  {WeatherKind::Storm, kLedgeNone, true},
      {WeatherKind::Snow, kLedgeSnow, false},      {WeatherKind::Autumn, kLedgeLeaves, false},
      {WeatherKind::Starfall, kLedgeNone, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ledge_kind_for(c.weather), c.kind) << static_cast<int>(c.weather);
    EXPECT_EQ(is_drip_weather(c.weather), c.drips) << static_cast<int>(c.weather);
  }
}

// --- taking particles ---

WeatherSim sim_with(std::initializer_list<std::pair<float, float>> points) {
  WeatherSim sim = make_weather_sim(1, 1000, 1000);
  for (auto [x, y] : points) {
    ParticleSprite p;
    p.x = x;
    p.y = y;
    sim.sprites.push_back(p);
    ParticleMotion m;
    m.vx = x;  // tags the motion with its sprite
    sim.motions.push_back(m);
  }
  return sim;
}

// Every particle walked in list order, as the rule states it.
std::vector<float> plain_take(WeatherSim& sim, float y, float x0, float x1, float b, std::size_t max) {
  std::vector<float> taken;
  for (std::size_t i = 0; i < sim.sprites.size() && taken.size() < max;) {
    const ParticleSprite& p = sim.sprites[i];
    if (p.x >= x0 && p.x <= x1 && p.y >= y - b && p.y <= y + b) {
      taken.push_back(p.x);
      sim.sprites[i] = sim.sprites.back();
      sim.sprites.pop_back();
      sim.motions[i] = sim.motions.back();
      sim.motions.pop_back();
    } else {
      ++i;
    }
  }
  return taken;
}

TEST(TakeFromPile, TakesInListOrderAndLooksAtTheMovedParticleNext) {
  // Particles 0 and 2 lie on the line; the last one (4) too. Taking 0 moves 4 into its place, which is
  // looked at next and taken before 2.
  WeatherSim sim = sim_with({{10, 100}, {20, 300}, {30, 101}, {40, 99}, {50, 100}});
  CatchIndex index;
  const WindowRect rects[] = {window(1, 0, 100, 200, 50)};
  index.begin(rects, 4.5f);
  std::vector<float> xs;
  EXPECT_EQ(take_from_pile(sim, index, 0, {0, 200}, 2, xs), 2u);
  EXPECT_EQ(xs, (std::vector<float>{10, 50}));
  ASSERT_EQ(sim.sprites.size(), 3u);
  EXPECT_EQ(sim.sprites[0].x, 40) << "the last particle moved into the second removed place";
  EXPECT_EQ(sim.motions[0].vx, 40) << "motions move with their sprites";
  xs.clear();
  EXPECT_EQ(take_from_pile(sim, index, 0, {0, 35}, 4, xs), 1u);
  EXPECT_EQ(xs, (std::vector<float>{30}));
}

TEST(TakeFromPile, SameParticlesAsAPlainWalkOfTheList) {
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    Rng rng(seed);
    WeatherSim indexed = make_weather_sim(seed, 1000, 1000);
    for (int i = 0; i < 600; ++i) {
      ParticleSprite p;
      p.x = rand_range(rng, -50, 1050);
      p.y = rand_range(rng, -20, 400);
      indexed.sprites.push_back(p);
      ParticleMotion m;
      m.vy = static_cast<float>(i);
      indexed.motions.push_back(m);
    }
    WeatherSim plain = indexed;
    // Overlapping lines, some sharing a y.
    std::vector<WindowRect> rects;
    for (int i = 0; i < 24; ++i)
      rects.push_back(window(i + 1, 0, i % 7 == 0 ? 100.0f : std::floor(rand_range(rng, 3, 380)), 900, 40));
    const float band = 4.5f;
    CatchIndex index;
    index.begin(rects, band);
    for (int call = 0; call < 80; ++call) {
      const std::size_t r = static_cast<std::size_t>(rand_f32(rng) * 24);
      const float x0 = rand_range(rng, 0, 900);
      const float x1 = x0 + rand_range(rng, 10, 500);
      const std::size_t max = 1 + static_cast<std::size_t>(rand_f32(rng) * 6);
      std::vector<float> xs;
      take_from_pile(indexed, index, r, {x0, x1}, max, xs);
      ASSERT_EQ(xs, plain_take(plain, rects[r].y, x0, x1, band, max)) << seed << " " << call;
      if (call % 9 == 0) {
        // A shed piece appended in the middle of the step is found like any other.
        ParticleSprite p;
        p.x = rand_range(rng, 0, 900);
        p.y = rects[r].y - rand_range(rng, 0, 7);
        for (WeatherSim* sim : {&indexed, &plain}) {
          sim->sprites.push_back(p);
          sim->motions.push_back({});
        }
        index.appended(indexed);
      }
    }
    ASSERT_EQ(indexed.sprites.size(), plain.sprites.size());
    for (std::size_t i = 0; i < plain.sprites.size(); ++i) {
      ASSERT_EQ(indexed.sprites[i].x, plain.sprites[i].x) << seed << " " << i;
      ASSERT_EQ(indexed.motions[i].vy, plain.motions[i].vy) << seed << " " << i;
    }
  }
}

TEST(TakeFromPile, FarApartLinesAndOddValuesStayCorrect) {
  WeatherSim sim = sim_with({{5, 3}, {5, NAN}, {5, 1e9f}, {5, 1e9f + 1}});
  const WindowRect rects[] = {window(1, 0, 3, 10, 10), window(2, 0, 1e9f, 10, 10), window(3, 0, NAN, 10, 10)};
  CatchIndex index;
  index.begin(rects, 5);
  std::vector<float> xs;
  EXPECT_EQ(take_from_pile(sim, index, 2, {0, 10}, 4, xs), 0u) << "a line at NaN catches nothing";
  EXPECT_EQ(take_from_pile(sim, index, 1, {0, 10}, 4, xs), 2u);
  EXPECT_EQ(take_from_pile(sim, index, 0, {0, 10}, 4, xs), 1u);
  EXPECT_EQ(take_from_pile(sim, index, 7, {0, 10}, 4, xs), 0u) << "no such band";
  EXPECT_EQ(sim.sprites.size(), 1u);
}

// --- the step ---

SurfaceStepInput snow_input(std::span<const WindowRect> rects) {
  SurfaceStepInput in;
  in.rects = rects;
  in.weather = WeatherKind::Snow;
  in.pile_taskbar = true;
  in.pile_windows = true;
  in.pile_icons = true;
  in.shake_windows = true;
  in.scale = 1;
  in.dt = kFrame;
  in.dt_valid = true;
  return in;
}

OptionValues weather_settings(WeatherKind kind) {
  OptionValues o;
  o.weather = kind;
  o.style = VisualStyle::Realistic;
  o.intensity = 100;
  o.wind = Wind::Calm;
  return o;
}

struct World {
  WeatherSim weather;
  WindowSurfaces surfaces;
  Rng rng{0x5EED2BDE};

  explicit World(WeatherKind kind, float w = 1920, float h = 1080) : weather(make_weather_sim(0x5EED2026, w, h)) {
    sim_apply_weather(weather, weather_params(weather_settings(kind), false));
  }
  SurfaceStepOutput frame(const SurfaceStepInput& in) {
    step_precipitation(weather, in.dt);
    return step_window_surfaces(surfaces, weather, rng, in);
  }
  const WindowSurface* surface(std::uint64_t id) const {
    for (const WindowSurface& s : surfaces.surfaces)
      if (s.id == id) return &s;
    return nullptr;
  }
};

TEST(WindowSurfaces, SnowBuildsALedgeOnAWindowTop) {
  World world(WeatherKind::Snow);
  const WindowRect rects[] = {window(0x10, 400, 300, 800, 500)};
  const SurfaceStepInput in = snow_input(rects);
  for (int i = 0; i < 60 * 20; ++i) world.frame(in);
  const WindowSurface* s = world.surface(0x10);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->kind, kLedgeSnow);
  EXPECT_GT(s->level, 0.5f);
  ASSERT_EQ(world.surfaces.ledges.size(), 1u);
  const LedgePile& ledge = world.surfaces.ledges[0];
  EXPECT_EQ(ledge.id, 0x10u);
  EXPECT_EQ(ledge.y, 300);
  EXPECT_EQ(ledge.x0, 400);
  EXPECT_EQ(ledge.x1, 1200);
  EXPECT_FLOAT_EQ(ledge.height, s->level * 11.5f);
  EXPECT_EQ(ledge.seed, 0x10u);
  EXPECT_EQ(ledge.kind, kLedgeSnow);
  EXPECT_FALSE(ledge.is_icon);
  EXPECT_NEAR(ledge.time, 20.0f, 0.01f);
}

TEST(WindowSurfaces, NarrowLedgesFillFaster) {
  // The same snow on a wide and a narrow window: per flake the narrow one rises 2.2 times more (capped),
  // the wide one 0.4 times (floored).
  World world(WeatherKind::Snow);
  const WindowRect rects[] = {window(1, 100, 300, 1600, 400), window(2, 900, 100, 100, 150)};
  const SurfaceStepInput in = snow_input(rects);
  for (int i = 0; i < 60 * 3; ++i) world.frame(in);
  const WindowSurface* wide = world.surface(1);
  const WindowSurface* narrow = world.surface(2);
  ASSERT_TRUE(wide && narrow);
  // Wide: 320 / 1600 clamps to 0.4. Narrow: 320 / 100 clamps to 2.2. Each level is a whole number of
  // flakes times its step.
  const float flakes_wide = wide->level / (0.018f * 0.4f);
  const float flakes_narrow = narrow->level / (0.018f * 2.2f);
  EXPECT_NEAR(flakes_wide, std::round(flakes_wide), 1e-3f);
  EXPECT_NEAR(flakes_narrow, std::round(flakes_narrow), 1e-3f);
  EXPECT_GE(flakes_wide, 1);
  EXPECT_GE(flakes_narrow, 1);
  EXPECT_LT(wide->level, 1);
  EXPECT_LT(narrow->level, 1);
}

TEST(WindowSurfaces, RectanglesThatNeverCollect) {
  struct Case {
    const char* what;
    std::vector<WindowRect> rects;
    std::uint64_t id;  // the rectangle looked for
  };
  std::vector<WindowRect> many;
  for (int i = 0; i < 25; ++i) many.push_back(window(100 + i, 20 + 70.0f * i, 300 + i, 60, 40));
  const Case cases[] = {
      {"maximised at y 2", {window(1, 0, 2, 1920, 1000)}, 1},
      {"at y 0", {window(1, 0, 0, 1920, 1000)}, 1},
      {"fully covered by a window above", {window(2, 300, 200, 800, 600), window(1, 400, 300, 400, 300)}, 1},
      {"narrower than 16", {window(1, 400, 300, 15, 300)}, 1},
      {"lower than 10", {window(1, 400, 300, 300, 9)}, 1},
      {"the 25th window", many, 124},
  };
  for (const Case& c : cases) {
    World world(WeatherKind::Snow);
    const SurfaceStepInput in = snow_input(c.rects);
    for (int i = 0; i < 30; ++i) world.frame(in);
    EXPECT_EQ(world.surface(c.id), nullptr) << c.what;
  }
  // The 24th is still looked at.
  World world(WeatherKind::Snow);
  world.frame(snow_input(many));
  EXPECT_NE(world.surface(123), nullptr);
}

TEST(WindowSurfaces, SettingsOffEmptyOrSkip) {
  struct Case {
    const char* what;
    bool pile_taskbar, pile_windows, pile_icons, desktop;
    bool window_kept, icon_kept;
  };
  const Case cases[] = {
      {"everything on", true, true, true, false, true, true},
      {"taskbar pile off empties everything", false, true, true, false, false, false},
      {"window piles off above all windows empties everything", true, false, true, false, false, false},
      {"window piles off on the desktop keeps the icons", true, false, true, true, false, true},
      {"icon piles off", true, true, false, true, true, false},
  };
  for (const Case& c : cases) {
    World world(WeatherKind::Snow);
    const WindowRect rects[] = {window(1, 100, 300, 400, 300), icon(2, 900, 400)};
    SurfaceStepInput in = snow_input(rects);
    world.frame(in);
    for (WindowSurface& s : world.surfaces.surfaces) s.level = 0.5f;
    world.surfaces.drips.push_back({});
    in.pile_taskbar = c.pile_taskbar;
    in.pile_windows = c.pile_windows;
    in.pile_icons = c.pile_icons;
    in.desktop_layer = c.desktop;
    world.frame(in);
    EXPECT_EQ(world.surface(1) && world.surface(1)->seen, c.window_kept) << c.what;
    EXPECT_EQ(world.surface(2) && world.surface(2)->seen, c.icon_kept) << c.what;
    if (!c.pile_taskbar || !(c.desktop || c.pile_windows)) {
      EXPECT_TRUE(world.surfaces.surfaces.empty()) << c.what;
      EXPECT_TRUE(world.surfaces.drips.empty()) << c.what;
      EXPECT_TRUE(world.surfaces.ledges.empty()) << c.what;
    }
  }
}

// A window with a full snow ledge, seen once at rest at x.
struct ShakeFixture {
  World world{WeatherKind::Snow};
  WindowRect rect = window(0x77, 500, 400, 600, 300);
  SurfaceStepInput in;
  SurfaceStepOutput last;

  ShakeFixture() {
    const WindowRect r[] = {rect};
    in = snow_input(r);
    move_to(rect.x);
    WindowSurface& s = world.surfaces.surfaces[0];
    s.level = 1;
    s.kind = kLedgeSnow;
  }
  // One frame with the window moved by (dx, dy) (the particles do not move, so nothing else is caught).
  void move_by(float dx, float dy = 0) {
    rect.x += dx;
    rect.y += dy;
    in.rects = {&rect, 1};
    last = step_window_surfaces(world.surfaces, world.weather, world.rng, in);
  }
  void move_to(float x) { move_by(x - rect.x); }
  WindowSurface& surface() { return world.surfaces.surfaces[0]; }
};

TEST(WindowShake, ShedsWhenShakenThenRests) {
  ShakeFixture f;
  // A drag that gathers speed smoothly, half a pixel a frame more each frame, sheds nothing.
  for (int i = 1; i <= 8; ++i) {
    f.move_by(0.5f * static_cast<float>(i));
    ASSERT_FALSE(f.last.shed_sound) << i;
  }
  ASSERT_EQ(f.surface().level, 1.0f);
  // Back by 4 pixels in a frame: from +240 to -240 pixels per second.
  const std::size_t particles = f.world.weather.sprites.size();
  f.move_by(-4);
  ASSERT_TRUE(f.last.shed_sound);
  EXPECT_EQ(*f.last.shed_sound, 0) << "snow";
  EXPECT_FLOAT_EQ(f.surface().level, 0.22f);
  EXPECT_EQ(f.surface().cooldown, 0.25f);
  EXPECT_EQ(f.world.weather.sprites.size() - particles, 54u) << "round(1 x 54) pieces back into the snow";
  EXPECT_EQ(f.world.weather.motions.size(), f.world.weather.sprites.size());
  EXPECT_EQ(f.world.surfaces.drips.size(), 16u) << "round(1 x 16) lumps";
  for (std::size_t i = particles; i < f.world.weather.sprites.size(); ++i) {
    const ParticleSprite& p = f.world.weather.sprites[i];
    ASSERT_GE(p.x, f.rect.x);
    ASSERT_LE(p.x, f.rect.x + f.rect.width);
    ASSERT_LE(p.y, f.rect.y - 1);
    ASSERT_GE(p.y, f.rect.y - 7);
    ASSERT_GE(p.kind, kSpriteSnow);
    ASSERT_LE(p.kind, kSpriteSnow + 3);
    ASSERT_EQ(p.alpha, 0.94f);
    ASSERT_GE(f.world.weather.motions[i].vy, 40);
  }
  // The pieces do not land on the ledge they were shed from.
  EXPECT_EQ(f.world.weather.sprites.size() - particles, 54u);
  f.world.weather.sprites.clear();
  f.world.weather.motions.clear();
  // Shaking on sheds nothing more for a quarter of a second (15 frames), then again from what is left.
  int frames = 0;
  do {
    ++frames;
    f.move_by(frames % 2 ? 10.0f : -10.0f);
  } while (!f.last.shed_sound && frames < 30);
  EXPECT_GE(frames, 15);
  EXPECT_LE(frames, 16);
  EXPECT_FLOAT_EQ(f.surface().level, 0.22f * 0.22f);
}

TEST(WindowShake, WhatShedsAndWhatDoesNot) {
  struct Case {
    const char* what;
    float dt;          // the frame's time step
    float vx0, vy0;    // the window's speed before, pixels per second
    float dx, dy;      // the move in this frame, pixels
    bool shake_setting;
    bool is_icon;
    float level;
    bool sheds;
  };
  // At 10 frames per second a reversal sheds above a swing of 240 pixels per second, and any change of
  // the horizontal speed above 360 (3600 per second squared), or of the downward speed above 300.
  constexpr float k10 = 0.1f;
  const Case cases[] = {
      {"a reversal swinging 234 per second", k10, 120, 0, -11.4f, 0, true, false, 1, false},
      {"a reversal swinging 246 per second", k10, 120, 0, -12.6f, 0, true, false, 1, true},
      {"sped up by 350 per second", k10, 100, 0, 45, 0, true, false, 1, false},
      {"sped up by 370 per second", k10, 100, 0, 47, 0, true, false, 1, true},
      {"jerked sideways from rest", kFrame, 0, 0, 2, 0, true, false, 1, true},
      {"a steady fast drag", kFrame, 600, 0, 10, 0, true, false, 1, false},
      {"stopped dead from a fast drag", kFrame, 600, 0, 0, 0, true, false, 1, true},
      {"dropped: 310 per second faster downward", k10, 0, 0, 0, 31, true, false, 1, true},
      {"290 per second faster downward", k10, 0, 0, 0, 29, true, false, 1, false},
      {"lifted fast: the ledge is pressed on", kFrame, 0, 0, 0, -10, true, false, 1, false},
      {"stopped dead while lifted fast", kFrame, 0, -600, 0, 0, true, false, 1, true},
      {"shaking switched off", kFrame, 300, 0, -5, 0, false, false, 1, false},
      {"desktop icons never shed", kFrame, 300, 0, -5, 0, true, true, 1, false},
      {"a thin ledge", kFrame, 300, 0, -5, 0, true, false, 0.06f, false},
      {"just above the thinnest that sheds", kFrame, 300, 0, -5, 0, true, false, 0.061f, true},
  };
  for (const Case& c : cases) {
    ShakeFixture f;
    f.in.shake_windows = c.shake_setting;
    f.in.dt = c.dt;
    f.rect.is_icon = c.is_icon;
    f.surface().is_icon = c.is_icon;
    f.surface().level = c.level;
    f.surface().vx = c.vx0;
    f.surface().vy = c.vy0;
    f.move_by(c.dx, c.dy);
    EXPECT_EQ(f.last.shed_sound.has_value(), c.sheds) << c.what;
  }
}

TEST(WindowShake, LeavesShedWithTheLeafSound) {
  ShakeFixture f;
  f.in.weather = WeatherKind::Autumn;
  f.world.surfaces.surfaces[0].kind = kLedgeLeaves;
  f.world.surfaces.surfaces[0].level = 0.5f;
  const std::size_t particles = f.world.weather.sprites.size();
  f.move_by(6);  // jerked from rest
  ASSERT_TRUE(f.last.shed_sound);
  EXPECT_EQ(*f.last.shed_sound, 1);
  EXPECT_EQ(f.world.weather.sprites.size() - particles, 27u) << "round(0.5 x 54)";
  for (std::size_t i = particles; i < f.world.weather.sprites.size(); ++i) {
    ASSERT_GE(f.world.weather.sprites[i].kind, kSpriteLeaves);
    ASSERT_LE(f.world.weather.sprites[i].kind, kSpriteLeaves + 3);
  }
  EXPECT_EQ(f.world.surfaces.drips.size(), 8u) << "round(0.5 x 16)";
}

TEST(WindowShake, PieceAndLumpCountsAreClamped) {
  struct Case {
    float level;
    std::size_t pieces, lumps;
  };
  const Case cases[] = {{0.1f, 14, 4}, {0.2f, 14, 4}, {0.5f, 27, 8}, {1.0f, 54, 16}};
  for (const Case& c : cases) {
    ShakeFixture f;
    f.world.surfaces.surfaces[0].level = c.level;
    const std::size_t particles = f.world.weather.sprites.size();
    f.move_by(6);
    EXPECT_EQ(f.world.weather.sprites.size() - particles, c.pieces) << c.level;
    EXPECT_EQ(f.world.surfaces.drips.size(), c.lumps) << c.level;
  }
  // On battery the lumps stop at 45 drips.
  ShakeFixture f;
  f.in.on_battery = true;
  f.world.surfaces.drips.resize(40, Drip{0, 0, 0, 0, 5, 5});
  f.move_by(6);
  EXPECT_EQ(f.world.surfaces.drips.size(), 45u);
}

// A still window's full leaf ledge, stepped and drawn for two seconds from the surfaces clock's start.
testing::DrawingMotion ledge_motion(double start) {
  ShakeFixture f;
  f.in.weather = WeatherKind::Autumn;
  f.surface().kind = kLedgeLeaves;
  f.world.surfaces.clock = start;
  OptionValues realistic;
  realistic.style = VisualStyle::Realistic;
  return testing::drawing_motion(
      120, [&] { f.move_by(0); },
      [&](RecordingCanvas& c) {
        EXPECT_EQ(f.world.surfaces.ledges.size(), 1u);
        draw_ledges_and_drips(c, f.world.surfaces.ledges, {}, 1, realistic, 1);
      });
}

TEST(WindowSurfaces, LeafLedgesSwaySmoothlyAfterAnHourAndAfterWeeks) {
  const testing::DrawingMotion normal = ledge_motion(10);
  ASSERT_GT(normal.largest.position, 0);
  for (const double start : testing::kLongRunStarts) {
    const testing::DrawingMotion later = ledge_motion(start);
    EXPECT_LE(later.largest.position, 1.25f * normal.largest.position + 1e-3f) << start;
    EXPECT_GT(later.summed, 0.5f * normal.summed) << "still swaying at " << start;
  }
}

TEST(WindowSurfaces, RainDripsFromWindowTops) {
  struct Case {
    WeatherKind weather;
    bool on_battery;
  };
  for (const Case& c : {Case{WeatherKind::HeavyRain, false}, Case{WeatherKind::LightRain, false},
                        Case{WeatherKind::Storm, true}, Case{WeatherKind::Starfall, false}}) {
    World world(c.weather);
    const WindowRect rects[] = {window(1, 200, 300, 1500, 400), window(2, 100, 500, 1700, 400)};
    SurfaceStepInput in = snow_input(rects);
    in.weather = c.weather;
    in.on_battery = c.on_battery;
    std::size_t most = 0;
    for (int i = 0; i < 120; ++i) {
      world.frame(in);
      most = std::max(most, world.surfaces.drips.size());
    }
    EXPECT_GT(most, 10u) << static_cast<int>(c.weather);
    EXPECT_LE(most, c.on_battery ? 45u : 120u) << static_cast<int>(c.weather);
    EXPECT_TRUE(world.surfaces.ledges.empty()) << "rain builds no ledge";
    for (const Drip& d : world.surfaces.drips) {
      ASSERT_GT(d.life, 0);
      ASSERT_LE(d.life, d.lifetime);
    }
  }
}

TEST(WindowSurfaces, LightRainMakesOneDripPerDropOthersTwo) {
  for (WeatherKind kind : {WeatherKind::LightRain, WeatherKind::HeavyRain}) {
    World world(kind);
    world.weather.sprites.clear();
    world.weather.motions.clear();
    for (float x : {300.0f, 400.0f, 500.0f}) {
      ParticleSprite p;
      p.x = x;
      p.y = 301;
      world.weather.sprites.push_back(p);
      world.weather.motions.push_back({});
    }
    const WindowRect rects[] = {window(1, 200, 300, 1500, 400)};
    SurfaceStepInput in = snow_input(rects);
    in.weather = kind;
    step_window_surfaces(world.surfaces, world.weather, world.rng, in);
    EXPECT_TRUE(world.weather.sprites.empty());
    EXPECT_EQ(world.surfaces.drips.size(), kind == WeatherKind::LightRain ? 3u : 6u);
    for (const Drip& d : world.surfaces.drips) EXPECT_EQ(d.y, 299);
  }
}

TEST(WindowSurfaces, LedgeMeltsWhenTheWeatherStopsAndChangesKindByMelting) {
  World world(WeatherKind::Snow);
  const WindowRect rects[] = {window(1, 200, 300, 600, 400)};
  SurfaceStepInput in = snow_input(rects);
  step_window_surfaces(world.surfaces, world.weather, world.rng, in);
  WindowSurface& s = world.surfaces.surfaces[0];
  s.level = 0.9f;
  s.kind = kLedgeSnow;
  // Rain: 0.45 per second down to nothing, then no kind.
  in.weather = WeatherKind::LightRain;
  world.weather.sprites.clear();
  world.weather.motions.clear();
  for (int i = 0; i < 60; ++i) step_window_surfaces(world.surfaces, world.weather, world.rng, in);
  ASSERT_EQ(world.surfaces.surfaces.size(), 1u);
  EXPECT_NEAR(world.surfaces.surfaces[0].level, 0.45f, 1e-3f);
  for (int i = 0; i < 60; ++i) step_window_surfaces(world.surfaces, world.weather, world.rng, in);
  EXPECT_LE(world.surfaces.surfaces[0].level, 0.001f);
  EXPECT_EQ(world.surfaces.surfaces[0].kind, kLedgeNone);
  // Snow on a leaf ledge: 0.8 per second, then it becomes snow.
  world.surfaces.surfaces[0].level = 0.4f;
  world.surfaces.surfaces[0].kind = kLedgeLeaves;
  in.weather = WeatherKind::Snow;
  for (int i = 0; i < 29; ++i) step_window_surfaces(world.surfaces, world.weather, world.rng, in);
  EXPECT_EQ(world.surfaces.surfaces[0].kind, kLedgeLeaves);
  EXPECT_NEAR(world.surfaces.surfaces[0].level, 0.4f / 30, 1e-3f);
  step_window_surfaces(world.surfaces, world.weather, world.rng, in);
  EXPECT_EQ(world.surfaces.surfaces[0].kind, kLedgeSnow);
}

TEST(WindowSurfaces, IconLedgesAreLowerAndPerSpan) {
  World world(WeatherKind::Autumn);
  const WindowRect rects[] = {window(1, 100, 200, 100, 40), icon(2, 20, 210, 300, 80)};
  SurfaceStepInput in = snow_input(rects);
  in.weather = WeatherKind::Autumn;
  in.desktop_layer = true;
  step_window_surfaces(world.surfaces, world.weather, world.rng, in);
  for (WindowSurface& s : world.surfaces.surfaces) {
    s.level = 1;
    s.kind = kLedgeLeaves;
  }
  world.weather.sprites.clear();
  world.weather.motions.clear();
  step_window_surfaces(world.surfaces, world.weather, world.rng, in);
  ASSERT_EQ(world.surfaces.ledges.size(), 3u) << "the window, and the icon on both sides of it";
  const LedgePile& w = world.surfaces.ledges[0];
  EXPECT_EQ(w.id, 1u);
  EXPECT_FLOAT_EQ(w.height, 8.5f);
  for (const LedgePile& l : {world.surfaces.ledges[1], world.surfaces.ledges[2]}) {
    EXPECT_EQ(l.id, 2u);
    EXPECT_TRUE(l.is_icon);
    EXPECT_FLOAT_EQ(l.height, 8.5f * 0.78f);
    EXPECT_EQ(l.kind, kLedgeLeaves);
  }
  EXPECT_EQ(world.surfaces.ledges[1].x1, 100);
  EXPECT_EQ(world.surfaces.ledges[2].x0, 200);
  // A ledge lower than 0.8 pixels is not drawn.
  world.surfaces.surfaces[0].level = 0.09f;  // 0.765 px
  step_window_surfaces(world.surfaces, world.weather, world.rng, in);
  EXPECT_EQ(world.surfaces.ledges.size(), 2u);
}

TEST(WindowSurfaces, UnseenLedgesWaitForTheirWindowButNotForEver) {
  World world(WeatherKind::Snow);
  world.weather.sprites.clear();
  world.weather.motions.clear();
  const WindowRect both[] = {window(1, 100, 300, 400, 300), window(2, 900, 300, 400, 300)};
  SurfaceStepInput in = snow_input(both);
  in.weather = WeatherKind::Snow;
  step_window_surfaces(world.surfaces, world.weather, world.rng, in);
  world.surfaces.surfaces[0].level = 0.8f;
  world.surfaces.surfaces[1].level = 0.005f;
  // Both windows gone (minimised): the empty one is forgotten, the snowy one kept without a ledge.
  in.rects = {};
  step_window_surfaces(world.surfaces, world.weather, world.rng, in);
  ASSERT_EQ(world.surfaces.surfaces.size(), 1u);
  EXPECT_EQ(world.surfaces.surfaces[0].id, 1u);
  EXPECT_TRUE(world.surfaces.ledges.empty());
  for (int i = 0; i < 60 * 60; ++i) step_window_surfaces(world.surfaces, world.weather, world.rng, in);
  ASSERT_EQ(world.surfaces.surfaces.size(), 1u);
  EXPECT_EQ(world.surfaces.surfaces[0].level, 0.8f) << "not changed while unseen";
  // Back after a minute: its pile is still there.
  in.rects = {both, 1};
  step_window_surfaces(world.surfaces, world.weather, world.rng, in);
  EXPECT_EQ(world.surfaces.ledges.size(), 1u);
  // Gone for good: after five minutes unseen it is dropped.
  in.rects = {};
  in.dt = 0.1f;
  int frames = 0;
  while (!world.surfaces.surfaces.empty() && frames < 4000) {
    step_window_surfaces(world.surfaces, world.weather, world.rng, in);
    ++frames;
  }
  EXPECT_NEAR(frames * 0.1f, kUnseenSurfaceSeconds, 0.25f);
}

TEST(WindowSurfaces, ListIsCappedDroppingTheLongestUnseen) {
  World world(WeatherKind::Snow);
  world.weather.sprites.clear();
  world.weather.motions.clear();
  SurfaceStepInput in = snow_input({});
  // A long session: windows open, collect a little snow and disappear, twenty at a time.
  std::uint64_t next = 1;
  for (int round = 0; round < 10; ++round) {
    std::vector<WindowRect> rects;
    for (int i = 0; i < 20; ++i) rects.push_back(window(next++, 20 + 90.0f * i, 300 + i, 80, 50));
    in.rects = rects;
    step_window_surfaces(world.surfaces, world.weather, world.rng, in);
    for (WindowSurface& s : world.surfaces.surfaces)
      if (s.seen) s.level = 0.5f;
    in.rects = {};
    step_window_surfaces(world.surfaces, world.weather, world.rng, in);
    ASSERT_LE(world.surfaces.surfaces.size(), kMaxSurfaces);
  }
  EXPECT_EQ(world.surfaces.surfaces.size(), kMaxSurfaces);
  // The windows seen last are the ones remembered.
  for (std::uint64_t id = next - 60; id < next; ++id) EXPECT_NE(world.surface(id), nullptr) << id;
}

TEST(WindowSurfaces, DripsFallAndDie) {
  World world(WeatherKind::Off);
  world.surfaces.drips.push_back({100, 100, 10, -150, 0.15f, 0.3f});
  SurfaceStepInput in = snow_input({});
  in.weather = WeatherKind::Off;
  in.scale = 2;
  in.dt = 0.1f;
  step_window_surfaces(world.surfaces, world.weather, world.rng, in);
  ASSERT_EQ(world.surfaces.drips.size(), 1u);
  const Drip& d = world.surfaces.drips[0];
  EXPECT_FLOAT_EQ(d.x, 101);
  EXPECT_FLOAT_EQ(d.y, 85);
  EXPECT_FLOAT_EQ(d.vy, -150 + 480 * 2 * 0.1f);
  EXPECT_FLOAT_EQ(d.life, 0.05f);
  step_window_surfaces(world.surfaces, world.weather, world.rng, in);
  EXPECT_TRUE(world.surfaces.drips.empty());
  EXPECT_NEAR(world.surfaces.clock, 0.2f, 1e-6f);
  // The clock runs on past the hour without a turn.
  world.surfaces.clock = 3599.95;
  step_window_surfaces(world.surfaces, world.weather, world.rng, in);
  EXPECT_NEAR(world.surfaces.clock, 3600.05, 1e-6);
  // An invalid step changes nothing.
  world.surfaces.drips.push_back({100, 100, 10, -150, 0.2f, 0.3f});
  in.dt_valid = false;
  step_window_surfaces(world.surfaces, world.weather, world.rng, in);
  EXPECT_EQ(world.surfaces.drips[0].y, 100);
}

// --- helpers for the decorations ---

TEST(KeepOutsideWindows, FloorAndGrownWindows) {
  const WindowRect rects[] = {window(1, 100, 100, 200, 100), icon(2, 500, 100, 50, 50)};
  struct Case {
    float x, y;
    std::optional<float> floor;
    bool outside;
  };
  const Case cases[] = {
      {50, 50, std::nullopt, true},
      {150, 150, std::nullopt, false},
      {95, 150, std::nullopt, false},  // within the margin of 10
      {89, 150, std::nullopt, true},
      {150, 211, std::nullopt, true},
      {520, 120, std::nullopt, true},  // icons do not count
      {50, 900, 900.0f, false},        // on the floor line
      {50, 899, 900.0f, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keep_outside_windows(c.x, c.y, c.floor, 10, rects), c.outside) << c.x << "," << c.y;
}

TEST(SubtractOccluder, CutsTheSegmentPartInsideTheRectangle) {
  struct Case {
    const char* what;
    std::vector<ParamInterval> visible;
    float ox, oy, dx, dy;
    WindowRect rect;
    std::vector<ParamInterval> expected;
  };
  const WindowRect middle = window(1, 40, -10, 20, 20);
  const Case cases[] = {
      {"a hole in the middle", {{0, 1}}, 0, 0, 100, 0, middle, {{0, 0.4f}, {0.6f, 1}}},
      {"walking the other way", {{0, 1}}, 100, 0, -100, 0, middle, {{0, 0.4f}, {0.6f, 1}}},
      {"parallel and outside", {{0, 1}}, 0, 50, 100, 0, middle, {{0, 1}}},
      {"a tiny direction counts as parallel", {{0, 1}}, 50, 50, 1e-7f, 100, middle, {{0, 1}}},
      {"diagonal: inside where both slabs overlap", {{0, 1}}, 0, -100, 100, 200, window(1, 40, -50, 40, 80),
       {{0, 0.4f}, {0.65f, 1}}},
      {"covering all", {{0, 0.3f}, {0.5f, 1}}, 0, 0, 100, 0, window(1, -10, -10, 200, 20), {}},
      {"only some intervals touched", {{0, 0.3f}, {0.5f, 1}}, 0, 0, 100, 0, window(1, 20, -10, 50, 20),
       {{0, 0.2f}, {0.7f, 1}}},
      {"slivers under the tolerance are dropped", {{0, 1}}, 0, 0, 100, 0, window(1, 0.0005f, -10, 99.999f, 20), {}},
      {"missing the segment", {{0, 1}}, 0, 0, 100, 0, window(1, 200, -10, 20, 20), {{0, 1}}},
  };
  for (const Case& c : cases) {
    std::vector<ParamInterval> v = c.visible;
    subtract_occluder(v, c.ox, c.oy, c.dx, c.dy, c.rect);
    ASSERT_EQ(v.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < v.size(); ++i) {
      EXPECT_NEAR(v[i].t0, c.expected[i].t0, 1e-5f) << c.what;
      EXPECT_NEAR(v[i].t1, c.expected[i].t1, 1e-5f) << c.what;
    }
  }
}

TEST(WantsWindowRects, CreaturesPilesOrCustomLights) {
  struct Case {
    AnimalKind animals;
    bool pile_taskbar, pile_windows;
    FairyLights lights;
    FairyLightsPosition position;
    bool editor_open;
    bool wanted;
  };
  const Case cases[] = {
      {AnimalKind::Off, true, true, FairyLights::Off, FairyLightsPosition::Top, false, true},
      {AnimalKind::Off, false, true, FairyLights::Off, FairyLightsPosition::Top, false, false},
      {AnimalKind::Off, true, false, FairyLights::Off, FairyLightsPosition::Top, false, false},
      {AnimalKind::Songbirds, false, false, FairyLights::Off, FairyLightsPosition::Top, false, true},
      {AnimalKind::Off, false, false, FairyLights::Colorful, FairyLightsPosition::Custom, false, true},
      {AnimalKind::Off, false, false, FairyLights::Colorful, FairyLightsPosition::Custom, true, false},
      {AnimalKind::Off, false, false, FairyLights::WarmWhite, FairyLightsPosition::Taskbar, false, false},
  };
  for (const Case& c : cases) {
    OptionValues o;
    o.animals = c.animals;
    o.pile_taskbar = c.pile_taskbar;
    o.pile_windows = c.pile_windows;
    o.fairy_lights = c.lights;
    o.fairy_lights_position = c.position;
    EXPECT_EQ(wants_window_rects(o, c.editor_open), c.wanted);
  }
}

}  // namespace
}  // namespace velta
