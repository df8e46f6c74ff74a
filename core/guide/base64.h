#pragma once
// Standard base64 (RFC 4648, with "=" padding and no line breaks), for the guide page's data addresses.
#include <cstdint>
#include <span>
#include <string>

namespace velta {

std::string base64_encode(std::span<const std::uint8_t> bytes);

}  // namespace velta
