#pragma once
// Window tops as perches for the creatures that sit on them (songbirds, butterflies and kittens): each
// frame the windows of the monitor that can carry one become a perch with the free parts of their top
// edge, measured against the previous frame so that a window dragged fast or shaken sheds what sits on
// it. The songbirds and the butterflies share one rule for that (rebuild_perch_map); the kittens, which
// walk their perches, keep wider spans and shake off differently (kitten_scene.cpp).
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/geometry/desktop_geometry.h"
#include "core/sim/piles/surfaces.h"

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

// The ground line of a creature surface: the taskbar top when it is above 10 (at most the height), else
// the height.
float creature_ground(float height, float taskbar_top) noexcept;

}  // namespace velta
