#include "native/picture_decoder.h"

// jpeglib.h needs size_t and FILE declared first.
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

#include <string_view>
#include <vector>

#include "native/png_file.h"

namespace velta {

namespace {

constexpr std::uint32_t kDecodeFailed = EINVAL;
constexpr JDIMENSION kMaxSide = 16384;

// libjpeg reports fatal errors through error_exit, which must not return: jump back to the decoder.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void jpeg_failed(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void jpeg_silent(j_common_ptr, int) {}

// Everything between setjmp and longjmp is plain data: `out` and `row` live in the caller, so a jump
// skips no destructor.
bool decode_jpeg_into(const std::uint8_t* data, std::size_t size, Surface& out, std::vector<std::uint8_t>& row) {
  jpeg_decompress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpeg_failed;
  error.manager.emit_message = jpeg_silent;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  if (info.output_width == 0 || info.output_height == 0 || info.output_width > kMaxSide ||
      info.output_height > kMaxSide || info.output_components != 3) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  out = Surface(int(info.output_width), int(info.output_height));
  row.resize(std::size_t(info.output_width) * 3);
  while (info.output_scanline < info.output_height) {
    const int y = int(info.output_scanline);
    JSAMPROW rows[1] = {row.data()};
    if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
    std::uint32_t* px = out.pixels().row(y);
    const std::uint8_t* s = row.data();
    for (JDIMENSION x = 0; x < info.output_width; ++x, s += 3) px[x] = make_pixel(s[0], s[1], s[2], 255);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view signature) {
  if (bytes.size() < signature.size()) return false;
  for (std::size_t i = 0; i < signature.size(); ++i)
    if (bytes[i] != static_cast<std::uint8_t>(signature[i])) return false;
  return true;
}

}  // namespace

Result<Surface> decode_jpeg(std::span<const std::uint8_t> bytes) noexcept {
  try {
    Surface out;
    std::vector<std::uint8_t> row;
    if (bytes.empty() || !decode_jpeg_into(bytes.data(), bytes.size(), out, row))
      return SysError{kDecodeFailed, "decode jpeg"};
    return out;
  } catch (...) {
    return SysError{ENOMEM, "decode jpeg"};
  }
}

Result<Surface> NativePictureDecoder::decode(std::span<const std::uint8_t> bytes) noexcept {
  try {
    if (starts_with(bytes, "\x89PNG\r\n\x1a\n"))
      return decode_png(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (starts_with(bytes, "\xff\xd8\xff")) return decode_jpeg(bytes);
    return SysError{kDecodeFailed, "decode picture: neither PNG nor JPEG"};
  } catch (...) {
    return SysError{ENOMEM, "decode picture"};
  }
}

}  // namespace velta
