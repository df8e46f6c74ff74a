// The settings-folder change notification, on a real folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/platform/path.h"
#include "core/settings/config_file.h"
#include "core/settings/pause_list.h"
#include "core/settings/side_files.h"
#include "tests/support/testing.h"
#include "win/platform/folder_watch.h"

namespace velta {
namespace {

using testing::ScratchDir;

bool signalled(HANDLE h, DWORD ms) { return WaitForSingleObject(h, ms) == WAIT_OBJECT_0; }

// Re-arms until the notification stays quiet, so each step starts from a clean state.
void drain(HANDLE h) {
  for (int i = 0; i < 20 && signalled(h, 150); ++i) ASSERT_TRUE(rearm_folder_watch(h));
}

void write(const std::string& path, std::string_view bytes) { ASSERT_TRUE(real_fs().write_file(path, bytes, false)); }

TEST(FolderWatch, SignalsNewChangedRenamedAndDeletedFiles) {
  ScratchDir dir;
  const Result<HANDLE> watch = watch_folder(dir.path());
  ASSERT_TRUE(watch) << watch.error().code;
  const HANDLE h = *watch;
  EXPECT_FALSE(signalled(h, 100)) << "nothing changed yet";

  write(dir.file("pausa_apps.txt"), "slack\n");
  EXPECT_TRUE(signalled(h, 3000)) << "new file";
  drain(h);

  write(dir.file("pausa_apps.txt"), "slack, zoom\n");
  EXPECT_TRUE(signalled(h, 3000)) << "changed size";
  drain(h);

  ASSERT_TRUE(real_fs().replace_file(dir.file("pausa_apps.txt"), dir.file("outro.txt")));
  EXPECT_TRUE(signalled(h, 3000)) << "renamed";
  drain(h);

  ASSERT_TRUE(real_fs().remove_file(dir.file("outro.txt")));
  EXPECT_TRUE(signalled(h, 3000)) << "deleted";
  close_folder_watch(h);
}

TEST(FolderWatch, IgnoresSubfolders) {
  ScratchDir dir;
  const std::string sub = dir.file("tutorial");
  ASSERT_TRUE(real_fs().create_directories(sub));
  const Result<HANDLE> watch = watch_folder(dir.path());
  ASSERT_TRUE(watch);
  drain(*watch);
  write(path_join(sub, "velta-state.js"), "x");
  EXPECT_FALSE(signalled(*watch, 500));
  close_folder_watch(*watch);
}

TEST(FolderWatch, MissingFolderIsAnError) {
  ScratchDir dir;
  const Result<HANDLE> watch = watch_folder(dir.file("nada"));
  ASSERT_FALSE(watch);
  EXPECT_NE(watch.error().code, 0u);
  close_folder_watch(std::nullopt);  // nothing to close
}

TEST(FolderWatch, SettingsFolderIsCreatedAndAWriteThroughTheAtomicWriterSignals) {
  ScratchDir dir;
  const auto old = env_var("APPDATA");
  _putenv_s("APPDATA", dir.path().c_str());
  const Result<HANDLE> watch = watch_settings_folder();
  ASSERT_TRUE(watch) << watch.error().code;
  EXPECT_EQ(real_fs().stat(path_join(dir.path(), "Velta")).value(), PathKind::Directory);
  drain(*watch);
  request_rest_mode(true);
  EXPECT_TRUE(signalled(*watch, 3000));
  ASSERT_TRUE(rearm_folder_watch(*watch));
  close_folder_watch(*watch);
  _putenv_s("APPDATA", old.value_or("").c_str());
}

}  // namespace
}  // namespace velta
