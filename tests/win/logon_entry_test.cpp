// The log-on entry in the registry, and the executable path behind it.
#include <gtest/gtest.h>

#include "win/platform/logon_entry.h"

namespace velta {
namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The entry's text, or the registry's error code.
std::pair<LSTATUS, std::wstring> read_entry() {
  wchar_t buf[4096];
  DWORD bytes = sizeof buf;
  DWORD type = 0;
  const LSTATUS rc = RegGetValueW(HKEY_CURRENT_USER, kRunKey, L"Velta", RRF_RT_ANY, &type, buf, &bytes);
  if (rc != ERROR_SUCCESS) return {rc, {}};
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  return {rc, std::wstring(buf)};
}

TEST(LogonEntry, ExecutablePathGrowsPastSmallBuffers) {
  const Result<std::wstring> full = executable_path();
  ASSERT_TRUE(full);
  EXPECT_TRUE(full->ends_with(L"velta_win_tests.exe"));
  for (std::size_t start : {std::size_t{1}, std::size_t{4}, full->size(), full->size() + 1}) {
    const Result<std::wstring> grown = executable_path(start);
    ASSERT_TRUE(grown) << start;
    EXPECT_EQ(*grown, *full) << "starting with " << start << " units";
  }
}

TEST(LogonEntry, OnWritesTheQuotedPathAndOffRemovesIt) {
  ASSERT_TRUE(set_start_with_system(true));
  const auto [rc, text] = read_entry();
  ASSERT_EQ(rc, ERROR_SUCCESS);
  EXPECT_EQ(text, L"\"" + *executable_path() + L"\"");

  ASSERT_TRUE(set_start_with_system(true)) << "on again overwrites";
  ASSERT_TRUE(set_start_with_system(false));
  EXPECT_EQ(read_entry().first, ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(set_start_with_system(false)) << "off when there is no entry";
}

}  // namespace
}  // namespace velta
