// Snapshots of the decorations on a 960 x 540 monitor: fairy lights warm at the top and colourful above the
// taskbar, custom strands cut by a window, the wire editor, and the winter, autumn and storm extras (set
// pieces, garlands, fireflies, glass drops). Each is written into the build folder (build/native/snapshots)
// and compared, shrunk to a quarter, with its reference in tests/data/snapshots.
// VELTA_UPDATE_SNAPSHOTS=1 writes the references instead (look at the full-size PNGs first).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "native/snapshot.h"
#include "tests/native/snapshot_reference.h"
#include "tests/support/snapshot_scenes.h"

namespace velta {
namespace {

constexpr int kShrink = 4;

// What each scene's figures must show.
struct Case {
  const char* name;
  std::function<void(const Snapshot&)> check;
};

const Case kCases[] = {
    {"decor-luzes-topo-quente",
     [](const Snapshot& s) {
       EXPECT_EQ(s.bulbs, 25u);  // floor(960 / 38)
       EXPECT_EQ(s.wire_segments, 54u);
     }},
    {"decor-luzes-barra-colorido",
     [](const Snapshot& s) {
       EXPECT_EQ(s.bulbs, 25u);
       EXPECT_EQ(s.set_piece, 0) << "glowing puddles on the water";
     }},
    {"decor-fios-janela",
     [](const Snapshot& s) {
       EXPECT_GT(s.bulbs, 20u);
       EXPECT_LT(s.bulbs, 34u) << "the window hides some";
     }},
    {"decor-editor",
     [](const Snapshot& s) { EXPECT_EQ(s.bulbs, 34u) << "the editor lights its strands though the lights are off"; }},
    {"decor-neve",
     [](const Snapshot& s) { EXPECT_EQ(s.set_piece, 1) << "the snowman"; }},
    {"decor-outono",
     [](const Snapshot& s) { EXPECT_EQ(s.set_piece, 0); }},
    {"decor-tempestade",
     [](const Snapshot&) {}},
};

class DecorationSnapshots : public ::testing::TestWithParam<Case> {};

TEST_P(DecorationSnapshots, MatchTheirReferences) {
  const Case& c = GetParam();
  const SnapshotRequest request = testing::frame_snapshot(c.name);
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
