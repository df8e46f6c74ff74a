// Snapshots of Tobbo in each of his ten animations, walking a taskbar in the weather that brings him out,
// drawn on the software canvas from the embedded sprite sheet. Each is written into the build folder
// (build/native/snapshots) and compared, shrunk to a quarter, with its reference in
// tests/data/snapshots. The weather is drawn at opacity 0 so that only he (and his winter hat) shows.
// VELTA_UPDATE_SNAPSHOTS=1 writes the references instead (look at the full-size PNGs first).
#include <gtest/gtest.h>

#include <string>

#include "core/sim/atlas.h"
#include "native/snapshot.h"
#include "tests/native/snapshot_reference.h"

namespace velta {
namespace {

constexpr int kWidth = 384;
constexpr int kHeight = 160;
constexpr int kShrink = 4;

struct Costume {
  AnimationKind kind;
  WeatherKind weather;
  bool hat;
};
constexpr Costume kCostumes[] = {
    {AnimationKind::Shovel, WeatherKind::Snow, true},
    {AnimationKind::Sled, WeatherKind::Snow, true},
    {AnimationKind::Squeegee, WeatherKind::HeavyRain, false},
    {AnimationKind::FloatRing, WeatherKind::HeavyRain, false},
    {AnimationKind::Umbrella, WeatherKind::LightRain, false},
    {AnimationKind::UmbrellaInsideOut, WeatherKind::Storm, false},
    {AnimationKind::Cold, WeatherKind::Snow, true},
    {AnimationKind::RakingLeaves, WeatherKind::Autumn, false},
    {AnimationKind::AutumnStroll, WeatherKind::Autumn, false},
    {AnimationKind::Wand, WeatherKind::Starfall, false},
};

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

class TobboSnapshots : public ::testing::TestWithParam<Costume> {};

TEST_P(TobboSnapshots, MatchTheirReferences) {
  const Costume costume = GetParam();
  SnapshotRequest request;
  request.settings.weather = costume.weather;
  request.settings.opacity = 0;  // the weather is there but not seen
  request.width = kWidth;
  request.height = kHeight;
  request.frames = 25;  // 2.5 cells into his cycle
  request.mascot = costume.kind;
  const Result<Snapshot> shot = render_snapshot(request);
  ASSERT_TRUE(shot) << shot.error().what;

  // He is drawn with a cell of his own cycle, wearing the hat only in the snow.
  const AtlasDescription atlas = std::get<AtlasDescription>(parse_atlas_description());
  const AtlasAnimation& anim = atlas_animation(atlas.animations, costume.kind);
  EXPECT_NE(std::find(anim.ciclo.begin(), anim.ciclo.end(), shot->mascot_cell), anim.ciclo.end());
  const Ink seen = ink(shot->pixels);
  EXPECT_GT(seen.covered, 1200u) << "he is drawn";
  if (costume.hat) {
    EXPECT_GT(seen.hat_red, 40u) << "the hat";
  } else {
    EXPECT_LT(seen.hat_red, 40u) << "no hat";
  }

  const Surface small = downscale(shot->pixels.pixels(), kShrink);
  testing::expect_snapshot_matches("tobbo-" + std::string(animation_name(costume.kind)) + ".png", shot->pixels, small);
}

INSTANTIATE_TEST_SUITE_P(EachAnimation, TobboSnapshots, ::testing::ValuesIn(kCostumes),
                         [](const ::testing::TestParamInfo<Costume>& info) {
                           return std::string(animation_name(info.param.kind));
                         });

}  // namespace
}  // namespace velta
