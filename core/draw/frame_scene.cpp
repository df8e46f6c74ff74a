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

// The other costumes, measured on the sheet's own art: the head moves with the walk, so their anchors
// differ by cell.
struct CellAnchor {
  std::uint8_t cell;
  Point anchor;
};
constexpr CellAnchor kMeasuredAnchors[] = {
    {1, {55.2f, 25.4f}},  {2, {55.2f, 24.2f}},  {3, {55.2f, 24.2f}},  {4, {35.6f, 25.2f}},
    {5, {54.4f, 25.8f}},  {6, {54.4f, 24.7f}},  {7, {54.4f, 24.7f}},  {12, {53.6f, 24.9f}},
    {13, {53.6f, 23.8f}}, {14, {53.6f, 23.8f}}, {15, {53.6f, 24.9f}}, {16, {53.6f, 23.8f}},
    {17, {53.6f, 23.8f}}, {18, {66.8f, 29.1f}}, {19, {66.8f, 28.0f}}, {20, {66.8f, 28.0f}},
    {21, {66.8f, 29.1f}}, {22, {66.8f, 30.2f}}, {23, {66.8f, 30.2f}}, {58, {50.2f, 26.0f}},
    {59, {50.2f, 25.0f}}, {60, {50.2f, 25.0f}}, {61, {50.2f, 26.0f}}, {62, {50.2f, 25.0f}},
    {63, {50.2f, 25.0f}}, {64, {55.2f, 25.4f}}, {65, {56.0f, 23.4f}}, {66, {55.7f, 24.6f}},
    {67, {54.7f, 24.7f}}, {68, {54.4f, 23.5f}}, {69, {50.2f, 25.4f}}, {70, {50.2f, 24.1f}},
    {71, {50.2f, 24.1f}}, {72, {50.2f, 25.4f}}, {73, {50.2f, 24.1f}}, {74, {50.2f, 24.1f}},
};

constexpr Point kCommonAnchor{54, 24};

}  // namespace

Point mascot_hat_anchor(std::uint32_t cell) noexcept {
  if (cell >= 24 && cell <= 57) return kCellAnchors[cell - 24];
  for (const CellAnchor& a : kMeasuredAnchors)
    if (a.cell == cell) return a.anchor;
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
