#include <gtest/gtest.h>
#include <windows.h>
#include <dbt.h>
#include <shellapi.h>
#include <wtsapi32.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/win/documented_interfaces.h"
#include "tests/win/message_pump.h"
#include "win/app/control.h"
#include "win/platform/wide.h"
#include "win/watcher/watcher.h"
#include "win/watcher/window_facts.h"

namespace velta {
namespace {

using testing::pump;

// The power settings the watcher registers for, as the documentation prints them.
static_assert(testing::documented::same_guid(kPowerSourceSetting, testing::documented::kGuidAcDcPowerSource));
static_assert(testing::documented::same_guid(kConsoleDisplaySetting, testing::documented::kGuidConsoleDisplayState));

// The events the control window queued since the last call.
std::vector<SystemEvent> take_events() {
  pump();
  return std::exchange(loop_requests().system_events, {});
}

// A control window with the watcher registered on it, as start-up makes them.
class Watcher : public ::testing::Test {
 protected:
  void SetUp() override {
    auto w = create_control_window(GetModuleHandleW(nullptr));
    ASSERT_TRUE(w);
    window = *w;
    register_watchers(window, taskbar_created_message());
    take_events();
    loop_requests() = {};
  }
  void TearDown() override {
    unregister_watchers();
    for (HWND w : windows) DestroyWindow(w);
    if (window) DestroyWindow(window);
    pump();
    loop_requests() = {};
  }

  // A window of this process in front: a borderless one over the whole primary monitor, or a captioned one.
  HWND front_window(bool fullscreen) {
    static const ATOM cls = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = DefWindowProcW;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"VeltaWatcherTestWindow";
      return RegisterClassW(&wc);
    }();
    (void)cls;
    HWND w = fullscreen ? CreateWindowExW(0, L"VeltaWatcherTestWindow", L"jogo", WS_POPUP, 0, 0,
                                          GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                                          nullptr, GetModuleHandleW(nullptr), nullptr)
                        : CreateWindowExW(0, L"VeltaWatcherTestWindow", L"editor", WS_OVERLAPPEDWINDOW, 10, 10, 300,
                                          200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    EXPECT_NE(w, nullptr);
    ShowWindow(w, SW_SHOW);
    SetForegroundWindow(w);
    windows.push_back(w);
    pump();
    return w;
  }

  static std::uint64_t primary_monitor() {
    return reinterpret_cast<std::uintptr_t>(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY));
  }

  HWND window = nullptr;
  std::vector<HWND> windows;
};

SystemEvent event(std::uint8_t code, std::uint8_t argument = 0, std::uint64_t payload = 0) {
  return {code, argument, 0, payload};
}

// A power-setting notice with a 4-byte value.
struct PowerNotice {
  GUID setting;
  DWORD length = sizeof(DWORD);
  DWORD value = 0;
};

TEST_F(Watcher, RegistrationIsKeptForTheControlWindow) {
  const WatcherRegistration* r = watcher_registration();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->control_window, window);
  EXPECT_EQ(r->taskbar_message, taskbar_created_message());
  EXPECT_TRUE(r->last_active);
  unregister_watchers();
  EXPECT_EQ(watcher_registration(), nullptr);
  // Without a registration the control window passes watcher messages on untouched.
  SendMessageW(window, WM_DISPLAYCHANGE, 32, 0);
  EXPECT_TRUE(take_events().empty());
}

