// The system's side of the wallpapers and of rest mode: the hand-declared Windows Runtime tables, the
// lock-screen image failing cleanly where the classes are missing, the desktop wallpaper read back after
// setting it, and rest mode's readings.
#include <gtest/gtest.h>

#include <objbase.h>

#include <cstddef>
#include <thread>

#include "core/app/rest_mode.h"
#include "core/platform/path.h"
#include "tests/support/testing.h"
#include "tests/win/documented_interfaces.h"
#include "win/app/host.h"
#include "win/platform/wide.h"
#include "win/wallpaper/wallpaper_win.h"

namespace velta {
namespace {

using namespace winrt_abi;

namespace doc = testing::documented;

// The hand-declared Windows Runtime tables against the documented interfaces: the IInspectable part
// every one starts with, each slot called, each table whole; then the identifiers and class names.
static_assert(doc::whole(sizeof(InspectableSlots), doc::kInspectable));
static_assert(doc::at(offsetof(InspectableSlots, QueryInterface), doc::kUnknown, "QueryInterface"));
static_assert(doc::at(offsetof(InspectableSlots, Release), doc::kUnknown, "Release"));

static_assert(doc::at(offsetof(StorageFileStaticsVtbl, GetFileFromPathAsync), doc::kStorageFileStatics,
                      "GetFileFromPathAsync"));
static_assert(doc::whole(sizeof(StorageFileStaticsVtbl), doc::kStorageFileStatics));

static_assert(doc::at(offsetof(LockScreenStaticsVtbl, SetImageFileAsync), doc::kLockScreenStatics,
                      "SetImageFileAsync"));
static_assert(doc::whole(sizeof(LockScreenStaticsVtbl), doc::kLockScreenStatics));

static_assert(doc::at(offsetof(AsyncOperationVtbl, GetResults), doc::kAsyncOperation, "GetResults"));
static_assert(doc::whole(sizeof(AsyncOperationVtbl), doc::kAsyncOperation));
static_assert(doc::at(offsetof(AsyncActionVtbl, GetResults), doc::kAsyncAction, "GetResults"));
static_assert(doc::whole(sizeof(AsyncActionVtbl), doc::kAsyncAction));

static_assert(doc::same_guid(kIidStorageFileStatics, doc::kIidStorageFileStatics));
static_assert(doc::same_guid(kIidLockScreenStatics, doc::kIidLockScreenStatics));
static_assert(doc::same_text(kStorageFileClass, doc::kStorageFileClass));
static_assert(doc::same_text(kLockScreenClass, doc::kLockScreenClass));

TEST(LockScreenImage, FailsCleanlyWithoutTheRuntimeClasses) {
  // Wine has no lock-screen classes: the steps stop at a factory (or earlier) and say which; on a thread
  // that has a single-threaded apartment already the same holds and the apartment is left in place.
  testing::ScratchDir dir;
  const std::string picture = dir.file("lock.jpg");
  ASSERT_TRUE(real_fs().write_file(picture, "not really a picture", false));
  for (const bool apartment_first : {false, true}) {
    Status result = Status::ok();
    bool still_sta = false;
    std::thread t([&] {
      const HRESULT co = apartment_first ? CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED) : E_FAIL;
      result = set_lock_screen_image_blocking(widen(picture));
      if (SUCCEEDED(co)) {
        // Our apartment is still ours: initialising it again the same way says so.
        const HRESULT again = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        still_sta = again == S_FALSE;
        if (SUCCEEDED(again)) CoUninitialize();
        CoUninitialize();
      }
    });
    t.join();
    if (result) {
      GTEST_SKIP() << "this system has the lock-screen classes";
    }
    EXPECT_FALSE(result.error().what.empty());
    if (apartment_first) {
      EXPECT_TRUE(still_sta);
    }
  }
  // The host's form returns at once and leaves the work to a thread of its own.
  WinWallpaperHost host;
  host.set_lock_screen_image(picture);
}

TEST(DesktopWallpaper, SetAndReadBack) {
  WinWallpaperHost host;
  const std::string before = host.desktop_wallpaper();
  testing::ScratchDir dir;
  const std::string picture = dir.file("01_chuva_neon.jpg");
  const auto bytes = wallpaper_bytes(0);
  ASSERT_TRUE(real_fs().write_file(picture, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, false));
  host.set_desktop_wallpaper(picture);
  EXPECT_TRUE(same_wallpaper_path(host.desktop_wallpaper(), picture)) << host.desktop_wallpaper();
  host.set_desktop_wallpaper(before);
  EXPECT_TRUE(same_wallpaper_path(host.desktop_wallpaper(), before));
}

TEST(DesktopWallpaper, ExecutableFolderHoldsTheRunningProgram) {
  const std::optional<std::string> folder = executable_folder();
  ASSERT_TRUE(folder);
  EXPECT_EQ(real_fs().stat(path_join(*folder, "velta_win_tests.exe")).value(), PathKind::File);
}

TEST(RestModeReadings, TheHostReadsTheSystem) {
  AnimationProcess process;
  WinAppHost host(process);
  const std::optional<std::uint64_t> idle = host.idle_milliseconds();
  ASSERT_TRUE(idle);
  EXPECT_LT(*idle, 0x100000000ull) << "a 32-bit tick difference";
  EXPECT_TRUE(host.cursor_position().has_value());
  SYSTEMTIME t;
  GetLocalTime(&t);
  const LocalTime now = host.local_time();
  EXPECT_EQ(now.year, t.wYear);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_GE(now.weekday, 0);
  EXPECT_LE(now.weekday, 6);
  // Nobody presses anything on the test display.
  EXPECT_FALSE(host.any_key_down(rest_input_keys()));
  // The display kept on and let go again.
  host.set_execution_state(true);
  host.set_execution_state(false);
}

}  // namespace
}  // namespace velta
