#include "core/pause/pause_rules.h"

#include <algorithm>

#include "core/settings/pause_list.h"
#include "core/text/white_space.h"

namespace velta {
namespace {

constexpr std::string_view kGamePrograms[] = {
    "gamescope", "wine-preloader", "wine64-preloader", "proton", "retroarch", "dolphin", "pcsx2", "rpcs3",
    "yuzu", "ryujinx", "cemu", "minecraft", "minecraftlauncher", "robloxplayerbeta", "valorant",
    "valorant-win64-shipping", "leagueclient", "league of legends", "cs2", "csgo", "dota2",
    "fortniteclient-win64-shipping", "overwatch", "r5apex", "rocketleague", "eldenring", "cyberpunk2077",
    "witcher3", "bg3", "bg3_dx11", "helldivers2", "palworld", "palworld-win64-shipping", "stardew valley",
    "stardewvalley", "terraria", "hollow_knight", "celeste", "hades", "hades2", "balatro", "factorio",
    "rimworld", "genshinimpact", "starrail", "zenlesszonezero", "gta5", "gtav", "rdr2", "tslgame",
    "deadbydaylight", "rustclient", "dayz_x64", "pathofexile", "pathofexilesteam", "diablo iv", "wow",
    "wowclassic", "ffxiv_dx11", "runelite", "hd-player", "bluestacks",
};
static_assert(std::size(kGamePrograms) == 62);

constexpr std::string_view kMeetingPrograms[] = {
    "teams", "ms-teams", "teams-for-linux", "zoom", "ciscowebex", "webex", "webexmta",
    "jitsi", "jitsi-meet", "bluejeans", "gotomeeting", "chime", "amazonchime", "ringcentral",
};
static_assert(std::size(kMeetingPrograms) == 14);

constexpr std::string_view kCallPhrases[] = {
    "huddle", "zoom meeting", "meet - ", "google meet", "reunião |", "reuniao |", "meeting |",
    "chamada |", "call |", "voice connected", "em chamada", "in a call", "círculo |", "circulo |",
};
static_assert(std::size(kCallPhrases) == 14);

constexpr std::string_view kBrowserMeetingPhrases[] = {
    "google meet", "meet.google.com", "meet - ", "zoom meeting", "zoom workplace", "reunião no zoom",
    "reuniao no zoom", "microsoft teams", "webex", "jitsi meet", "whereby",
};
static_assert(std::size(kBrowserMeetingPhrases) == 11);

constexpr std::string_view kSteamAppPrefix = "steam_app_";
constexpr std::string_view kJavaPrograms[] = {"javaw", "java"};
constexpr std::string_view kMinecraftTitle = "minecraft";
constexpr std::string_view kChatPrograms[] = {"slack", "discord"};
// Entries shorter than this match only whole program names.
constexpr std::size_t kMinPartialMatch = 3;

bool listed(std::span<const std::string_view> words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

bool contains_any(std::string_view text, std::span<const std::string_view> phrases) {
  return std::any_of(phrases.begin(), phrases.end(),
                     [&](std::string_view p) { return text.find(p) != std::string_view::npos; });
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The title as the rules compare it: trimmed, ASCII letters in lower case.
std::string match_title(const OpenAppInfo& app) { return ascii_lower(trim_white_space(app.title)); }

bool is_game(std::string_view program, std::string_view title) {
  if (program.empty()) return false;
  if (program.starts_with(kSteamAppPrefix)) return true;
  for (std::string_view game : kGamePrograms) {
    if (program == game) return true;
    if (program.size() > game.size() && program.starts_with(game) && program[game.size()] == '-') return true;
  }
  return listed(kJavaPrograms, program) && title.find(kMinecraftTitle) != std::string_view::npos;
}

PauseState action_state(const OptionValues& settings) {
  return settings.pause_action == PauseAction::MuteOnly ? PauseState::Muted : PauseState::Paused;
}

}  // namespace

std::span<const std::string_view> game_programs() { return kGamePrograms; }
std::span<const std::string_view> meeting_programs() { return kMeetingPrograms; }
std::span<const std::string_view> call_phrases() { return kCallPhrases; }
std::span<const std::string_view> browser_meeting_phrases() { return kBrowserMeetingPhrases; }

bool is_word_char(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool contains_whole_word(std::string_view text, std::string_view needle) {
  if (needle.empty()) return false;
  for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1)) {
    const std::size_t end = at + needle.size();
    const bool before = at > 0 && is_word_char(text[at - 1]);
    const bool after = end < text.size() && is_word_char(text[end]);
    if (!before && !after) return true;
  }
  return false;
}

std::string program_name(std::string_view exe_name) {
  const std::string normalized = normalize_app_name(exe_name);
  return std::string(strip_app_suffix(normalized));
}

bool pause_entry_matches(std::string_view entry, const OpenAppInfo& foreground) {
  const std::string e = normalize_app_name(entry);
  if (e.empty()) return false;
  const std::string_view s = strip_app_suffix(e);
  const std::string exe = normalize_app_name(foreground.exe_name);
  const std::string program = program_name(foreground.exe_name);
  // A window known only by its title has no program to compare.
  if (!exe.empty() && (exe == e || program == s)) return true;
  if (s.size() >= kMinPartialMatch && !program.empty() && program.starts_with(s)) return true;
  return e.size() >= kMinPartialMatch && contains_whole_word(match_title(foreground), e);
}

bool pause_rules_in_force(const OptionValues& settings, std::span<const std::string> pause_list) {
  return settings.pause_games || settings.pause_meetings || !pause_list.empty();
}

PauseState decide_pause(const OptionValues& settings, std::span<const std::string> pause_list,
                        const PauseRuleContext& context, PauseProbe& probe) {
  if (!context.session_active || context.rest_active || !pause_rules_in_force(settings, pause_list))
    return PauseState::Running;

  const bool full = probe.fullscreen_notice();
  const std::optional<OpenAppInfo> front = probe.foreground_app();
  const std::string front_program = front ? program_name(front->exe_name) : std::string();
  const std::string front_title = front ? match_title(*front) : std::string();
  const PauseState full_state =
      full && settings.pause_fullscreen ? PauseState::Paused : PauseState::Running;

  if (front) {
    for (const std::string& entry : pause_list)
      if (pause_entry_matches(entry, *front)) return action_state(settings);
  }

  if (settings.pause_games) {
    if (full) return PauseState::Paused;
    if (front && is_game(front_program, front_title)) return PauseState::Paused;
    if (!settings.pause_meetings) return PauseState::Running;
  }

  if (settings.pause_meetings) {
    if (front) {
      if (!front_program.empty() &&
          (listed(kMeetingPrograms, front_program) ||
           (listed(kChatPrograms, front_program) && contains_any(front_title, kCallPhrases))))
        return action_state(settings);
      if (contains_any(front_title, kBrowserMeetingPhrases)) return action_state(settings);
    }
    for (const OpenAppInfo& app : probe.open_apps())
      if (contains_any(match_title(app), kCallPhrases)) return action_state(settings);
    return full_state;
  }

  // Only the pause list is in force, and it did not match.
  return full_state;
}

}  // namespace velta