TEST_F(Watcher, MessagesBecomeSystemEvents) {
  PowerNotice battery{kPowerSourceSetting, sizeof(DWORD), 1};
  PowerNotice mains{kPowerSourceSetting, sizeof(DWORD), 0};
  PowerNotice ups{kPowerSourceSetting, sizeof(DWORD), 2};
  PowerNotice display_off{kConsoleDisplaySetting, sizeof(DWORD), 0};
  PowerNotice display_dim{kConsoleDisplaySetting, sizeof(DWORD), 2};
  PowerNotice display_on{kConsoleDisplaySetting, sizeof(DWORD), 1};
  PowerNotice short_data{kPowerSourceSetting, 2, 1};
  const GUID other = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
  PowerNotice unknown{other, sizeof(DWORD), 1};
  const auto notice = [](PowerNotice& n) { return reinterpret_cast<LPARAM>(&n); };
  struct Case {
    const char* what;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    std::vector<SystemEvent> events;
  };
  const std::vector<Case> cases = {
      {"taskbar made again", taskbar_created_message(), 0, 0, {event(SystemEvent::kTaskbarCreated)}},
      {"work area", WM_SETTINGCHANGE, SPI_SETWORKAREA, 0, {event(SystemEvent::kWorkAreaChange)}},
      {"other setting", WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER, 0, {}},
      {"display", WM_DISPLAYCHANGE, 32, MAKELPARAM(1920, 1080), {event(SystemEvent::kDisplayChange)}},
      {"dpi", WM_DPICHANGED, MAKEWPARAM(144, 144), 0, {event(SystemEvent::kDisplayChange)}},
      {"on battery", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, notice(battery), {event(SystemEvent::kPowerSource, 1)}},
      {"on mains", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, notice(mains), {event(SystemEvent::kPowerSource, 0)}},
      {"on a UPS", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, notice(ups), {event(SystemEvent::kPowerSource, 0)}},
      {"short data", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, notice(short_data), {}},
      {"unknown setting", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, notice(unknown), {}},
      {"resume", WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0, {}},
      {"display off", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, notice(display_off), {event(SystemEvent::kSessionActivity, 0)}},
      {"dimmed is on", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, notice(display_dim), {event(SystemEvent::kSessionActivity, 1)}},
      {"on again", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, notice(display_on), {}},
      {"locked", WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, 1, {event(SystemEvent::kSessionActivity, 0)}},
      {"still locked", WM_WTSSESSION_CHANGE, WTS_CONSOLE_CONNECT, 1, {}},
      {"display off while locked", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, notice(display_off), {}},
      {"unlocked, display off", WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 1, {}},
      {"display on", WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, notice(display_on), {event(SystemEvent::kSessionActivity, 1)}},
      {"empty queue", kWatcherQueueMessage, 0, 0, {}},
      {"app bar moved", kAppBarMessage, ABN_POSCHANGED, 0, {event(SystemEvent::kWorkAreaChange)}},
      {"app bar state", kAppBarMessage, ABN_STATECHANGE, 0, {}},
  };
  for (const Case& c : cases) {
    SendMessageW(window, c.message, c.wparam, c.lparam);
    EXPECT_EQ(take_events(), c.events) << c.what;
  }
}

TEST_F(Watcher, FullScreenWindowCoversItsMonitorUntilAnotherComesToFront) {
  const std::uint64_t monitor = primary_monitor();
  HWND game = front_window(true);
  EXPECT_TRUE(probe_window_fullscreen(game).fullscreen);
  recompute_fullscreen(false);
  EXPECT_EQ(take_events(), (std::vector<SystemEvent>{event(SystemEvent::kCoveredChange, 1, monitor)}));

  // Probing again finds nothing new; with force every covered monitor is reported again.
  recompute_fullscreen(false);
  EXPECT_TRUE(take_events().empty());
  refresh_fullscreen();
  EXPECT_EQ(take_events(), (std::vector<SystemEvent>{event(SystemEvent::kCoveredChange, 1, monitor)}));
  // The shell's full-screen notice recomputes too.
  SendMessageW(window, kAppBarMessage, ABN_FULLSCREENAPP, TRUE);
  EXPECT_TRUE(take_events().empty());

  // A captioned window in front, even maximised, covers nothing; the listed game window is probed again
  // and still covers its monitor.
  HWND editor = front_window(false);
  ShowWindow(editor, SW_MAXIMIZE);
  EXPECT_FALSE(probe_window_fullscreen(editor).fullscreen);
  recompute_fullscreen(false);
  EXPECT_TRUE(take_events().empty());

  // Once the game is closed, the next recomputation uncovers the monitor.
  DestroyWindow(game);
  SetForegroundWindow(editor);
  SendMessageW(window, kAppBarMessage, ABN_FULLSCREENAPP, FALSE);
  EXPECT_EQ(take_events(), (std::vector<SystemEvent>{event(SystemEvent::kCoveredChange, 0, monitor)}));
}

TEST_F(Watcher, NothingIsQueuedWithoutARegistration) {
  unregister_watchers();
  front_window(true);
  recompute_fullscreen(false);
  refresh_fullscreen();
  EXPECT_TRUE(take_events().empty());
  // Registered again, the forced probe reports the covered monitor once.
  register_watchers(window, taskbar_created_message());
  EXPECT_EQ(take_events(), (std::vector<SystemEvent>{event(SystemEvent::kCoveredChange, 1, primary_monitor())}));
}

