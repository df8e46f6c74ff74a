// Test helper: another program's window in front, as a game or a captioned program would put it there.
// Usage: velta_fullscreen_window fullscreen|window TITLE SECONDS
//   fullscreen: a borderless popup exactly the size of the primary monitor
//   window:     an ordinary captioned window of 400 x 300
// The window is brought to the foreground, then the program runs until the window is closed or the
// seconds have passed. Exit code 0, 2 on bad usage, 1 when the window cannot be made.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>

namespace {

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool fullscreen = argc == 4 && std::wcscmp(argv[1], L"fullscreen") == 0;
  if (argc != 4 || (!fullscreen && std::wcscmp(argv[1], L"window") != 0) || !std::iswdigit(argv[3][0])) {
    std::fputs("usage: velta_fullscreen_window fullscreen|window TITLE SECONDS\n", stderr);
    return 2;
  }
  const ULONGLONG until = GetTickCount64() + std::wcstoul(argv[3], nullptr, 10) * 1000ull;

  HINSTANCE module = GetModuleHandleW(nullptr);
  WNDCLASSW wc{};
  wc.lpfnWndProc = window_proc;
  wc.hInstance = module;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = L"VeltaTestFrontWindow";
  RegisterClassW(&wc);
  HWND window = nullptr;
  if (fullscreen) {
    window = CreateWindowExW(0, wc.lpszClassName, argv[2], WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                             GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, module, nullptr);
  } else {
    window = CreateWindowExW(0, wc.lpszClassName, argv[2], WS_OVERLAPPEDWINDOW, 100, 100, 400, 300, nullptr, nullptr,
                             module, nullptr);
  }
  if (!window) return 1;
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);

  for (;;) {
    const ULONGLONG now = GetTickCount64();
    if (now >= until) break;
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(until - now), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) return 0;
      DispatchMessageW(&m);
    }
  }
  DestroyWindow(window);
  return 0;
}
