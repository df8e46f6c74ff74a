// Test helper: turns the log-on entry on or off, so a script can look at the registry from outside.
// Usage: velta_logon_probe on|off. Exit code 0 on success, 2 on bad usage, else the error code.
#include <cstdio>
#include <cwchar>

#include "win/platform/logon_entry.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2 || (std::wcscmp(argv[1], L"on") != 0 && std::wcscmp(argv[1], L"off") != 0)) {
    std::fputs("usage: velta_logon_probe on|off\n", stderr);
    return 2;
  }
  const velta::Status s = velta::set_start_with_system(std::wcscmp(argv[1], L"on") == 0);
  if (!s) {
    std::fprintf(stderr, "%s failed: %lu\n", s.error().what.c_str(), static_cast<unsigned long>(s.error().code));
    return s.error().code ? static_cast<int>(s.error().code) : 1;
  }
  return 0;
}
