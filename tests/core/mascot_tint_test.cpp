#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

#include "core/canvas/software_canvas.h"
#include "core/draw/frame.h"
#include "core/draw/mascot/mascot_tint.h"

namespace velta {
namespace {

std::string hex(std::uint32_t p) {
  std::ostringstream o;
  o << "0x" << std::hex << std::setw(8) << std::setfill('0') << p;
  return o.str();
}

TEST(MascotTint, KnownPixels) {
  struct Case {
    const char* name;
    std::uint32_t pixel;  // premultiplied
    std::uint8_t tint;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"transparent stays", 0x00000000, 1, 0x00000000},
      {"transparent with stray colour stays", make_pixel(3, 3, 3, 0), 2, make_pixel(3, 3, 3, 0)},
      {"blue - red 32 is not white", make_pixel(218, 224, 250, 255), 1, make_pixel(218, 224, 250, 255)},
      // l = (0.299 x 218 + 0.587 x 224 + 0.114 x 246) / 255 = 0.88123
      {"blue - red 28 is white", make_pixel(218, 224, 246, 255), 1, make_pixel(180, 204, 225, 255)},
      {"white, bluish", make_pixel(255, 255, 255, 255), 1, make_pixel(204, 232, 255, 255)},
      {"light grey, golden", make_pixel(240, 240, 240, 255), 2, make_pixel(238, 216, 149, 255)},
      {"red at the limit is not white", make_pixel(217, 240, 240, 255), 2, make_pixel(217, 240, 240, 255)},
      {"green at the limit is not white", make_pixel(240, 223, 240, 255), 2, make_pixel(240, 223, 240, 255)},
      {"blue at the limit is not white", make_pixel(229, 240, 229, 255), 2, make_pixel(229, 240, 229, 255)},
      {"colours stay", make_pixel(200, 40, 40, 255), 1, make_pixel(200, 40, 40, 255)},
      // Stored (120, 122, 125) at alpha 128 is (239, 243, 249) straight; l = 0.95093; golden gives
      // (240, 218, 150), premultiplied again (120, 109, 75).
      {"half transparent keeps its alpha", make_pixel(120, 122, 125, 128), 2, make_pixel(120, 109, 75, 128)},
      {"palette white changes nothing", make_pixel(255, 255, 255, 255), 0, make_pixel(255, 255, 255, 255)},
      {"unknown palette changes nothing", make_pixel(255, 255, 255, 255), 7, make_pixel(255, 255, 255, 255)},
  };
  for (const Case& c : cases) {
    Surface s(1, 1);
    s.at(0, 0) = c.pixel;
    tint_mascot_sheet(s.pixels(), c.tint);
    EXPECT_EQ(hex(s.at(0, 0)), hex(c.expected)) << c.name;
  }
}

TEST(MascotTint, NearWhiteBounds) {
  EXPECT_TRUE(mascot_near_white(218, 224, 246));
  EXPECT_FALSE(mascot_near_white(218, 224, 250));
  EXPECT_TRUE(mascot_near_white(227, 224, 255));
  EXPECT_FALSE(mascot_near_white(217, 224, 230));
}

TEST(MascotTint, TintColoursAreTheSnowBodies) {
  EXPECT_FALSE(mascot_tint_colour(0));
  EXPECT_EQ(*mascot_tint_colour(1), (Rgb{0.80f, 0.91f, 1.0f}));
  EXPECT_EQ(*mascot_tint_colour(2), (Rgb{0.99f, 0.90f, 0.62f}));
}

// A decoder that hands out a small sheet (one light grey and one red pixel) and counts its calls.
class SheetDecoder final : public PictureDecoder {
 public:
  int calls = 0;
  bool fail = false;
  Result<Surface> decode(std::span<const std::uint8_t>) noexcept override {
    ++calls;
    if (fail) return SysError{22, "decode"};
    Surface s(2, 1);
    s.at(0, 0) = make_pixel(240, 240, 240, 255);
    s.at(1, 0) = make_pixel(200, 0, 0, 255);
    return s;
  }
};

TEST(MascotAtlas, LoadsOncePerTintAndDecodesTheUntouchedSheetForWhite) {
  Surface target(1, 1);
  SoftwareCanvas canvas(target.pixels());
  SheetDecoder decoder;
  FrameResources r;
  r.decoder = &decoder;
  const std::uint8_t png[] = {1, 2, 3};
  r.mascot_sheet = png;

  ASSERT_TRUE(load_mascot_atlas(canvas, r, 2));
  EXPECT_EQ(decoder.calls, 1);
  EXPECT_EQ(r.mascot_tint, 2);
  ASSERT_TRUE(r.mascot_atlas);
  EXPECT_EQ(SoftwareCanvas::image_pixels(r.mascot_atlas).row(0)[0], make_pixel(238, 216, 149, 255));
  EXPECT_EQ(SoftwareCanvas::image_pixels(r.mascot_atlas).row(0)[1], make_pixel(200, 0, 0, 255));

  // The tint already loaded: nothing to do.
  ASSERT_TRUE(load_mascot_atlas(canvas, r, 2));
  EXPECT_EQ(decoder.calls, 1);

  // White after golden decodes the sheet again, untouched.
  ASSERT_TRUE(load_mascot_atlas(canvas, r, 0));
  EXPECT_EQ(decoder.calls, 2);
  EXPECT_EQ(SoftwareCanvas::image_pixels(r.mascot_atlas).row(0)[0], make_pixel(240, 240, 240, 255));

  // A failure leaves no atlas but keeps the tint, so the frame does not try it again.
  decoder.fail = true;
  EXPECT_FALSE(load_mascot_atlas(canvas, r, 1));
  EXPECT_FALSE(r.mascot_atlas);
  EXPECT_EQ(r.mascot_tint, 1);
}

}  // namespace
}  // namespace velta
