// Snapshots of the settled weather: the taskbar pile of each kind when full, and ledges on window tops and
// a desktop icon. Each whole frame goes into the build folder (build/native/snapshots); the part
// that shows the pile or the ledges is shrunk by 4 and compared with its reference in tests/data/snapshots.
// VELTA_UPDATE_SNAPSHOTS=1 writes the references instead (look at the full-size PNGs first).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/platform/fs.h"
#include "native/png_file.h"
#include "native/snapshot.h"
#include "tests/support/testing.h"

namespace velta {
namespace {

constexpr int kShrink = 4;

struct Difference {
  double ink = 0;           // the largest relative difference of a channel's total
  double far_fraction = 0;  // share of pixels with a channel more than 6 apart
};

Difference compare(const Surface& a, const Surface& b) {
  Difference d;
  double total_a[4] = {0, 0, 0, 0}, total_b[4] = {0, 0, 0, 0};
  std::uint64_t far = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      int worst = 0;
      for (int c = 0; c < 4; ++c) {
        const int va = int(a.at(x, y) >> (8 * c) & 255), vb = int(b.at(x, y) >> (8 * c) & 255);
        total_a[c] += va;
        total_b[c] += vb;
        worst = std::max(worst, std::abs(va - vb));
      }
      if (worst > 6) ++far;
    }
  const double n = double(a.width()) * a.height();
  for (int c = 0; c < 4; ++c)
    d.ink = std::max(d.ink, std::abs(total_a[c] - total_b[c]) / (std::max(total_a[c], total_b[c]) + n * 0.01));
  d.far_fraction = double(far) / n;
  return d;
}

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

  const std::string name = std::string(c.name) + ".png";
  const std::string full = std::string(VELTA_SNAPSHOT_DIR) + "/" + name;
  std::filesystem::create_directories(VELTA_SNAPSHOT_DIR);
  ASSERT_TRUE(write_png(full, shot->pixels.pixels()));

  Surface band(shot->pixels.width(), c.band_rows);
  for (int y = 0; y < c.band_rows; ++y)
    for (int x = 0; x < band.width(); ++x) band.at(x, y) = shot->pixels.at(x, c.band_top + y);
  const Surface small = downscale(band.pixels(), kShrink);
  const std::string reference = testing::data_dir() + "/snapshots/" + name;
  if (env_var("VELTA_UPDATE_SNAPSHOTS").value_or("") == "1") {
    ASSERT_TRUE(write_png(reference, small.pixels()));
    GTEST_SKIP() << "wrote " << reference;
  }
  const Result<Surface> expected = read_png(reference);
  ASSERT_TRUE(expected) << "no reference " << reference << " (VELTA_UPDATE_SNAPSHOTS=1 writes it)";
  ASSERT_EQ(expected->width(), small.width());
  ASSERT_EQ(expected->height(), small.height());
  const Difference d = compare(small, *expected);
  EXPECT_LE(d.ink, 0.02) << "see " << full;
  EXPECT_LE(d.far_fraction, 0.003) << "see " << full;
}

INSTANTIATE_TEST_SUITE_P(EveryPileKindAndLedges, PileSnapshots, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

}  // namespace
}  // namespace velta
