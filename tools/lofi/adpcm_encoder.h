#pragma once
// IMA ADPCM encoder for the lo-fi clips: mono 16-bit samples to 4-bit codes, two per byte, low nibble first,
// from predictor 0 and step index 0 (as the player decodes them).
#include <cstdint>
#include <vector>

namespace velta {

// Each code is chosen, with one sample of look-ahead, to keep the decoded signal closest to the input;
// the encoder tracks the decoder's state with the very decoding step the player uses.
std::vector<std::uint8_t> ima_encode(const std::vector<std::int16_t>& samples);

std::vector<std::int16_t> ima_decode_all(const std::vector<std::uint8_t>& bytes);

}  // namespace velta
