#pragma once
// Starting processes: the running executable's own path, and a child process whose command line splits
// back into exactly the arguments given.
#include <windows.h>

#include <span>
#include <string>

#include "core/util/result.h"

namespace velta {

// Starts program with the arguments. The program's full path is the application name (so nothing is looked
// up on the search path and a path with blanks cannot be read as a shorter one), and the command line is
// the program and the arguments quoted by the command-line rules, so blanks, quotes and a trailing
// backslash reach the child unchanged. No handles are inherited. When process is given it receives the
// child's process handle (the caller closes it); otherwise the handles are closed at once.
Status start_process(const std::wstring& program, std::span<const std::string> args, HANDLE* process = nullptr);

// start_process with the running executable.
Status start_own_executable(std::span<const std::string> args);

}  // namespace velta
