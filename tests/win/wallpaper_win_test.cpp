// The system's side of the wallpapers and of rest mode: the hand-declared Windows Runtime slots, the
// lock-screen image failing cleanly where the classes are missing, the desktop wallpaper read back after
// setting it, and rest mode's readings.
#include <gtest/gtest.h>

#include <objbase.h>

#include <cstddef>
#include <thread>

#include "core/app/rest_mode.h"
#include "core/util/path.h"
#include "win/app/host.h"
#include "win/app/wallpaper_win.h"
#include "win/platform/wide.h"
#include "tests/support/testing.h"

namespace velta {
namespace {

using namespace winrt_abi;

std::size_t slot(std::size_t offset) { return offset / sizeof(void*); }

TEST(LockScreenImage, HandDeclaredSlotsFollowTheDocumentedOrder) {
  // IUnknown (0-2) and IInspectable (3-5) come first in every runtime interface.
  EXPECT_EQ(slot(offsetof(InspectableSlots, Release)), 2u);
  EXPECT_EQ(sizeof(InspectableSlots) / sizeof(void*), 6u);
  // IStorageFileStatics: GetFileFromPathAsync is its first method, of six.
  EXPECT_EQ(slot(offsetof(StorageFileStaticsVtbl, GetFileFromPathAsync)), 6u);
  EXPECT_EQ(sizeof(StorageFileStaticsVtbl) / sizeof(void*), 12u);
  // ILockScreenStatics: get_OriginalImageFile, GetImageStream, SetImageFileAsync, SetImageStreamAsync.
  EXPECT_EQ(slot(offsetof(LockScreenStaticsVtbl, SetImageFileAsync)), 8u);
  EXPECT_EQ(sizeof(LockScreenStaticsVtbl) / sizeof(void*), 10u);
  // IAsyncOperation<T> and IAsyncAction: put_Completed, get_Completed, GetResults.
  EXPECT_EQ(slot(offsetof(AsyncOperationVtbl, GetResults)), 8u);
  EXPECT_EQ(slot(offsetof(AsyncActionVtbl, GetResults)), 8u);
  // The interface identifiers as the documentation writes them.
  const GUID storage = {0x5984C710, 0xDAF2, 0x43C8, {0x8B, 0xB4, 0xA4, 0xD3, 0xEA, 0xCF, 0xD0, 0x3F}};
  const GUID lock = {0x3EE9D3AD, 0xB607, 0x40AE, {0xB4, 0x26, 0x76, 0x31, 0xD9, 0x82, 0x12, 0x69}};
  EXPECT_TRUE(IsEqualGUID(kIidStorageFileStatics, storage));
  EXPECT_TRUE(IsEqualGUID(kIidLockScreenStatics, lock));
}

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
