#pragma once
// A change notification on a folder (file names, sizes and last writes, not its subfolders), through which
// a process notices what other processes wrote into the settings folder. The owner waits on the handle,
// re-arms it after each signal and rereads what it needs.
#include <windows.h>

#include <optional>
#include <string>

#include "core/util/result.h"

namespace velta {

// A notification on the folder; the last system error when it cannot be made.
Result<HANDLE> watch_folder(const std::string& folder);
// A notification on the settings folder, which (with its parents) is created first; a failure to create
// it is left to the watch to report. An empty settings folder path watches the current folder.
Result<HANDLE> watch_settings_folder();
// Asks for the next change; false when the handle cannot be re-armed (the owner then closes it).
bool rearm_folder_watch(HANDLE watch);
void close_folder_watch(std::optional<HANDLE> watch);

}  // namespace velta
