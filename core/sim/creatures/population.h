#pragma once
// How many creatures a scene wants from the density setting.
#include <algorithm>
#include <cstdint>

namespace velta {

// The density (at least 2, at most the scene's cap), halved in the reduced style but never below 2.
inline std::uint64_t wanted_population(std::uint8_t density, std::uint64_t cap, bool reduced_style) {
  const std::uint64_t n = std::clamp<std::uint64_t>(density, 2, cap);
  return reduced_style ? std::max<std::uint64_t>(n / 2, 2) : n;
}

}  // namespace velta
