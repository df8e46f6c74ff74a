// The settings file on the real Windows file system while another program holds it open without sharing
// it: it is reported as unreadable, the defaults stand in for it, and nothing is written over it.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "core/app/event_dispatch.h"
#include "core/app/settings_apply.h"
#include "core/settings/config_file.h"
#include "tests/support/testing.h"
#include "win/platform/wide.h"

namespace velta {
namespace {

using testing::ScratchDir;

// velta_hold_file, beside this test, holding a file with share mode 0 until it is told to let go.
class HeldFile {
 public:
  HeldFile(const std::string& path, const ScratchDir& dir)
      : ready_(dir.file("held.ready")), release_(dir.file("held.release")) {
    wchar_t self[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring exe = self;
    exe = exe.substr(0, exe.find_last_of(L"\\/") + 1) + L"velta_hold_file.exe";
    std::wstring command = L"\"" + exe + L"\" \"" + widen(path) + L"\" \"" + widen(ready_) + L"\" \"" +
                           widen(release_) + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    started_ = CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &child_);
    const ULONGLONG until = GetTickCount64() + 20000;
    while (started_ && real_fs().stat(ready_).value() != PathKind::File && GetTickCount64() < until) Sleep(20);
  }
  ~HeldFile() { release(); }
  bool holding() const { return started_ && real_fs().stat(ready_).value() == PathKind::File; }
  void release() {
    if (!started_) return;
    (void)real_fs().write_file(release_, "1", false);
    WaitForSingleObject(child_.hProcess, 10000);
    CloseHandle(child_.hProcess);
    CloseHandle(child_.hThread);
    started_ = false;
  }

 private:
  std::string ready_, release_;
  PROCESS_INFORMATION child_{};
  bool started_ = false;
};

TEST(HeldSettingsFile, IsReportedUnreadableAndNeverWritten) {
  ScratchDir dir;
  const std::string path = dir.file("config.toml");
  const std::string mine = "# meu arquivo\r\n[som]\r\nvolume = 7\r\n";
  ASSERT_TRUE(real_fs().write_file(path, mine, false));
  HeldFile held(path, dir);
  ASSERT_TRUE(held.holding());
  ASSERT_FALSE(real_fs().read_file(path)) << "another program holds it";

  const std::optional<LoadedConfigFile> loaded = load_or_create_config_at(path);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->config.values, default_options());
  ASSERT_EQ(loaded->config.warnings.size(), 1u);
  EXPECT_TRUE(loaded->config.warnings[0].is_unreadable);
  EXPECT_EQ(config_problems_text(loaded->config.warnings, Language::En), "Couldn't read the settings file.");
  AppState app;
  (void)adopt_loaded_settings(app, loaded);
  EXPECT_TRUE(app.settings_invalid) << "nothing is written during this run";

  held.release();
  EXPECT_EQ(testing::read_file_or_fail(path), mine);
}

}  // namespace
}  // namespace velta
