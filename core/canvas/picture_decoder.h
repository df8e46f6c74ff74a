#pragma once
// Decoding of the PNG and JPEG pictures the drawing shows (Tobbo's sprite sheet, the rest-mode backdrop).
// The platform decodes: the Windows Imaging Component on Windows (win/draw/wic_decoder.h), libpng and
// libjpeg natively (native/picture_decoder.h).
#include <cstdint>
#include <span>

#include "core/canvas/pixels.h"
#include "core/util/result.h"

namespace velta {

class PictureDecoder {
 public:
  virtual ~PictureDecoder() = default;
  // The first frame of the picture as premultiplied BGRA.
  [[nodiscard]] virtual Result<Surface> decode(std::span<const std::uint8_t> bytes) noexcept = 0;
};

}  // namespace velta
