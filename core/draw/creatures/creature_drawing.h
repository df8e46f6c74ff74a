#pragma once
// What the creature scenes' drawings share: how much of an effect's life is left, which fades rings,
// motes, marks and notes as they go. Alphas and shares are held to 0..1 with clamp_unit.
#include "core/util/clamp.h"

namespace velta {

// The share of its life an effect has left, 0..1 (0 when it had none).
inline float life_share(float life, float max_life) noexcept { return max_life > 0 ? clamp_unit(life / max_life) : 0; }

}  // namespace velta
