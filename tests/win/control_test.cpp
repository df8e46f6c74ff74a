#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "tests/win/message_pump.h"
#include "tests/support/testing.h"
#include "win/app/animation_process.h"
#include "win/app/control.h"
#include "win/app/events.h"
#include "win/app/host.h"
#include "win/app/main_loop.h"
#include "win/platform/wide.h"

namespace velta {
namespace {

using testing::pump;

class ControlWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    auto w = create_control_window(GetModuleHandleW(nullptr));
    ASSERT_TRUE(w) << w.error().code;
    window = *w;
    loop_requests() = {};
  }
  void TearDown() override {
    if (window) DestroyWindow(window);
    pump();
    loop_requests() = {};
  }
  HWND window = nullptr;
};

TEST_F(ControlWindow, IsAHiddenToolPopupTitledVelta) {
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_TRUE(GetWindowLongPtrW(window, GWL_STYLE) & WS_POPUP);
  EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  RECT r{};
  GetWindowRect(window, &r);
  EXPECT_EQ(r.right - r.left, 0);
  EXPECT_EQ(r.bottom - r.top, 0);
  wchar_t title[16] = L"";
  GetWindowTextW(window, title, 16);
  EXPECT_STREQ(title, L"Velta");
  EXPECT_EQ(GetParent(window), nullptr);
  EXPECT_NE(taskbar_created_message(), 0u);
}

TEST_F(ControlWindow, MessagesBecomeRequestBits) {
  struct Case {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    std::uint8_t bits;
  };
  const Case cases[] = {
      {kTrayCallbackMessage, 0, WM_LBUTTONUP, kRequestTrayLeftClick},
      {kTrayCallbackMessage, 0, WM_RBUTTONUP, kRequestTrayRightClick},
      {kTrayCallbackMessage, 0, MAKELPARAM(WM_RBUTTONUP, 1), kRequestTrayRightClick},
      {kTrayCallbackMessage, 0, WM_MOUSEMOVE, 0},
      {kTrayCallbackMessage, 0, WM_LBUTTONDOWN, 0},
      {reload_message_id(), 0, 0, kRequestReloadSettings},
      {WM_TIMER, kRetryTimer, 0, kRequestRetrySurfaces},
      {WM_TIMER, kFolderDebounceTimer, 0, kRequestReloadSettings},
      {WM_TIMER, kDisplayDebounceTimer, 0, kRequestRebuildMonitors},
      {WM_TIMER, kPausePollTimer, 0, kRequestPollPause},
      {WM_TIMER, 99, 0, 0},
  };
  for (const auto& c : cases) {
    loop_requests().flags = 0;
    EXPECT_EQ(SendMessageW(window, c.message, c.wparam, c.lparam), 0);
    EXPECT_EQ(loop_requests().flags, c.bits) << c.message << " " << c.wparam << " " << c.lparam;
  }
  EXPECT_FALSE(pump());
}

TEST_F(ControlWindow, MenuCommandsAreDecodedAndQueued) {
  SendMessageW(window, WM_COMMAND, 114, 0);
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(200, 0), 0);
  SendMessageW(window, WM_COMMAND, 9999, 0);  // no item: nothing queued
  SendMessageW(window, WM_COMMAND, 0, 0);
  const std::vector<MenuCommand> expected = {{kMenuWeather, 4, 0, 0}, {kMenuVolume, 0, 20, 0}};
  EXPECT_EQ(loop_requests().menu_commands, expected);
  EXPECT_EQ(loop_requests().flags, 0);
}

TEST_F(ControlWindow, DebounceTimersFireOnce) {
  SetTimer(window, kFolderDebounceTimer, 10, nullptr);
  const ULONGLONG until = GetTickCount64() + 5000;
  while (!(loop_requests().flags & kRequestReloadSettings) && GetTickCount64() < until) {
    MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    pump();
  }
  ASSERT_EQ(loop_requests().flags, kRequestReloadSettings);
  // The window killed the timer when it fired: nothing comes again.
  loop_requests().flags = 0;
  Sleep(60);
  pump();
  EXPECT_EQ(loop_requests().flags, 0);
}

TEST_F(ControlWindow, CloseAndDestroyQuitWithZero) {
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(window));  // closing only ends the loop; shutdown destroys the window
  EXPECT_EQ(pump(), std::optional<int>(0));
  DestroyWindow(window);
  window = nullptr;
  EXPECT_EQ(pump(), std::optional<int>(0));
}

