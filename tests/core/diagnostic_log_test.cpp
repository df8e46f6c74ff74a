#include <gtest/gtest.h>

#include <cmath>

#include <string>

#include "core/app/diagnostic_log.h"
#include "core/platform/path.h"
#include "tests/support/testing.h"

namespace velta {
namespace {

constexpr std::int64_t kFreq = 1'000'000;  // counter readings in microseconds

TEST(DiagnosticLog, LineFormat) {
  EXPECT_EQ(diagnostic_log_line(1.234f, 5.678f, 59.94, 601).text(),
            "media_ms=1.23 max_ms=5.68 fps=59.9 particulas=601\n");
  EXPECT_EQ(diagnostic_log_line(0, 0, 0, 0).text(), "media_ms=0.00 max_ms=0.00 fps=0.0 particulas=0\n");
  EXPECT_EQ(diagnostic_log_line(123456.0f, 0.006f, 1000.05, 18446744073709551615u).text(),
            "media_ms=123456.00 max_ms=0.01 fps=1000.0 particulas=18446744073709551615\n");
  // Not a number still gives a whole line.
  const std::string odd(diagnostic_log_line(std::nanf(""), INFINITY, 1.0, 3).text());
  EXPECT_EQ(odd.rfind("media_ms=", 0), 0u);
  EXPECT_EQ(odd.back(), '\n');
}

TEST(DiagnosticLog, OpensOnlyWhenEnabled) {
  EXPECT_FALSE(open_diagnostic_log(false, 5, "x.log"));
  const std::optional<DiagnosticLog> log = open_diagnostic_log(true, 5, "x.log");
  ASSERT_TRUE(log);
  EXPECT_EQ(log->path, "x.log");
  EXPECT_EQ(log->window_start, 5);
  EXPECT_EQ(log->last_frame, 5);
  EXPECT_EQ(log->frames, 0u);
  const std::optional<DiagnosticLog> in_folder = open_diagnostic_log(true, 0);
  ASSERT_TRUE(in_folder);
  EXPECT_TRUE(in_folder->path.ends_with("diagnostico.log")) << in_folder->path;
}

// Frames every 1/50 s with the given work times; returns the lines in order.
std::vector<std::string> run_frames(DiagnosticLog& log, std::int64_t& now, int frames, float work_ms) {
  std::vector<std::string> lines;
  for (int i = 0; i < frames; ++i) {
    now += kFreq / 50;
    if (auto line = diagnostic_log_step(log, work_ms, now, kFreq, 1234)) lines.emplace_back(line->text());
  }
  return lines;
}

TEST(DiagnosticLog, OneLinePerFiveSeconds) {
  std::int64_t now = 0;
  DiagnosticLog log = *open_diagnostic_log(true, now, "x");
  std::vector<std::string> lines = run_frames(log, now, 249, 2.0f);
  EXPECT_TRUE(lines.empty()) << "4.98 s";
  EXPECT_EQ(log.frames, 249u);
  lines = run_frames(log, now, 1, 4.0f);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "media_ms=2.01 max_ms=4.00 fps=50.0 particulas=1234\n");
  EXPECT_EQ(log.frames, 0u);
  EXPECT_EQ(log.sum_ms, 0);
  EXPECT_EQ(log.max_ms, 0);
  EXPECT_EQ(log.window_start, now);
  lines = run_frames(log, now, 250, 1.0f);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "media_ms=1.00 max_ms=1.00 fps=50.0 particulas=1234\n");
}

TEST(DiagnosticLog, PauseOfTwoSecondsRestartsTheWindow) {
  std::int64_t now = 0;
  DiagnosticLog log = *open_diagnostic_log(true, now, "x");
  run_frames(log, now, 200, 9.0f);  // 4 s
  now += 2 * kFreq;                  // frames stopped
  ASSERT_FALSE(diagnostic_log_step(log, 1.0f, now, kFreq, 1));
  EXPECT_EQ(log.window_start, now);
  EXPECT_EQ(log.frames, 1u);
  EXPECT_EQ(log.max_ms, 1.0f) << "the old window's times are gone";
  const std::int64_t restart = now;
  std::vector<std::string> lines = run_frames(log, now, 250, 1.0f);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(now - restart, 5 * kFreq) << "the first line comes 5 s after the restart";
  EXPECT_EQ(lines[0], "media_ms=1.00 max_ms=1.00 fps=50.2 particulas=1234\n") << "251 frames in 5 s";

  // A gap of exactly one second does not restart.
  now += kFreq;
  diagnostic_log_step(log, 1.0f, now, kFreq, 1);
  EXPECT_EQ(log.frames, 1u);
  EXPECT_NE(log.window_start, now);
}

TEST(DiagnosticLog, FileStartsOverAtItsSizeLimit) {
  testing::ScratchDir dir;
  const std::string path = dir.file("diagnostico.log");
  struct Case {
    std::size_t size;
    bool starts_over;
  };
  for (const Case& c : {Case{1'000'001, true}, Case{1'000'000, false}, Case{2'000'000, true}, Case{0, false}}) {
    ASSERT_TRUE(real_fs().write_file(path, std::string(c.size, 'a'), false));
    write_diagnostic_line(real_fs(), path, "line\n");
    const std::string text = testing::read_file_or_fail(path);
    EXPECT_EQ(text.size(), c.starts_over ? 5u : c.size + 5) << c.size;
    EXPECT_TRUE(text.ends_with("line\n"));
  }

  // A missing file is created; a size that cannot be read counts as small.
  ASSERT_TRUE(real_fs().remove_file(path));
  write_diagnostic_line(real_fs(), path, "first\n");
  EXPECT_EQ(testing::read_file_or_fail(path), "first\n");
  ASSERT_TRUE(real_fs().write_file(path, std::string(1'000'001, 'a'), false));
  testing::FaultyFs fs;
  fs.fail = [](const std::string& op, const std::string&) { return op == "size" ? 5u : 0u; };
  write_diagnostic_line(fs, path, "more\n");
  EXPECT_EQ(testing::read_file_or_fail(path).size(), 1'000'006u);

  // Write failures are ignored.
  fs.fail = [](const std::string&, const std::string&) { return 13u; };
  write_diagnostic_line(fs, path, "lost\n");
  EXPECT_EQ(testing::read_file_or_fail(path).size(), 1'000'006u);
}

}  // namespace
}  // namespace velta
