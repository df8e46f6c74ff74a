// velta_probe: finds top-level windows by class and talks to them, for the black-box tests.
//   velta_probe wait CLASS MS          exit 0 once a window of the class exists (1 after MS ms)
//   velta_probe wait-gone CLASS MS     exit 0 once no window of the class exists (1 after MS ms)
//   velta_probe count CLASS            prints how many windows of the class exist
//   velta_probe list CLASS             one line per window: style=0x.. exstyle=0x.. rect=L,T,R,B
//                                      visible=0|1 width=.. height=.. title=..
//   velta_probe post CLASS MSG [WPARAM [LPARAM]]
//                                      posts to the first window; MSG is a number, WM_CLOSE, WM_QUIT or
//                                      the name of a registered message
//   velta_probe quit CLASS CODE        posts WM_QUIT with CODE to the first window's thread
//   velta_probe repeat CLASS MSG EVERY_MS STOP_FILE WPARAM...
//                                      posts MSG to the first window every EVERY_MS ms, the WPARAMs in turn,
//                                      until the file STOP_FILE exists; prints how many were posted
//   velta_probe slide CLASS ID MS VALUE...
//                                      waits up to MS ms for the window to be shown, then moves its trackbar
//                                      child ID to each VALUE in turn, over and over, each move ended as a
//                                      release of the thumb (TB_ENDTRACK) and sent synchronously; prints
//                                      "shown" once it found the window shown, "moved" after the first
//                                      move and, once the window no longer answers, how many moves it
//                                      made and whether it stopped answering in the middle of one
// CLASS may be followed by "/PROP=HEX": then only the windows whose property PROP holds that value (in
// hexadecimal) count, e.g. VeltaJanela/VeltaArquivo=1.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::vector<HWND> windows_of(const wchar_t* selector) {
  std::wstring cls = selector;
  std::wstring prop;
  unsigned long long value = 0;
  bool filtered = false;
  if (const std::size_t slash = cls.find(L'/'); slash != std::wstring::npos) {
    const std::size_t eq = cls.find(L'=', slash);
    if (eq != std::wstring::npos) {
      prop = cls.substr(slash + 1, eq - slash - 1);
      value = wcstoull(cls.c_str() + eq + 1, nullptr, 16);
      filtered = true;
    }
    cls.resize(slash);
  }
  std::vector<HWND> out;
  HWND w = nullptr;
  while ((w = FindWindowExW(nullptr, w, cls.c_str(), nullptr)) != nullptr) {
    if (filtered && reinterpret_cast<UINT_PTR>(GetPropW(w, prop.c_str())) != value) continue;
    out.push_back(w);
  }
  return out;
}

UINT message_id(const wchar_t* name) {
  if (!wcscmp(name, L"WM_CLOSE")) return WM_CLOSE;
  if (!wcscmp(name, L"WM_QUIT")) return WM_QUIT;
  wchar_t* end = nullptr;
  unsigned long n = wcstoul(name, &end, 0);
  if (end && *end == 0 && end != name) return static_cast<UINT>(n);
  return RegisterWindowMessageW(name);
}

bool wait_for(const wchar_t* cls, unsigned ms, bool present) {
  const ULONGLONG until = GetTickCount64() + ms;
  for (;;) {
    if (windows_of(cls).empty() != present) return true;
    if (GetTickCount64() >= until) return false;
    Sleep(50);
  }
}

// Sends and waits for the answer; false once the window is gone or hangs for 5 s.
bool send_answered(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(w, msg, wp, lp, SMTO_ABORTIFHUNG, 5000, &result) != 0;
}

