#pragma once
// The thread "velta-atalhos" that reads the desktop icon rectangles through UI Automation, in its own
// multi-threaded apartment, and publishes them to the frame driver (core/geometry/desktop_icons.h holds
// the loop and the rules). Without UI Automation (Wine has none) or without the shell's icon view, the
// published list stays empty and nothing else changes.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "core/geometry/desktop_icons.h"
#include "win/platform/thread.h"

namespace velta {

inline constexpr wchar_t kIconScannerThreadName[] = L"velta-atalhos";
// The longest shutdown waits for the thread: one pause and one slow scan.
inline constexpr std::uint32_t kIconScannerJoinMs = 2000;

struct IconScanner {
  std::shared_ptr<DesktopIconScan> scan;
  WorkerThread thread;
};

// Starts the thread; nothing when it could not be made.
std::optional<IconScanner> start_icon_scanner();

// Sets the stop flag and waits a bounded time for the thread; a thread that does not end in time is
// left to end with the process (it holds its own share of the scan record). True when it ended.
bool stop_icon_scanner(IconScanner& scanner);

// The shell's list view that shows the desktop icons, or null: "Progman" > "SHELLDLL_DefView" >
// "SysListView32", else the first top-level "WorkerW" or "Progman" window that hosts that pair.
HWND find_desktop_icon_view();

}  // namespace velta
