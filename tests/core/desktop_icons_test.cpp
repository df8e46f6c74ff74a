#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "core/geometry/desktop_icons.h"
#include "core/sim/piles/surfaces.h"

namespace velta {
namespace {

TEST(DesktopIconId, TagIndexAndLeft) {
  struct Case {
    std::size_t index;
    std::int32_t left;
    std::uint64_t id;
    std::uint32_t seed;
  };
  const Case cases[] = {
      {0, 0, 0xA7A1000000000000ull, 0xA7A10000},
      {3, 100, 0xA7A1000000030064ull, 0xA7A10000 ^ 0x00030064},
      {1, -5, 0xA7A100000001FFFBull, 0xA7A10000 ^ 0x0001FFFB},
      {63, 70000, 0xA7A10000003F1170ull, 0xA7A10000 ^ 0x003F1170},  // 70000 & 0xFFFF = 0x1170
      {2, -1920, 0xA7A100000002F880ull, 0xA7A10000 ^ 0x0002F880},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(desktop_icon_id(c.index, c.left), c.id) << c.index << " " << c.left;
    EXPECT_EQ(ledge_seed(c.id), c.seed) << c.index << " " << c.left;
  }
}

TEST(IconWindowRects, KeptIconsRelativeToTheirMonitor) {
  const ScreenRect monitor{1920, 0, 3840, 1080};
  struct Case {
    const char* what;
    ScreenRect icon;
    bool kept;
  };
  const Case cases[] = {
      {"on the monitor", {2000, 100, 2076, 170}, true},
      {"narrower than 20", {2000, 100, 2019, 170}, false},
      {"20 wide and high", {2000, 100, 2020, 120}, true},
      {"lower than 20", {2000, 100, 2076, 119}, false},
      {"top 2 pixels below the monitor top", {2000, 2, 2076, 70}, false},
      {"top 3 pixels below", {2000, 3, 2076, 70}, true},
      {"top on the monitor bottom", {2000, 1080, 2076, 1150}, false},
      {"top just above the bottom", {2000, 1079, 2076, 1150}, true},
      {"on the monitor to the left", {100, 100, 176, 170}, false},
      {"ends on the left edge", {1844, 100, 1920, 170}, false},
      {"reaches one pixel in", {1845, 100, 1921, 170}, true},
      {"starts on the right edge", {3840, 100, 3916, 170}, false},
  };
  for (const Case& c : cases) {
    std::vector<WindowRect> out;
    const ScreenRect list[] = {c.icon};
    icon_window_rects(list, monitor, out);
    ASSERT_EQ(out.size(), c.kept ? 1u : 0u) << c.what;
    if (!c.kept) continue;
    EXPECT_EQ(out[0].x, static_cast<float>(c.icon.left - 1920)) << c.what;
    EXPECT_EQ(out[0].y, static_cast<float>(c.icon.top)) << c.what;
    EXPECT_EQ(out[0].width, static_cast<float>(c.icon.right - c.icon.left)) << c.what;
    EXPECT_EQ(out[0].height, static_cast<float>(c.icon.bottom - c.icon.top)) << c.what;
    EXPECT_EQ(out[0].is_icon, 1) << c.what;
    EXPECT_EQ(out[0].id, desktop_icon_id(0, c.icon.left)) << c.what;
  }
}

TEST(IconWindowRects, IdsCountEveryIconOfTheList) {
  const ScreenRect monitor{0, 0, 1920, 1080};
  const ScreenRect icons[] = {{10, 10, 15, 15}, {2000, 10, 2070, 80}, {30, 100, 100, 170}};
  std::vector<WindowRect> out;
  icon_window_rects(icons, monitor, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].id, desktop_icon_id(2, 30)) << "the third icon keeps its index 2";
}

// Children of an icon view, as a test lays them out.
class FakeIcons : public DesktopIconSource {
 public:
  std::optional<std::size_t> count;                 // nothing: the view is missing
  std::vector<std::optional<ScreenRect>> children;  // nothing: unreadable
  int opened = 0;
  int closed = 0;
  std::size_t read_up_to = 0;
  std::function<void()> on_open;

