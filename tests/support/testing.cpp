#include "tests/support/testing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "core/platform/path.h"

namespace velta::testing {

namespace {
// The environment's value, else the folder the build was configured with (so a test binary also runs
// outside ctest).
std::string env_or(const char* name, const char* built_in) {
  auto v = env_var(name);
  return v ? *v : std::string(built_in);
}
}  // namespace

bool velta_test_bed() {
  return env_var("VELTA_TEST_BED").value_or("") == "1" || env_var("CI").value_or("") == "true";
}

void set_env(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value ? value : "");
#else
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
#endif
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name), old_(env_var(name)) {
  set_env(name, value);
}

ScopedEnv::~ScopedEnv() { set_env(name_.c_str(), old_ ? old_->c_str() : nullptr); }

std::string data_dir() { return env_or("VELTA_TEST_DATA", VELTA_BUILT_IN_SOURCE_DIR "/tests/data"); }
std::string source_dir() { return env_or("VELTA_SOURCE_DIR", VELTA_BUILT_IN_SOURCE_DIR); }

std::string read_file_or_fail(const std::string& path) {
  auto r = real_fs().read_file(path);
  if (!r) {
    ADD_FAILURE() << "cannot read " << path << " (error " << r.error().code << ")";
    return {};
  }
  return *r;
}

ScratchDir::ScratchDir() {
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  std::filesystem::path base = std::filesystem::temp_directory_path();
  std::filesystem::path p = base / ("velta-test-" + std::to_string(process_id()) + "-" +
                                    std::to_string(counter++) + "-" + std::to_string(rd() % 100000));
  std::filesystem::create_directories(p);
  path_ = p.string();
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string ScratchDir::file(const std::string& name) const { return path_join(path_, name); }

std::uint32_t FaultyFs::check(const char* op, const std::string& path) {
  ++calls[op];
  return fail ? fail(op, path) : 0;
}

Result<PathKind> FaultyFs::stat(const std::string& path) {
  if (auto c = check("stat", path)) return SysError{c, "stat"};
  return inner_.stat(path);
}
Result<std::string> FaultyFs::read_file(const std::string& path) {
  if (auto c = check("read", path)) return SysError{c, "read"};
  return inner_.read_file(path);
}
Status FaultyFs::write_file(const std::string& path, std::string_view bytes, bool exclusive) {
  if (auto c = check("write", path)) return SysError{c, "write"};
  return inner_.write_file(path, bytes, exclusive);
}
Status FaultyFs::append_file(const std::string& path, std::string_view bytes) {
  if (auto c = check("append", path)) return SysError{c, "append"};
  return inner_.append_file(path, bytes);
}
Result<std::uint64_t> FaultyFs::file_size(const std::string& path) {
  if (auto c = check("size", path)) return SysError{c, "size"};
  return inner_.file_size(path);
}
Status FaultyFs::replace_file(const std::string& from, const std::string& to) {
  if (auto c = check("replace", to)) return SysError{c, "move"};
  return inner_.replace_file(from, to);
}
Status FaultyFs::remove_file(const std::string& path) {
  if (auto c = check("remove", path)) return SysError{c, "delete"};
  return inner_.remove_file(path);
}
Status FaultyFs::create_directories(const std::string& path) {
  if (auto c = check("mkdir", path)) return SysError{c, "create folder"};
  return inner_.create_directories(path);
}
Result<std::vector<std::string>> FaultyFs::list_folder(const std::string& path) {
  if (auto c = check("list", path)) return SysError{c, "list folder"};
  return inner_.list_folder(path);
}
Result<std::uint64_t> FaultyFs::seconds_since_modified(const std::string& path) {
  if (auto c = check("modified", path)) return SysError{c, "modified time"};
  if (age)
    if (const std::optional<std::uint64_t> a = age(path)) return *a;
  return inner_.seconds_since_modified(path);
}
void FaultyFs::sleep_ms(std::uint32_t ms) {
  ++sleeps;
  slept_ms += ms;
}

}  // namespace velta::testing
