// velta_standin: plays a running animation process for the black-box tests. It holds the single-instance
// mutex and a hidden "VeltaControle" window, and appends a line to LOG for every "Velta.Reler" it
// receives ("Velta.Reler WPARAM LPARAM"). It writes READY once both exist and ends on WM_CLOSE, or by
// itself after 120 s so that a failed test never leaves it behind.
//   velta_standin LOG READY
#include <windows.h>

#include <cstdio>

namespace {

const wchar_t* g_log = nullptr;
UINT g_reload = 0;

void append_line(const wchar_t* path, const char* text) {
  HANDLE f = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(f, text, static_cast<DWORD>(strlen(text)), &written, nullptr);
  CloseHandle(f);
}

LRESULT CALLBACK proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != 0 && msg == g_reload) {
    char line[96];
    snprintf(line, sizeof line, "Velta.Reler %llu %lld\n", static_cast<unsigned long long>(wp),
             static_cast<long long>(lp));
    append_line(g_log, line);
    return 0;
  }
  if (msg == WM_CLOSE || msg == WM_TIMER) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  g_log = argv[1];
  HANDLE mutex = CreateMutexW(nullptr, TRUE, L"Local\\Velta.InstanciaUnica");
  if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) return 3;
  g_reload = RegisterWindowMessageW(L"Velta.Reler");

  HINSTANCE module = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = module;
  wc.lpszClassName = L"VeltaControle";
  if (!RegisterClassExW(&wc)) return 4;
  HWND w = CreateWindowExW(WS_EX_TOOLWINDOW, L"VeltaControle", L"Velta", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                           module, nullptr);
  if (!w) return 5;
  SetTimer(w, 1, 120000, nullptr);
  append_line(argv[2], "ready\n");

  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
  DestroyWindow(w);
  CloseHandle(mutex);
  return 0;
}
