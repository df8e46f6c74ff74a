/*
 * Gathers frame work times into windows of at least five seconds and turns each full window into
 * one line of text. The caller keeps the DiagnosticLog and passes it to diagnostic_log_step once
 * per frame; the step updates the running sum, maximum and frame count, and returns a line only
 * when a window closes. Formatting goes through a fixed buffer, and writing to the file is a
 * separate call, so the step itself does no file access.
 */
#include "core/app/diagnostic_log.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/settings/config_file.h"

namespace velta {
namespace {

// Appends text or a number to a line; what does not fit is cut (the line has room for any values).
class LineWriter {
 public:
  explicit LineWriter(DiagnosticLine& line) : line_(line) {}
  void text(std::string_view s) {
    const std::size_t n = std::min(s.size(), room());
    std::memcpy(line_.bytes.data() + line_.size, s.data(), n);
    line_.size += n;
  }
  template <class T>
  void fixed(T value, int decimals) {
    char* begin = line_.bytes.data() + line_.size;
    auto [end, ec] = std::to_chars(begin, begin + room(), value, std::chars_format::fixed, decimals);
    // When the digits do not fit, to_chars reports an error and the size stays put, so a number is
    // left out whole, while text is cut to the room left.
    if (ec == std::errc{}) line_.size = static_cast<std::size_t>(end - line_.bytes.data());
  }
  void integer(std::uint64_t value) {
    char* begin = line_.bytes.data() + line_.size;
    auto [end, ec] = std::to_chars(begin, begin + room(), value);
    if (ec == std::errc{}) line_.size = static_cast<std::size_t>(end - line_.bytes.data());
  }

 private:
  std::size_t room() const { return line_.bytes.size() - line_.size; }
  DiagnosticLine& line_;
};

}  // namespace

std::optional<DiagnosticLog> open_diagnostic_log(bool enabled, std::int64_t now, std::string path) {
  if (!enabled) return std::nullopt;
  DiagnosticLog log;
  log.path = std::move(path);
  log.window_start = now;
  log.last_frame = now;
  return log;
}

std::optional<DiagnosticLog> open_diagnostic_log(bool enabled, std::int64_t now) {
  // Checked here too, so that the settings path is not looked up when the log is off.
  if (!enabled) return std::nullopt;
  return open_diagnostic_log(true, now, settings_file(kDiagnosticLogName));
}

DiagnosticLine diagnostic_log_line(float mean_ms, float max_ms, double fps, std::uint64_t particles) {
  DiagnosticLine line;
  LineWriter w(line);
  w.text("media_ms=");
  w.fixed(mean_ms, 2);
  w.text(" max_ms=");
  w.fixed(max_ms, 2);
  w.text(" fps=");
  w.fixed(fps, 1);
  w.text(" particulas=");
  w.integer(particles);
  w.text("\n");
  return line;
}

std::optional<DiagnosticLine> diagnostic_log_step(DiagnosticLog& log, float work_ms, std::int64_t now,
                                                  std::int64_t frequency, std::uint64_t particles) {
  // Keeps the divisions below from dividing by zero.
  if (frequency < 1) frequency = 1;
  // Readings are compared as differences, so a counter near its end cannot overflow the test.
  const auto since = [now](std::int64_t then) {
    std::int64_t d = 0;
    return __builtin_sub_overflow(now, then, &d) ? INT64_MAX : d;
  };
  // A gap of more than one second since the last frame, such as a pause, drops the unfinished
  // window, so idle time does not lower the frame rate. This must be tested before last_frame is
  // overwritten.
  if (since(log.last_frame) > frequency) {
    log.window_start = now;
    log.sum_ms = 0;
    log.max_ms = 0;
    log.frames = 1;
  } else {
    ++log.frames;
  }
  log.last_frame = now;
  log.sum_ms += work_ms;
  if (work_ms > log.max_ms) log.max_ms = work_ms;
  log.particles = particles;

  const std::int64_t elapsed = since(log.window_start);
  // Whole seconds are compared: with a frequency of 1000, 4999 ticks give 4 and wait, 5000 give 5
  // and close the window.
  if (elapsed / frequency < 5 || log.frames == 0) return std::nullopt;
  const double seconds = static_cast<double>(elapsed) / static_cast<double>(frequency);
  // For example, 300 frames totalling 600 ms over 5 seconds give a mean of 2.00 and 60.0 fps.
  const DiagnosticLine line = diagnostic_log_line(log.sum_ms / static_cast<float>(log.frames), log.max_ms,
                                                  static_cast<double>(log.frames) / seconds, log.particles);
  log.window_start = now;
  log.sum_ms = 0;
  log.max_ms = 0;
  log.frames = 0;
  return line;
}

// The size is tested before writing, so the file can pass the limit by part of a line before the
// next call replaces its contents. If the size cannot be read, the line is appended. Write
// failures are ignored.
void write_diagnostic_line(FileSystem& fs, const std::string& path, std::string_view line) {
  const Result<std::uint64_t> size = fs.file_size(path);
  if (size && *size >= kDiagnosticLogRestartSize) {
    (void)fs.write_file(path, line, /*exclusive=*/false);
  } else {
    (void)fs.append_file(path, line);
  }
}

}  // namespace velta
