#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/platform/fs.h"
#include "tests/support/testing.h"
#include "win/platform/logon_entry.h"
#include "win/platform/process.h"
#include "win/platform/thread.h"
#include "win/platform/wide.h"

namespace velta {
namespace {

constexpr char kEchoEnv[] = "VELTA_TEST_ECHO_ARGS";

// Runs only inside the child that ChildProcess starts: writes the arguments its C runtime parsed, one per
// line, into the file the parent named.
TEST(ChildProcess, EchoArguments) {
  auto out = env_var(kEchoEnv);
  if (!out) GTEST_SKIP() << "runs inside the child only";
  std::string text;
  for (int i = 1; i < __argc; ++i) {
    std::string a = __argv[i];
    if (a.rfind("--gtest_", 0) == 0) continue;
    text += "[" + a + "]\n";
  }
  ASSERT_TRUE(real_fs().write_file(*out, text, false));
}

TEST(ChildProcess, ArgumentsArriveUnchangedFromAPathWithBlanks) {
  Result<std::wstring> self = executable_path();
  ASSERT_TRUE(self);
  testing::ScratchDir dir;
  // The program itself lies in a folder whose name has a blank, as under "Program Files".
  const std::filesystem::path folder = std::filesystem::path(dir.path()) / "Velta Dir";
  std::filesystem::create_directories(folder);
  const std::filesystem::path copy = folder / "velta child.exe";
  std::filesystem::copy_file(std::filesystem::path(*self), copy);
  const std::string out = dir.file("args.txt");
  SetEnvironmentVariableW(widen(kEchoEnv).c_str(), widen(out).c_str());

  const std::vector<std::string> args = {
      "--gtest_filter=ChildProcess.EchoArguments",
      "--config",
      "C:\\Users\\Ana Maria\\Velta\\config.toml",
      "C:\\ends in\\",
      "C:\\plain\\",
      "say \"hi\"",
      "",
      "--boas-vindas",
  };
  HANDLE process = nullptr;
  Status started = start_process(copy.wstring(), args, &process);
  SetEnvironmentVariableW(widen(kEchoEnv).c_str(), nullptr);
  ASSERT_TRUE(started) << started.error().code;
  ASSERT_EQ(WaitForSingleObject(process, 60000), WAIT_OBJECT_0);
  DWORD code = 99;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(testing::read_file_or_fail(out),
            "[--config]\n[C:\\Users\\Ana Maria\\Velta\\config.toml]\n[C:\\ends in\\]\n[C:\\plain\\]\n"
            "[say \"hi\"]\n[]\n[--boas-vindas]\n");
}

TEST(ChildProcess, MissingProgramIsAnError) {
  const std::vector<std::string> args;
  EXPECT_FALSE(start_process(L"C:\\no such folder\\velta.exe", args));
}

TEST(WorkerThread, JoinWaitsOnlyAsLongAsAllowed) {
  auto quick = WorkerThread::start(L"velta-test", [] {});
  ASSERT_TRUE(quick);
  EXPECT_TRUE(quick->join_for(10000));
  EXPECT_FALSE(quick->started());

  // A thread that does not end: the join gives up, and the thread keeps only what it shares by pointer.
  auto release = std::shared_ptr<void>(CreateEventW(nullptr, TRUE, FALSE, nullptr), CloseHandle);
  auto stuck = WorkerThread::start(L"velta-test-stuck", [release] { WaitForSingleObject(release.get(), INFINITE); });
  ASSERT_TRUE(stuck);
  EXPECT_FALSE(stuck->finished());
  EXPECT_FALSE(stuck->join_for(20));
  SetEvent(release.get());
}

}  // namespace
}  // namespace velta
