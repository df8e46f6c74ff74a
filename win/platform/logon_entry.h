#pragma once
// The log-on entry: the value "Velta" under HKEY_CURRENT_USER "Software\Microsoft\Windows\CurrentVersion\Run"
// holding the quoted path of the running executable, present while starting with the system is on.
#include <windows.h>

#include <cstddef>
#include <string>

#include "core/util/result.h"

namespace velta {

// Writes (on) or deletes (off) the entry. Off succeeds when the key or the value does not exist. Errors:
// E_FAIL when the executable's path cannot be had, else the registry's error code.
Status set_start_with_system(bool on);

// The running executable's full path. The buffer starts at initial_capacity units and doubles until the
// path fits, so paths longer than MAX_PATH come out whole.
Result<std::wstring> executable_path(std::size_t initial_capacity = MAX_PATH);

}  // namespace velta
