#pragma once
// Limiting a value to a range whose ends are computed, so that on a small surface the lower end can pass
// the upper one (a margin of 8 pixels on either side of a ledge 10 pixels wide). std::clamp is undefined
// then; this one gives the middle of the two ends instead.

namespace velta {

// value limited to lo..hi. When lo > hi the range is empty and the result is (lo + hi) / 2; a NaN value
// gives lo (or the middle, when the range is empty).
constexpr float clamp_or_centre(float value, float lo, float hi) noexcept {
  if (!(lo <= hi)) return lo * 0.5f + hi * 0.5f;
  if (!(value >= lo)) return lo;
  if (value > hi) return hi;
  return value;
}

// value limited to 0..1; NaN gives 0.
constexpr float clamp_unit(float value) noexcept { return clamp_or_centre(value, 0.0f, 1.0f); }

}  // namespace velta
