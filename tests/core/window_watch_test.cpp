// The watcher's rules: which windows are full screen, how the covered list changes, the session's
// activity, and how other programs' windows are described.
#include <gtest/gtest.h>

#include <functional>

#include "core/watcher/window_watch.h"

namespace velta {
namespace {

constexpr ScreenRect kMonitor{0, 0, 1920, 1080};

// A borderless window exactly the size of its monitor.
WindowFacts game_window() {
  WindowFacts w;
  w.exists = w.visible = true;
  w.class_name = "UnityWndClass";
  w.title = "  Game  ";
  w.process_id = 7;
  w.image_path = "C:\\Games\\game.exe";
  w.window_rect = kMonitor;
  w.monitor = 0x100;
  w.monitor_rect = kMonitor;
  return w;
}

struct FullCase {
  const char* name;
  std::function<void(WindowFacts&)> change;
  bool fullscreen;
};

TEST(WindowWatch, FullScreenWindows) {
  const FullCase cases[] = {
      {"a borderless window the size of its monitor", [](WindowFacts&) {}, true},
      {"a window larger than its monitor", [](WindowFacts& w) { w.window_rect = ScreenRect{-8, -8, 1928, 1088}; },
       true},
      {"a maximised window with a caption", [](WindowFacts& w) { w.maximised = w.has_caption = true; }, false},
      {"a maximised window without a caption", [](WindowFacts& w) { w.maximised = true; }, true},
      {"a captioned window that is not maximised", [](WindowFacts& w) { w.has_caption = true; }, true},
      {"one pixel short of the bottom", [](WindowFacts& w) { w.window_rect->bottom = 1079; }, false},
      {"the work area only", [](WindowFacts& w) { w.window_rect = ScreenRect{0, 0, 1920, 1040}; }, false},
      {"invisible", [](WindowFacts& w) { w.visible = false; }, false},
      {"minimised", [](WindowFacts& w) { w.minimised = true; }, false},
      {"cloaked", [](WindowFacts& w) { w.cloaked = true; }, false},
      {"rectangle unreadable", [](WindowFacts& w) { w.window_rect.reset(); }, false},
      {"monitor unreadable", [](WindowFacts& w) { w.monitor_rect.reset(); }, false},
      {"the desktop", [](WindowFacts& w) { w.class_name = "WorkerW"; }, false},
      {"the desktop window itself", [](WindowFacts& w) { w.class_name = "#32769"; }, false},
      {"Velta's own overlay", [](WindowFacts& w) { w.class_name = "VeltaOverlay"; }, false},
      {"no window", [](WindowFacts& w) { w.exists = false; }, false},
  };
  for (const FullCase& c : cases) {
    SCOPED_TRACE(c.name);
    WindowFacts w = game_window();
    c.change(w);
    EXPECT_EQ(is_fullscreen_window(w), c.fullscreen);
    const FullscreenState s = probe_fullscreen(0x55, w);
    EXPECT_EQ(s.fullscreen, c.fullscreen);
    EXPECT_EQ(s.monitor, w.exists ? 0x100u : 0u);
  }
  EXPECT_EQ(probe_fullscreen(0, game_window()).monitor, 0u);
}

TEST(WindowWatch, CoveredListChanges) {
  // The second monitor's full-screen window stays listed while another window has the focus.
  const std::vector<FullscreenEntry> old_list = {{0x200, 0x20}};
  EXPECT_EQ(windows_to_probe(old_list, 0x10), (std::vector<std::uintptr_t>{0x20, 0x10}));
  EXPECT_EQ(windows_to_probe(old_list, 0x20), (std::vector<std::uintptr_t>{0x20}));
  EXPECT_EQ(windows_to_probe(old_list, 0), (std::vector<std::uintptr_t>{0x20}));

  // Two full-screen windows on one monitor give one entry, the first probed.
  const std::vector<FullscreenState> probed = {
      {0x20, 0x200, true}, {0x10, 0x100, false}, {0x30, 0x100, true}, {0x31, 0x100, true}, {0x40, 0, true}};
  const std::vector<FullscreenEntry> new_list = fullscreen_list(probed);
  EXPECT_EQ(new_list, (std::vector<FullscreenEntry>{{0x200, 0x20}, {0x100, 0x30}}));

  EXPECT_EQ(window_list_changes(old_list, new_list), (std::vector<CoverChange>{{0x100, true}}));
  // Closing the windows uncovers their monitors; the uncovered come before the covered.
  EXPECT_EQ(window_list_changes(new_list, std::vector<FullscreenEntry>{{0x300, 0x1}}),
            (std::vector<CoverChange>{{0x200, false}, {0x100, false}, {0x300, true}}));
  // Forced: every covered monitor, nothing else.
  EXPECT_EQ(window_list_changes({}, new_list), (std::vector<CoverChange>{{0x200, true}, {0x100, true}}));
  // The same monitor covered by another window is no change.
  EXPECT_TRUE(window_list_changes(old_list, std::vector<FullscreenEntry>{{0x200, 0x99}}).empty());
}

TEST(WindowWatch, SessionActivity) {
  bool last = true;
  EXPECT_EQ(update_session_active(last, {}), kSessionUnchanged);
  EXPECT_EQ(update_session_active(last, {.locked = true}), 0);
  EXPECT_FALSE(last);
  EXPECT_EQ(update_session_active(last, {.locked = true, .display_off = true}), kSessionUnchanged);
  EXPECT_EQ(update_session_active(last, {}), 1);
  // A remote session counts as inactive.
  EXPECT_EQ(update_session_active(last, {.remote = true}), 0);
  EXPECT_FALSE(session_active({.display_off = true}));
}

struct DescribeCase {
  const char* name;
  std::function<void(WindowFacts&)> change;
  std::optional<OpenAppInfo> expected;
};

TEST(WindowWatch, DescribesOpenWindows) {
  const DescribeCase cases[] = {
      {"a program's window", [](WindowFacts&) {}, OpenAppInfo{7, "game.exe", "Game", ""}},
      {"a path with forward slashes", [](WindowFacts& w) { w.image_path = "/opt/x/tool"; },
       OpenAppInfo{7, "tool", "Game", ""}},
      {"a path without folders", [](WindowFacts& w) { w.image_path = "tool.exe"; },
       OpenAppInfo{7, "tool.exe", "Game", ""}},
      {"the process cannot be read: the title alone", [](WindowFacts& w) { w.image_path.reset(); },
       OpenAppInfo{0, "", "Game", ""}},
      {"no process id: the title alone", [](WindowFacts& w) { w.process_id = 0; }, OpenAppInfo{0, "", "Game", ""}},
      {"the process cannot be read and no title",
       [](WindowFacts& w) {
         w.image_path.reset();
         w.title = "   ";
       },
       std::nullopt},
      {"an untitled window of a known program", [](WindowFacts& w) { w.title.clear(); },
       OpenAppInfo{7, "game.exe", "", ""}},
      {"no program name and no title",
       [](WindowFacts& w) {
         w.image_path = "C:\\odd\\";
         w.title.clear();
       },
       std::nullopt},
      {"Velta's own process", [](WindowFacts& w) { w.process_id = 99; }, std::nullopt},
      {"invisible", [](WindowFacts& w) { w.visible = false; }, std::nullopt},
      {"minimised", [](WindowFacts& w) { w.minimised = true; }, std::nullopt},
      {"cloaked", [](WindowFacts& w) { w.cloaked = true; }, std::nullopt},
      {"the taskbar", [](WindowFacts& w) { w.class_name = "Shell_TrayWnd"; }, std::nullopt},
      {"the desktop window itself", [](WindowFacts& w) { w.class_name = "#32769"; }, std::nullopt},
      {"Velta's control window", [](WindowFacts& w) { w.class_name = "VeltaControle"; }, std::nullopt},
      {"no window", [](WindowFacts& w) { w.exists = false; }, std::nullopt},
  };
  for (const DescribeCase& c : cases) {
    SCOPED_TRACE(c.name);
    WindowFacts w = game_window();
    c.change(w);
    EXPECT_EQ(describe_open_window(w, 99), c.expected);
  }
}

}  // namespace
}  // namespace velta
