#pragma once
// The fairy-light wire editor: the user places, drags and removes the pins of custom strands directly on
// the primary monitor with the mouse. This is its state and its per-frame editing; opening, closing and
// saving live with the application (core/app/light_editor.h).
#include <cstdint>
#include <optional>

#include "core/settings/light_wires.h"

namespace velta {

// Left clicks start strands of at most this many pins, and at most this many strands (a right click can
// still start one more).
inline constexpr std::size_t kMaxPinsPerStrand = 96;
inline constexpr std::size_t kMaxStrands = 16;

// One pin: its strand and its place in the strand.
struct WirePin {
  std::uint32_t strand = 0;
  std::uint32_t pin = 0;

  bool operator==(const WirePin&) const = default;
};

struct WireEditorState {
  std::optional<WirePin> drag;   // the pin being dragged
  std::optional<WirePin> hover;  // the pin under the pointer
  WireList strands;              // the strands being edited, points 0..1 of the surface
  std::uint32_t pointer_seen = 0;  // 1 once the pointer was read: the drawing shows the line to it
  float pointer_x = 0;             // relative to the primary monitor's top-left corner
  float pointer_y = 0;
  bool on = false;
  // Key and button states of the previous frame: an action happens when one goes down.
  bool key_back = false;
  bool key_delete = false;
  bool key_enter = false;
  bool key_escape = false;
  bool button_left = false;
  bool button_right = false;
};

// The pointer, buttons and keys of one frame, the pointer relative to the editor's monitor.
struct WireEditorInput {
  float x = 0;
  float y = 0;
  bool left = false;
  bool right = false;
  bool backspace = false;
  bool del = false;
  bool enter = false;
  bool escape = false;
};

// The distance within which the pointer takes a pin: max(scale, 0.8) x 14 pixels.
float wire_hit_radius(float scale);

// The first pin, strands in order and pins in order, whose point (x width, y height) lies within the
// radius of the pointer.
std::optional<WirePin> wire_point_at(const WireList& strands, float x, float y, float width, float height,
                                     float radius);

// Remembers what is held now, so that a button or key already down is not taken as a press.
void wire_editor_hold(WireEditorState& editor, const WireEditorInput& in);

// One frame of editing on a surface of width x height (each at least 2): drags, hovers, pins added and
// removed, strands started, undone and cleared. True when Enter or Esc asks to close the editor.
bool step_wire_editor(WireEditorState& editor, const WireEditorInput& in, float width, float height, float scale);

}  // namespace velta
