#pragma once
// Window tops as perches for the creatures that sit on them (songbirds, butterflies and kittens): each
// frame the windows of the monitor that can carry one become a perch with the free parts of their top
// edge, measured against the previous frame so that a window dragged fast or shaken sheds what sits on
// it. The songbirds and the butterflies share one rule for that (rebuild_perch_map) and the way a
// creature picks, follows, lands on and keeps its perch; the kittens, which walk their perches, keep wider
// spans and shake off differently (kitten_scene.cpp).
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/geometry/desktop_geometry.h"
#include "core/sim/creatures/creature_common.h"
#include "core/sim/piles/surfaces.h"
#include "core/util/rng.h"

namespace velta {

// Id of the ground line (the taskbar top) as a perch.
inline constexpr std::int64_t kGroundPerch = -1;

// One window whose top edge can be sat on this frame.
struct PerchSurface {
  std::uint64_t id = 0;
  SpanList spans;  // the free parts of the top edge, surface pixels
  float x = 0;     // the window's left edge
  float top = 0;
  float vx = 0;  // px/s, measured between frames
  float vy = 0;
  bool shaken = false;
};

// The perches of one frame, topmost window first (which is also the frame's candidate order), with the
// previous frame's kept for the speeds. At most kMaxSurfaceRects windows are looked at.
struct PerchMap {
  std::vector<PerchSurface> perches;
  std::vector<PerchSurface> previous;

  PerchMap();
  const PerchSurface* find(std::uint64_t id) const noexcept;
  // The previous frame's perch of that window, for its speed.
  const PerchSurface* find_previous(std::uint64_t id) const noexcept;
  bool empty() const noexcept { return perches.empty(); }
  std::size_t size() const noexcept { return perches.size(); }
  void clear() noexcept {
    perches.clear();
    previous.clear();
  }
};

// Rebuilds the map from the frame's window rectangles (topmost first). A rectangle qualifies when it is a
// window (not an icon), at least 42 x 24 px, with its top at least 36 x scale below the surface top and at
// most the ground line minus 16 x scale; its free spans are those of its top edge against the windows
// listed before it, and one without a free span is left out. dt is the frame's step (> 0).
void rebuild_perch_map(PerchMap& map, std::span<const WindowRect> windows, float scale, float ground, float dt);

// Whether the spans, each shrunk by `inset` at both ends, hold x.
bool spans_hold(const SpanList& spans, float x, float inset = 0) noexcept;

// Where a perching creature (a songbird, a butterfly) goes: a perch on a window top or the ground line,
// or, with has_perch 0, a free point in the air. Its fields are the creature's own of the same names
// (x and y its target_x and target_y).
struct PerchTarget {
  std::uint64_t has_perch = 0;
  std::int64_t perch_surface = kGroundPerch;
  float perch_dx = 0;  // x minus the perch window's left edge
  float x = 0;
  float y = 0;
};

template <class Creature>
void aim_at(Creature& c, const PerchTarget& t) {
  c.has_perch = t.has_perch;
  c.perch_surface = t.perch_surface;
  c.perch_dx = t.perch_dx;
  c.target_x = t.x;
  c.target_y = t.y;
}

// A point on a window top of the map: up to four attempts each pick a window and one of its spans (each
// by pick_index), then x within `inset` of the span's ends when it is wider than twice that, else its
// middle. `rejected(attempt, x, top)` turns a pick down and the next attempt runs. Nothing when all four
// fail.
template <class Rejected>
std::optional<PerchTarget> pick_window_perch(Rng& rng, const PerchMap& map, float inset, Rejected&& rejected) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    const PerchSurface& p = map.perches[pick_index(rng, map.size())];
    if (p.spans.empty()) continue;
    const Span& span = p.spans[pick_index(rng, p.spans.size())];
    const float x = span.width() > 2 * inset ? rand_range(rng, span.x0 + inset, span.x1 - inset)
                                              : 0.5f * (span.x0 + span.x1);
    if (rejected(attempt, x, p.top)) continue;
    return PerchTarget{1, static_cast<std::int64_t>(p.id), x - p.x, x, p.top};
  }
  return std::nullopt;
}

// A perched creature kept on its perch this frame: on the ground line, or moved with its window. False
// when the window is gone or shaken or the perch no longer on a free span (4 px in from its ends): the
// creature must take off. `window` (may be null) is given the perch's window, null on the ground line.
template <class Creature>
bool keep_on_perch(const PerchMap& map, float ground, Creature& c, const PerchSurface** window = nullptr) {
  const PerchSurface* p = nullptr;
  if (c.perch_surface == kGroundPerch) {
    c.y = ground;
  } else {
    p = map.find(static_cast<std::uint64_t>(c.perch_surface));
    if (!p || p->shaken || !spans_hold(p->spans, p->x + c.perch_dx, 4)) return false;
    c.x = p->x + c.perch_dx;
    c.y = p->top;
  }
  if (window) *window = p;
  return true;
}

// A creature flying to a window perch aims where that perch is now; false when its window is gone.
template <class Creature>
bool follow_window_perch(const PerchMap& map, Creature& c) {
  const PerchSurface* p = map.find(static_cast<std::uint64_t>(c.perch_surface));
  if (!p) return false;
  c.target_x = p->x + c.perch_dx;
  c.target_y = p->top;
  return true;
}

// A creature arrived at its window perch sits on it when a free span (4 px in from its ends) still holds
// its target; false otherwise.
template <class Creature>
bool land_on_window_perch(const PerchMap& map, Creature& c) {
  const PerchSurface* p = map.find(static_cast<std::uint64_t>(c.perch_surface));
  if (!p || !spans_hold(p->spans, c.target_x, 4)) return false;
  c.x = c.target_x;
  c.y = p->top;
  c.perch_dx = c.target_x - p->x;
  return true;
}

// The first perch (topmost window first) whose top, raised by `lift`, something falling at x from old_y
// to y crosses (from at most 3 px below it) on a free span; null when there is none.
const PerchSurface* perch_crossed(const PerchMap& map, float x, float old_y, float y, float lift = 0) noexcept;

// The ground line of a creature surface: the taskbar top when it is above 10 (at most the height), else
// the height.
float creature_ground(float height, float taskbar_top) noexcept;

}  // namespace velta
