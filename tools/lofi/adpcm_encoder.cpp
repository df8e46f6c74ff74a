#include "tools/lofi/adpcm_encoder.h"

#include <cstdlib>

#include "core/audio/adpcm.h"

namespace velta {

std::vector<std::uint8_t> ima_encode(const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> bytes((samples.size() + 1) / 2, 0);
  ImaAdpcmState st;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const std::int64_t x = samples[i];
    const std::int64_t x_next = i + 1 < samples.size() ? samples[i + 1] : x;
    std::uint8_t best = 0;
    std::int64_t best_cost = -1;
    for (std::uint8_t code = 0; code < 16; ++code) {
      ImaAdpcmState s = st;
      const std::int64_t e = ima_decode(s, code) - x;
      // The best next error this code leaves possible.
      std::int64_t next_best = -1;
      for (std::uint8_t c2 = 0; c2 < 16; ++c2) {
        ImaAdpcmState s2 = s;
        const std::int64_t e2 = ima_decode(s2, c2) - x_next;
        if (next_best < 0 || e2 * e2 < next_best) next_best = e2 * e2;
      }
      const std::int64_t cost = e * e + next_best;
      if (best_cost < 0 || cost < best_cost) best_cost = cost, best = code;
    }
    ima_decode(st, best);
    bytes[i / 2] |= (i % 2 == 0) ? best : static_cast<std::uint8_t>(best << 4);
  }
  return bytes;
}

std::vector<std::int16_t> ima_decode_all(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::int16_t> out;
  out.reserve(bytes.size() * 2);
  ImaAdpcmState st;
  for (std::uint8_t b : bytes) {
    out.push_back(static_cast<std::int16_t>(ima_decode(st, b & 0x0F)));
    out.push_back(static_cast<std::int16_t>(ima_decode(st, b >> 4)));
  }
  return out;
}

}  // namespace velta
