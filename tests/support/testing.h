#pragma once
// Shared test helpers: where the test data lives, scratch folders, a file system with injected faults.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/platform/fs.h"

// A test whose precondition (a sound device, a font, a display) is missing: skipped, with the reason, when
// a developer runs it by hand; failed under the test bed, where the precondition belongs to the
// environment and its absence would otherwise let the test pass whatever happens.
#define VELTA_REQUIRE_OR_SKIP(condition, why)                                   \
  do {                                                                          \
    if (!(condition)) {                                                         \
      if (::velta::testing::velta_test_bed()) FAIL() << "missing precondition: " << why; \
      GTEST_SKIP() << why;                                                      \
    }                                                                           \
  } while (0)

namespace velta::testing {

// The folder tests/data (from VELTA_TEST_DATA; Z:-prefixed under Wine).
std::string data_dir();
// The source tree's root (VELTA_SOURCE_DIR).
std::string source_dir();
// Reads a whole file; fails the test when it cannot.
std::string read_file_or_fail(const std::string& path);

// True under the test bed (scripts/test sets VELTA_TEST_BED=1; CI sets CI=true), where the display, the
// sound sink and the fonts are always there.
bool velta_test_bed();

// Sets (or, with nullptr, removes) an environment variable of this process.
void set_env(const char* name, const char* value);

// Sets (or, with nullptr, removes) an environment variable for the guard's lifetime and puts back what
// it was.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// A fresh, empty folder for one test, removed by the destructor.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const;

 private:
  std::string path_;
};

// Passes every call to the real file system, but lets a test fail chosen calls and counts sleeps.
class FaultyFs : public FileSystem {
 public:
  explicit FaultyFs(FileSystem& inner = real_fs()) : inner_(inner) {}

  // Called before each operation with its name ("stat", "read", "write", "append", "size", "replace",
  // "remove", "mkdir", "list", "modified") and path; a non-zero result fails the call with that code.
  std::function<std::uint32_t(const std::string& op, const std::string& path)> fail;
  // When set and giving a value: the seconds since the file was last written, in place of the real ones.
  std::function<std::optional<std::uint64_t>(const std::string& path)> age;
  int sleeps = 0;
  std::uint32_t slept_ms = 0;
  std::map<std::string, int> calls;

  Result<PathKind> stat(const std::string& path) override;
  Result<std::string> read_file(const std::string& path) override;
  Status write_file(const std::string& path, std::string_view bytes, bool exclusive) override;
  Status append_file(const std::string& path, std::string_view bytes) override;
  Result<std::uint64_t> file_size(const std::string& path) override;
  Status replace_file(const std::string& from, const std::string& to) override;
  Status remove_file(const std::string& path) override;
  Status create_directories(const std::string& path) override;
  void sleep_ms(std::uint32_t ms) override;
  bool already_exists(const SysError& e) const override { return inner_.already_exists(e); }
  Result<std::vector<std::string>> list_folder(const std::string& path) override;
  Result<std::uint64_t> seconds_since_modified(const std::string& path) override;

 private:
  std::uint32_t check(const char* op, const std::string& path);
  FileSystem& inner_;
};

}  // namespace velta::testing
