#include "win/platform/process.h"

#include <vector>

#include "core/app/command_line.h"
#include "win/platform/logon_entry.h"
#include "win/platform/wide.h"

namespace velta {

Status start_process(const std::wstring& program, std::span<const std::string> args, HANDLE* process) {
  std::wstring line = widen(join_command_line(narrow(program), args));
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  // CreateProcessW may write into the command line, so it gets a buffer of its own.
  std::vector<wchar_t> buffer(line.begin(), line.end());
  buffer.push_back(L'\0');
  if (!CreateProcessW(program.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info))
    return SysError{static_cast<std::uint32_t>(GetLastError()), "start process"};
  CloseHandle(info.hThread);
  if (process)
    *process = info.hProcess;
  else
    CloseHandle(info.hProcess);
  return {};
}

Status start_own_executable(std::span<const std::string> args) {
  Result<std::wstring> path = executable_path();
  if (!path) return path.error();
  return start_process(*path, args);
}

}  // namespace velta
