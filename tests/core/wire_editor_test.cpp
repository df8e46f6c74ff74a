// The wire editor's editing: hits, presses as edges, drags, pins and strands added, removed, undone and
// cleared, and the keys that close it.
#include <gtest/gtest.h>

#include "core/sim/decorations/wire_editor.h"

namespace velta {
namespace {

constexpr float kW = 1000;
constexpr float kH = 500;

// One frame with the pointer at pixel (x, y) and what is held.
struct Frame {
  float x = 0;
  float y = 0;
  bool left = false;
  bool right = false;
  bool backspace = false;
  bool del = false;
  bool enter = false;
  bool escape = false;
};

bool step(WireEditorState& e, const Frame& f) {
  const WireEditorInput in{f.x, f.y, f.left, f.right, f.backspace, f.del, f.enter, f.escape};
  return step_wire_editor(e, in, kW, kH, 1);
}

// A press and its release at (x, y).
void click(WireEditorState& e, float x, float y) {
  step(e, {x, y, true});
  step(e, {x, y});
}
void right_click(WireEditorState& e, float x, float y) {
  step(e, {x, y, false, true});
  step(e, {x, y});
}
void key(WireEditorState& e, Frame f) {
  step(e, f);
  step(e, {f.x, f.y});
}

WireEditorState editor(WireList strands = {}) {
  WireEditorState e;
  e.on = true;
  e.strands = std::move(strands);
  return e;
}

const WirePoint a{0.1f, 0.1f}, b{0.2f, 0.2f}, c{0.3f, 0.3f};

TEST(WirePointAt, FirstPinWithinTheRadius) {
  const WireList strands = {{{0.1f, 0.1f}, {0.5f, 0.5f}}, {{0.5f, 0.52f}}};
  struct Case {
    float x, y, radius;
    std::optional<WirePin> hit;
  };
  const Case cases[] = {
      {100, 50, 14, WirePin{0, 0}},
      {114, 50, 14, WirePin{0, 0}},  // on the radius
      {114.1f, 50, 14, std::nullopt},
      {110, 60, 14, std::nullopt},  // 14.14 away
      {500, 255, 14, WirePin{0, 1}},  // both are near: the first strand wins
      {500, 268, 14, WirePin{1, 0}},
      {900, 400, 14, std::nullopt},
  };
  for (const Case& t : cases) EXPECT_EQ(wire_point_at(strands, t.x, t.y, kW, kH, t.radius), t.hit) << t.x << "," << t.y;
  EXPECT_FALSE(wire_point_at({}, 0, 0, kW, kH, 100));
}

TEST(WireHitRadius, ScaledButNeverBelowEightTenths) {
  EXPECT_FLOAT_EQ(wire_hit_radius(1), 14);
  EXPECT_FLOAT_EQ(wire_hit_radius(2), 28);
  EXPECT_FLOAT_EQ(wire_hit_radius(0.5f), 11.2f);
}

TEST(WireEditor, ClicksPlacePinsAndDragsMoveThem) {
  WireEditorState e = editor();
  click(e, 100, 50);
  click(e, 300, 100);
  ASSERT_EQ(e.strands, (WireList{{{0.1f, 0.1f}, {0.3f, 0.2f}}}));
  EXPECT_EQ(e.pointer_seen, 1u);
  EXPECT_EQ(e.pointer_x, 300);

  // Hovering marks a pin; pressing on it drags it, clamped to the surface; releasing lets go.
  step(e, {305, 102});
  EXPECT_EQ(e.hover, (WirePin{0, 1}));
  step(e, {305, 102, true});
  EXPECT_EQ(e.drag, (WirePin{0, 1}));
  step(e, {1200, -40, true});
  EXPECT_EQ(e.strands[0][1], (WirePoint{1, 0}));
  step(e, {500, 250, true});
  EXPECT_EQ(e.strands[0][1], (WirePoint{0.5f, 0.5f}));
  EXPECT_EQ(e.strands[0].size(), 2u) << "a drag adds no pin";
  step(e, {600, 250});  // released where the pointer is
  EXPECT_FALSE(e.drag);
  EXPECT_EQ(e.strands[0][1], (WirePoint{0.6f, 0.5f}));
  step(e, {800, 250});
  EXPECT_EQ(e.strands[0][1], (WirePoint{0.6f, 0.5f}));
  EXPECT_FALSE(e.hover) << "the pin is no longer under the pointer";
}

TEST(WireEditor, OnlyTheFrameWhereAButtonGoesDownActs) {
  WireEditorState e = editor();
  // Held from before the editor opened: no click until it is released and pressed again.
  wire_editor_hold(e, {100, 50, true});
  for (int i = 0; i < 5; ++i) step(e, {100.0f + i, 50, true});
  EXPECT_TRUE(e.strands.empty());
  step(e, {100, 50});
  step(e, {100, 50, true});
  step(e, {110, 50, true});
  step(e, {120, 50, true});
  EXPECT_EQ(e.strands.size(), 1u);
  EXPECT_EQ(e.strands[0].size(), 1u);
}

TEST(WireEditor, StrandLimitsAndTheRightButton) {
  // A full strand makes the next click start a new one.
  WireEditorState e = editor({Wire(kMaxPinsPerStrand, a)});
  click(e, 900, 400);
  ASSERT_EQ(e.strands.size(), 2u);
  EXPECT_EQ(e.strands[1], (Wire{{0.9f, 0.8f}}));

  // Sixteen full strands: a click on empty space adds nothing; a right click starts a 17th, empty one, and
  // the next click puts its first pin there.
  WireEditorState full = editor(WireList(kMaxStrands, Wire(kMaxPinsPerStrand, a)));
  click(full, 900, 400);
  EXPECT_EQ(full.strands.size(), kMaxStrands);
  EXPECT_EQ(full.strands.back().size(), kMaxPinsPerStrand);
  right_click(full, 900, 400);
  ASSERT_EQ(full.strands.size(), kMaxStrands + 1);
  EXPECT_TRUE(full.strands.back().empty());
  right_click(full, 900, 400);
  EXPECT_EQ(full.strands.size(), kMaxStrands + 1) << "an empty last strand starts no other";
  click(full, 900, 400);
  EXPECT_EQ(full.strands.back(), (Wire{{0.9f, 0.8f}}));
}

TEST(WireEditor, RightClickOnAPinRemovesIt) {
  WireEditorState e = editor({{a, b}, {c}});
  step(e, {200, 100});
  ASSERT_EQ(e.hover, (WirePin{0, 1}));
  right_click(e, 200, 100);
  EXPECT_EQ(e.strands, (WireList{{a}, {c}}));
  right_click(e, 300, 150);
  EXPECT_EQ(e.strands, (WireList{{a}})) << "a strand emptied so goes";
  EXPECT_FALSE(e.drag);

  // A right click while dragging takes the dragged pin, which is under the pointer, and lets go.
  WireEditorState d = editor({{a, b, c}});
  step(d, {100, 50, true});
  ASSERT_EQ(d.drag, (WirePin{0, 0}));
  step(d, {600, 250, true, true});
  EXPECT_FALSE(d.drag);
  EXPECT_FALSE(d.hover);
  EXPECT_EQ(d.strands, (WireList{{b, c}}));
}

TEST(WireEditor, BackspaceUndoesAndDeleteClears) {
  struct Case {
    WireList before;
    WireList after;
  };
  const Case cases[] = {
      {{{a, b}, {}, {}}, {{a}}},
      {{{a}}, {}},
      {{{a, b}, {c}}, {{a, b}}},
      {{}, {}},
  };
  for (const Case& t : cases) {
    WireEditorState e = editor(t.before);
    key(e, {900, 400, false, false, true});
    EXPECT_EQ(e.strands, t.after);
  }
  WireEditorState e = editor({{a, b}, {}, {}});
  key(e, {900, 400, false, false, true});
  key(e, {900, 400, false, false, true});
  EXPECT_TRUE(e.strands.empty());

  WireEditorState d = editor({{a, b}, {c}});
  step(d, {100, 50});
  ASSERT_TRUE(d.hover);
  key(d, {100, 50, false, false, false, true});
  EXPECT_TRUE(d.strands.empty());
  EXPECT_FALSE(d.hover);
}

TEST(WireEditor, UndoingTheDraggedPinLetsGoOfIt) {
  WireEditorState e = editor({{a, b}});
  step(e, {200, 100, true});
  ASSERT_EQ(e.drag, (WirePin{0, 1}));
  step(e, {200, 100, true, false, true});  // Backspace while dragging the last pin
  EXPECT_EQ(e.strands, (WireList{{a}}));
  EXPECT_FALSE(e.drag);
  EXPECT_FALSE(e.hover);
  step(e, {400, 100, true});  // still held: nothing moves, nothing breaks
  EXPECT_EQ(e.strands, (WireList{{a}}));
}

TEST(WireEditor, EnterOrEscapeAskToClose) {
  WireEditorState e = editor({{a, b}});
  EXPECT_FALSE(step(e, {0, 0}));
  EXPECT_TRUE(step(e, {0, 0, false, false, false, false, true}));
  EXPECT_FALSE(step(e, {0, 0, false, false, false, false, true})) << "held: asked once";
  EXPECT_FALSE(step(e, {0, 0}));
  EXPECT_TRUE(step(e, {0, 0, false, false, false, false, false, true}));
  EXPECT_EQ(e.strands, (WireList{{a, b}}));
}

TEST(WireEditor, ATinySurfaceCountsAsTwoByTwo) {
  WireEditorState e = editor();
  const WireEditorInput in{1, 1, true};
  step_wire_editor(e, in, 0, 0, 1);
  EXPECT_EQ(e.strands, (WireList{{{0.5f, 0.5f}}}));
}

}  // namespace
}  // namespace velta
