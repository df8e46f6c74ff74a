#pragma once
// Pictures decoded with the Windows Imaging Component: an imaging factory, a stream on the bytes in
// memory, a decoder on the stream, its first frame converted to 32-bit premultiplied BGRA. The thread
// must have COM initialised.
#include "core/canvas/picture_decoder.h"

namespace velta {

class WicPictureDecoder final : public PictureDecoder {
 public:
  Result<Surface> decode(std::span<const std::uint8_t> bytes) noexcept override;
};

}  // namespace velta
