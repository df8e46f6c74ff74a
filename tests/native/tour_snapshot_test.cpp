// Snapshots of the welcome tour's thirteen pages, drawn on the software canvas with the embedded
// pictures and a FreeType font. Each is written full size into the build folder (build/native/snapshots)
// and compared, shrunk to a quarter, with its reference in tests/data/snapshots.
// VELTA_UPDATE_SNAPSHOTS=1 writes the references instead (look at the full-size PNGs first).
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "core/canvas/software_canvas.h"
#include "core/onboarding/tour_drawing.h"
#include "core/sim/mascot/atlas.h"
#include "native/freetype_font.h"
#include "native/picture_decoder.h"
#include "native/snapshot.h"
#include "tests/native/snapshot_reference.h"
#include "tests/support/snapshot_scenes.h"
#include "tests/support/testing.h"

namespace velta {
namespace {

constexpr int kShrink = 4;

class TourSnapshots : public ::testing::TestWithParam<testing::TourShot> {};

TEST_P(TourSnapshots, MatchTheirReferences) {
  const testing::TourShot shot = GetParam();
  auto font = FreeTypeFont::open_default();
  VELTA_REQUIRE_OR_SKIP(font && font->family_count() == std::size(kTestBedFontFamilies),
                        "fonts-liberation, fonts-dejavu-core and fonts-wqy-zenhei are not all installed");
  Surface pixels{int(kTourPageWidth), int(kTourPageHeight)};
  SoftwareCanvas canvas(pixels.pixels(), font.get());
  NativePictureDecoder decoder;
  TourPictures pictures;
  pictures.load_for_page(shot.page, canvas, decoder);
  for (std::uint8_t i : tour_page_backdrops(shot.page)) EXPECT_TRUE(pictures.backdrops[i]) << int(i);
  ASSERT_TRUE(pictures.atlas);
  const AtlasDescription atlas = std::get<AtlasDescription>(parse_atlas_description());

  const TourPaintInput input = testing::tour_snapshot_input(shot, &atlas);
  std::vector<OnboardingButton> buttons;
  paint_onboarding_page(canvas, Transform::identity(), input, pictures, buttons);
  EXPECT_FALSE(buttons.empty());

  // Opaque everywhere: the window shows nothing behind the page.
  for (int y = 0; y < pixels.height(); y += 31)
    for (int x = 0; x < pixels.width(); x += 29) ASSERT_EQ(pixel_alpha(pixels.at(x, y)), 255) << x << "," << y;

  const Surface small = downscale(pixels.pixels(), kShrink);
  testing::expect_snapshot_matches(std::string("tour-") + shot.name + ".png", pixels, small);
}

INSTANTIATE_TEST_SUITE_P(EachPage, TourSnapshots, ::testing::ValuesIn(testing::tour_snapshots()),
                         [](const ::testing::TestParamInfo<testing::TourShot>& info) {
                           return testing::snapshot_test_name(info.param.name);
                         });

}  // namespace
}  // namespace velta
