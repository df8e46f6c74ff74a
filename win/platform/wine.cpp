#include "win/platform/wine.h"

#include <windows.h>

namespace velta {

bool running_under_wine() {
  // Wine's ntdll exports its version; Windows' never does.
  static const bool wine = [] {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
  }();
  return wine;
}

}  // namespace velta
