#include "core/sim/decorations/wire_editor.h"

#include <algorithm>
#include <cmath>

namespace velta {
namespace {

float unit(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }  // NaN gives 0

bool valid(const WireList& strands, const std::optional<WirePin>& p) {
  return p && p->strand < strands.size() && p->pin < strands[p->strand].size();
}

// A pin that no longer exists is let go.
void forget_lost_pins(WireEditorState& e) {
  if (!valid(e.strands, e.drag)) e.drag.reset();
  if (!valid(e.strands, e.hover)) e.hover.reset();
}

void add_pin(WireList& strands, WirePoint p) {
  if (strands.empty()) {
    strands.push_back({p});
  } else if (strands.back().size() < kMaxPinsPerStrand) {
    strands.back().push_back(p);
  } else if (strands.size() < kMaxStrands) {
    strands.push_back({p});
  }
}

void remove_pin(WireList& strands, const WirePin& p) {
  Wire& strand = strands[p.strand];
  strand.erase(strand.begin() + p.pin);
  if (strand.empty()) strands.erase(strands.begin() + p.strand);
}

void undo_last_pin(WireList& strands) {
  while (!strands.empty() && strands.back().empty()) strands.pop_back();
  if (strands.empty()) return;
  strands.back().pop_back();
  if (strands.back().empty()) strands.pop_back();
}

}  // namespace

float wire_hit_radius(float scale) { return std::max(scale, 0.8f) * 14; }

std::optional<WirePin> wire_point_at(const WireList& strands, float x, float y, float width, float height,
                                     float radius) {
  const float r2 = radius * radius;
  for (std::size_t s = 0; s < strands.size(); ++s) {
    for (std::size_t i = 0; i < strands[s].size(); ++i) {
      const float dx = strands[s][i].x * width - x;
      const float dy = strands[s][i].y * height - y;
      if (dx * dx + dy * dy <= r2) return WirePin{static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(i)};
    }
  }
  return std::nullopt;
}

void wire_editor_hold(WireEditorState& e, const WireEditorInput& in) {
  e.button_left = in.left;
  e.button_right = in.right;
  e.key_back = in.backspace;
  e.key_delete = in.del;
  e.key_enter = in.enter;
  e.key_escape = in.escape;
}

bool step_wire_editor(WireEditorState& e, const WireEditorInput& in, float width, float height, float scale) {
  const float W = std::max(width, 2.0f);
  const float H = std::max(height, 2.0f);
  const float radius = wire_hit_radius(scale);
  const WirePoint here{unit(in.x / W), unit(in.y / H)};
  const bool left_press = in.left && !e.button_left;
  const bool right_press = in.right && !e.button_right;
  const bool back_press = in.backspace && !e.key_back;
  const bool delete_press = in.del && !e.key_delete;
  const bool close = (in.enter && !e.key_enter) || (in.escape && !e.key_escape);
  wire_editor_hold(e, in);

  e.pointer_seen = 1;
  e.pointer_x = in.x;
  e.pointer_y = in.y;
  if (e.drag) {
    e.strands[e.drag->strand][e.drag->pin] = here;
  } else {
    e.hover = wire_point_at(e.strands, in.x, in.y, W, H, radius);
  }

  if (left_press) {
    if (const std::optional<WirePin> hit = wire_point_at(e.strands, in.x, in.y, W, H, radius)) {
      e.drag = e.hover = hit;
    } else {
      add_pin(e.strands, here);
    }
  }
  if (!in.left) e.drag.reset();

  if (right_press) {
    if (const std::optional<WirePin> hit = wire_point_at(e.strands, in.x, in.y, W, H, radius)) {
      remove_pin(e.strands, *hit);
      e.drag.reset();
      e.hover.reset();
    } else if (!e.strands.empty() && !e.strands.back().empty()) {
      e.strands.emplace_back();
    }
  }
  if (back_press) undo_last_pin(e.strands);
  if (delete_press) {
    e.strands.clear();
    e.drag.reset();
    e.hover.reset();
  }
  forget_lost_pins(e);
  return close;
}

}  // namespace velta
