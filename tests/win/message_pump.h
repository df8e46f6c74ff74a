#pragma once
// Running the test thread's window messages.
#include <windows.h>

#include <optional>

namespace velta::testing {

// Dispatches what is queued for this thread, without WM_QUIT; gives that message's code when one came.
inline std::optional<int> pump() {
  std::optional<int> quit;
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      quit = static_cast<int>(m.wParam);
      continue;
    }
    DispatchMessageW(&m);
  }
  return quit;
}

}  // namespace velta::testing
