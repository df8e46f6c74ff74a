#include "win/platform/folder_watch.h"

#include "core/platform/fs.h"
#include "core/settings/config_file.h"
#include "win/platform/wide.h"

namespace velta {

Result<HANDLE> watch_folder(const std::string& folder) {
  constexpr DWORD kFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;
  HANDLE h = FindFirstChangeNotificationW(widen(folder).c_str(), FALSE, kFilter);
  if (h == INVALID_HANDLE_VALUE) return SysError{static_cast<std::uint32_t>(GetLastError()), "watch folder"};
  return h;
}

Result<HANDLE> watch_settings_folder() {
  const std::string folder = settings_dir();
  if (folder.empty()) return watch_folder(".");
  (void)real_fs().create_directories(folder);
  return watch_folder(folder);
}

bool rearm_folder_watch(HANDLE watch) { return FindNextChangeNotification(watch) != 0; }

void close_folder_watch(std::optional<HANDLE> watch) {
  if (watch && *watch && *watch != INVALID_HANDLE_VALUE) FindCloseChangeNotification(*watch);
}

}  // namespace velta
