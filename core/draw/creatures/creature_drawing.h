#pragma once
// What the creature scenes' drawings share: an alpha or a share held to 0..1, and how much of an effect's
// life is left, which fades rings, motes, marks and notes as they go.

namespace velta {

// v limited to 0..1; NaN gives 0.
inline float clamp01(float v) noexcept { return v > 0 ? (v < 1 ? v : 1) : 0; }

// The share of its life an effect has left, 0..1 (0 when it had none).
inline float life_share(float life, float max_life) noexcept { return max_life > 0 ? clamp01(life / max_life) : 0; }

}  // namespace velta