int slide(const wchar_t* cls, int id, unsigned ms, wchar_t** values, int count) {
  // The window exists before its controls are built; it is shown once it is ready for input.
  const ULONGLONG until = GetTickCount64() + ms;
  HWND window = nullptr, slider = nullptr;
  while (!slider || !IsWindowVisible(window)) {
    if (GetTickCount64() >= until || count < 1) return 1;
    Sleep(20);
    const std::vector<HWND> found = windows_of(cls);
    window = found.empty() ? nullptr : found.front();
    slider = window ? GetDlgItem(window, id) : nullptr;
  }
  wprintf(L"shown\n");
  fflush(stdout);
  unsigned long long moves = 0;
  bool in_move = false;  // the window stopped answering while it handled a release, that is mid-save
  for (int i = 0;; i = (i + 1) % count) {
    const LPARAM position = wcstol(values[i], nullptr, 10);
    if (!send_answered(slider, TBM_SETPOS, TRUE, position)) break;
    if (!send_answered(window, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(slider))) {
      in_move = true;
      break;
    }
    if (++moves == 1) {
      wprintf(L"moved\n");
      fflush(stdout);
    }
  }
  wprintf(L"moves=%llu in_move=%d\n", moves, in_move ? 1 : 0);
  return 0;
}

int usage() {
  fwprintf(stderr, L"usage: velta_probe wait|wait-gone|count|list|post|quit|repeat|slide CLASS ...\n");
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return usage();
  const std::wstring cmd = argv[1];
  const wchar_t* cls = argv[2];
  if (cmd == L"wait" || cmd == L"wait-gone") {
    unsigned ms = argc > 3 ? static_cast<unsigned>(wcstoul(argv[3], nullptr, 10)) : 10000;
    return wait_for(cls, ms, cmd == L"wait") ? 0 : 1;
  }
  if (cmd == L"count") {
    wprintf(L"%u\n", static_cast<unsigned>(windows_of(cls).size()));
    return 0;
  }
  if (cmd == L"list") {
    for (HWND w : windows_of(cls)) {
      RECT r{};
      GetWindowRect(w, &r);
      wchar_t title[256] = L"";
      GetWindowTextW(w, title, 256);
      wprintf(L"style=0x%08lx exstyle=0x%08lx rect=%ld,%ld,%ld,%ld visible=%d width=%ld height=%ld title=%ls\n",
              static_cast<unsigned long>(GetWindowLongPtrW(w, GWL_STYLE)),
              static_cast<unsigned long>(GetWindowLongPtrW(w, GWL_EXSTYLE)), r.left, r.top, r.right, r.bottom,
              IsWindowVisible(w) ? 1 : 0, r.right - r.left, r.bottom - r.top, title);
    }
    return 0;
  }
  if (cmd == L"slide" && argc >= 6)
    return slide(cls, static_cast<int>(wcstol(argv[3], nullptr, 0)), static_cast<unsigned>(wcstoul(argv[4], nullptr, 10)),
                 argv + 5, argc - 5);
  std::vector<HWND> found = windows_of(cls);
  if (found.empty()) {
    fwprintf(stderr, L"no window of class %ls\n", cls);
    return 1;
  }
  if (cmd == L"post" && argc >= 4) {
    WPARAM wp = argc > 4 ? static_cast<WPARAM>(wcstoull(argv[4], nullptr, 0)) : 0;
    LPARAM lp = argc > 5 ? static_cast<LPARAM>(wcstoll(argv[5], nullptr, 0)) : 0;
    return PostMessageW(found.front(), message_id(argv[3]), wp, lp) ? 0 : 1;
  }
  if (cmd == L"repeat" && argc >= 7) {
    const UINT msg = message_id(argv[3]);
    const DWORD every = wcstoul(argv[4], nullptr, 10);
    unsigned long long posted = 0;
    for (int i = 6; GetFileAttributesW(argv[5]) == INVALID_FILE_ATTRIBUTES; i = i + 1 < argc ? i + 1 : 6) {
      if (PostMessageW(found.front(), msg, static_cast<WPARAM>(wcstoull(argv[i], nullptr, 0)), 0)) ++posted;
      Sleep(every);
    }
    wprintf(L"posted=%llu\n", posted);
    return 0;
  }
  if (cmd == L"quit" && argc >= 4) {
    DWORD thread = GetWindowThreadProcessId(found.front(), nullptr);
    WPARAM code = static_cast<WPARAM>(wcstoul(argv[3], nullptr, 10));
    return PostThreadMessageW(thread, WM_QUIT, code, 0) ? 0 : 1;
  }
  return usage();
}
