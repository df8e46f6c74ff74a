// Snapshots of the decorations on a 960 x 540 monitor: fairy lights warm at the top and colourful above the
// taskbar, custom strands cut by a window, the wire editor, and the winter, autumn and storm extras (set
// pieces, garlands, fireflies, glass drops). Each is written into the build folder (build/native/snapshots)
// and compared, shrunk to a quarter, with its reference in tests/data/snapshots.
// VELTA_UPDATE_SNAPSHOTS=1 writes the references instead (look at the full-size PNGs first).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "core/settings/config.h"
#include "native/snapshot.h"
#include "tests/native/snapshot_reference.h"

namespace velta {
namespace {

constexpr int kShrink = 4;

const WireList kStrands = {{{0.04f, 0.12f}, {0.3f, 0.3f}, {0.62f, 0.1f}, {0.96f, 0.26f}}, {{0.1f, 0.62f}, {0.55f, 0.78f}}};

struct Case {
  const char* name;
  std::function<void(SnapshotRequest&)> set_up;
  std::function<void(const Snapshot&)> check;
};

const Case kCases[] = {
    {"decor-luzes-topo-quente",
     [](SnapshotRequest& r) {
       r.settings.fairy_lights = FairyLights::WarmWhite;
       r.settings.fairy_lights_position = FairyLightsPosition::Top;
     },
     [](const Snapshot& s) {
       EXPECT_EQ(s.bulbs, 25u);  // floor(960 / 38)
       EXPECT_EQ(s.wire_segments, 54u);
     }},
    {"decor-luzes-barra-colorido",
     [](SnapshotRequest& r) {
       r.settings.weather = WeatherKind::HeavyRain;
       r.settings.fairy_lights = FairyLights::Colorful;
       r.settings.fairy_lights_position = FairyLightsPosition::Taskbar;
       r.pile_fill = 1;
     },
     [](const Snapshot& s) {
       EXPECT_EQ(s.bulbs, 25u);
       EXPECT_EQ(s.set_piece, 0) << "glowing puddles on the water";
     }},
    {"decor-fios-janela",
     [](SnapshotRequest& r) {
       r.settings.layer = ScreenLayer::AboveAll;
       r.settings.fairy_lights = FairyLights::WarmWhite;
       r.settings.fairy_lights_position = FairyLightsPosition::Custom;
       r.wires = kStrands;
       r.windows = {{1, 380, 40, 240, 200, 0}};
     },
     [](const Snapshot& s) {
       EXPECT_GT(s.bulbs, 20u);
       EXPECT_LT(s.bulbs, 34u) << "the window hides some";
     }},
    {"decor-editor",
     [](SnapshotRequest& r) {
       r.wires = kStrands;
       r.wire_editor = true;
       r.pointer_x = 700;
       r.pointer_y = 440;
     },
     [](const Snapshot& s) { EXPECT_EQ(s.bulbs, 34u) << "the editor lights its strands though the lights are off"; }},
    {"decor-neve",
     [](SnapshotRequest& r) {
       r.settings.weather = WeatherKind::Snow;
       r.settings.garland = true;
       r.pile_fill = 1;
       r.frames = 150;
     },
     [](const Snapshot& s) { EXPECT_EQ(s.set_piece, 1) << "the snowman"; }},
    {"decor-outono",
     [](SnapshotRequest& r) {
       r.settings.weather = WeatherKind::Autumn;
       r.settings.garland = true;
       r.settings.fireflies = true;
       r.pile_fill = 1;
       r.frames = 90;
     },
     [](const Snapshot& s) { EXPECT_EQ(s.set_piece, 0); }},
    {"decor-tempestade",
     [](SnapshotRequest& r) {
       r.settings.weather = WeatherKind::Storm;
       r.settings.glass_drops = true;
       r.settings.fireflies = true;
       r.settings.fairy_lights = FairyLights::Colorful;
       r.frames = 300;
     },
     [](const Snapshot&) {}},
};

class DecorationSnapshots : public ::testing::TestWithParam<Case> {};

TEST_P(DecorationSnapshots, MatchTheirReferences) {
  const Case& c = GetParam();
  SnapshotRequest request;
  request.settings = default_options();
  request.settings.weather = WeatherKind::Off;
  request.settings.intensity = 100;
  request.width = 960;
  request.height = 540;
  request.seed = 20;
  request.frames = 60;
  request.decorations = true;
  c.set_up(request);
  const Result<Snapshot> shot = render_snapshot(request);
  ASSERT_TRUE(shot) << shot.error().what;
  c.check(*shot);

  const Surface small = downscale(shot->pixels.pixels(), kShrink);
  testing::expect_snapshot_matches(std::string(c.name) + ".png", shot->pixels, small);
}

INSTANTIATE_TEST_SUITE_P(LightsGarlandsAndSetPieces, DecorationSnapshots, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return testing::snapshot_test_name(info.param.name);
                         });

}  // namespace
}  // namespace velta
