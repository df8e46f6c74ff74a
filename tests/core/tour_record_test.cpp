#include <gtest/gtest.h>

#include "core/app/tour_record.h"
#include "core/platform/path.h"
#include "tests/support/testing.h"

namespace velta {
namespace {

TEST(TourRecord, MarkedOnceThenCompleted) {
  testing::ScratchDir dir;
  // The settings folder may not exist yet when the tour first finishes.
  const std::string record = path_join(dir.file("Velta"), kTourRecordFileName);
  EXPECT_FALSE(tour_completed(record));
  mark_tour_completed(record);
  EXPECT_TRUE(tour_completed(record));
  EXPECT_EQ(testing::read_file_or_fail(record), "1");
  mark_tour_completed(record);
  EXPECT_TRUE(tour_completed(record));
}

TEST(TourRecord, UnreadableOrUnwritableCountsAsNotCompleted) {
  testing::ScratchDir dir;
  const std::string record = dir.file(std::string(kTourRecordFileName));
  testing::FaultyFs fs;
  fs.fail = [](const std::string& op, const std::string&) -> std::uint32_t { return op == "write" ? 5 : 0; };
  mark_tour_completed(record, fs);  // no throw, no file
  EXPECT_FALSE(tour_completed(record));

  mark_tour_completed(record);
  fs.fail = [](const std::string& op, const std::string&) -> std::uint32_t { return op == "read" ? 5 : 0; };
  EXPECT_FALSE(tour_completed(record, fs));
  EXPECT_TRUE(tour_completed(record));
}

}  // namespace
}  // namespace velta
