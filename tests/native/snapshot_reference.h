// Comparison of a drawn frame with its small committed reference in tests/data/snapshots.
#pragma once

#include <string>

#include "core/canvas/pixels.h"

namespace velta::testing {

// How far two pictures of the same size are apart. Rounding (the references are stored with straight
// alpha) moves channels by one; a change of colour, opacity, size or position moves the totals or many
// pixels.
struct SnapshotDifference {
  double ink = 0;           // the largest relative difference of a channel's total over the picture
  double far_fraction = 0;  // share of pixels with a channel more than 6 apart
};

SnapshotDifference compare_snapshots(const Surface& a, const Surface& b);

// Writes `full` as <name> into the build folder's snapshots, then compares `small` (the part that is
// checked, shrunk) with the reference of that name. VELTA_UPDATE_SNAPSHOTS=1 writes the reference instead
// and skips the test. Pictures with fine text move more pixels by rounding: they may allow a larger share.
void expect_snapshot_matches(const std::string& name, const Surface& full, const Surface& small,
                             double max_far_fraction = 0.003);

// A test parameter's name as GoogleTest accepts it: dashes become underscores.
std::string snapshot_test_name(std::string name);

}  // namespace velta::testing
