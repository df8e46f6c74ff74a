// Snapshots of Tobbo in each of his ten animations, walking a taskbar in the weather that brings him out,
// drawn on the software canvas from the embedded sprite sheet. Each is written into the build folder
// (build/native/snapshots) and compared, shrunk to a quarter, with its reference in
// tests/data/snapshots. The weather is drawn at opacity 0 so that only he (and his winter hat) shows.
// VELTA_UPDATE_SNAPSHOTS=1 writes the references instead (look at the full-size PNGs first).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/sim/mascot/atlas.h"
#include "native/snapshot.h"
#include "tests/native/snapshot_reference.h"
#include "tests/support/snapshot_scenes.h"

namespace velta {
namespace {

constexpr int kShrink = 4;

// How many pixels of a block of rows are covered, and of those how many are the hat's red.
struct Ink {
  std::size_t covered = 0;
  std::size_t hat_red = 0;
};

Ink ink(const Surface& s) {
  Ink out;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) {
      const std::uint32_t p = s.at(x, y);
      const int a = int(p >> 24 & 255), r = int(p >> 16 & 255), g = int(p >> 8 & 255), b = int(p & 255);
      if (a < 200) continue;
      ++out.covered;
      if (r > 190 && g < 60 && b < 70) ++out.hat_red;
    }
  return out;
}

class TobboSnapshots : public ::testing::TestWithParam<testing::NamedSnapshot> {};

TEST_P(TobboSnapshots, MatchTheirReferences) {
  const testing::NamedSnapshot& scene = GetParam();
  const SnapshotRequest& request = scene.request;
  const Result<Snapshot> shot = render_snapshot(request);
  ASSERT_TRUE(shot) << shot.error().what;

  // He is drawn with a cell of his own cycle, wearing the hat only in the snow.
  const AtlasDescription atlas = std::get<AtlasDescription>(parse_atlas_description());
  const AtlasAnimation& anim = atlas_animation(atlas.animations, request.mascot);
  EXPECT_NE(std::find(anim.ciclo.begin(), anim.ciclo.end(), shot->mascot_cell), anim.ciclo.end());
  const Ink seen = ink(shot->pixels);
  EXPECT_GT(seen.covered, 1200u) << "he is drawn";
  if (request.settings.weather == WeatherKind::Snow) {
    EXPECT_GT(seen.hat_red, 40u) << "the hat";
  } else {
    EXPECT_LT(seen.hat_red, 40u) << "no hat";
  }

  const Surface small = downscale(shot->pixels.pixels(), kShrink);
  testing::expect_snapshot_matches(scene.name + ".png", shot->pixels, small);
}

INSTANTIATE_TEST_SUITE_P(EachAnimation, TobboSnapshots, ::testing::ValuesIn(testing::mascot_snapshots()),
                         [](const ::testing::TestParamInfo<testing::NamedSnapshot>& info) {
                           return testing::snapshot_test_name(info.param.name.substr(6));
                         });

}  // namespace
}  // namespace velta
