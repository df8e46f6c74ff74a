#include "tests/native/snapshot_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "core/platform/fs.h"
#include "native/png_file.h"
#include "tests/support/testing.h"

namespace velta::testing {

SnapshotDifference compare_snapshots(const Surface& a, const Surface& b) {
  SnapshotDifference d;
  double total_a[4] = {0, 0, 0, 0}, total_b[4] = {0, 0, 0, 0};
  std::uint64_t far = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      int worst = 0;
      for (int c = 0; c < 4; ++c) {
        const int va = int(a.at(x, y) >> (8 * c) & 255), vb = int(b.at(x, y) >> (8 * c) & 255);
        total_a[c] += va;
        total_b[c] += vb;
        worst = std::max(worst, std::abs(va - vb));
      }
      if (worst > 6) ++far;
    }
  const double n = double(a.width()) * a.height();
  for (int c = 0; c < 4; ++c)
    d.ink = std::max(d.ink, std::abs(total_a[c] - total_b[c]) / (std::max(total_a[c], total_b[c]) + n * 0.01));
  d.far_fraction = double(far) / n;
  return d;
}

void expect_snapshot_matches(const std::string& name, const Surface& full, const Surface& small,
                             double max_far_fraction) {
  const std::string full_path = std::string(VELTA_SNAPSHOT_DIR) + "/" + name;
  std::filesystem::create_directories(VELTA_SNAPSHOT_DIR);
  ASSERT_TRUE(write_png(full_path, full.pixels()));

  const std::string reference = data_dir() + "/snapshots/" + name;
  if (env_var("VELTA_UPDATE_SNAPSHOTS").value_or("") == "1") {
    ASSERT_TRUE(write_png(reference, small.pixels()));
    GTEST_SKIP() << "wrote " << reference;
  }
  const Result<Surface> expected = read_png(reference);
  ASSERT_TRUE(expected) << "no reference " << reference << " (VELTA_UPDATE_SNAPSHOTS=1 writes it)";
  ASSERT_EQ(expected->width(), small.width());
  ASSERT_EQ(expected->height(), small.height());
  const SnapshotDifference d = compare_snapshots(small, *expected);
  EXPECT_LE(d.ink, 0.02) << "see " << full_path;
  EXPECT_LE(d.far_fraction, max_far_fraction) << "see " << full_path;
}

std::string snapshot_test_name(std::string name) {
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

}  // namespace velta::testing
