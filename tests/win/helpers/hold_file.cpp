// Test helper: another program that holds a file open without sharing it (share mode 0), as an editor or
// a backup program may, so that nobody else can read, write or replace it meanwhile.
// Usage: velta_hold_file PATH READY RELEASE
//   opens PATH, then creates the file READY, and holds PATH until the file RELEASE exists (at most 120 s).
// Exit code 0, 2 on bad usage, 1 when PATH cannot be opened.
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fputs("usage: velta_hold_file PATH READY RELEASE\n", stderr);
    return 2;
  }
  HANDLE held = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (held == INVALID_HANDLE_VALUE) return 1;
  HANDLE ready = CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
  const ULONGLONG until = GetTickCount64() + 120'000;
  while (GetFileAttributesW(argv[3]) == INVALID_FILE_ATTRIBUTES && GetTickCount64() < until) Sleep(50);
  CloseHandle(held);
  return 0;
}
