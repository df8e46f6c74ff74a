// The pause-list format: name normal form, reading, joining.
#include <gtest/gtest.h>

#include "core/settings/pause_list.h"

namespace velta {
namespace {

using Names = std::vector<std::string>;

TEST(PauseList, NormalForm) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"OBS64.exe", "obs64.exe"},
      {"  Slack  ", "slack"},
      {"\"C:\\Program Files\\obs-studio\\bin\\64bit\\OBS64.exe\"", "obs64.exe"},
      {"/usr/bin/Zoom", "zoom"},
      {"C:/Apps\\Mixed/Teams.EXE", "teams.exe"},
      {" \"'Discord.exe'\" ", "discord.exe"},   // double quotes, then apostrophes, then space
      {"'\"x\"'", "\"x\""},                     // apostrophes outside the double quotes stay in
      {"\"\"", ""},
      {"   ", ""},
      {"C:\\Apps\\", ""},                       // nothing after the last separator
      {"C:\\Apps\\  Tool .exe ", "tool .exe"},  // the last part trimmed again
      {"ÉDITEUR.EXE", "Éditeur.exe"},           // ASCII letters only
  };
  for (const auto& c : cases) EXPECT_EQ(normalize_app_name(c.in), c.out) << c.in;
}

TEST(PauseList, SuffixStrippingIsCaseSensitiveAndOnce) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"obs64.exe", "obs64"}, {"safari.app", "safari"}, {"tool.EXE", "tool.EXE"}, {"a.exe.exe", "a.exe"},
      {"a.app.exe", "a.app"}, {"exe", "exe"},           {".exe", ""},             {"slack", "slack"},
  };
  for (const auto& c : cases) EXPECT_EQ(strip_app_suffix(c.in), c.out) << c.in;
}

TEST(PauseList, Reading) {
  struct Case {
    const char* what;
    std::string text;
    Names names;
  };
  const Case cases[] = {
      {"comment, quoted path, semicolons, duplicates on the next line",
       "# apps\n\"C:\\Program Files\\obs-studio\\bin\\64bit\\OBS64.exe\"; slack; Teams.exe\nobs64, teams",
       {"obs64.exe", "slack", "teams.exe"}},
      {"the first of a duplicate keeps its suffix", "obs64, OBS64.exe, obs64.app", {"obs64"}},
      {"CRLF and blank lines", "slack\r\n\r\n  zoom.exe  \r\n", {"slack", "zoom.exe"}},
      {"empty pieces", ",,; ;\n,", {}},
      {"a comment only at the start of a line", "# x\n  # y\nobs, #z", {"obs", "#z"}},
      {"upper-case suffixes are lowered first", "TOOL.EXE, tool", {"tool.exe"}},
      {"nothing", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_pause_apps(c.text), c.names) << c.what;
}

TEST(PauseList, JoiningAndFileText) {
  struct Case {
    Names names;
    const char* line;
  };
  const Case cases[] = {
      {{"OBS64.exe", "obs64", " Teams ", "\"zoom\""}, "obs64.exe, teams, zoom"},
      {{"", "  ", "\"\""}, ""},
      {{}, ""},
      {{"slack"}, "slack"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(join_app_names(c.names), c.line);
    const std::string text = pause_apps_text(c.names);
    EXPECT_EQ(text, std::string(c.line).empty() ? "" : std::string(c.line) + "\n");
    EXPECT_EQ(parse_pause_apps(text), parse_pause_apps(join_app_names(c.names)));
  }
}

}  // namespace
}  // namespace velta
