#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/geometry/desktop_geometry.h"

namespace velta {
namespace {

TEST(Monitors, RefreshRateFallsBackTo60) {
  EXPECT_EQ(refresh_rate_or_default(true, 144), 144u);
  EXPECT_EQ(refresh_rate_or_default(true, 2), 2u);
  EXPECT_EQ(refresh_rate_or_default(true, 1), 60u);
  EXPECT_EQ(refresh_rate_or_default(true, 0), 60u);
  EXPECT_EQ(refresh_rate_or_default(false, 144), 60u);
}

TEST(Taskbar, TopOfABottomTaskbar) {
  const ScreenRect m{0, 0, 1920, 1080};
  struct Case {
    const char* what;
    std::vector<ScreenRect> bars;
    bool auto_hide;
    std::int32_t top;
  };
  const Case cases[] = {
      {"none", {}, false, 1080},
      {"bottom", {{0, 1040, 1920, 1080}}, false, 1040},
      {"auto-hidden", {{0, 1040, 1920, 1080}}, true, 1080},
      {"left edge", {{0, 0, 60, 1080}}, false, 1080},
      {"right edge", {{1860, 0, 1920, 1080}}, false, 1080},
      {"top edge", {{0, 0, 1920, 40}}, false, 1080},
      {"7 pixels deep", {{0, 1073, 1920, 1080}}, false, 1080},
      {"8 pixels deep", {{0, 1072, 1920, 1080}}, false, 1072},
      {"reaching past the monitor", {{-10, 1000, 1930, 1100}}, false, 1000},
      {"narrower than the monitor", {{10, 1040, 1920, 1080}}, false, 1080},
      {"two spanning: the higher wins", {{0, 1040, 1920, 1080}, {0, 1000, 1920, 1080}}, false, 1000},
      {"on another monitor", {{1920, 1040, 3840, 1080}}, false, 1080},
  };
  for (const Case& c : cases) EXPECT_EQ(taskbar_top_from(m, c.bars, c.auto_hide), c.top) << c.what;

  // On a monitor away from the origin the offset is relative to its top.
  const ScreenRect second{1920, -200, 3840, 880};
  const ScreenRect bar{1920, 840, 3840, 880};
  EXPECT_EQ(taskbar_top_from(second, std::span(&bar, 1), false), 1040);

  // Only the first 16 collected taskbars are looked at.
  std::vector<ScreenRect> many(16, ScreenRect{0, 0, 60, 1080});
  many.push_back({0, 1040, 1920, 1080});
  EXPECT_EQ(taskbar_top_from(m, many, false), 1080);
}

// A window as the fake window manager describes it; counts the questions asked.
struct FakeWindow : WindowProbe {
  std::uint64_t id = 7;
  bool is_visible = true;
  bool is_minimised = false;
  std::optional<bool> is_cloaked = false;
  std::u16string cls = u"Notepad";
  std::optional<ScreenRect> frame = ScreenRect{100, 100, 900, 700};
  std::optional<ScreenRect> rect = ScreenRect{93, 100, 907, 707};
  int questions = 0;

  std::uint64_t handle() override { return id; }
  bool visible() override { return ++questions, is_visible; }
  bool minimised() override { return ++questions, is_minimised; }
  std::optional<bool> cloaked() override { return ++questions, is_cloaked; }
  std::u16string_view class_name() override { return ++questions, cls; }
  std::optional<ScreenRect> frame_bounds() override { return ++questions, frame; }
  std::optional<ScreenRect> window_rect() override { return ++questions, rect; }
};

TEST(WindowRects, WhichWindowsCount) {
  const ScreenRect m{0, 0, 1920, 1080};
  struct Case {
    const char* what;
    void (*change)(FakeWindow&);
    bool counts;
  };
  const Case cases[] = {
      {"plain window", [](FakeWindow&) {}, true},
      {"invisible", [](FakeWindow& w) { w.is_visible = false; }, false},
      {"minimised", [](FakeWindow& w) { w.is_minimised = true; }, false},
      {"cloaked", [](FakeWindow& w) { w.is_cloaked = true; }, false},
      {"cloak query failed", [](FakeWindow& w) { w.is_cloaked.reset(); }, true},
      {"desktop", [](FakeWindow& w) { w.cls = u"Progman"; }, false},
      {"desktop worker", [](FakeWindow& w) { w.cls = u"WorkerW"; }, false},
      {"taskbar", [](FakeWindow& w) { w.cls = u"Shell_TrayWnd"; }, false},
      {"second taskbar", [](FakeWindow& w) { w.cls = u"Shell_SecondaryTrayWnd"; }, false},
      {"our overlay", [](FakeWindow& w) { w.cls = u"VeltaOverlay"; }, false},
      {"class name is compared exactly", [](FakeWindow& w) { w.cls = u"VeltaOverlay2"; }, true},
      {"no rectangle at all", [](FakeWindow& w) { w.frame.reset(), w.rect.reset(); }, false},
      {"39 wide", [](FakeWindow& w) { w.frame = ScreenRect{0, 0, 39, 300}; }, false},
      {"40 wide", [](FakeWindow& w) { w.frame = ScreenRect{0, 0, 40, 300}; }, true},
      {"29 high", [](FakeWindow& w) { w.frame = ScreenRect{0, 0, 300, 29}; }, false},
      {"left of the monitor", [](FakeWindow& w) { w.frame = ScreenRect{-500, 0, 0, 300}; }, false},
      {"below the monitor", [](FakeWindow& w) { w.frame = ScreenRect{0, 1080, 300, 1400}; }, false},
      {"right of the monitor", [](FakeWindow& w) { w.frame = ScreenRect{1920, 0, 2300, 300}; }, false},
      {"above the monitor", [](FakeWindow& w) { w.frame = ScreenRect{0, -400, 300, 0}; }, false},
  };
  for (const Case& c : cases) {
    FakeWindow w;
    c.change(w);
    EXPECT_EQ(window_rect_on_monitor(w, {}, m).has_value(), c.counts) << c.what;
  }
}

TEST(WindowRects, RectangleRelativeToTheMonitor) {
  FakeWindow w;
  const ScreenRect second{1920, -100, 3840, 980};
  w.frame = ScreenRect{1800, -150, 2400, 500};  // partly on the monitor
  const std::optional<WindowRect> r = window_rect_on_monitor(w, {}, second);
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, (WindowRect{7, -120, -50, 600, 650, 0}));

  // Without the visible frame the window rectangle serves.
  w.frame.reset();
  const std::optional<WindowRect> fallback = window_rect_on_monitor(w, {}, ScreenRect{0, 0, 1920, 1080});
  ASSERT_TRUE(fallback);
  EXPECT_EQ(*fallback, (WindowRect{7, 93, 100, 814, 607, 0}));
}

TEST(WindowRects, LeftOutWindowsCostNoQueries) {
  FakeWindow w;
  const std::uint64_t left_out[] = {3, 7};
  EXPECT_FALSE(window_rect_on_monitor(w, left_out, ScreenRect{0, 0, 1920, 1080}));
  EXPECT_EQ(w.questions, 0);

  FakeWindow hidden;
  hidden.is_visible = false;
  EXPECT_FALSE(window_rect_on_monitor(hidden, {}, ScreenRect{0, 0, 1920, 1080}));
  EXPECT_EQ(hidden.questions, 1);
}

}  // namespace
}  // namespace velta
