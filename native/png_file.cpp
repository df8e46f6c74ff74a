#include "native/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace velta {

namespace {

constexpr std::uint32_t kPngFailed = EINVAL;

// Straight BGRA bytes, as libpng's simplified interface takes them.
std::vector<std::uint8_t> to_straight(ConstPixels px) {
  std::vector<std::uint8_t> out(std::size_t(px.width) * std::size_t(px.height) * 4);
  std::uint8_t* o = out.data();
  for (int y = 0; y < px.height; ++y) {
    const std::uint32_t* row = px.row(y);
    for (int x = 0; x < px.width; ++x, o += 4) {
      const std::uint32_t p = row[x];
      const unsigned a = p >> 24;
      auto un = [a](unsigned c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
      o[0] = std::uint8_t(un(p & 255));
      o[1] = std::uint8_t(un(p >> 8 & 255));
      o[2] = std::uint8_t(un(p >> 16 & 255));
      o[3] = std::uint8_t(a);
    }
  }
  return out;
}

bool valid(ConstPixels px) { return px.data && px.width > 0 && px.height > 0 && px.stride >= px.width; }

Result<Surface> finish_read(png_image& image, const char* what) {
  image.format = PNG_FORMAT_BGRA;
  if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
    png_image_free(&image);
    return SysError{kPngFailed, what};
  }
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    png_image_free(&image);
    return SysError{kPngFailed, what};
  }
  Surface s(int(image.width), int(image.height));
  const std::uint8_t* b = bytes.data();
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x, b += 4) {
      const unsigned a = b[3];
      auto pm = [a](unsigned c) { return std::uint8_t((c * a + 127) / 255); };
      s.at(x, y) = make_pixel(pm(b[2]), pm(b[1]), pm(b[0]), std::uint8_t(a));
    }
  return s;
}

png_image new_image() {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  return image;
}

}  // namespace

Result<std::string> encode_png(ConstPixels px) {
  if (!valid(px)) return SysError{kPngFailed, "encode png"};
  const std::vector<std::uint8_t> straight = to_straight(px);
  png_image image = new_image();
  image.width = png_uint_32(px.width);
  image.height = png_uint_32(px.height);
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, straight.data(), 0, nullptr))
    return SysError{kPngFailed, "encode png"};
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, straight.data(), 0, nullptr))
    return SysError{kPngFailed, "encode png"};
  out.resize(size);
  return out;
}

Status write_png(const std::string& path, ConstPixels px) {
  Result<std::string> bytes = encode_png(px);
  if (!bytes) return bytes.error();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return SysError{std::uint32_t(errno), "open " + path};
  const bool ok = std::fwrite(bytes->data(), 1, bytes->size(), f) == bytes->size();
  const int err = errno;
  if (std::fclose(f) != 0 || !ok) return SysError{std::uint32_t(ok ? errno : err), "write " + path};
  return Status::ok();
}

Result<Surface> decode_png(std::string_view bytes) {
  png_image image = new_image();
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return SysError{kPngFailed, "decode png"};
  return finish_read(image, "decode png");
}

Result<Surface> read_png(const std::string& path) {
  png_image image = new_image();
  if (!png_image_begin_read_from_file(&image, path.c_str())) return SysError{kPngFailed, "read " + path};
  return finish_read(image, "read png");
}

}  // namespace velta
