#pragma once
// The automatic pause rules: from the program in front, the other programs' window titles and the
// system's full-screen notice, whether Velta runs, only goes quiet, or pauses everywhere. Full-screen
// windows also stop their own monitor through its covered flag; this decides for all monitors.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/options.h"
#include "core/watcher/window_watch.h"

namespace velta {

// Decided by the automatic pause rules; applies to all monitors.
enum class PauseState : std::uint8_t { Paused = 0, Muted = 1, Running = 2 };

// Lower-case words compared exactly (programs) or looked for inside titles (phrases).
std::span<const std::string_view> game_programs();
std::span<const std::string_view> meeting_programs();
std::span<const std::string_view> call_phrases();
std::span<const std::string_view> browser_meeting_phrases();

// ASCII letters and digits.
bool is_word_char(char c);
// Whether needle occurs in text with neither an ASCII letter nor a digit right before or after it.
bool contains_whole_word(std::string_view text, std::string_view needle);

// A window's program name: its executable name normalised as the pause list is, without ".exe" or ".app".
std::string program_name(std::string_view exe_name);
// Whether one pause-list entry matches the program in front.
bool pause_entry_matches(std::string_view entry, const OpenAppInfo& foreground);

// Whether the rules look at anything: games, meetings or a non-empty pause list.
bool pause_rules_in_force(const OptionValues& settings, std::span<const std::string> pause_list);

// What the rules read of the desktop, asked only as far as an evaluation gets. The Windows program
// implements it.
class PauseProbe {
 public:
  virtual ~PauseProbe() = default;
  // The shell reports a busy, Direct3D full-screen or presentation state; false when the query fails.
  virtual bool fullscreen_notice() = 0;
  // The window in front, described; absent when there is none that gives a description.
  virtual std::optional<OpenAppInfo> foreground_app() = 0;
  // Every top-level window that gives a description, the one in front included.
  virtual std::vector<OpenAppInfo> open_apps() = 0;
};

struct PauseRuleContext {
  bool session_active = true;
  bool rest_active = false;
};

// The state the rules give; asks the probe only for what the rules reach.
PauseState decide_pause(const OptionValues& settings, std::span<const std::string> pause_list,
                        const PauseRuleContext& context, PauseProbe& probe);

// Evaluations from the frame path come at most this often.
inline constexpr std::int64_t kPauseEvaluationIntervalMs = 750;

// When the last evaluation ran (milliseconds of a steady clock), kept beside AppState (evaluate_pause,
// core/app/run_state.h).
struct PauseThrottle {
  std::optional<std::int64_t> last_ms;
};

}  // namespace velta