  std::optional<std::size_t> open_children() override {
    ++opened;
    if (on_open) on_open();
    return count;
  }
  std::optional<ScreenRect> child_rect(std::size_t i) override {
    read_up_to = std::max(read_up_to, i + 1);
    return i < children.size() ? children[i] : std::nullopt;
  }
  void close_children() override { ++closed; }
};

ScreenRect cell(int i) { return {i * 80, 10, i * 80 + 70, 80}; }

TEST(ReadDesktopIcons, FirstSixtyFourChildrenWithARectangle) {
  FakeIcons icons;
  icons.count = 100;
  for (int i = 0; i < 100; ++i) icons.children.push_back(cell(i));
  icons.children[5] = ScreenRect{400, 10, 400, 80};  // empty: no width
  icons.children[6] = ScreenRect{480, 10, 550, 10};  // empty: no height
  icons.children[7] = std::nullopt;                   // cannot be read
  std::vector<ScreenRect> out;
  read_desktop_icons(icons, out);
  EXPECT_EQ(icons.read_up_to, 64u);
  ASSERT_EQ(out.size(), 61u);
  EXPECT_EQ(out[4], cell(4));
  EXPECT_EQ(out[5], cell(8));
  EXPECT_EQ(out.back(), cell(63));
  EXPECT_EQ(icons.closed, 1);

  icons.count.reset();
  read_desktop_icons(icons, out);
  EXPECT_TRUE(out.empty()) << "no icon view: an empty list";
}

TEST(DesktopIconScanLoop, ScansWhileEnabledAndStopsAtOnce) {
  auto scan = std::make_shared<DesktopIconScan>();
  FakeIcons icons;
  icons.count = 2;
  icons.children = {cell(0), cell(1)};
  // The second scan asks the loop to stop; it then ends without waiting out its pause.
  icons.on_open = [&] {
    if (icons.opened == 2) request_icon_scan_stop(*scan);
  };
  scan->enabled = true;
  const auto start = std::chrono::steady_clock::now();
  std::thread worker([&] { run_desktop_icon_scan(*scan, &icons); });
  worker.join();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(icons.opened, 2);
  EXPECT_LT(took, std::chrono::milliseconds(650 + 500)) << "one pause, not two";
  std::vector<ScreenRect> copy;
  copy_desktop_icons(*scan, copy);
  EXPECT_EQ(copy, (std::vector<ScreenRect>{cell(0), cell(1)}));
}

TEST(DesktopIconScanLoop, DisabledOrWithoutAutomationLeavesTheListAlone) {
  for (bool with_source : {true, false}) {
    auto scan = std::make_shared<DesktopIconScan>();
    scan->icons = {cell(3)};
    scan->enabled = !with_source;  // with a source: disabled; without one: enabled but nothing to scan with
    FakeIcons icons;
    icons.count = 0;
    std::thread worker([&] { run_desktop_icon_scan(*scan, with_source ? &icons : nullptr); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto start = std::chrono::steady_clock::now();
    request_icon_scan_stop(*scan);
    worker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250)) << "woken by the stop";
    EXPECT_EQ(icons.opened, 0);
    std::vector<ScreenRect> copy;
    copy_desktop_icons(*scan, copy);
    EXPECT_EQ(copy, (std::vector<ScreenRect>{cell(3)}));
  }
}

TEST(DesktopIconScanLoop, PublishingSwapsTheWholeList) {
  DesktopIconScan scan;
  scan.icons = {cell(0), cell(1), cell(2)};
  std::vector<ScreenRect> fresh{cell(9)};
  publish_desktop_icons(scan, fresh);
  EXPECT_EQ(scan.icons, (std::vector<ScreenRect>{cell(9)}));
  EXPECT_EQ(fresh.size(), 3u) << "the old list's storage comes back for the next scan";
  std::vector<ScreenRect> empty;
  publish_desktop_icons(scan, empty);
  EXPECT_TRUE(scan.icons.empty()) << "an empty scan replaces the list too";
}

}  // namespace
}  // namespace velta
