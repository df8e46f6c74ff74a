#include <gtest/gtest.h>

#include "native/png_file.h"
#include "tests/support/testing.h"

namespace velta {
namespace {

Surface sample() {
  Surface s(3, 2);
  s.at(0, 0) = make_pixel(255, 0, 0, 255);
  s.at(1, 0) = make_pixel(0, 128, 0, 128);  // half-transparent green, premultiplied
  s.at(2, 0) = 0;
  s.at(0, 1) = make_pixel(10, 20, 30, 255);
  s.at(1, 1) = make_pixel(64, 64, 64, 64);
  s.at(2, 1) = make_pixel(1, 0, 0, 2);
  return s;
}

TEST(PngFile, RoundTripsPremultipliedPixels) {
  const Surface s = sample();
  testing::ScratchDir dir;
  const std::string path = dir.file("shot.png");
  ASSERT_TRUE(write_png(path, s.pixels()).is_ok());
  Result<Surface> back = read_png(path);
  ASSERT_TRUE(back.is_ok()) << back.error().what;
  ASSERT_EQ(back->width(), 3);
  ASSERT_EQ(back->height(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      for (int shift = 0; shift < 32; shift += 8)
        EXPECT_NEAR(int(back->at(x, y) >> shift & 255), int(s.at(x, y) >> shift & 255), 1) << x << "," << y;
  // Opaque pixels survive exactly; the file holds straight alpha (green 255 at alpha 128).
  EXPECT_EQ(back->at(0, 1), s.at(0, 1));
  Result<std::string> bytes = encode_png(s.pixels());
  ASSERT_TRUE(bytes.is_ok());
  EXPECT_EQ(bytes->substr(1, 3), "PNG");
  Result<Surface> decoded = decode_png(*bytes);
  ASSERT_TRUE(decoded.is_ok());
  EXPECT_EQ(decoded->at(1, 0), back->at(1, 0));
}

TEST(PngFile, ReportsFailures) {
  testing::ScratchDir dir;
  EXPECT_FALSE(read_png(dir.file("missing.png")).is_ok());
  EXPECT_FALSE(decode_png("not a png").is_ok());
  EXPECT_FALSE(encode_png(ConstPixels{}).is_ok());
  const Surface s = sample();
  EXPECT_FALSE(write_png(dir.file("no/such/folder/x.png"), s.pixels()).is_ok());
}

}  // namespace
}  // namespace velta
