// Snapshots of every weather kind in both styles at 1920 x 1080, drawn on the software canvas. Each is
// written into the build folder (build/native/snapshots) and compared, shrunk to 240 x 135,
// with its reference in tests/data/snapshots, so that an unintended change of the drawing shows.
// VELTA_UPDATE_SNAPSHOTS=1 writes the references instead (look at the full-size PNGs first).
#include <gtest/gtest.h>

#include <string>

#include "core/sim/weather/weather.h"
#include "native/snapshot.h"
#include "tests/native/snapshot_reference.h"
#include "tests/support/snapshot_scenes.h"

namespace velta {
namespace {

constexpr int kShrink = 8;

class Snapshots : public ::testing::TestWithParam<testing::NamedSnapshot> {};

TEST_P(Snapshots, MatchTheirReferences) {
  const testing::NamedSnapshot& scene = GetParam();
  const SnapshotRequest& request = scene.request;
  const Result<Snapshot> shot = render_snapshot(request);
  ASSERT_TRUE(shot) << shot.error().what;
  ASSERT_EQ(shot->pixels.width(), 1920);
  ASSERT_EQ(shot->pixels.height(), 1080);

  // The scene is full: the budget of the weather, and a bolt only in the realistic storm.
  const WeatherParams params = weather_params(request.settings, false);
  EXPECT_EQ(shot->particles, precipitation_budget(params, 1920, 1080));
  EXPECT_EQ(shot->bolt, request.settings.weather == WeatherKind::Storm && request.settings.style == VisualStyle::Realistic);

  const Surface small = downscale(shot->pixels.pixels(), kShrink);
  testing::expect_snapshot_matches(scene.name + ".png", shot->pixels, small);
}

INSTANTIATE_TEST_SUITE_P(EveryWeatherInBothStyles, Snapshots, ::testing::ValuesIn(testing::weather_snapshots()),
                         [](const ::testing::TestParamInfo<testing::NamedSnapshot>& info) {
                           return testing::snapshot_test_name(info.param.name);
                         });

TEST(SnapshotHelpers, ShrinkAveragesBlocksAndCompositeLaysTheFrameOver) {
  Surface s(4, 2);
  s.at(0, 0) = make_pixel(255, 255, 255, 255);
  s.at(1, 1) = make_pixel(0, 0, 128, 128);
  const Surface small = downscale(s.pixels(), 2);
  ASSERT_EQ(small.width(), 2);
  ASSERT_EQ(small.height(), 1);
  EXPECT_EQ(small.at(0, 0), make_pixel(64, 64, 96, 96));
  EXPECT_EQ(small.at(1, 0), 0u);
  EXPECT_EQ(downscale(s.pixels(), 3).width(), 0);

  Surface back(2, 1);
  back.at(0, 0) = make_pixel(0, 0, 200, 255);
  back.at(1, 0) = make_pixel(0, 0, 200, 255);
  Surface front(2, 1);
  front.at(0, 0) = make_pixel(128, 0, 0, 128);  // half-transparent red
  composite_over(back.pixels(), front.pixels());
  EXPECT_EQ(back.at(0, 0), make_pixel(128, 0, 100, 255));
  EXPECT_EQ(back.at(1, 0), make_pixel(0, 0, 200, 255));
}

}  // namespace
}  // namespace velta