TEST_F(Watcher, HiddenOrMinimisedWindowsAreNotFullScreen) {
  HWND game = front_window(true);
  ShowWindow(game, SW_MINIMIZE);
  EXPECT_FALSE(probe_window_fullscreen(game).fullscreen);
  ShowWindow(game, SW_HIDE);
  EXPECT_FALSE(probe_window_fullscreen(game).fullscreen);
  EXPECT_FALSE(probe_window_fullscreen(nullptr).fullscreen);
  EXPECT_EQ(probe_window_fullscreen(nullptr).monitor, 0u);
  // The control window is of an excluded class even at full size.
  SetWindowPos(window, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  EXPECT_FALSE(probe_window_fullscreen(window).fullscreen);
  ShowWindow(window, SW_HIDE);
}

// The helper program beside this test, showing a window of another process.
class OtherProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t self[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    path = path.substr(0, path.find_last_of(L"\\/") + 1) + L"velta_fullscreen_window.exe";
    std::wstring command = L"\"" + path + L"\" fullscreen \"Jogo de Teste\" 60";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    ASSERT_TRUE(CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &child))
        << GetLastError();
    const ULONGLONG until = GetTickCount64() + 20000;
    // The window exists before the child shows it; only a shown window describes an open program.
    while (!((window = FindWindowW(L"VeltaTestFrontWindow", L"Jogo de Teste")) && IsWindowVisible(window)) &&
           GetTickCount64() < until)
      Sleep(50);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(IsWindowVisible(window));
  }
  void TearDown() override {
    if (child.hProcess) {
      TerminateProcess(child.hProcess, 0);
      WaitForSingleObject(child.hProcess, 10000);
      CloseHandle(child.hProcess);
      CloseHandle(child.hThread);
    }
  }
  PROCESS_INFORMATION child{};
  HWND window = nullptr;
};

TEST_F(OtherProgram, WindowIsDescribedByItsProgramAndTitle) {
  const std::optional<OpenAppInfo> info = describe_window(window, GetCurrentProcessId());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->process_id, child.dwProcessId);
  EXPECT_EQ(info->exe_name, "velta_fullscreen_window.exe");
  EXPECT_EQ(info->title, "Jogo de Teste");
  EXPECT_TRUE(info->extra.empty());
  EXPECT_TRUE(probe_window_fullscreen(window).fullscreen);

  const std::vector<OpenAppInfo> all = collect_open_windows(GetCurrentProcessId());
  EXPECT_NE(std::find(all.begin(), all.end(), *info), all.end());
  // Seen as its own program, the window gives nothing.
  EXPECT_FALSE(describe_window(window, child.dwProcessId));
  for (const OpenAppInfo& a : all) EXPECT_NE(a.process_id, GetCurrentProcessId());

  // The process's image is read for the name, and the process closed again.
  const std::optional<std::string> image = process_image_path(child.dwProcessId);
  ASSERT_TRUE(image);
  EXPECT_NE(image->find("velta_fullscreen_window.exe"), std::string::npos);
  EXPECT_FALSE(process_image_path(0));
}

// The handles this process holds. GetProcessHandleCount where it answers; otherwise the system's handle
// table (SystemHandleInformation, 16), whose entries are declared here from its public description.
std::optional<std::size_t> own_handle_count() {
  DWORD count = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &count) && count != 0) return count;
  struct HandleEntry {
    USHORT process_id;
    USHORT creator_back_trace;
    UCHAR object_type;
    UCHAR attributes;
    USHORT handle;
    void* object;
    ULONG access;
  };
  struct HandleTable {
    ULONG count;
    HandleEntry entries[1];
  };
  using Query = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);
  // Through a pointer of no particular type: the export's real signature is the one declared above.
  const auto query = reinterpret_cast<Query>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
  if (!query) return std::nullopt;
  std::vector<unsigned char> buffer(1 << 20);
  for (int attempt = 0; attempt < 4; ++attempt, buffer.resize(buffer.size() * 4)) {
    ULONG needed = 0;
    if (query(16, buffer.data(), static_cast<ULONG>(buffer.size()), &needed) != 0) continue;
    const auto* table = reinterpret_cast<const HandleTable*>(buffer.data());
    std::size_t own = 0;
    for (ULONG i = 0; i < table->count; ++i)
      if (table->entries[i].process_id == static_cast<USHORT>(GetCurrentProcessId())) ++own;
    return own;
  }
  return std::nullopt;
}

TEST_F(OtherProgram, EveryProcessOpenedToDescribeAWindowIsClosed) {
  const std::optional<std::size_t> before = own_handle_count();
  if (!before || *before == 0) GTEST_SKIP() << "no handle count here";
  // The count sees a handle that is kept open.
  HANDLE kept = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, child.dwProcessId);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(own_handle_count(), *before + 1);
  CloseHandle(kept);
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(describe_window(window, GetCurrentProcessId()));
    (void)collect_open_windows(GetCurrentProcessId());
    (void)process_image_path(GetCurrentProcessId());
  }
  const std::optional<std::size_t> after = own_handle_count();
  ASSERT_TRUE(after);
  EXPECT_LE(*after, *before + 2);  // a handle or two of the system's own may come and go meanwhile
}

}  // namespace
}  // namespace velta
