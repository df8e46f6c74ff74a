// Snapshots of every weather kind in both styles at 1920 x 1080, drawn on the software canvas. Each is
// written into the build folder (build/native/snapshots) and compared, shrunk to 240 x 135,
// with its reference in tests/data/snapshots, so that an unintended change of the drawing shows.
// VELTA_UPDATE_SNAPSHOTS=1 writes the references instead (look at the full-size PNGs first).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/platform/fs.h"
#include "core/sim/weather.h"
#include "native/png_file.h"
#include "native/snapshot.h"
#include "tests/support/testing.h"

namespace velta {
namespace {

constexpr int kShrink = 8;

struct Kind {
  WeatherKind weather;
  const char* word;
};
constexpr Kind kKinds[] = {
    {WeatherKind::Off, "desligado"},          {WeatherKind::LightRain, "chuva-leve"},
    {WeatherKind::HeavyRain, "chuva-pesada"}, {WeatherKind::Storm, "tempestade"},
    {WeatherKind::Snow, "neve"},              {WeatherKind::Autumn, "outono"},
    {WeatherKind::Starfall, "chuva-de-estrelas"},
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

class Snapshots : public ::testing::TestWithParam<std::tuple<Kind, bool>> {};

TEST_P(Snapshots, MatchTheirReferences) {
  const auto [kind, realistic] = GetParam();
  SnapshotRequest request;
  request.settings.weather = kind.weather;
  request.settings.style = realistic ? VisualStyle::Realistic : VisualStyle::Economy;
  request.settings.intensity = 100;
  request.seed = 20;
  request.frames = 90;
  request.strike = true;
  const Result<Snapshot> shot = render_snapshot(request);
  ASSERT_TRUE(shot) << shot.error().what;
  ASSERT_EQ(shot->pixels.width(), 1920);
  ASSERT_EQ(shot->pixels.height(), 1080);

  // The scene is full: the budget of the weather, and a bolt only in the realistic storm.
  const WeatherParams params = weather_params(request.settings, false);
  EXPECT_EQ(shot->particles, precipitation_budget(params, 1920, 1080));
  EXPECT_EQ(shot->bolt, kind.weather == WeatherKind::Storm && realistic);

  const std::string name = std::string(kind.word) + "-" + (realistic ? "realista" : "economia") + ".png";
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

INSTANTIATE_TEST_SUITE_P(EveryWeatherInBothStyles, Snapshots,
                         ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<Kind, bool>>& info) {
                           std::string n = std::get<0>(info.param).word;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n + (std::get<1>(info.param) ? "_realista" : "_economia");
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
