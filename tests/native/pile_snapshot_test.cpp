// Snapshots of the settled weather: the taskbar pile of each kind when full, and ledges on window tops and
// a desktop icon. Each whole frame goes into the build folder (build/native/snapshots); the part
// that shows the pile or the ledges is shrunk by 4 and compared with its reference in tests/data/snapshots.
// VELTA_UPDATE_SNAPSHOTS=1 writes the references instead (look at the full-size PNGs first).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "native/snapshot.h"
#include "tests/native/snapshot_reference.h"

namespace velta {
namespace {

constexpr int kShrink = 4;

struct Case {
  const char* name;
  WeatherKind weather;
  VisualStyle style;
  bool windows;  // ledges on windows; otherwise a full taskbar pile
  int frames;
  int band_top;  // the rows compared
  int band_rows;
};

// The windows' tops all lie on y 500, the icon's too; the compared band holds them.
const std::vector<WindowRect> kWindows = {
    {1, 400, 300, 300, 250, 0},   // above the next one, covering the middle of its top
    {2, 200, 500, 700, 400, 0},
    {3, 1000, 500, 500, 300, 0},
    {4, 1650, 500, 76, 70, 1},    // a desktop icon
};

const Case kCases[] = {
    {"pile-neve-realista", WeatherKind::Snow, VisualStyle::Realistic, false, 30, 1080 - 128, 128},
    {"pile-neve-economia", WeatherKind::Snow, VisualStyle::Economy, false, 30, 1080 - 128, 128},
    {"pile-agua", WeatherKind::HeavyRain, VisualStyle::Realistic, false, 30, 1080 - 128, 128},
    {"pile-folhas", WeatherKind::Autumn, VisualStyle::Realistic, false, 30, 1080 - 128, 128},
    {"ledges-neve", WeatherKind::Snow, VisualStyle::Realistic, true, 60 * 20, 460, 48},
    {"ledges-folhas", WeatherKind::Autumn, VisualStyle::Realistic, true, 60 * 30, 460, 48},
    {"ledges-chuva", WeatherKind::HeavyRain, VisualStyle::Realistic, true, 120, 460, 48},
};

class PileSnapshots : public ::testing::TestWithParam<Case> {};

TEST_P(PileSnapshots, MatchTheirReferences) {
  const Case& c = GetParam();
  SnapshotRequest request;
  request.settings.weather = c.weather;
  request.settings.style = c.style;
  request.settings.intensity = 100;
  request.seed = 20;
  request.frames = c.frames;
  if (c.windows) {
    request.windows = kWindows;
  } else {
    request.pile_fill = 1;
  }
  const Result<Snapshot> shot = render_snapshot(request);
  ASSERT_TRUE(shot) << shot.error().what;
  if (c.windows && c.weather == WeatherKind::HeavyRain) {
    EXPECT_EQ(shot->ledges, 0u) << "rain leaves no ledge";
    EXPECT_GT(shot->drips, 0u) << "but drips";
  } else if (c.windows) {
    // Two pieces of the second window's top, on either side of the window above it; one each for the
    // others.
    EXPECT_EQ(shot->ledges, 5u);
  }

  Surface band(shot->pixels.width(), c.band_rows);
  for (int y = 0; y < c.band_rows; ++y)
    for (int x = 0; x < band.width(); ++x) band.at(x, y) = shot->pixels.at(x, c.band_top + y);
  const Surface small = downscale(band.pixels(), kShrink);
  testing::expect_snapshot_matches(std::string(c.name) + ".png", shot->pixels, small);
}

INSTANTIATE_TEST_SUITE_P(EveryPileKindAndLedges, PileSnapshots, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return testing::snapshot_test_name(info.param.name);
                         });

}  // namespace
}  // namespace velta
