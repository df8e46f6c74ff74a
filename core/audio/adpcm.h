#pragma once
// IMA ADPCM, 4 bits per sample: the decoding step shared by the lo-fi clip player and the clip encoder.
#include <cstdint>

namespace velta {

struct ImaAdpcmState {
  std::int32_t predictor = 0;   // -32768..32767
  std::int32_t step_index = 0;  // 0..88
};

// The standard step table, 7 .. 32767.
inline constexpr std::int16_t kImaStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// The step size for a step index 0..88 (7 .. 32767); indexes outside are clamped.
inline std::int32_t ima_step_size(std::int32_t step_index) {
  return kImaStepTable[step_index < 0 ? 0 : (step_index > 88 ? 88 : step_index)];
}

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
