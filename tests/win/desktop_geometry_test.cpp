#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "win/geometry/desktop.h"

namespace velta {
namespace {

TEST(Win32Monitors, EnumeratesTheDisplay) {
  const std::vector<MonitorInfo> monitors = enumerate_monitors();
  ASSERT_FALSE(monitors.empty());
  EXPECT_EQ(std::count_if(monitors.begin(), monitors.end(), [](const MonitorInfo& m) { return m.primary; }), 1);
  const MonitorInfo& primary = *std::find_if(monitors.begin(), monitors.end(), [](auto& m) { return m.primary; });
  EXPECT_EQ(primary.rect.left, 0);
  EXPECT_EQ(primary.rect.top, 0);
  EXPECT_EQ(primary.rect.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(primary.rect.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_GT(primary.refresh_hz, 1u);
  EXPECT_NE(primary.monitor, 0u);
  EXPECT_EQ(primary.monitor,
            reinterpret_cast<std::uintptr_t>(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY)));

  const std::vector<MonitorRecord> records = monitor_records();
  ASSERT_EQ(records.size(), monitors.size());
  for (const MonitorRecord& r : records) {
    EXPECT_GT(scale_from_dpi(r.dpi), 0.0f);
    EXPECT_GT(r.taskbar_top, 0);
    EXPECT_LE(r.taskbar_top, r.info.rect.bottom - r.info.rect.top);
  }
}

// Top-level test windows of two classes; destroyed at the end of each test.
class Win32Windows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const wchar_t* name : {L"VeltaGeometryTest", L"VeltaOverlay"}) {
      WNDCLASSW wc{};
      wc.lpfnWndProc = DefWindowProcW;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = name;
      RegisterClassW(&wc);
    }
  }
  void TearDown() override {
    for (HWND w : windows_) DestroyWindow(w);
  }
  HWND make(const wchar_t* cls, int x, int y, int w, int h, DWORD extra_style = WS_VISIBLE) {
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, cls, L"test", WS_POPUP | extra_style, x, y, w,
                                  h, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    EXPECT_NE(window, nullptr);
    windows_.push_back(window);
    return window;
  }
  static std::optional<WindowRect> find(const std::vector<WindowRect>& list, HWND window) {
    for (const WindowRect& r : list)
      if (r.id == reinterpret_cast<std::uintptr_t>(window)) return r;
    return std::nullopt;
  }

  std::vector<HWND> windows_;
};

TEST_F(Win32Windows, CollectsTheWindowsThatCount) {
  HWND plain = make(L"VeltaGeometryTest", 100, 120, 300, 200);
  HWND narrow = make(L"VeltaGeometryTest", 500, 120, 39, 200);
  HWND overlay = make(L"VeltaOverlay", 600, 120, 300, 200);
  HWND hidden = make(L"VeltaGeometryTest", 700, 120, 300, 200, 0);
  HWND minimised = make(L"VeltaGeometryTest", 800, 120, 300, 200, WS_VISIBLE | WS_MINIMIZE);
  HWND partly_off = make(L"VeltaGeometryTest", -150, 400, 300, 200);

  const ScreenRect monitor{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  std::vector<WindowRect> rects = {WindowRect{}};
  collect_window_rects({}, monitor, rects);
  const std::optional<WindowRect> r = find(rects, plain);
  ASSERT_TRUE(r) << "the plain window is listed";
  EXPECT_EQ(r->x, 100);
  EXPECT_EQ(r->y, 120);
  EXPECT_EQ(r->width, 300);
  EXPECT_EQ(r->height, 200);
  EXPECT_EQ(r->is_icon, 0);
  EXPECT_FALSE(find(rects, narrow)) << "39 pixels wide";
  EXPECT_FALSE(find(rects, overlay)) << "our own overlay class";
  EXPECT_FALSE(find(rects, hidden));
  EXPECT_FALSE(find(rects, minimised));
  const std::optional<WindowRect> off = find(rects, partly_off);
  ASSERT_TRUE(off);
  EXPECT_EQ(off->x, -150);
  EXPECT_FALSE(find(rects, nullptr)) << "the stale entry was cleared";

  // A window left out by the caller, and the same windows seen from a monitor to the right.
  const std::uint64_t left_out[] = {reinterpret_cast<std::uintptr_t>(plain)};
  collect_window_rects(left_out, monitor, rects);
  EXPECT_FALSE(find(rects, plain));
  const ScreenRect right{monitor.right, 0, monitor.right * 2, monitor.bottom};
  collect_window_rects({}, right, rects);
  EXPECT_FALSE(find(rects, plain)) << "not on that monitor";

  // The topmost window comes first.
  HWND top = make(L"VeltaGeometryTest", 150, 150, 200, 100);
  SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  collect_window_rects({}, monitor, rects);
  const auto pos = [&](HWND w) {
    return std::find_if(rects.begin(), rects.end(),
                        [&](const WindowRect& x) { return x.id == reinterpret_cast<std::uintptr_t>(w); });
  };
  ASSERT_NE(pos(top), rects.end());
  ASSERT_NE(pos(plain), rects.end());
  EXPECT_LT(pos(top), pos(plain));
}

TEST_F(Win32Windows, ClassNameIsReadIntoAShortBuffer) {
  HWND w = make(L"VeltaOverlay", 0, 0, 50, 50);
  EXPECT_EQ(WindowClassName(w).view(), u"VeltaOverlay");
  EXPECT_TRUE(WindowClassName(nullptr).view().empty());
}

}  // namespace
}  // namespace velta
