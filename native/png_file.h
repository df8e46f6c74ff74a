#pragma once
// PNG files of premultiplied BGRA pixels (8-bit RGBA in the file, straight alpha), for snapshots.
#include <string>

#include "core/canvas/pixels.h"
#include "core/util/result.h"

namespace velta {

[[nodiscard]] Status write_png(const std::string& path, ConstPixels premultiplied);
[[nodiscard]] Result<std::string> encode_png(ConstPixels premultiplied);
// Any PNG, converted to premultiplied BGRA.
[[nodiscard]] Result<Surface> read_png(const std::string& path);
[[nodiscard]] Result<Surface> decode_png(std::string_view bytes);

}  // namespace velta
