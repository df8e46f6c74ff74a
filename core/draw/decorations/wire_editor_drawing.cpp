#include "core/draw/decorations/wire_editor_drawing.h"

namespace velta {
namespace {

constexpr Colour kDim{0.02f, 0.04f, 0.08f, 0.28f};
constexpr Colour kPendingLine{1.0f, 0.86f, 0.45f, 0.55f};
constexpr Colour kPin{0.96f, 0.78f, 0.3f, 0.95f};
constexpr Colour kMarkedPin{1.0f, 0.88f, 0.35f, 0.95f};
constexpr Colour kPinEdge{1, 1, 1, 0.95f};

}  // namespace

bool same_editor_pin(const std::optional<WirePin>& a, const std::optional<WirePin>& b) noexcept {
  if (!a || !b) return !a && !b;
  return *a == *b;
}

void draw_wire_editor(Canvas& canvas, const WireEditorState& e, float W, float H, float s) noexcept {
  if (!e.on) return;
  canvas.fill_rect({0, 0, W, H}, kDim);
  if (!e.strands.empty() && !e.strands.back().empty() && e.pointer_seen) {
    const WirePoint& last = e.strands.back().back();
    canvas.draw_line({last.x * W, last.y * H}, {e.pointer_x, e.pointer_y}, 1.6f * s, kPendingLine);
  }
  for (std::size_t i = 0; i < e.strands.size(); ++i) {
    for (std::size_t j = 0; j < e.strands[i].size(); ++j) {
      const std::optional<WirePin> pin = WirePin{static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)};
      const bool marked = same_editor_pin(pin, e.drag) || same_editor_pin(pin, e.hover);
      const Point at{e.strands[i][j].x * W, e.strands[i][j].y * H};
      const float r = (marked ? 8.5f : 6.0f) * s;
      canvas.fill_ellipse(at, r, r, marked ? kMarkedPin : kPin);
      canvas.stroke_ellipse(at, r, r, 1.5f * s, kPinEdge);
    }
  }
}

}  // namespace velta
