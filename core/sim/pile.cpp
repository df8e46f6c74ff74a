#include "core/sim/pile.h"

#include <cmath>

namespace velta {

std::uint32_t pile_column_count(float width, float scale) {
  if (!(width > 0) || !(scale > 0) || !std::isfinite(scale)) return 0;
  const double columns = std::ceil(static_cast<double>(width) / (8.0 * scale));
  if (!(columns < kMaxPileColumns)) return kMaxPileColumns;
  return static_cast<std::uint32_t>(columns);
}

Accumulation make_pile(std::uint64_t seed) {
  Accumulation pile;
  pile.rng = Rng(seed);
  return pile;
}

void fit_pile_to_monitor(Accumulation& pile, float width, float scale) {
  const std::uint32_t columns = pile_column_count(width, scale);
  pile.scale = scale > 0 && std::isfinite(scale) ? scale : 1.0f;
  pile.heights.assign(columns, 0.0f);
  pile.noise.assign(columns, 0.0f);
  pile.cleared.assign(columns, ClearedColumn{});
  pile.outline.clear();
}

}  // namespace velta
