// Snapshots of the koi pond, the jellyfish, the neon fish school and the kitten scene in both styles at 1280 x 720, after eight seconds of life
// with two clicks (food and ripples for the koi, rings and sparks for the jellyfish, pellets for the fish, yarn for the kittens), drawn on the
// software canvas without weather. Each is written into the build folder (build/native/snapshots) and
// compared, shrunk to a quarter, with its reference in tests/data/snapshots.
// VELTA_UPDATE_SNAPSHOTS=1 writes the references instead (look at the full-size PNGs first).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/draw/creatures/butterfly_drawing.h"
#include "core/draw/creatures/fish_drawing.h"
#include "core/draw/creatures/jellyfish_drawing.h"
#include "core/draw/creatures/kitten_drawing.h"
#include "core/draw/creatures/koi_drawing.h"
#include "core/draw/creatures/songbird_drawing.h"
#include "native/snapshot.h"
#include "tests/native/snapshot_reference.h"
#include "tests/support/snapshot_scenes.h"

namespace velta {
namespace {

constexpr int kShrink = 4;

// How many creatures each scene draws after its eight seconds.
const std::pair<const char*, std::size_t> kCreatureCounts[] = {
    {"carpas-realista", 9},     {"carpas-economia", 4},     {"aguas-vivas-realista", 9}, {"aguas-vivas-economia", 4},
    {"cardume-realista", 27},   {"cardume-economia", 13},   {"passaros-realista", 9},    {"passaros-economia", 4},
    {"borboletas-realista", 9}, {"borboletas-economia", 4}, {"gatinho-realista", 9},     {"gatinho-economia", 4},
};

// Pixels mostly covered (at least min_alpha of 255) in a colour close to one of the scene's own.
std::size_t pixels_near(const Surface& s, const Rgb& rgb, int min_alpha = 200) {
  std::size_t n = 0;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) {
      const std::uint32_t p = s.at(x, y);
      const int a = int(p >> 24 & 255);
      if (a < min_alpha) continue;
      const float r = float(p >> 16 & 255) / float(a), g = float(p >> 8 & 255) / float(a), b = float(p & 255) / float(a);
      if (std::fabs(r - rgb.r) < 0.08f && std::fabs(g - rgb.g) < 0.08f && std::fabs(b - rgb.b) < 0.08f) ++n;
    }
  return n;
}

class CreatureSnapshots : public ::testing::TestWithParam<testing::NamedSnapshot> {};

TEST_P(CreatureSnapshots, MatchTheirReferences) {
  const testing::NamedSnapshot& named = GetParam();
  const SnapshotRequest& request = named.request;
  const AnimalKind kind = request.settings.animals;
  std::size_t expected = 0;
  for (const auto& [name, count] : kCreatureCounts)
    if (named.name == name) expected = count;
  const Result<Snapshot> shot = render_snapshot(request);
  ASSERT_TRUE(shot) << shot.error().what;
  EXPECT_EQ(shot->creatures, expected);

  // Something of the scene's own colours shows: the gold koi's body and the pads' leaves.
  if (kind == AnimalKind::Koi) {
    EXPECT_GT(pixels_near(shot->pixels, koi_colours(2).body), 200u) << "a gold koi";
    EXPECT_GT(pixels_near(shot->pixels, Rgb{0.19f, 0.48f, 0.26f}), 1000u) << "lily pads";
  } else if (kind == AnimalKind::Kitten) {
    EXPECT_GT(pixels_near(shot->pixels, kitten_coat(0).fur), 30u) << "the ginger kitten";
    EXPECT_GT(pixels_near(shot->pixels, Rgb{0.20f, 0.50f, 0.27f}, 150), 500u) << "lily pads";
  } else if (kind == AnimalKind::NeonSchool) {
    // Each fish in its halo, and the glowing pellet of the last click in a colour of the school.
    std::size_t shown = 0;
    for (int y = 0; y < shot->pixels.height(); ++y)
      for (int x = 0; x < shot->pixels.width(); ++x) shown += (shot->pixels.at(x, y) >> 24) > 30 ? 1 : 0;
    EXPECT_GT(shown, 100u * expected) << "fish with their halos";
    std::size_t glowing = 0;
    for (std::uint8_t c = 0; c < kSchoolColours; ++c) glowing += pixels_near(shot->pixels, school_palette(c).glow, 150);
    EXPECT_GT(glowing, 40u) << "a pellet";
  } else if (kind == AnimalKind::Songbirds) {
    // The birds' plumage, and some of them on the window tops.
    std::size_t plumage = 0;
    for (std::uint8_t c = 0; c < kBirdColours; ++c) plumage += pixels_near(shot->pixels, songbird_colours(c).body);
    EXPECT_GT(plumage, 25u * expected) << "the birds' bodies";
    std::size_t on_tops = 0;
    for (int x = 160; x < 1120; ++x)
      for (int y : {130, 135, 210, 215}) on_tops += (shot->pixels.at(x, y) >> 24) > 200 ? 1 : 0;
    EXPECT_GT(on_tops, 20u) << "birds perched on the window tops";
  } else if (kind == AnimalKind::Butterflies) {
    // Their wings, the blossoms' petals.
    std::size_t wings = 0, petals = 0;
    for (std::uint8_t k = 0; k < kButterflyKinds; ++k) wings += pixels_near(shot->pixels, butterfly_colours(k).a);
    for (std::uint8_t k = 0; k < kBlossomKinds; ++k) petals += pixels_near(shot->pixels, blossom_petal_colour(k));
    EXPECT_GT(wings, 20u * expected) << "the wings";
    EXPECT_GT(petals, 20u) << "the blossoms";
  } else {
    // Half-transparent everywhere: halos, bells and tentacles over the desktop.
    std::size_t glowing = 0;
    for (int y = 0; y < shot->pixels.height(); ++y)
      for (int x = 0; x < shot->pixels.width(); ++x) glowing += (shot->pixels.at(x, y) >> 24) > 30 ? 1 : 0;
    EXPECT_GT(glowing, 1500u * expected) << "jellyfish with their halos";
  }

  const Surface small = downscale(shot->pixels.pixels(), kShrink);
  testing::expect_snapshot_matches(named.name + ".png", shot->pixels, small);
}

INSTANTIATE_TEST_SUITE_P(EachSceneAndStyle, CreatureSnapshots, ::testing::ValuesIn(testing::creature_snapshots()),
                         [](const ::testing::TestParamInfo<testing::NamedSnapshot>& info) {
                           return testing::snapshot_test_name(info.param.name);
                         });

}  // namespace
}  // namespace velta
