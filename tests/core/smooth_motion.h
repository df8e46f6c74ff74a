#pragma once
// For the tests that animations run on smoothly however long the clock has run: how much a value or a
// whole drawing changed from one frame to the next.
#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "core/canvas/recording_canvas.h"

namespace velta::testing {

// The largest change between consecutive samples of a value, and the sum of the changes.
struct Steps {
  float largest = 0;
  float total = 0;
};
inline Steps steps_of(std::span<const float> samples) {
  Steps out;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const float step = std::fabs(samples[i] - samples[i - 1]);
    out.largest = std::max(out.largest, step);
    out.total += step;
  }
  return out;
}

// The clock starts that the smoothness tests look at: a second before the hour turns, and 30 days in.
inline constexpr double kDaySeconds = 86'400;
inline constexpr double kLongRunStarts[] = {3'600.0 - 1, 30 * kDaySeconds - 1, 30 * kDaySeconds + 3'600 - 1};

// run(start) samples a value frame by frame for a while from a clock started there. From every long-run
// start no frame may change it by more than a quarter above the largest change from a clock of 10 s, and
// it must still move at least half as much in all.
template <class Run>
void expect_smooth_from_every_start(const Run& run, const char* what) {
  const Steps normal = steps_of(run(10.0));
  ASSERT_GT(normal.total, 0) << what;
  for (const double start : kLongRunStarts) {
    const Steps later = steps_of(run(start));
    EXPECT_LE(later.largest, 1.25f * normal.largest + 1e-4f) << what << " from " << start;
    EXPECT_GT(later.total, 0.5f * normal.total) << what << " still moving from " << start;
  }
}

// The points on screen that stand for a record: its rectangle's corners, an ellipse's centre and the ends
// of its axes, every point of a line or polygon, all through the transform in force.
inline std::vector<Point> screen_points(const DrawRecord& r) {
  const Transform& t = r.transform;
  std::vector<Point> out;
  for (const Point p : {Point{r.rect.left, r.rect.top}, Point{r.rect.right, r.rect.top},
                        Point{r.rect.left, r.rect.bottom}, Point{r.rect.right, r.rect.bottom}})
    out.push_back(t.apply(p));
  for (const Point p : {r.centre, Point{r.centre.x + r.radius_x, r.centre.y}, Point{r.centre.x, r.centre.y + r.radius_y}})
    out.push_back(t.apply(p));
  for (const Point p : r.points) out.push_back(t.apply(p));
  return out;
}

// The records of two frames are taken in order and the largest change of any point on screen and of any
// colour channel is kept. Primitives hardly visible in either frame (alpha below 0.05) are left out, so
// that a puff of smoke that fades out at the top and starts again at the bottom counts as no jump.
struct DrawingChange {
  float position = 0;  // pixels
  float colour = 0;    // one channel, 0..1
};

// Absent when the two frames do not draw the same sequence of primitives.
inline std::optional<DrawingChange> drawing_change(const std::vector<DrawRecord>& a,
                                                   const std::vector<DrawRecord>& b) {
  if (a.size() != b.size()) return std::nullopt;
  DrawingChange out;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const DrawRecord& p = a[i];
    const DrawRecord& q = b[i];
    if (p.op != q.op || p.points.size() != q.points.size()) return std::nullopt;
    if (p.op == DrawOp::set_transform || p.colour.a < 0.05f || q.colour.a < 0.05f) continue;
    const std::vector<Point> u = screen_points(p), v = screen_points(q);
    for (std::size_t k = 0; k < u.size(); ++k)
      out.position = std::max(out.position, std::hypot(u[k].x - v[k].x, u[k].y - v[k].y));
    for (const auto& [x, y] : {std::pair{p.colour.r, q.colour.r}, std::pair{p.colour.g, q.colour.g},
                               std::pair{p.colour.b, q.colour.b}, std::pair{p.colour.a, q.colour.a}})
      out.colour = std::max(out.colour, std::fabs(x - y));
  }
  return out;
}

// A drawing made frame by frame: step() advances a frame, draw(canvas) draws it; frames + 1 are drawn.
// The largest change between two frames, and the sum of the changes (positions and colours). Frames that do
// not draw the same primitives fail the test.
struct DrawingMotion {
  DrawingChange largest;
  float summed = 0;
};
template <class Step, class Draw>
DrawingMotion drawing_motion(int frames, Step step, Draw draw) {
  DrawingMotion out;
  std::vector<DrawRecord> previous;
  for (int frame = 0; frame <= frames; ++frame) {
    step();
    RecordingCanvas c;
    draw(c);
    EXPECT_FALSE(c.records.empty());
    if (frame > 0) {
      const std::optional<DrawingChange> change = drawing_change(previous, c.records);
      EXPECT_TRUE(change) << "the same primitives every frame";
      if (!change) break;
      out.largest.position = std::max(out.largest.position, change->position);
      out.largest.colour = std::max(out.largest.colour, change->colour);
      out.summed += change->position + change->colour;
    }
    previous = std::move(c.records);
  }
  return out;
}

}  // namespace velta::testing
