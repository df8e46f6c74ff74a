// Snapshots of rest mode at 1920 x 1080 on the software canvas with FreeType glyphs: the clock, date,
// sound pill and hint over the palette's gradient, and the lock-screen variant with its padlock. Each is
// written into the build folder (build/native/snapshots) and compared, shrunk to 240 x 135, with its
// reference in tests/data/snapshots; where the texts and the padlock land is checked on the full picture.
// VELTA_UPDATE_SNAPSHOTS=1 writes the references instead (look at the full-size PNGs first).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "core/draw/rest_texts.h"
#include "native/png_file.h"
#include "native/snapshot.h"
#include "tests/native/snapshot_reference.h"
#include "tests/support/snapshot_scenes.h"

namespace velta {
namespace {

constexpr int kW = 1920;
constexpr int kH = 1080;
constexpr int kShrink = 8;

// Pixels of the rectangle bright enough to be text or the padlock's lines (the backdrop stays dark).
int bright_pixels(const Surface& s, int left, int top, int right, int bottom, unsigned level = 200) {
  int n = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, s.height()); ++y)
    for (int x = std::max(left, 0); x < std::min(right, s.width()); ++x) {
      const std::uint32_t p = s.at(x, y);
      if ((p >> 16 & 255) > level && (p >> 8 & 255) > level && (p & 255) > level) ++n;
    }
  return n;
}

void match_reference(const Surface& full, const std::string& name) {
  testing::expect_snapshot_matches(name, full, downscale(full.pixels(), kShrink), 0.01);
}

// Where the column lies at 1080 pixels high (unit P = 1080 / 820).
constexpr float P = float(kH) / 820;
constexpr int kTop = int(0.23f * kH);
constexpr int kMiddle = kW / 2;

TEST(RestSnapshots, ClockDatePillAndHint) {
  const Result<Snapshot> shot = render_snapshot(testing::frame_snapshot("rest-relogio"));
  ASSERT_TRUE(shot) << shot.error().what;
  const Surface& s = shot->pixels;
  EXPECT_FALSE(shot->backdrop_picture);
  // The clock's digits fill its band; nothing above it where a padlock would be.
  const int clock_centre = kTop + int(42 * P);
  EXPECT_GT(bright_pixels(s, kMiddle - 300, clock_centre - int(60 * P), kMiddle + 300, clock_centre + int(60 * P)), 3000);
  EXPECT_EQ(bright_pixels(s, kMiddle - 60, kTop - int(30 * P), kMiddle + 60, kTop - 2), 0);
  // The hint's text near the bottom, a little dimmer than the clock.
  const int hint = int(0.89f * kH);
  EXPECT_GT(bright_pixels(s, kMiddle - 300, hint - 12, kMiddle + 300, hint + 12, 150), 50);
  EXPECT_EQ(bright_pixels(s, kMiddle - 300, hint + 30, kMiddle + 300, kH, 150), 0);
  match_reference(s, "rest-relogio.png");
}

TEST(RestSnapshots, LockScreenVariantWithItsPadlock) {
  const Result<Snapshot> shot = render_snapshot(testing::frame_snapshot("rest-bloqueio"));
  ASSERT_TRUE(shot) << shot.error().what;
  const Surface& s = shot->pixels;
  // The padlock's shackle and body around the column's top, the clock 56 P lower than without it.
  const float z = 34 * P;
  EXPECT_GT(bright_pixels(s, kMiddle - int(0.5f * z), kTop - int(0.45f * z), kMiddle + int(0.5f * z), kTop + int(0.6f * z)), 60);
  const int clock_centre = kTop + int(56 * P + 42 * P);
  EXPECT_GT(bright_pixels(s, kMiddle - 300, clock_centre - int(50 * P), kMiddle + 300, clock_centre + int(50 * P)), 3000);
  match_reference(s, "rest-bloqueio.png");
}

TEST(RestSnapshots, OverThePictureAndWithoutTheClock) {
  SnapshotRequest q = testing::frame_snapshot("rest-chuva-neon");
  const Result<Snapshot> pictured = render_snapshot(q);
  ASSERT_TRUE(pictured) << pictured.error().what;
  EXPECT_TRUE(pictured->backdrop_picture);
  // The clock switched off: only the pill and the hint remain, the pill at the column's top.
  q.settings.rest_clock = false;
  const Result<Snapshot> bare = render_snapshot(q);
  ASSERT_TRUE(bare);
  const float p = 540.0f / 820;
  const int top = int(0.23f * 540);
  const int clock_centre = top + int(42 * p);
  EXPECT_GT(bright_pixels(pictured->pixels, 330, clock_centre - 30, 630, clock_centre + 30), 500);
  EXPECT_LT(bright_pixels(bare->pixels, 330, clock_centre - 30, 630, clock_centre + 30),
            bright_pixels(pictured->pixels, 330, clock_centre - 30, 630, clock_centre + 30) / 10);
  std::filesystem::create_directories(VELTA_SNAPSHOT_DIR);
  ASSERT_TRUE(write_png(std::string(VELTA_SNAPSHOT_DIR) + "/rest-chuva-neon.png", pictured->pixels.pixels()));
  ASSERT_TRUE(write_png(std::string(VELTA_SNAPSHOT_DIR) + "/rest-sem-relogio.png", bare->pixels.pixels()));
}

}  // namespace
}  // namespace velta
