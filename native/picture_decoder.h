#pragma once
// The native picture decoder: PNG through libpng, JPEG through libjpeg, chosen by the file's signature.
#include "core/canvas/picture_decoder.h"

namespace velta {

class NativePictureDecoder final : public PictureDecoder {
 public:
  Result<Surface> decode(std::span<const std::uint8_t> bytes) noexcept override;
};

// JPEG bytes (baseline or progressive, grey or colour) as opaque BGRA.
[[nodiscard]] Result<Surface> decode_jpeg(std::span<const std::uint8_t> bytes) noexcept;

}  // namespace velta
