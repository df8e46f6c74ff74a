#pragma once
// The optional performance log "diagnostico.log": every 5 seconds of running frames one line with the
// mean and longest frame work time, the frame rate and the particle count. Instants are readings of the
// performance counter, so the log can be driven by an injected clock.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/platform/fs.h"

namespace velta {

// The log's file name in the settings folder.
inline constexpr std::string_view kDiagnosticLogName = "diagnostico.log";
// A log of at least this size starts over with its next line.
inline constexpr std::uint64_t kDiagnosticLogRestartSize = 1'000'001;

struct DiagnosticLog {
  std::string path;
  std::int64_t window_start = 0;  // counter reading: start of the measuring window
  std::int64_t last_frame = 0;    // counter reading: end of the previous frame's work
  std::uint64_t particles = 0;    // live particles of the last frame
  float sum_ms = 0;               // summed frame work time of the window
  float max_ms = 0;               // longest frame work time of the window
  std::uint32_t frames = 0;       // frames measured in the window
};

// A log record when diagnostics are enabled, its window starting now; absent otherwise.
std::optional<DiagnosticLog> open_diagnostic_log(bool enabled, std::int64_t now, std::string path);
// The same with the log in the settings folder.
std::optional<DiagnosticLog> open_diagnostic_log(bool enabled, std::int64_t now);

// One line of the log, kept in place so that writing it allocates nothing.
struct DiagnosticLine {
  std::array<char, 160> bytes{};
  std::size_t size = 0;
  std::string_view text() const { return {bytes.data(), size}; }
};

// "media_ms=<mean> max_ms=<max> fps=<fps> particulas=<count>" and a line feed; two decimals for the
// times, one for the rate.
DiagnosticLine diagnostic_log_line(float mean_ms, float max_ms, double fps, std::uint64_t particles);

// Accounts one frame that took work_ms and ended at the counter reading now: a gap of more than a second
// since the previous frame restarts the window. Returns the line to write once the window has lasted 5
// seconds (and starts a new window).
std::optional<DiagnosticLine> diagnostic_log_step(DiagnosticLog& log, float work_ms, std::int64_t now,
                                                  std::int64_t frequency, std::uint64_t particles);

// Appends the line to the log, or starts the file over with it when the file has reached the restart
// size (a size that cannot be read counts as small). Failures are ignored.
void write_diagnostic_line(FileSystem& fs, const std::string& path, std::string_view line);

}  // namespace velta
