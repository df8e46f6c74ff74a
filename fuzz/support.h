#pragma once
// Helpers shared by the fuzz targets: a broken invariant stops the run with its name, and a file system
// in memory.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "core/platform/fs.h"

namespace velta::fuzzing {

// Aborts with the invariant's description, so that libFuzzer keeps the input that broke it.
inline void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

// One folder level is enough for the settings code and the atomic writer.
class MemoryFs : public FileSystem {
 public:
  std::map<std::string, std::string> files;
  int writes = 0;

  Result<PathKind> stat(const std::string& path) override {
    return files.count(path) ? PathKind::File : PathKind::Missing;
  }
  Result<std::string> read_file(const std::string& path) override {
    auto it = files.find(path);
    if (it == files.end()) return SysError{2, "open"};
    return it->second;
  }
  Status write_file(const std::string& path, std::string_view bytes, bool exclusive) override {
    if (exclusive && files.count(path)) return SysError{17, "create"};
    files[path] = std::string(bytes);
    ++writes;
    return Status::ok();
  }
  Status append_file(const std::string& path, std::string_view bytes) override {
    files[path] += bytes;
    return Status::ok();
  }
  Result<std::uint64_t> file_size(const std::string& path) override {
    auto it = files.find(path);
    if (it == files.end()) return SysError{2, "size"};
    return static_cast<std::uint64_t>(it->second.size());
  }
  Status replace_file(const std::string& from, const std::string& to) override {
    auto it = files.find(from);
    if (it == files.end()) return SysError{2, "move"};
    files[to] = std::move(it->second);
    files.erase(from);
    return Status::ok();
  }
  Status remove_file(const std::string& path) override {
    files.erase(path);
    return Status::ok();
  }
  Status create_directories(const std::string&) override { return Status::ok(); }
  void sleep_ms(std::uint32_t) override {}
  bool already_exists(const SysError& e) const override { return e.code == 17; }
};
}  // namespace velta::fuzzing
