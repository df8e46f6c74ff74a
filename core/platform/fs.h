#pragma once
// The file system and environment as core sees them. Paths are UTF-8 text; the Win32 side turns them into
// wide paths, the POSIX side uses them as they are. Modules take a FileSystem& so tests can inject faults.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/result.h"

namespace velta {

enum class PathKind : std::uint8_t { Missing, File, Directory, Other };

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Missing only when the path certainly does not exist; any other failure to query is an error.
  virtual Result<PathKind> stat(const std::string& path) = 0;
  virtual Result<std::string> read_file(const std::string& path) = 0;
  // exclusive: fail (with already_exists() true for the error) when the file exists.
  virtual Status write_file(const std::string& path, std::string_view bytes, bool exclusive) = 0;
  virtual Status append_file(const std::string& path, std::string_view bytes) = 0;
  virtual Result<std::uint64_t> file_size(const std::string& path) = 0;
  // Moves from over to, replacing to when it exists.
  virtual Status replace_file(const std::string& from, const std::string& to) = 0;
  virtual Status remove_file(const std::string& path) = 0;
  // Creates the folder and every missing folder above it; an existing folder is success.
  virtual Status create_directories(const std::string& path) = 0;
  virtual void sleep_ms(std::uint32_t ms) = 0;
  // True when the error says the target already exists (exclusive create).
  virtual bool already_exists(const SysError& e) const = 0;
  // The names of the entries of a folder (without "." and ".."); an empty path is the current folder.
  virtual Result<std::vector<std::string>> list_folder(const std::string& path) {
    return SysError{0, "list folder"};
  }
  // Whole seconds since the file was last written, by the system clock (0 for a time in the future).
  virtual Result<std::uint64_t> seconds_since_modified(const std::string& path) {
    return SysError{0, "modified time"};
  }
};

// The process's real file system.
FileSystem& real_fs();

// The environment variable's value as UTF-8; absent when it is not set.
std::optional<std::string> env_var(std::string_view name);

// A number unique to this process among the running ones.
std::uint64_t process_id();

// '\\' on Windows, '/' elsewhere.
char path_separator();

}  // namespace velta
