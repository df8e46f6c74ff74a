// The pause-app picker: names and labels from the open windows, their order and limit, and adding a
// chosen program to the pause list.
#include <gtest/gtest.h>

#include <string>

#include "core/janela/pause_picker.h"

namespace velta {
namespace {

OpenAppInfo window(std::string exe, std::string title) {
  OpenAppInfo w;
  w.process_id = 7;
  w.exe_name = std::move(exe);
  w.title = std::move(title);
  return w;
}

TEST(PausePicker, NamesFromTheProgramFile) {
  const struct {
    const char* exe;
    const char* title;
    const char* name;
  } cases[] = {
      {"notepad.exe", "Untitled", "notepad"},
      {"CALC.EXE", "Calculator", "CALC"},
      {"Game.Exe", "Game", "Game.Exe"},  // other letter cases keep the suffix
      {"obs64.exe.exe", "", "obs64.exe"},
      {"tool", "", "tool"},
      {"", "Some Window", "Some Window"},
      {"", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(picker_name(c.exe, c.title), c.name) << c.exe;
}

TEST(PausePicker, EntriesOnePerNameSortedLabelledAndLimited) {
  const std::vector<OpenAppInfo> windows = {
      window("Zoom.exe", "Meeting"),
      window("notepad.exe", "first.txt - Notepad"),
      window("NOTEPAD.exe", "second.txt - Notepad"),  // same lower-cased name: the topmost one stays
      window("", "Nameless program"),
      window("", ""),  // nothing to call it: left out
      window("long.exe", "A title that goes on for rather more than forty-two characters"),
      window("acentuação.exe", "Ação — título"),
  };
  const std::vector<PickerEntry> entries = picker_entries(windows);
  ASSERT_EQ(entries.size(), 5u);
  // In the order of the lower-cased names' bytes.
  EXPECT_EQ(entries[0].name, "acentuação");
  EXPECT_EQ(entries[0].label, "acentuação \xE2\x80\x94 Ação — título");
  EXPECT_EQ(entries[1].label, "long \xE2\x80\x94 A title that goes on for rather more than ");
  EXPECT_EQ(entries[2].name, "Nameless program");
  EXPECT_EQ(entries[2].label, "Nameless program \xE2\x80\x94 Nameless program");
  EXPECT_EQ(entries[3].name, "notepad");
  EXPECT_EQ(entries[3].label, "notepad \xE2\x80\x94 first.txt - Notepad");
  EXPECT_EQ(entries[4].name, "Zoom");
  EXPECT_EQ(entries[4].key, "zoom");

  // A title cut at 42 characters counts characters, not bytes.
  const std::vector<PickerEntry> wide = picker_entries(std::vector<OpenAppInfo>{window("x.exe", std::string(50, 'a') )});
  EXPECT_EQ(wide[0].label, "x \xE2\x80\x94 " + std::string(42, 'a'));
  std::string accents;
  for (int i = 0; i < 45; ++i) accents += "é";
  std::string first42;
  for (int i = 0; i < 42; ++i) first42 += "é";
  EXPECT_EQ(picker_entries(std::vector<OpenAppInfo>{window("y.exe", accents)})[0].label, "y \xE2\x80\x94 " + first42);
  // An empty title gives the name alone.
  EXPECT_EQ(picker_entries(std::vector<OpenAppInfo>{window("y.exe", "")})[0].label, "y");

  std::vector<OpenAppInfo> many;
  for (int i = 40; i > 0; --i) many.push_back(window("app" + std::to_string(100 + i) + ".exe", ""));
  const std::vector<PickerEntry> limited = picker_entries(many);
  ASSERT_EQ(limited.size(), kPickerMaxEntries);
  EXPECT_EQ(limited.front().name, "app101");
  EXPECT_EQ(limited.back().name, "app132");
}

TEST(PausePicker, AddingAProgramToTheEditsList) {
  const struct {
    const char* edit;
    const char* chosen;
    std::vector<std::string> names;
  } cases[] = {
      {"slack, teams", "obs64", {"slack", "teams", "obs64"}},
      {"Slack, teams", "SLACK", {"slack", "teams"}},  // already there in another case: only normalised
      {"", "Zoom", {"Zoom"}},
      {"# only a comment\n", "zoom", {"zoom"}},
      {"zoom.exe", "zoom", {"zoom.exe", "zoom"}},  // the file's normal form drops the twin later
  };
  for (const auto& c : cases) EXPECT_EQ(pause_list_with(c.edit, c.chosen), c.names) << c.edit;
}

}  // namespace
}  // namespace velta
