// Snapshots of the koi pond and the jellyfish in both styles at 1280 x 720, after eight seconds of life
// with two clicks (food and ripples for the koi, rings and sparks for the jellyfish), drawn on the
// software canvas without weather. Each is written into the build folder (build/native/snapshots) and
// compared, shrunk to a quarter, with its reference in tests/data/snapshots.
// VELTA_UPDATE_SNAPSHOTS=1 writes the references instead (look at the full-size PNGs first).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/draw/jellyfish_drawing.h"
#include "core/draw/koi_drawing.h"
#include "core/platform/fs.h"
#include "native/png_file.h"
#include "native/snapshot.h"
#include "tests/support/testing.h"

namespace velta {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kShrink = 4;

struct Scene {
  AnimalKind kind;
  const char* word;  // as animais.tipo is written
  VisualStyle style;
  std::size_t creatures;
};
constexpr Scene kScenes[] = {
    {AnimalKind::Koi, "carpas", VisualStyle::Realistic, 9},
    {AnimalKind::Koi, "carpas", VisualStyle::Economy, 4},
    {AnimalKind::Jellyfish, "aguas-vivas", VisualStyle::Realistic, 9},
    {AnimalKind::Jellyfish, "aguas-vivas", VisualStyle::Economy, 4},
};

struct Difference {
  double ink = 0;           // the largest relative difference of a channel's total over the picture
  double far_fraction = 0;  // share of pixels with a channel more than 6 apart
};

// Rounding (the references are stored with straight alpha) moves channels by one; a change of colour,
// opacity, size or position moves the totals or many pixels.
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

// Pixels mostly covered in a colour close to one of the scene's own.
std::size_t pixels_near(const Surface& s, const Rgb& rgb) {
  std::size_t n = 0;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) {
      const std::uint32_t p = s.at(x, y);
      const int a = int(p >> 24 & 255);
      if (a < 200) continue;
      const float r = float(p >> 16 & 255) / float(a), g = float(p >> 8 & 255) / float(a), b = float(p & 255) / float(a);
      if (std::fabs(r - rgb.r) < 0.08f && std::fabs(g - rgb.g) < 0.08f && std::fabs(b - rgb.b) < 0.08f) ++n;
    }
  return n;
}

class CreatureSnapshots : public ::testing::TestWithParam<Scene> {};

TEST_P(CreatureSnapshots, MatchTheirReferences) {
  const Scene scene = GetParam();
  SnapshotRequest request;
  request.settings.weather = WeatherKind::Off;
  request.settings.animals = scene.kind;
  request.settings.animal_count = 9;
  request.settings.style = scene.style;
  request.width = kWidth;
  request.height = kHeight;
  request.frames = 8 * 60;
  request.clicks = {{180, 420, 300}, {440, 880, 420}};
  const Result<Snapshot> shot = render_snapshot(request);
  ASSERT_TRUE(shot) << shot.error().what;
  EXPECT_EQ(shot->creatures, scene.creatures);

  // Something of the scene's own colours shows: the gold koi's body and the pads' leaves.
  if (scene.kind == AnimalKind::Koi) {
    EXPECT_GT(pixels_near(shot->pixels, koi_colours(2).body), 200u) << "a gold koi";
    EXPECT_GT(pixels_near(shot->pixels, Rgb{0.19f, 0.48f, 0.26f}), 1000u) << "lily pads";
  } else {
    // Half-transparent everywhere: halos, bells and tentacles over the desktop.
    std::size_t glowing = 0;
    for (int y = 0; y < shot->pixels.height(); ++y)
      for (int x = 0; x < shot->pixels.width(); ++x) glowing += (shot->pixels.at(x, y) >> 24) > 30 ? 1 : 0;
    EXPECT_GT(glowing, 1500u * scene.creatures) << "jellyfish with their halos";
  }

  const std::string name = std::string(scene.word) + (scene.style == VisualStyle::Realistic ? "-realista" : "-economia") + ".png";
  const std::string full = std::string(VELTA_SNAPSHOT_DIR) + "/" + name;
  std::filesystem::create_directories(VELTA_SNAPSHOT_DIR);
  ASSERT_TRUE(write_png(full, shot->pixels.pixels()));

  const Surface small = downscale(shot->pixels.pixels(), kShrink);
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

INSTANTIATE_TEST_SUITE_P(EachSceneAndStyle, CreatureSnapshots, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene>& info) {
                           std::string name = std::string(info.param.word) +
                                              (info.param.style == VisualStyle::Realistic ? "_realista" : "_economia");
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace velta
