// velta_overlay_probe: looks at Velta's overlay windows from outside, for the black-box tests. It uses only
// the system's calls, so it sees what any other process sees.
//   velta_overlay_probe list
//       one line per "VeltaOverlay" window: exstyle=0x.. style=0x.. rect=L,T,R,B child=0|1 visible=0|1
//       below=N (visible top-level windows under it; 0 for a child) hit=N (its WM_NCHITTEST answer)
//   velta_overlay_probe monitors
//       one line per monitor: rect=L,T,R,B
//   velta_overlay_probe cover L T R B READY SECONDS
//       shows a plain white top-level window over the rectangle, writes READY once it is shown, and ends
//       after SECONDS (or on WM_CLOSE)
//   velta_overlay_probe order
//       whether the first overlay lies above (1) or below (0) the first cover window: above=0|1
//   velta_overlay_probe from-point X Y
//       the class of the window WindowFromPoint finds there: class=...
//   velta_overlay_probe others
//       one line per visible top-level window that is not an overlay (Wine's tray window, say):
//       class=... rect=L,T,R,B
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kOverlayClass[] = L"VeltaOverlay";
constexpr wchar_t kCoverClass[] = L"VeltaProbeCover";

struct Found {
  std::vector<HWND> windows;
};

BOOL CALLBACK collect_children(HWND w, LPARAM p) {
  wchar_t cls[64] = L"";
  GetClassNameW(w, cls, 64);
  if (!wcscmp(cls, kOverlayClass)) reinterpret_cast<Found*>(p)->windows.push_back(w);
  return TRUE;
}

// Every overlay: top-level ones, then children of any top-level window (the desktop layer on Windows).
std::vector<HWND> overlays() {
  Found found;
  HWND w = nullptr;
  while ((w = FindWindowExW(nullptr, w, kOverlayClass, nullptr)) != nullptr) found.windows.push_back(w);
  HWND top = GetTopWindow(nullptr);
  for (; top; top = GetWindow(top, GW_HWNDNEXT)) EnumChildWindows(top, collect_children, reinterpret_cast<LPARAM>(&found));
  return found.windows;
}

int visible_below(HWND w) {
  int n = 0;
  for (HWND next = GetWindow(w, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT))
    if (IsWindowVisible(next)) ++n;
  return n;
}

// Whether a lies above b in the z-order of their siblings.
bool above(HWND a, HWND b) {
  for (HWND next = GetWindow(a, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT))
    if (next == b) return true;
  return false;
}

LRESULT CALLBACK cover_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CLOSE || msg == WM_TIMER) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

int cover(int l, int t, int r, int b, const wchar_t* ready, unsigned seconds) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = cover_proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kCoverClass;
  RegisterClassW(&wc);
  HWND w = CreateWindowExW(0, kCoverClass, L"cover", WS_POPUP | WS_VISIBLE, l, t, r - l, b - t, nullptr, nullptr,
                           wc.hInstance, nullptr);
  if (!w) return 1;
  SetForegroundWindow(w);
  UpdateWindow(w);
  SetTimer(w, 1, seconds * 1000, nullptr);
  HANDLE f = CreateFileW(ready, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
  DestroyWindow(w);
  return 0;
}

BOOL CALLBACK print_monitor(HMONITOR, HDC, LPRECT r, LPARAM) {
  wprintf(L"rect=%ld,%ld,%ld,%ld\n", r->left, r->top, r->right, r->bottom);
  return TRUE;
}

int usage() {
  fwprintf(stderr, L"usage: velta_overlay_probe list|monitors|cover|order|from-point|others ...\n");
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return usage();
  const std::wstring cmd = argv[1];
  if (cmd == L"list") {
    for (HWND w : overlays()) {
      RECT r{};
      GetWindowRect(w, &r);
      DWORD_PTR hit = 0;
      SendMessageTimeoutW(w, WM_NCHITTEST, 0, MAKELPARAM(r.left + 1, r.top + 1), SMTO_NORMAL, 2000, &hit);
      const bool child = (GetWindowLongPtrW(w, GWL_STYLE) & WS_CHILD) != 0;
      wprintf(L"exstyle=0x%08lx style=0x%08lx rect=%ld,%ld,%ld,%ld child=%d visible=%d below=%d hit=%ld\n",
              static_cast<unsigned long>(GetWindowLongPtrW(w, GWL_EXSTYLE)),
              static_cast<unsigned long>(GetWindowLongPtrW(w, GWL_STYLE)), r.left, r.top, r.right, r.bottom,
              child ? 1 : 0, IsWindowVisible(w) ? 1 : 0, child ? 0 : visible_below(w), static_cast<long>(hit));
    }
    return 0;
  }
  if (cmd == L"monitors") {
    EnumDisplayMonitors(nullptr, nullptr, print_monitor, 0);
    return 0;
  }
  if (cmd == L"cover" && argc >= 8) {
    return cover(_wtoi(argv[2]), _wtoi(argv[3]), _wtoi(argv[4]), _wtoi(argv[5]), argv[6],
                 static_cast<unsigned>(_wtoi(argv[7])));
  }
  if (cmd == L"order") {
    const std::vector<HWND> found = overlays();
    HWND c = FindWindowW(kCoverClass, nullptr);
    if (found.empty() || !c) return 1;
    wprintf(L"above=%d\n", above(found.front(), c) ? 1 : 0);
    return 0;
  }
  if (cmd == L"others") {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
      wchar_t cls[64] = L"";
      GetClassNameW(w, cls, 64);
      if (!IsWindowVisible(w) || !wcscmp(cls, kOverlayClass)) continue;
      RECT r{};
      GetWindowRect(w, &r);
      wprintf(L"class=%ls rect=%ld,%ld,%ld,%ld\n", cls, r.left, r.top, r.right, r.bottom);
    }
    return 0;
  }
  if (cmd == L"from-point" && argc >= 4) {
    HWND w = WindowFromPoint(POINT{_wtoi(argv[2]), _wtoi(argv[3])});
    wchar_t cls[64] = L"";
    if (w) GetClassNameW(w, cls, 64);
    wprintf(L"class=%ls\n", cls);
    return 0;
  }
  return usage();
}
