#pragma once
// Phases of a clock that runs for weeks. Scene clocks are doubles counting seconds without a wrap: a
// float stops taking frame-sized steps after days, and a wrap that is not a whole number of turns of
// every rate read from the clock makes those waves jump. The product rate x clock is taken in double too,
// and only the phase within one turn becomes a float.
#include <cmath>
#include <numbers>

namespace velta {

// (rate x clock) less whole turns: radians in [0, 2 pi) for a clock at or after 0.
inline float clock_angle(double clock, double rate) noexcept {
  return static_cast<float>(std::fmod(rate * clock, 2 * std::numbers::pi));
}

// The fractional part of rate x clock, in [0, 1) for a clock at or after 0.
inline float clock_fraction(double clock, double rate) noexcept {
  const double v = rate * clock;
  return static_cast<float>(v - std::floor(v));
}

}  // namespace velta
