#pragma once
// The wire editor's layer: the surface dimmed, a line from the last pin to the pointer, and every pin,
// the one under the pointer or being dragged drawn larger and paler.
#include <optional>

#include "core/canvas/canvas.h"
#include "core/sim/decorations/wire_editor.h"

namespace velta {

// Two absent pins are the same; an absent and a present one are not.
bool same_editor_pin(const std::optional<WirePin>& a, const std::optional<WirePin>& b) noexcept;

// Nothing while the editor is off. W x H is the surface, s its scale.
void draw_wire_editor(Canvas& canvas, const WireEditorState& editor, float W, float H, float s) noexcept;

}  // namespace velta
