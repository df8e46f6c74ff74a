// The platform layer on POSIX systems (the native build).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "core/platform/fs.h"
#include "core/platform/path.h"

namespace velta {
namespace {

SysError last_error(const char* what) { return SysError{static_cast<std::uint32_t>(errno), what}; }

Status write_all(int fd, std::string_view bytes, const char* what) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return last_error(what);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return {};
}

class PosixFs final : public FileSystem {
 public:
  Result<PathKind> stat(const std::string& path) override {
    struct ::stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) return PathKind::Missing;
      return last_error("stat");
    }
    if (S_ISREG(st.st_mode)) return PathKind::File;
    if (S_ISDIR(st.st_mode)) return PathKind::Directory;
    return PathKind::Other;
  }

  Result<std::string> read_file(const std::string& path) override {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return last_error("open");
    std::string out;
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0) {
        if (errno == EINTR) continue;
        SysError e = last_error("read");
        ::close(fd);
        return e;
      }
      if (n == 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
  }

  Status write_file(const std::string& path, std::string_view bytes, bool exclusive) override {
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) return last_error("create");
    Status s = write_all(fd, bytes, "write");
    if (::close(fd) != 0 && s) return last_error("close");
    return s;
  }

  Status append_file(const std::string& path, std::string_view bytes) override {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return last_error("open");
    Status s = write_all(fd, bytes, "append");
    ::close(fd);
    return s;
  }

  Result<std::uint64_t> file_size(const std::string& path) override {
    struct ::stat st {};
    if (::stat(path.c_str(), &st) != 0) return last_error("stat");
    return static_cast<std::uint64_t>(st.st_size);
  }

  Status replace_file(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) return last_error("move");
    return {};
  }

  Status remove_file(const std::string& path) override {
    if (::unlink(path.c_str()) != 0) return last_error("delete");
    return {};
  }

  Status create_directories(const std::string& path) override {
    if (path.empty()) return {};
    struct ::stat st {};
    if (::stat(path.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) return {};
      return SysError{ENOTDIR, "create folder"};
    }
    std::string parent = parent_path(path);
    if (!parent.empty() && parent != path) {
      Status s = create_directories(parent);
      if (!s) return s;
    }
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return last_error("create folder");
    return {};
  }

  void sleep_ms(std::uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  bool already_exists(const SysError& e) const override { return e.code == EEXIST; }

  Result<std::vector<std::string>> list_folder(const std::string& path) override {
    DIR* dir = ::opendir(path.empty() ? "." : path.c_str());
    if (!dir) return last_error("list folder");
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
      const std::string_view name = e->d_name;
      if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
  }

  Result<std::uint64_t> seconds_since_modified(const std::string& path) override {
    struct ::stat st {};
    if (::stat(path.c_str(), &st) != 0) return last_error("stat");
    const std::time_t now = std::time(nullptr);
    return now > st.st_mtime ? static_cast<std::uint64_t>(now - st.st_mtime) : 0;
  }
};

}  // namespace

FileSystem& real_fs() {
  static PosixFs fs;
  return fs;
}

std::optional<std::string> env_var(std::string_view name) {
  const char* v = std::getenv(std::string(name).c_str());
  if (!v) return std::nullopt;
  return std::string(v);
}

std::uint64_t process_id() { return static_cast<std::uint64_t>(::getpid()); }

char path_separator() { return '/'; }

}  // namespace velta
