#pragma once
// IMA ADPCM, 4 bits per sample: the decoding step shared by the lo-fi clip player and the clip encoder.
#include <cstdint>

namespace velta {

struct ImaAdpcmState {
  std::int32_t predictor = 0;   // -32768..32767
  std::int32_t step_index = 0;  // 0..88
};

// The step size for a step index 0..88 (7 .. 32767).
std::int32_t ima_step_size(std::int32_t step_index);

// Decodes one 4-bit code (bit 3 sign, bits 2..0 magnitude) and returns the new predictor.
inline std::int32_t ima_decode(ImaAdpcmState& st, std::uint8_t code) {
  static constexpr std::int8_t kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
  const std::int32_t s = ima_step_size(st.step_index);
  std::int32_t diff = s >> 3;
  if (code & 4) diff += s;
  if (code & 2) diff += s >> 1;
  if (code & 1) diff += s >> 2;
  std::int32_t p = (code & 8) ? st.predictor - diff : st.predictor + diff;
  st.predictor = p < -32768 ? -32768 : (p > 32767 ? 32767 : p);
  std::int32_t i = st.step_index + kIndexTable[code & 15];
  st.step_index = i < 0 ? 0 : (i > 88 ? 88 : i);
  return st.predictor;
}

}  // namespace velta
