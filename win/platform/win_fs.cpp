// The platform layer on Windows: wide paths, MoveFileExW, GetEnvironmentVariableW.
#include <windows.h>

#include "core/platform/fs.h"
#include "core/platform/path.h"
#include "win/platform/wide.h"

namespace velta {
namespace {

SysError last_error(const char* what) { return SysError{static_cast<std::uint32_t>(GetLastError()), what}; }

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  // Closes now and reports whether that worked.
  bool close() {
    HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return CloseHandle(h) != 0;
  }

 private:
  HANDLE h_;
};

Status write_all(HANDLE h, std::string_view bytes, const char* what) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
    DWORD done = 0;
    if (!WriteFile(h, p, chunk, &done, nullptr)) return last_error(what);
    p += done;
    left -= done;
  }
  return {};
}

class WinFs final : public FileSystem {
 public:
  Result<PathKind> stat(const std::string& path) override {
    DWORD attrs = GetFileAttributesW(widen(path).c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) {
      DWORD err = GetLastError();
      if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) return PathKind::Missing;
      return SysError{err, "query"};
    }
    return (attrs & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Directory : PathKind::File;
  }

  Result<std::string> read_file(const std::string& path) override {
    Handle h(CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid()) return last_error("open");
    std::string out;
    char buf[65536];
    for (;;) {
      DWORD n = 0;
      if (!ReadFile(h.get(), buf, sizeof buf, &n, nullptr)) return last_error("read");
      if (n == 0) break;
      out.append(buf, n);
    }
    return out;
  }

  Status write_file(const std::string& path, std::string_view bytes, bool exclusive) override {
    Handle h(CreateFileW(widen(path).c_str(), GENERIC_WRITE, 0, nullptr, exclusive ? CREATE_NEW : CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid()) return last_error("create");
    Status s = write_all(h.get(), bytes, "write");
    if (!h.close() && s) return last_error("close");
    return s;
  }

  Status append_file(const std::string& path, std::string_view bytes) override {
    Handle h(CreateFileW(widen(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid()) return last_error("open");
    return write_all(h.get(), bytes, "append");
  }

  Result<std::uint64_t> file_size(const std::string& path) override {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(widen(path).c_str(), GetFileExInfoStandard, &data)) return last_error("query");
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }

  Status replace_file(const std::string& from, const std::string& to) override {
    if (!MoveFileExW(widen(from).c_str(), widen(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return last_error("move");
    return {};
  }

  Status remove_file(const std::string& path) override {
    if (!DeleteFileW(widen(path).c_str())) return last_error("delete");
    return {};
  }

  Status create_directories(const std::string& path) override {
    if (path.empty()) return {};
    std::wstring w = widen(path);
    DWORD attrs = GetFileAttributesW(w.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES) {
      if (attrs & FILE_ATTRIBUTE_DIRECTORY) return {};
      return SysError{ERROR_ALREADY_EXISTS, "create folder"};
    }
    std::string parent = parent_path(path);
    if (!parent.empty() && parent != path) {
      Status s = create_directories(parent);
      if (!s) return s;
    }
    if (!CreateDirectoryW(w.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
      return last_error("create folder");
    return {};
  }

  void sleep_ms(std::uint32_t ms) override { Sleep(ms); }

  bool already_exists(const SysError& e) const override {
    return e.code == ERROR_FILE_EXISTS || e.code == ERROR_ALREADY_EXISTS;
  }

  Result<std::vector<std::string>> list_folder(const std::string& path) override {
    const std::wstring pattern = widen(path_join(path, "*"));
    WIN32_FIND_DATAW found{};
    HANDLE h = FindFirstFileW(pattern.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return last_error("list folder");
    std::vector<std::string> names;
    do {
      const std::wstring_view name = found.cFileName;
      if (name != L"." && name != L"..") names.push_back(narrow(name));
    } while (FindNextFileW(h, &found));
    const DWORD err = GetLastError();
    FindClose(h);
    if (err != ERROR_NO_MORE_FILES) return SysError{err, "list folder"};
    return names;
  }

  Result<std::uint64_t> seconds_since_modified(const std::string& path) override {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(widen(path).c_str(), GetFileExInfoStandard, &data)) return last_error("query");
    FILETIME now_ft{};
    GetSystemTimeAsFileTime(&now_ft);
    const auto ticks = [](const FILETIME& t) {
      return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    const std::uint64_t now = ticks(now_ft), written = ticks(data.ftLastWriteTime);
    return now > written ? (now - written) / 10'000'000 : 0;  // FILETIME counts 100 ns
  }
};

}  // namespace

FileSystem& real_fs() {
  static WinFs fs;
  return fs;
}

std::optional<std::string> env_var(std::string_view name) {
  std::wstring wname = widen(name);
  DWORD n = GetEnvironmentVariableW(wname.c_str(), nullptr, 0);
  if (n == 0) return std::nullopt;
  std::wstring value(n, L'\0');
  DWORD got = GetEnvironmentVariableW(wname.c_str(), value.data(), n);
  if (got == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
  value.resize(got < n ? got : n - 1);
  return narrow(value);
}

std::uint64_t process_id() { return GetCurrentProcessId(); }

char path_separator() { return '\\'; }

}  // namespace velta
