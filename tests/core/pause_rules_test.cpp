// The automatic pause rules: the pause list, games, meetings and full screen, and the throttle of the
// evaluation.
#include <gtest/gtest.h>

#include <functional>

#include "core/app/run_state.h"
#include "core/pause/pause_rules.h"
#include "core/settings/config.h"
#include "tests/core/fake_app_host.h"

namespace velta {
namespace {

// A desktop given by the test; counts what the rules asked.
class FakeProbe : public PauseProbe {
 public:
  bool full = false;
  std::optional<OpenAppInfo> front;
  std::vector<OpenAppInfo> background;  // windows other than the one in front
  int notices = 0, fronts = 0, lists = 0;

  bool fullscreen_notice() override {
    ++notices;
    return full;
  }
  std::optional<OpenAppInfo> foreground_app() override {
    ++fronts;
    return front;
  }
  std::vector<OpenAppInfo> open_apps() override {
    ++lists;
    std::vector<OpenAppInfo> all = background;
    if (front) all.push_back(*front);
    return all;
  }
};

OpenAppInfo program(std::string exe, std::string title = "") { return {42, std::move(exe), std::move(title), ""}; }
OpenAppInfo titled(std::string title) { return {0, "", std::move(title), ""}; }

struct RuleCase {
  const char* name;
  std::function<void(OptionValues&)> settings;
  std::vector<std::string> pause_list;
  bool full;
  std::optional<OpenAppInfo> front;
  std::vector<OpenAppInfo> background;
  PauseState expected;
};

void games_only(OptionValues& v) {
  v.pause_games = true;
  v.pause_meetings = false;
}
void meetings_only(OptionValues& v) {
  v.pause_games = false;
  v.pause_meetings = true;
}
void list_only(OptionValues& v) { v.pause_games = v.pause_meetings = false; }
void defaults(OptionValues&) {}

constexpr PauseState kPaused = PauseState::Paused;
constexpr PauseState kMuted = PauseState::Muted;
constexpr PauseState kRunning = PauseState::Running;

const RuleCase kCases[] = {
    // The pause list.
    {"an entry with .exe matches the program", list_only, {"obs64.exe"}, false, program("OBS64.EXE"), {}, kPaused},
    {"an entry matches a program with .exe", list_only, {"obs64"}, false, program("C:\\Apps\\obs64.exe"), {}, kPaused},
    {"a title word needs word boundaries", list_only, {"vlc"}, false, titled("vlcstreamer"), {}, kRunning},
    {"a title word at the start", list_only, {"vlc"}, false, titled("VLC - video.mkv"), {}, kPaused},
    {"a title word inside", list_only, {"vlc"}, false, titled("Playing: vlc"), {}, kPaused},
    {"the list's action may only mute",
     [](OptionValues& v) {
       list_only(v);
       v.pause_action = PauseAction::MuteOnly;
     },
     {"spotify"}, false, program("Spotify.exe"), {}, kMuted},
    {"a program that begins with an entry of three letters", list_only, {"chr"}, false, program("chrome.exe"), {},
     kPaused},
    {"an entry of two letters matches only itself", list_only, {"ch"}, false, program("chrome.exe"), {}, kRunning},
    {"a title-only window never equals an empty program", list_only, {".exe"}, false, titled("Notes"), {},
     kRunning},
    {"the list matches before the games", defaults, {"factorio"}, false, program("factorio.exe"), {}, kPaused},
    {"the list looks only at the window in front", list_only, {"obs64"}, false, program("notepad.exe"),
     {program("obs64.exe")}, kRunning},
    {"no window in front: the list has nothing to match", list_only, {"obs64"}, false, std::nullopt, {}, kRunning},

    // Games.
    {"a game by name", games_only, {}, false, program("valorant-win64-shipping.exe"), {}, kPaused},
    {"a game by its name and a hyphen", games_only, {}, false, program("valorant-beta.exe"), {}, kPaused},
    {"a game name needs the hyphen", games_only, {}, false, program("valorantx.exe"), {}, kRunning},
    {"a game name with a space", games_only, {}, false, program("League of Legends.exe"), {}, kPaused},
    {"a Steam app", games_only, {}, false, program("steam_app_1234.exe"), {}, kPaused},
    {"Java running Minecraft", games_only, {}, false, program("javaw.exe", "Minecraft 1.20.4"), {}, kPaused},
    {"Java running something else", games_only, {}, false, program("javaw.exe", "IDE"), {}, kRunning},
    {"a game even when only muting is chosen for meetings",
     [](OptionValues& v) { v.pause_action = PauseAction::MuteOnly; }, {}, false, program("hades2.exe"), {}, kPaused},
    {"with games on, the full-screen notice pauses", games_only, {}, true, std::nullopt, {}, kPaused},
    {"with games on, the notice pauses even without its own setting",
     [](OptionValues& v) {
       games_only(v);
       v.pause_fullscreen = false;
     },
     {}, true, program("notepad.exe"), {}, kPaused},
    {"games on, meetings off, nothing matches", games_only, {}, false, program("notepad.exe"),
     {titled("Standup | Meeting | Teams")}, kRunning},

    // Meetings.
    {"a meeting program", meetings_only, {}, false, program("Zoom.exe"), {}, kPaused},
    {"a meeting program may only mute",
     [](OptionValues& v) {
       meetings_only(v);
       v.pause_action = PauseAction::MuteOnly;
     },
     {}, false, program("ms-teams.exe"), {}, kMuted},
    {"a browser in front with a meeting phrase", meetings_only, {}, false,
     program("chrome.exe", "Weekly sync - Google Meet"), {}, kPaused},
    {"a browser with a call phrase only, found among all windows", meetings_only, {}, false,
     program("firefox.exe", "Design Meeting | Calendar"), {}, kPaused},
    {"Slack in a huddle", meetings_only, {}, false, program("slack.exe", "Huddle with Ana"), {}, kPaused},
    {"Slack without a call", meetings_only, {}, false, program("slack.exe", "general"), {}, kRunning},
    {"Discord connected to voice", meetings_only, {}, false, program("Discord.exe", "Voice Connected | lobby"), {},
     kPaused},
    {"a call in a window behind", meetings_only, {}, false, program("notepad.exe"), {titled("Em chamada com Bia")},
     kPaused},
    {"a call in a window behind, none in front", meetings_only, {}, false, std::nullopt,
     {titled("Team Call | Webex")}, kPaused},
    {"a window behind titled with a phrase of both lists", meetings_only, {}, false, program("notepad.exe"),
     {titled("Google Meet")}, kPaused},
    {"a browser-only phrase in a window behind does not count", meetings_only, {}, false, program("notepad.exe"),
     {titled("Microsoft Teams")}, kRunning},
    {"meetings only: the notice pauses with its setting", meetings_only, {}, true, program("notepad.exe"), {},
     kPaused},
    {"meetings only: the notice without its setting",
     [](OptionValues& v) {
       meetings_only(v);
       v.pause_fullscreen = false;
     },
     {}, true, program("notepad.exe"), {}, kRunning},

    // Nothing in force, or only the list.
    {"nothing in force: a presentation leaves it running", list_only, {}, true, program("powerpnt.exe"), {},
     kRunning},
    {"only the list: the notice pauses with its setting", list_only, {"obs64"}, true, program("powerpnt.exe"), {},
     kPaused},
    {"only the list: the notice without its setting",
     [](OptionValues& v) {
       list_only(v);
       v.pause_fullscreen = false;
     },
     {"obs64"}, true, program("powerpnt.exe"), {}, kRunning},
};

TEST(PauseRules, Cases) {
  for (const RuleCase& c : kCases) {
    SCOPED_TRACE(c.name);
    OptionValues settings = default_options();
    c.settings(settings);
    FakeProbe probe;
    probe.full = c.full;
    probe.front = c.front;
    probe.background = c.background;
    EXPECT_EQ(decide_pause(settings, c.pause_list, {}, probe), c.expected);
  }
}

TEST(PauseRules, AsksOnlyWhatItNeeds) {
  FakeProbe probe;
  probe.front = program("cs2.exe");
  EXPECT_EQ(decide_pause(default_options(), {}, {}, probe), kPaused);
  EXPECT_EQ(probe.lists, 0);  // a game in front needs no window list

  OptionValues nothing = default_options();
  list_only(nothing);
  FakeProbe idle;
  EXPECT_EQ(decide_pause(nothing, {}, {}, idle), kRunning);
  EXPECT_EQ(idle.notices + idle.fronts + idle.lists, 0);

  // Rest mode and an inactive session stop the rules whatever the desktop shows.
  FakeProbe busy;
  busy.full = true;
  busy.front = program("zoom.exe");
  EXPECT_EQ(decide_pause(default_options(), {}, {.session_active = true, .rest_active = true}, busy), kRunning);
  EXPECT_EQ(decide_pause(default_options(), {}, {.session_active = false, .rest_active = false}, busy), kRunning);
  EXPECT_EQ(busy.notices, 0);
}

TEST(PauseRules, WholeWords) {
  EXPECT_TRUE(contains_whole_word("vlc", "vlc"));
  EXPECT_TRUE(contains_whole_word("xvlc vlc", "vlc"));  // the second occurrence counts
  EXPECT_FALSE(contains_whole_word("vlc2", "vlc"));
  EXPECT_FALSE(contains_whole_word("2vlc", "vlc"));
  EXPECT_TRUE(contains_whole_word("(vlc)", "vlc"));
  EXPECT_TRUE(contains_whole_word("café vlc", "vlc"));
  EXPECT_FALSE(contains_whole_word("anything", ""));
  EXPECT_TRUE(is_word_char('Z') && is_word_char('0') && !is_word_char('_') && !is_word_char('\xC3'));
}

TEST(PauseRules, Tables) {
  EXPECT_EQ(game_programs().size(), 62u);
  EXPECT_EQ(meeting_programs().size(), 14u);
  EXPECT_EQ(call_phrases().size(), 14u);
  EXPECT_EQ(browser_meeting_phrases().size(), 11u);
  // Compared against lower-cased names and titles, so every word must be in lower case already.
  for (auto table : {game_programs(), meeting_programs(), call_phrases(), browser_meeting_phrases()})
    for (std::string_view w : table)
      for (char c : w) EXPECT_FALSE(c >= 'A' && c <= 'Z') << w;
}

TEST(PauseRules, EvaluationIsThrottledAndStoresChanges) {
  testing::FakeAppHost host;
  AppState app;
  app.settings = default_options();
  app.scenes.push_back(testing::test_scene(1, {0, 0, 800, 600}, true));
  app.pacing.surfaces_blank = true;
  FakeProbe probe;
  PauseThrottle throttle;

  probe.front = program("eldenring.exe");
  evaluate_pause(app, host, probe, throttle, 1000, false);
  EXPECT_EQ(app.pause_state, kPaused);
  EXPECT_FALSE(app.pacing.surfaces_blank);
  EXPECT_FALSE(app.scenes[0].active);  // the run state followed

  probe.front = program("notepad.exe");
  evaluate_pause(app, host, probe, throttle, 1100, false);  // 100 ms later: nothing happens
  EXPECT_EQ(app.pause_state, kPaused);
  EXPECT_EQ(probe.fronts, 1);
  evaluate_pause(app, host, probe, throttle, 1200, true);  // forced
  EXPECT_EQ(app.pause_state, kRunning);
  EXPECT_TRUE(app.scenes[0].active);
  evaluate_pause(app, host, probe, throttle, 1950, false);  // 750 ms after the last one
  EXPECT_EQ(probe.fronts, 3);

  // In rest mode the rules do not run and the state becomes running.
  app.pause_state = kPaused;
  app.rest.active = true;
  probe.front = program("eldenring.exe");
  evaluate_pause(app, host, probe, throttle, 5000, true);
  EXPECT_EQ(app.pause_state, kRunning);
}

}  // namespace
}  // namespace velta
