#include "core/sim/creatures/perches.h"

#include <algorithm>
#include <cmath>

namespace velta {
namespace {

// Shake thresholds, x scale.
constexpr float kReverseChange = 240;  // px/s
constexpr float kFastVertical = 380;
constexpr float kFastHorizontal = 420;
constexpr float kJerkMove = 8;          // px in one frame
constexpr float kJerkHorizontal = 3600;  // px/s per second
constexpr float kJerkVertical = 3000;

bool reversed(float before, float now) { return (before > 0 && now < 0) || (before < 0 && now > 0); }

const PerchSurface* find_in(const std::vector<PerchSurface>& list, std::uint64_t id) noexcept {
  for (const PerchSurface& p : list)
    if (p.id == id) return &p;
  return nullptr;
}

}  // namespace

PerchMap::PerchMap() {
  perches.reserve(kMaxSurfaceRects);
  previous.reserve(kMaxSurfaceRects);
}

const PerchSurface* PerchMap::find(std::uint64_t id) const noexcept { return find_in(perches, id); }

const PerchSurface* PerchMap::find_previous(std::uint64_t id) const noexcept { return find_in(previous, id); }

void rebuild_perch_map(PerchMap& map, std::span<const WindowRect> windows, float s, float ground, float dt) {
  std::swap(map.perches, map.previous);
  map.perches.clear();
  const std::size_t count = std::min(windows.size(), kMaxSurfaceRects);
  for (std::size_t i = 0; i < count; ++i) {
    const WindowRect& r = windows[i];
    if (r.is_icon || !(r.width >= 42) || !(r.height >= 24) || !(r.y >= 36 * s) || !(r.y <= ground - 16 * s)) continue;
    PerchSurface p;
    p.spans = free_spans(r.x, r.y, r.width, windows.first(i));
    if (p.spans.empty()) continue;
    p.id = r.id;
    p.x = r.x;
    p.top = r.y;
    const PerchSurface* before = map.find_previous(r.id);
    if (before && dt > 0) {
      const float dx = r.x - before->x, dy = r.y - before->top;
      p.vx = dx / dt;
      p.vy = dy / dt;
      const float cx = std::fabs(p.vx - before->vx), cy = std::fabs(p.vy - before->vy);
      p.shaken = (reversed(before->vx, p.vx) && cx > kReverseChange * s) || std::fabs(p.vy) > kFastVertical * s ||
                 std::fabs(p.vx) > kFastHorizontal * s || (reversed(before->vy, p.vy) && cy > kReverseChange * s) ||
                 ((std::fabs(dx) > kJerkMove * s || std::fabs(dy) > kJerkMove * s) &&
                  (cx / dt > kJerkHorizontal * s || cy / dt > kJerkVertical * s));
    }
    map.perches.push_back(p);
  }
}

bool spans_hold(const SpanList& spans, float x, float inset) noexcept {
  for (const Span& sp : spans.items())
    if (x >= sp.x0 + inset && x <= sp.x1 - inset) return true;
  return false;
}

const PerchSurface* perch_crossed(const PerchMap& map, float x, float old_y, float y, float lift) noexcept {
  for (const PerchSurface& p : map.perches) {
    const float line = p.top - lift;
    if (y >= line && old_y <= line + 3 && spans_hold(p.spans, x)) return &p;
  }
  return nullptr;
}

float creature_ground(float height, float taskbar_top) noexcept {
  return taskbar_top > 10 ? std::min(taskbar_top, height) : height;
}

}  // namespace velta
