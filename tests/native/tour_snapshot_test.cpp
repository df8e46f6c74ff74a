// Snapshots of the welcome tour's thirteen pages, drawn on the software canvas with the embedded
// pictures and a FreeType font. Each is written full size into the build folder (build/native/snapshots)
// and compared, shrunk to a quarter, with its reference in tests/data/snapshots.
// VELTA_UPDATE_SNAPSHOTS=1 writes the references instead (look at the full-size PNGs first).
#include <gtest/gtest.h>

#include <string>

#include "core/draw/software_canvas.h"
#include "core/onboarding/tour_drawing.h"
#include "core/sim/atlas.h"
#include "native/freetype_font.h"
#include "native/picture_decoder.h"
#include "native/snapshot.h"
#include "tests/native/snapshot_reference.h"

namespace velta {
namespace {

constexpr int kShrink = 4;

struct PageShot {
  std::uint64_t page;
  const char* name;
  OnboardingAction hovered;
  Language language = Language::En;
};
constexpr PageShot kShots[] = {
    {0, "languages", {OnboardingActionKind::Language, 4}},
    // Pages in the languages without spaces between words: their lines break inside the boxes.
    {1, "welcome-ja", {}, Language::Ja},
    {12, "position-ja", {}, Language::Ja},
    {12, "position-ko", {}, Language::Ko},
    {12, "position-zh", {}, Language::Zh},
    {1, "welcome", {OnboardingActionKind::Next, 0}},
    {2, "snow", {}},
    {3, "rain", {}},
    {4, "sakura", {}},
    {5, "autumn", {}},
    {6, "fireflies", {}},
    {7, "starfall", {OnboardingActionKind::Close, 0}},
    {8, "mascot", {}},
    {9, "creatures", {OnboardingActionKind::Creature, 4}},
    {10, "backdrops", {OnboardingActionKind::Backdrop, 5}},
    {11, "sound", {OnboardingActionKind::Sound, 3}},
    {12, "position", {OnboardingActionKind::Next, 0}},
};

class TourSnapshots : public ::testing::TestWithParam<PageShot> {};

TEST_P(TourSnapshots, MatchTheirReferences) {
  const PageShot shot = GetParam();
  auto font = FreeTypeFont::open_default();
  ASSERT_NE(font, nullptr);
  Surface pixels{int(kTourPageWidth), int(kTourPageHeight)};
  SoftwareCanvas canvas(pixels.pixels(), font.get());
  NativePictureDecoder decoder;
  TourPictures pictures;
  pictures.load_for_page(shot.page, canvas, decoder);
  for (std::uint8_t i : tour_page_backdrops(shot.page)) EXPECT_TRUE(pictures.backdrops[i]) << int(i);
  ASSERT_TRUE(pictures.atlas);
  const AtlasDescription atlas = std::get<AtlasDescription>(parse_atlas_description());

  TourPaintInput input;
  input.choices.page = shot.page;
  input.choices.language = std::uint8_t(shot.language);
  input.choices.creature = 2;
  input.choices.wallpaper = 4;
  input.choices.sound = 1;
  input.choices.start_with_system = true;
  input.hovered = shot.hovered;
  input.tick = 4;
  input.atlas = &atlas;
  std::vector<OnboardingButton> buttons;
  paint_onboarding_page(canvas, Transform::identity(), input, pictures, buttons);
  EXPECT_FALSE(buttons.empty());

  // Opaque everywhere: the window shows nothing behind the page.
  for (int y = 0; y < pixels.height(); y += 31)
    for (int x = 0; x < pixels.width(); x += 29) ASSERT_EQ(pixel_alpha(pixels.at(x, y)), 255) << x << "," << y;

  const Surface small = downscale(pixels.pixels(), kShrink);
  testing::expect_snapshot_matches(std::string("tour-") + shot.name + ".png", pixels, small);
}

INSTANTIATE_TEST_SUITE_P(EachPage, TourSnapshots, ::testing::ValuesIn(kShots),
                         [](const ::testing::TestParamInfo<PageShot>& info) {
                           return testing::snapshot_test_name(info.param.name);
                         });

}  // namespace
}  // namespace velta