TEST_F(ControlWindow, ReloadBroadcastReachesEveryControlWindow) {
  auto second = create_control_window(GetModuleHandleW(nullptr));
  ASSERT_TRUE(second);
  // Other control windows of the session may exist too.
  EXPECT_GE(broadcast_reload(), 2u);
  pump();
  EXPECT_EQ(loop_requests().flags, kRequestReloadSettings);
  DestroyWindow(*second);
  pump();
}

// A loop with a control window and a frame timer, as start-up builds it.
class MainLoop : public ControlWindow {
 protected:
  void SetUp() override {
    ControlWindow::SetUp();
    process.control_window = window;
    process.frame_timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    process.app.pacing.frequency = f.QuadPart;
  }
  void TearDown() override {
    CloseHandle(process.frame_timer);
    ControlWindow::TearDown();
  }
  int run() { return run_main_loop(process, host, events); }
  // Ends the loop with the code after the delay, whatever else happens.
  void quit_after(UINT ms, int code) {
    static int s_code;
    s_code = code;
    SetTimer(window, 77, ms, [](HWND w, UINT, UINT_PTR, DWORD) {
      KillTimer(w, 77);
      PostQuitMessage(s_code);
    });
  }
  AnimationProcess process;
  WinAppHost host{process};
  WinEventHost events{process};
};

TEST_F(MainLoop, EndsWithTheQuitMessagesCode) {
  PostQuitMessage(5);
  EXPECT_EQ(run(), 5);
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(run(), 0);
}

TEST_F(MainLoop, RequestedQuitEndsWithZeroAfterTheRequests) {
  process.app.quit_requested = true;
  PostMessageW(window, reload_message_id(), 0, 0);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(loop_requests().flags, 0);  // taken and worked off before the quit
}

TEST_F(MainLoop, QueuedQuitCommandEndsTheLoopWithZero) {
  quit_after(5000, 8);
  PostMessageW(window, WM_COMMAND, kMenuIdQuit, 0);
  EXPECT_EQ(run(), 0);
  KillTimer(window, 77);
  EXPECT_TRUE(loop_requests().menu_commands.empty());
}

TEST_F(MainLoop, FailedWaitEndsWithOne) {
  // A handle that is no longer open makes the wait fail.
  HANDLE e = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  CloseHandle(e);
  process.folder_watch = e;
  EXPECT_EQ(run(), 1);
}

// Ends the loop with code 9 at the first settings reload.
class QuitOnReload : public RequestSteps {
 public:
  void system_event(const SystemEvent&) override {}
  void overlay_lost() override {}
  void rebuild_monitors() override {}
  void pause_toggle() override {}
  bool tray_icon_exists() const override { return false; }
  void show_tray_menu() override {}
  void menu_commands() override {}
  void reload_settings() override { PostQuitMessage(9); }
  bool session_inactive() const override { return false; }
  void poll_pause() override {}
  bool retry_timer_on() const override { return false; }
  void retry_surfaces() override {}
  bool quit_requested() const override { return false; }
};

TEST_F(MainLoop, FolderChangeLeadsToAReload) {
  testing::ScratchDir dir;
  process.folder_watch = FindFirstChangeNotificationW(widen(dir.path()).c_str(), FALSE,
                                                      FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE);
  ASSERT_NE(process.folder_watch, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(real_fs().write_file(dir.file("config.toml"), "x", false));
  // The change wakes the loop, which re-arms the watch and sets timer 2; when that fires the reload comes.
  // Without it the fallback timer ends the loop with 8.
  quit_after(5000, 8);
  QuitOnReload steps;
  EXPECT_EQ(run_main_loop(process, host, events, steps), 9);
  KillTimer(window, 77);
  FindCloseChangeNotification(process.folder_watch);
}

TEST_F(MainLoop, FramesRunWhileASceneMovesAndStopWhenNothingDoes) {
  // A scene with weather and a surface, but no overlay window: its first frame drops the surface, after
  // which nothing moves any more.
  MonitorScene scene;
  scene.renderer = std::make_unique<SceneRenderer>();
  scene.weather.params.tag = kWeatherPlain;
  scene.primary = true;
  process.app.scenes.push_back(std::move(scene));
  quit_after(400, 3);
  EXPECT_EQ(run(), 3);
  const AppState& app = process.app;
  EXPECT_EQ(app.scenes[0].renderer, nullptr);
  EXPECT_GT(app.pacing.clock, 0.0);  // a frame ran
  EXPECT_FALSE(app.pacing.frames_running);
  EXPECT_FALSE(app.pacing.timer_armed);
  EXPECT_TRUE(app.pacing.surfaces_blank);
}

}  // namespace
}  // namespace velta
