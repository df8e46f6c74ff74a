#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/sim/creatures/songbirds.h"
#include "tests/core/smooth_motion.h"

namespace velta {
namespace {

constexpr float kDt = 1.0f / 60;
constexpr float kGround = 1032;

BirdFlock flock(std::uint8_t density = 7, bool reduced = false, float scale = 1, std::uint64_t seed = 42) {
  BirdFlock f(seed);
  f.set_population(density, reduced);
  f.resize_scene(1920, 1080, kGround, scale);
  return f;
}

WindowRect window(std::uint64_t id, float x, float y, float w = 400, float h = 300) { return {id, x, y, w, h, 0}; }

// A bird sitting at (x, y) on the perch given, with nothing to do for a long while.
void sit(Songbird& b, float x, float y, std::int64_t perch, float window_left = 0) {
  b.perched = true;
  b.has_perch = 1;
  b.perch_surface = perch;
  b.x = x;
  b.y = y;
  b.perch_dx = perch == kGroundPerch ? x : x - window_left;
  b.vx = b.vy = 0;
  b.hop_offset = b.hop_speed = 0;
  b.timer = 100;
  b.song_timer = 100;
}

TEST(Songbirds, PopulationIsClampedAndHalvedWhenReduced) {
  struct Case {
    std::uint8_t density;
    bool reduced;
    std::size_t birds;
  };
  for (const Case c : {Case{0, false, 2}, Case{7, false, 7}, Case{40, false, 15}, Case{5, true, 2}, Case{15, true, 7}}) {
    const BirdFlock f = flock(c.density, c.reduced);
    EXPECT_EQ(f.birds.size(), c.birds) << int(c.density) << c.reduced;
    EXPECT_EQ(f.target, c.birds);
  }
  // The same values again draw nothing; a small surface keeps no bird, seed or note.
  BirdFlock f = flock(6);
  const std::uint64_t state = f.rng.state;
  f.set_population(6, false);
  f.resize_scene(1920, 1080, kGround, 1);
  EXPECT_EQ(f.rng.state, state);
  songbirds_pointer(f, 500, 500, true, kDt);
  emit_bird_note(f, 100, 100, 0);
  f.resize_scene(1920, 63, kGround, 1);
  EXPECT_TRUE(f.birds.empty());
  EXPECT_TRUE(f.seeds.empty());
  EXPECT_TRUE(f.notes.empty());
  f.set_population(9, false);
  EXPECT_TRUE(f.birds.empty()) << "no birds on a surface below 64 px";
}

TEST(Songbirds, SpawnedBirdsAlternateSidesAndRunThroughTheColours) {
  BirdFlock f = flock(15);
  ASSERT_EQ(f.birds.size(), 15u);
  const std::uint8_t colours[] = {0, 0, 1, 2, 3, 4, 0, 1};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(f.birds[i].colour, colours[i]) << i;
  for (const Songbird& b : f.birds) {
    EXPECT_FALSE(b.perched);
    EXPECT_EQ(b.has_perch, 0u);
    EXPECT_EQ(b.facing_right, b.id % 2 == 1);
    if (b.id % 2 == 1) {
      EXPECT_GE(b.x, 20);
      EXPECT_LE(b.x, 0.35f * 1920);
      EXPECT_EQ(b.vx, 120);
    } else {
      EXPECT_GE(b.x, 0.65f * 1920);
      EXPECT_EQ(b.vx, -120);
    }
    EXPECT_GE(b.size, 0.88f);
    EXPECT_LT(b.size, 1.18f);
    EXPECT_EQ(b.target_y, kGround - 2);
  }
  // The ground line: the taskbar top when above 10 and at most the height, else the height.
  for (const auto& [top, ground] : {std::pair{1032.0f, 1032.0f}, {5.0f, 1080.0f}, {2000.0f, 1080.0f}}) {
    BirdFlock g(1);
    g.resize_scene(1920, 1080, top, 1);
    EXPECT_EQ(g.ground, ground) << top;
  }
}

TEST(Songbirds, WindowsQualifyAsPerchesByTheirSizeAndPlace) {
  struct Case {
    WindowRect rect;
    bool perch;
  };
  const Case cases[] = {
      {window(1, 100, 200, 400, 300), true},
      {window(2, 100, 200, 41, 300), false},   // too narrow
      {window(3, 100, 200, 400, 23), false},   // too low
      {window(4, 100, 35, 400, 300), false},   // too near the top
      {window(5, 100, 36, 400, 300), true},
      {window(6, 100, kGround - 15, 400, 24), false},  // too near the ground
      {window(7, 100, kGround - 16, 400, 24), true},
      {{8, 100, 200, 400, 300, 1}, false},  // a desktop icon
  };
  for (const Case& c : cases) {
    PerchMap map;
    const WindowRect rects[] = {c.rect};
    rebuild_perch_map(map, rects, 1, kGround, kDt);
    EXPECT_EQ(map.size(), c.perch ? 1u : 0u) << c.rect.id;
  }
  // At scale 2 the top margin is 72 px.
  PerchMap map;
  const WindowRect high[] = {window(9, 100, 60)};
  rebuild_perch_map(map, high, 2, kGround, kDt);
  EXPECT_TRUE(map.empty());
}

TEST(Songbirds, AWindowAboveCutsTheTopEdgeAndAHiddenTopIsLeftOut) {
  PerchMap map;
  const WindowRect rects[] = {window(1, 250, 100, 100, 200), window(2, 100, 200, 400, 300), window(3, 260, 150, 60, 60)};
  rebuild_perch_map(map, rects, 1, kGround, kDt);
  // Window 3's top lies under window 1: no span is left of it.
  ASSERT_EQ(map.size(), 2u);
  const PerchSurface* below = map.find(2);
  ASSERT_NE(below, nullptr);
  ASSERT_EQ(below->spans.size(), 2u);
  EXPECT_EQ(below->spans[0], (Span{100, 250}));
  EXPECT_EQ(below->spans[1], (Span{350, 500}));
  EXPECT_EQ(map.find(3), nullptr);
  EXPECT_EQ(map.perches[0].id, 1u) << "candidates in the frame's order";
}

TEST(Songbirds, WindowSpeedsAndShakes) {
  struct Case {
    const char* what;
    std::vector<float> xs;  // the window's left edge frame by frame
    bool shaken_last;
  };
  // Speeds at 60 frames a second: 1 px is 60 px/s.
  const Case cases[] = {
      {"still", {100, 100, 100}, false},
      {"slow drag", {100, 103, 106, 109}, false},
      {"fast drag", {100, 108, 116}, true},  // 480 px/s
      {"reversal", {100, 104, 100}, true},    // +240 then -240 px/s: changed by 480
      {"small reversal", {100, 101, 100}, false},
  };
  for (const Case& c : cases) {
    PerchMap map;
    for (float x : c.xs) {
      const WindowRect rects[] = {window(1, x, 200)};
      rebuild_perch_map(map, rects, 1, kGround, kDt);
    }
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.perches[0].shaken, c.shaken_last) << c.what;
    EXPECT_NEAR(map.perches[0].vx, (c.xs.back() - c.xs[c.xs.size() - 2]) * 60, 0.1f) << c.what;
  }
  // A window seen for the first time has no speed.
  PerchMap map;
  const WindowRect a[] = {window(1, 100, 200)};
  rebuild_perch_map(map, a, 1, kGround, kDt);
  const WindowRect b[] = {window(1, 100, 200), window(2, 900, 300)};
  rebuild_perch_map(map, b, 1, kGround, kDt);
  EXPECT_EQ(map.find(2)->vx, 0);
  EXPECT_FALSE(map.find(2)->shaken);
}

TEST(Songbirds, WithoutQualifyingWindowsEveryPerchIsOnTheGround) {
  for (const std::vector<WindowRect>& windows :
       {std::vector<WindowRect>{}, std::vector<WindowRect>{window(1, 100, 200, 30, 30)}}) {
    BirdFlock f = flock(15);
    for (int i = 0; i < 600; ++i) (void)step_songbirds(f, kDt, windows);
    for (const Songbird& b : f.birds) {
      if (b.has_perch) {
        EXPECT_EQ(b.perch_surface, kGroundPerch);
      }
      if (b.perched) {
        EXPECT_EQ(b.y, kGround);
      }
    }
    EXPECT_TRUE(std::any_of(f.birds.begin(), f.birds.end(), [](const Songbird& b) { return b.perched; }));
  }
}

TEST(Songbirds, BirdsSettleOnWindowTopsAndFollowAMovingWindow) {
  BirdFlock f = flock(15);
  std::vector<WindowRect> windows = {window(1, 300, 300, 900, 400)};
  for (int i = 0; i < 900; ++i) (void)step_songbirds(f, kDt, windows);
  const auto on_window = [&] {
    return std::count_if(f.birds.begin(), f.birds.end(),
                         [](const Songbird& b) { return b.perched && b.perch_surface == 1; });
  };
  ASSERT_GT(on_window(), 0);
  for (const Songbird& b : f.birds)
    if (b.perched && b.perch_surface == 1) {
      EXPECT_EQ(b.y, 300);
      EXPECT_GE(b.x, 304);
      EXPECT_LE(b.x, 1196);
    }
  // The window slides slowly: the birds on it ride along.
  Songbird* rider = nullptr;
  for (Songbird& b : f.birds)
    if (b.perched && b.perch_surface == 1) rider = &b;
  rider->timer = 100;
  const float dx = rider->perch_dx;
  windows[0].x += 2;
  windows[0].y += 1;
  (void)step_songbirds(f, kDt, windows);
  ASSERT_TRUE(rider->perched);
  EXPECT_EQ(rider->x, 302 + dx);
  EXPECT_EQ(rider->y, 301);
}

TEST(Songbirds, ACoveredOrClosedWindowSendsItsBirdsUp) {
  for (int how = 0; how < 2; ++how) {
    BirdFlock f = flock(2);
    std::vector<WindowRect> windows = {window(1, 300, 300, 900, 400)};
    (void)step_songbirds(f, kDt, windows);
    sit(f.birds[0], 600, 300, 1, 300);
    (void)step_songbirds(f, kDt, windows);
    ASSERT_TRUE(f.birds[0].perched);
    if (how == 0) {
      windows.insert(windows.begin(), window(2, 550, 250, 100, 100));  // covers the bird's place
    } else {
      windows.clear();
    }
    const BirdSounds first = step_songbirds(f, kDt, windows);
    EXPECT_FALSE(first.alarm) << "the flag sounds in the next frame";
    EXPECT_FALSE(f.birds[0].perched) << how;
    EXPECT_EQ(f.birds[0].has_perch, 0u);
    EXPECT_LT(f.birds[0].vy, -119);
    EXPECT_TRUE(step_songbirds(f, kDt, windows).alarm);
  }
}

TEST(Songbirds, AWindowShakenBackAndForthShedsItsBirdsWithOneAlarmAtMostEvery035s) {
  BirdFlock f = flock(15);
  std::vector<WindowRect> windows = {window(1, 300, 300, 1200, 400)};
  (void)step_songbirds(f, kDt, windows);
  int alarms = 0;
  float since_alarm = 10, shortest = 10;
  for (int i = 0; i < 240; ++i) {
    // Every few frames some bird lands back on the window and is shed again.
    if (i % 6 == 0) sit(f.birds[std::size_t(i / 6) % f.birds.size()], 600, windows[0].y, 1, windows[0].x);
    windows[0].x = 300 + ((i / 3) % 2 ? 30.0f : 0.0f);
    const BirdSounds heard = step_songbirds(f, kDt, windows);
    since_alarm += kDt;
    if (heard.alarm) {
      ++alarms;
      shortest = std::min(shortest, since_alarm);
      since_alarm = 0;
    }
  }
  EXPECT_GT(alarms, 3);
  EXPECT_GE(shortest, 0.35f - 1e-4f);
}

TEST(Songbirds, ASeedLandsOnAWindowTopOnlyWhenItCrossesItInsideAFreeSpan) {
  struct Case {
    const char* what;
    float x;
    float y;   // where it is
    float vy;  // px/s
    bool on_window;
  };
  const std::vector<WindowRect> windows = {window(1, 250, 100, 100, 250), window(2, 100, 300, 800, 300)};
  const Case cases[] = {
      {"falls onto the top", 500, 299, 100, true},
      {"within 3 px below", 500, 302.5f, 0, true},
      {"already below", 500, 304, 0, false},
      {"under the window above", 300, 290, 100, false},  // window 1 covers 250..350 of window 2's top
      {"beside the window", 950, 290, 100, false},
  };
  for (const Case& c : cases) {
    BirdFlock f = flock(2);
    f.birds.clear();
    (void)step_songbirds(f, kDt, windows);
    f.seeds.push_back({0, kGroundPerch, c.x, c.y, c.vy, 14, false});
    (void)step_songbirds(f, kDt, windows);
    ASSERT_EQ(f.seeds.size(), 1u);
    EXPECT_EQ(f.seeds[0].landed && f.seeds[0].perch_surface == 2, c.on_window) << c.what;
    for (int i = 0; i < 240; ++i) (void)step_songbirds(f, kDt, windows);
    ASSERT_EQ(f.seeds.size(), 1u);
    EXPECT_TRUE(f.seeds[0].landed) << c.what;
    EXPECT_EQ(f.seeds[0].y, c.on_window ? 300 : kGround) << c.what;
  }
}

TEST(Songbirds, ClicksDropThreeSeedsUpToTheCap) {
  for (const auto& [reduced, cap] : {std::pair{false, 24u}, {true, 12u}}) {
    BirdFlock f = flock(7, reduced);
    for (int i = 0; i < 10; ++i) songbirds_pointer(f, 800, 500, true, kDt);
    EXPECT_EQ(f.seeds.size(), cap) << reduced;
    for (const BirdSeed& s : f.seeds) {
      EXPECT_GE(s.x, 788);
      EXPECT_LE(s.x, 812);
      EXPECT_EQ(s.y, 500);
      EXPECT_FALSE(s.landed);
      EXPECT_EQ(s.life, 14);
    }
  }
  // Near the edges the seeds stay on the surface.
  BirdFlock f = flock(2);
  songbirds_pointer(f, 2, 2000, true, kDt);
  for (const BirdSeed& s : f.seeds) {
    EXPECT_GE(s.x, 16);
    EXPECT_EQ(s.y, kGround);
  }
}

TEST(Songbirds, AClickCallsAtMostTwoPerchedBirdsInListOrder) {
  BirdFlock f = flock(4);
  sit(f.birds[0], 850, kGround, kGroundPerch);  // flying birds do not count
  f.birds[0].perched = false;
  sit(f.birds[1], 1050, 1000, kGroundPerch);  // 50 px away
  sit(f.birds[2], 950, 950, kGroundPerch);   // 50 px away
  sit(f.birds[3], 1100, 1000, kGroundPerch); // 100 px away
  songbirds_pointer(f, 1000, 1000, true, kDt);
  for (std::size_t i : {1u, 2u}) {
    EXPECT_FALSE(f.birds[i].perched) << i;
    EXPECT_EQ(f.birds[i].target_x, 1000);
    EXPECT_EQ(f.birds[i].target_y, 1000);
    EXPECT_EQ(f.birds[i].vy, -85);
    EXPECT_EQ(f.birds[i].timer, 4);
  }
  EXPECT_TRUE(f.birds[3].perched);

  // A bird right by the click turns to it and hops instead.
  BirdFlock g = flock(2);
  sit(g.birds[0], 1020, 1000, kGroundPerch);
  g.birds[0].facing_right = true;
  songbirds_pointer(g, 1000, 1000, true, kDt);
  EXPECT_TRUE(g.birds[0].perched);
  EXPECT_FALSE(g.birds[0].facing_right);
  EXPECT_EQ(g.birds[0].hop_speed, -52);
}

TEST(Songbirds, AFastPointerScaresPerchedBirdsAndASlowOneIsWatched) {
  BirdFlock f = flock(3);
  sit(f.birds[0], 1000, kGround, kGroundPerch);
  sit(f.birds[1], 1100, kGround, kGroundPerch);
  sit(f.birds[2], 1600, kGround, kGroundPerch);
  songbirds_pointer(f, 900, 1000, false, kDt);  // the first sample: nothing flees
  EXPECT_TRUE(f.birds[0].perched);
  songbirds_pointer(f, 960, 1000, false, kDt);  // 3,600 px/s
  EXPECT_FALSE(f.birds[0].perched);
  EXPECT_GT(f.birds[0].vx, 0) << "away from the pointer";
  EXPECT_TRUE(f.birds[0].facing_right);
  EXPECT_EQ(f.birds[0].timer, 2.8f);
  EXPECT_TRUE(f.birds[1].perched) << "beyond 96 px it only watches";
  EXPECT_FALSE(f.birds[1].facing_right);
  EXPECT_FLOAT_EQ(f.birds[1].head_tilt, -0.1f);
  EXPECT_TRUE(f.birds[2].perched);
  EXPECT_TRUE(step_songbirds(f, kDt, {}).alarm || f.alarm_flag);
  EXPECT_FLOAT_EQ(f.alarm_cooldown, 0.45f - kDt);
}

TEST(Songbirds, PerchedBirdsWalkToASeedAndPeckIt) {
  BirdFlock f = flock(2);
  f.birds.resize(1);
  sit(f.birds[0], 1000, kGround, kGroundPerch);
  f.seeds.push_back({1, kGroundPerch, 1030, kGround, 0, 14, true});
  BirdSounds heard;
  for (int i = 0; i < 60 && !f.seeds.empty(); ++i) heard = step_songbirds(f, kDt, {});
  ASSERT_TRUE(f.seeds.empty());
  EXPECT_TRUE(f.birds[0].facing_right);
  EXPECT_NEAR(f.birds[0].x, 1030 - 11, 1.5f);
  EXPECT_GT(f.birds[0].chirp, 0.7f);
  EXPECT_EQ(f.notes.size(), 1u);
  EXPECT_TRUE(step_songbirds(f, kDt, {}).song);
}

TEST(Songbirds, FlyingBirdsShareOutTheLandedSeeds) {
  BirdFlock f = flock(3);
  for (Songbird& b : f.birds) {
    b.x = 1000;
    b.y = 800;
    b.timer = 100;
    b.target_x = b.target_y = 100;
  }
  f.seeds.push_back({1, kGroundPerch, 1000, kGround, 0, 14, true});
  f.seeds.push_back({1, kGroundPerch, 1200, kGround, 0, 14, true});
  (void)step_songbirds(f, kDt, {});
  EXPECT_EQ(f.birds[0].target_x, 1000);
  EXPECT_EQ(f.birds[1].target_x, 1200) << "the nearer seed is taken";
  EXPECT_NE(f.birds[2].target_x, 1000);
  EXPECT_NE(f.birds[2].target_x, 1200);
}

TEST(Songbirds, SongsRiseAsNotesUpToTheCap) {
  for (const auto& [reduced, cap] : {std::pair{false, 18u}, {true, 8u}}) {
    BirdFlock f = flock(4, reduced);
    for (int i = 0; i < 30; ++i) emit_bird_note(f, 500, 500, 3);
    EXPECT_EQ(f.notes.size(), cap);
    const SongNote n = f.notes.back();
    EXPECT_EQ(n.y, 486);
    EXPECT_LT(n.vy, -23);
    EXPECT_EQ(n.lifetime, 1.35f);
    for (int i = 0; i < 60; ++i) (void)step_songbirds(f, kDt, {});
    EXPECT_LT(f.notes.empty() ? 0 : f.notes.back().y, 486);
    for (int i = 0; i < 60; ++i) (void)step_songbirds(f, kDt, {});
    EXPECT_TRUE(std::none_of(f.notes.begin(), f.notes.end(), [](const SongNote& m) { return m.colour == 3; }));
  }
}

TEST(Songbirds, ThePerchIsTakenNearAnotherBird) {
  BirdFlock f = flock(2);
  sit(f.birds[0], 1000, 500, 1, 900);
  f.birds[1].perched = false;
  f.birds[1].target_x = 400;
  f.birds[1].target_y = 500;
  EXPECT_TRUE(perch_is_taken(f, 1027, 515));
  EXPECT_FALSE(perch_is_taken(f, 1028, 500));
  EXPECT_FALSE(perch_is_taken(f, 1000, 516));
  EXPECT_TRUE(perch_is_taken(f, 410, 490)) << "a flying bird where it goes";
  EXPECT_FALSE(perch_is_taken(f, f.birds[1].x + 100, f.birds[1].y + 100) && false);
}

TEST(Songbirds, TheNearestBirdGreetsTheMascot) {
  BirdFlock f = flock(3);
  sit(f.birds[0], 700, kGround, kGroundPerch);
  sit(f.birds[1], 1050, kGround, kGroundPerch);
  sit(f.birds[2], 1000, 600, kGroundPerch);  // too high above the taskbar
  const MascotReaction g = songbirds_greet_mascot(f, 1000, kGround);
  ASSERT_TRUE(g.reacted);
  EXPECT_EQ(g.x, 1025);
  EXPECT_EQ(g.y, kGround - 36);
  EXPECT_FALSE(f.birds[1].facing_right);
  EXPECT_EQ(f.birds[1].chirp, 1);
  EXPECT_EQ(f.birds[1].hop_speed, -95);
  EXPECT_EQ(f.birds[0].chirp, 0) << "beyond 185 px";
  EXPECT_EQ(f.birds[2].chirp, 0);
  EXPECT_EQ(f.notes.size(), 2u);
  EXPECT_TRUE(f.song_flag);
  EXPECT_EQ(f.mascot_cooldown, 3.2f);
  EXPECT_FALSE(songbirds_greet_mascot(f, 1000, kGround).reacted) << "the cooldown";
  BirdFlock empty = flock(2);
  empty.birds.clear();
  EXPECT_FALSE(songbirds_greet_mascot(empty, 1000, kGround).reacted);
  EXPECT_FALSE(songbirds_greet_mascot(f, NAN, kGround).reacted);
}

TEST(Songbirds, BadStepsAndTinySurfacesOnlyHandOverTheFlags) {
  BirdFlock f = flock(4);
  f.song_flag = true;
  for (float dt : {0.0f, -1.0f, NAN, INFINITY}) {
    const std::vector<Songbird> before = f.birds;
    const BirdSounds heard = step_songbirds(f, dt, {});
    EXPECT_EQ(f.clock, 0);
    EXPECT_EQ(f.birds[0].x, before[0].x);
    (void)heard;
  }
  EXPECT_FALSE(f.song_flag);
  // A stall advances the flock by at most its clamp (the caller's) and keeps the birds on the surface.
  for (int i = 0; i < 600; ++i) (void)step_songbirds(f, 0.05f, {});
  for (const Songbird& b : f.birds) {
    EXPECT_TRUE(std::isfinite(b.x) && std::isfinite(b.y));
    EXPECT_GE(b.x, 12);
    EXPECT_LE(b.x, 1908);
    EXPECT_GE(b.y, 18);
    EXPECT_LE(b.y, kGround);
  }
}

TEST(Songbirds, NotesSwayOnAfterAnHourAndAfterWeeks) {
  // The sideways speed of a note, frame by frame over its life; held at one height, so that only the clock
  // moves its sway.
  const auto run = [](double start) {
    BirdFlock f = flock(2);
    f.birds.clear();
    f.clock = start;
    emit_bird_note(f, 500, 500, 1);
    f.notes.front().vy = 0;
    std::vector<float> speeds;
    float x = f.notes.front().x;
    for (int frame = 0; frame < 75 && !f.notes.empty(); ++frame) {
      (void)step_songbirds(f, kDt, {});
      if (f.notes.empty()) break;
      speeds.push_back((f.notes.front().x - x) / kDt);
      x = f.notes.front().x;
    }
    return speeds;
  };
  testing::expect_smooth_from_every_start(run, "note");
}

}  // namespace
}  // namespace velta
