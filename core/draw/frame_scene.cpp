#include "core/draw/frame_scene.h"

#include <cmath>

namespace velta {

namespace {

// Cells 24..57 one by one; 46 and 49 (unused cells) take the common anchor.
constexpr Point kCellAnchors[] = {
    {47.4f, 25}, {54.2f, 29}, {54.9f, 29}, {54, 28},    {52.8f, 27}, {49.4f, 27}, {72, 20},     // 24..30
    {43.3f, 20}, {35.1f, 22}, {44.9f, 19}, {46.8f, 18}, {59.1f, 27}, {55.9f, 21}, {54, 22},     // 31..37
    {52.9f, 27}, {57.9f, 20}, {53.6f, 30}, {57, 27},    {59.6f, 27}, {61.1f, 29}, {57.4f, 26},  // 38..44
    {60.1f, 27}, {54, 24},    {41.2f, 30}, {48, 21},    {54, 24},    {49.6f, 29}, {52.5f, 26},  // 45..51
    {51, 26},    {58.2f, 28}, {60, 27},    {58.2f, 28}, {54.7f, 25}, {45.2f, 24},               // 52..57
};
static_assert(std::size(kCellAnchors) == 34);

constexpr Point kCommonAnchor{54, 24};

}  // namespace

Point mascot_hat_anchor(std::uint32_t cell) noexcept {
  if (cell >= 1 && cell <= 7) return {57, 25};
  if (cell >= 12 && cell <= 17) return {51, 18};
  if (cell >= 18 && cell <= 23) return {67, 19};
  if (cell >= 24 && cell <= 57) return kCellAnchors[cell - 24];
  if (cell >= 58 && cell <= 63) return {46.6f, 16};
  if (cell >= 64 && cell <= 68) return {57.3f, 16};
  if (cell >= 69 && cell <= 74) return {44.5f, 16};
  return kCommonAnchor;
}

bool mascot_wears_hat(const OptionValues& settings) noexcept {
  return settings.weather == WeatherKind::Snow && settings.pile_decorations;
}

float pile_height_under(std::span<const float> heights, float pile_scale, float x) noexcept {
  const float column_width = std::fmax(8.0f * pile_scale, 1.0f);
  const float c = std::floor(x / column_width);
  if (!(c >= 0)) return heights.empty() ? 0.0f : heights[0];  // negative x (and NaN) give column 0
  if (c >= float(heights.size())) return 0.0f;
  return heights[std::size_t(c)];
}

PileOutline pile_outline(const Accumulation& pile, float baseline) noexcept {
  PileOutline o;
  o.points = pile.outline;
  o.width = float(pile.heights.size()) * 8.0f * pile.scale;
  o.baseline = baseline;
  o.wave_phase = pile.phase;
  o.revision = pile.revision;
  o.kind = pile.fill > 0 ? pile.kind : std::uint8_t(kPileNone);
  return o;
}

}  // namespace velta
