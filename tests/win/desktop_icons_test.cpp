#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstddef>
#include <thread>

#include "tests/win/documented_interfaces.h"
#include "win/geometry/desktop_icons.h"
#include "win/geometry/uia_client.h"

namespace velta {
namespace {

namespace doc = testing::documented;

// The hand-declared UI Automation tables against the documented interfaces: every slot the scanner
// calls (Release included, through each table's IUnknown part), and where each table ends. The two
// long tables stop after the last method called.
static_assert(doc::at(offsetof(uia::AutomationVtbl, unknown.Release), doc::kUnknown, "Release"));
static_assert(doc::at(offsetof(uia::AutomationVtbl, ElementFromHandle), doc::kAutomation, "ElementFromHandle"));
static_assert(doc::at(offsetof(uia::AutomationVtbl, CreateTrueCondition), doc::kAutomation, "CreateTrueCondition"));
static_assert(doc::ends_after(sizeof(uia::AutomationVtbl), doc::kAutomation, "CreateTrueCondition"));

static_assert(doc::at(offsetof(uia::ElementVtbl, unknown.Release), doc::kUnknown, "Release"));
static_assert(doc::at(offsetof(uia::ElementVtbl, FindAll), doc::kElement, "FindAll"));
static_assert(doc::at(offsetof(uia::ElementVtbl, get_CurrentBoundingRectangle), doc::kElement,
                      "get_CurrentBoundingRectangle"));
static_assert(doc::ends_after(sizeof(uia::ElementVtbl), doc::kElement, "get_CurrentBoundingRectangle"));

static_assert(doc::at(offsetof(uia::ElementArrayVtbl, unknown.Release), doc::kUnknown, "Release"));
static_assert(doc::at(offsetof(uia::ElementArrayVtbl, get_Length), doc::kElementArray, "get_Length"));
static_assert(doc::at(offsetof(uia::ElementArrayVtbl, GetElement), doc::kElementArray, "GetElement"));
static_assert(doc::whole(sizeof(uia::ElementArrayVtbl), doc::kElementArray));

static_assert(doc::at(offsetof(uia::ConditionVtbl, unknown.Release), doc::kUnknown, "Release"));
static_assert(doc::whole(sizeof(uia::ConditionVtbl), doc::kCondition));

static_assert(doc::same_guid(uia::kClsidCUIAutomation, doc::kClsidCUIAutomation));
static_assert(doc::same_guid(uia::kIidIUIAutomation, doc::kIidIUIAutomation));

// Stand-ins for the shell's windows, which Wine does not have: a host, its view and its icon list.
class ShellWindows : public ::testing::Test {
 protected:
  static void register_class(const wchar_t* name) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = name;
    RegisterClassW(&wc);
  }
  void SetUp() override {
    for (const wchar_t* name : {L"Progman", L"WorkerW", L"SHELLDLL_DefView", L"SysListView32"})
      register_class(name);
  }
  void TearDown() override {
    for (HWND w : made)
      if (IsWindow(w)) DestroyWindow(w);
  }
  HWND make(const wchar_t* cls, HWND parent = nullptr) {
    HWND w = CreateWindowExW(0, cls, L"", parent ? WS_CHILD : WS_POPUP, 0, 0, 10, 10, parent, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    made.push_back(w);
    return w;
  }
  // A host with a view and, when asked, the icon list inside it. (Registering a class that the common
  // controls already registered fails harmlessly: theirs is used.)
  HWND hosted_list(const wchar_t* host_class, bool with_list = true) {
    HWND host = make(host_class);
    HWND view = make(L"SHELLDLL_DefView", host);
    if (!with_list) return nullptr;
    return make(L"SysListView32", view);
  }
  std::vector<HWND> made;
};

TEST_F(ShellWindows, IconViewUnderProgmanOrAWorkerW) {
  // No shell desktop at all.
  if (FindWindowW(L"Progman", nullptr) == nullptr) {
    EXPECT_EQ(find_desktop_icon_view(), nullptr);
  }

  // The view hosted by a WorkerW is found by the enumeration; a WorkerW without a list does not count.
  hosted_list(L"WorkerW", false);
  HWND in_worker = hosted_list(L"WorkerW");
  ASSERT_NE(in_worker, nullptr);
  EXPECT_EQ(find_desktop_icon_view(), in_worker);

  // Under Progman it is found directly.
  HWND in_progman = hosted_list(L"Progman");
  ASSERT_NE(in_progman, nullptr);
  EXPECT_EQ(find_desktop_icon_view(), in_progman);
}

TEST(IconScanner, RunsWithoutAutomationAndStopsPromptly) {
  std::optional<IconScanner> scanner = start_icon_scanner();
  ASSERT_TRUE(scanner);
  ASSERT_TRUE(scanner->scan);
  scanner->scan->enabled = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::vector<ScreenRect> icons;
  copy_desktop_icons(*scanner->scan, icons);
  // Wine has neither UI Automation nor the shell's icon view: nothing is published.
  EXPECT_TRUE(icons.empty());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(stop_icon_scanner(*scanner));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
}

}  // namespace
}  // namespace velta
