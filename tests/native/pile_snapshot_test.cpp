// Snapshots of the settled weather: the taskbar pile of each kind when full, and ledges on window tops and
// a desktop icon. Each whole frame goes into the build folder (build/native/snapshots); the part
// that shows the pile or the ledges is shrunk by 4 and compared with its reference in tests/data/snapshots.
// VELTA_UPDATE_SNAPSHOTS=1 writes the references instead (look at the full-size PNGs first).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "native/snapshot.h"
#include "tests/native/snapshot_reference.h"
#include "tests/support/snapshot_scenes.h"

namespace velta {
namespace {

constexpr int kShrink = 4;

class PileSnapshots : public ::testing::TestWithParam<testing::NamedSnapshot> {};

TEST_P(PileSnapshots, MatchTheirReferences) {
  const testing::NamedSnapshot& scene = GetParam();
  const SnapshotRequest& request = scene.request;
  const bool windows = !request.windows.empty();
  const Result<Snapshot> shot = render_snapshot(request);
  ASSERT_TRUE(shot) << shot.error().what;
  if (windows && request.settings.weather == WeatherKind::HeavyRain) {
    EXPECT_EQ(shot->ledges, 0u) << "rain leaves no ledge";
    EXPECT_GT(shot->drips, 0u) << "but drips";
  } else if (windows) {
    // Two pieces of the second window's top, on either side of the window above it; one each for the
    // others.
    EXPECT_EQ(shot->ledges, 5u);
  }

  // The compared band: the windows' tops all lie on y 500, the pile on the taskbar at the bottom.
  const int band_top = windows ? 460 : 1080 - 128, band_rows = windows ? 48 : 128;
  Surface band(shot->pixels.width(), band_rows);
  for (int y = 0; y < band_rows; ++y)
    for (int x = 0; x < band.width(); ++x) band.at(x, y) = shot->pixels.at(x, band_top + y);
  const Surface small = downscale(band.pixels(), kShrink);
  testing::expect_snapshot_matches(scene.name + ".png", shot->pixels, small);
}

INSTANTIATE_TEST_SUITE_P(EveryPileKindAndLedges, PileSnapshots, ::testing::ValuesIn(testing::pile_snapshots()),
                         [](const ::testing::TestParamInfo<testing::NamedSnapshot>& info) {
                           return testing::snapshot_test_name(info.param.name);
                         });

}  // namespace
}  // namespace velta
