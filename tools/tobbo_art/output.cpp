/*
 * Moves pictures from cairo memory to disk. image_from_surface copies a surface into an Image of
 * plain RGBA, encode_png and encode_ico turn images into bytes held in memory, and write_file
 * stores such bytes; nothing here touches the disk before that last step. encode_ico uses
 * encode_png for its large entries. Errors come back as values: an empty vector from encode_png,
 * false from the writers.
 */
#include "output.h"

#include <png.h>

#include <cstdio>

namespace art {

Image image_from_surface(cairo_surface_t* s) {
  cairo_surface_flush(s);
  Image img;
  img.width = cairo_image_surface_get_width(s);
  img.height = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
  for (int y = 0; y < img.height; ++y) {
    // Rows are stride bytes apart, which may exceed width * 4, so the step is made in bytes before
    // the cast.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < img.width; ++x) {
      const std::uint32_t px = row[x];  // premultiplied ARGB in native order
      const unsigned a = px >> 24;
      std::uint8_t* o = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
      if (a == 0) {
        o[0] = o[1] = o[2] = o[3] = 0;
        continue;
      }
      const unsigned r = (px >> 16) & 255, g = (px >> 8) & 255, b = px & 255;
      // Undoes the alpha multiplication with rounding: colour 64 at alpha 128 gives (16320 + 64) /
      // 128 = 128.
      o[0] = static_cast<std::uint8_t>((r * 255 + a / 2) / a);
      o[1] = static_cast<std::uint8_t>((g * 255 + a / 2) / a);
      o[2] = static_cast<std::uint8_t>((b * 255 + a / 2) / a);
      o[3] = static_cast<std::uint8_t>(a);
    }
  }
  return img;
}

namespace {
void png_append(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
// Nothing to flush in memory, but with a null pointer libpng would fall back to its own stdio
// flush.
void png_noop_flush(png_structp) {}

void put16(std::vector<std::uint8_t>& v, unsigned x) {
  v.push_back(x & 255);
  v.push_back((x >> 8) & 255);
}
void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  put16(v, x & 0xffff);
  put16(v, x >> 16);
}
}  // namespace

std::vector<std::uint8_t> encode_png(const Image& img) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here, whichever call below raised it.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, png_append, png_noop_flush);
  png_set_IHDR(png, info, img.width, img.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  for (int y = 0; y < img.height; ++y)
    png_write_row(png, const_cast<png_bytep>(&img.rgba[static_cast<size_t>(y) * img.width * 4]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<std::uint8_t> encode_ico(const std::vector<Image>& sizes) {
  std::vector<std::vector<std::uint8_t>> blobs;
  for (const Image& img : sizes) {
    if (img.width >= 256) {
      blobs.push_back(encode_png(img));
      continue;
    }
    // BITMAPINFOHEADER, bottom-up BGRA rows, then the 1-bit AND mask (rows padded to 32 bits).
    std::vector<std::uint8_t> b;
    put32(b, 40);
    put32(b, img.width);
    // The height counts the colour rows and the mask rows together, hence twice the picture's.
    put32(b, img.height * 2);
    put16(b, 1);
    put16(b, 32);
    put32(b, 0);
    // Whole 32-bit groups: 24 pixels need 4 bytes a row, 48 need 8.
    const int mask_stride = ((img.width + 31) / 32) * 4;
    put32(b, img.width * img.height * 4 + mask_stride * img.height);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    for (int y = img.height - 1; y >= 0; --y)
      for (int x = 0; x < img.width; ++x) {
        const std::uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
        b.push_back(p[2]);
        b.push_back(p[1]);
        b.push_back(p[0]);
        b.push_back(p[3]);
      }
    for (int y = img.height - 1; y >= 0; --y) {
      std::vector<std::uint8_t> row(mask_stride, 0);
      for (int x = 0; x < img.width; ++x)
        if (img.rgba[(static_cast<size_t>(y) * img.width + x) * 4 + 3] == 0) row[x / 8] |= 0x80 >> (x % 8);
      b.insert(b.end(), row.begin(), row.end());
    }
    blobs.push_back(std::move(b));
  }
  std::vector<std::uint8_t> out;
  put16(out, 0);
  put16(out, 1);
  put16(out, static_cast<unsigned>(sizes.size()));
  // Picture data starts after the 6-byte header and one 16-byte entry per image: 86 for five.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) {
    // One byte cannot hold 256, so the format writes it as 0.
    out.push_back(sizes[i].width >= 256 ? 0 : sizes[i].width);
    out.push_back(sizes[i].height >= 256 ? 0 : sizes[i].height);
    out.push_back(0);
    out.push_back(0);
    put16(out, 1);
    put16(out, 32);
    put32(out, static_cast<std::uint32_t>(blobs[i].size()));
    put32(out, offset);
    offset += static_cast<std::uint32_t>(blobs[i].size());
  }
  for (const auto& b : blobs) out.insert(out.end(), b.begin(), b.end());
  return out;
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first so the file is closed even after a short write, and its own failure, such
  // as a full disk, counts too.
  return std::fclose(f) == 0 && ok;
}

bool write_text(const std::string& path, const std::string& text) {
  return write_file(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace art
