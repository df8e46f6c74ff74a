// Rest mode's readings and system calls on Windows: the idle time, the cursor, the keys, the local time,
// the display kept on, the lock, and the overlay windows' layer.
#include <windows.h>

#include "win/app/host.h"
#include "win/overlay/overlay_window.h"

namespace velta {

std::optional<std::uint64_t> WinAppHost::idle_milliseconds() {
  LASTINPUTINFO info{};
  info.cbSize = sizeof(info);
  if (!GetLastInputInfo(&info)) return std::nullopt;
  // The input time is a 32-bit tick count: the difference is taken in the same width, so it survives the
  // count wrapping after 49.7 days.
  return static_cast<std::uint32_t>(static_cast<std::uint32_t>(GetTickCount64()) - info.dwTime);
}

std::optional<Point> WinAppHost::cursor_position() {
  POINT p;
  if (!GetCursorPos(&p)) return std::nullopt;
  return Point{static_cast<float>(p.x), static_cast<float>(p.y)};
}

bool WinAppHost::any_key_down(std::span<const std::uint8_t> keys) {
  for (std::uint8_t key : keys)
    if (GetAsyncKeyState(key) & 0x8000) return true;
  return false;
}

LocalTime WinAppHost::local_time() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wDayOfWeek, t.wHour, t.wMinute, t.wSecond};
}

void WinAppHost::set_execution_state(bool display_required) {
  SetThreadExecutionState(display_required ? ES_CONTINUOUS | ES_DISPLAY_REQUIRED : ES_CONTINUOUS);
}

void WinAppHost::lock_workstation() { LockWorkStation(); }

bool WinAppHost::move_to_layer(MonitorScene& scene, LayerMode layer) {
  return static_cast<bool>(ensure_layer_window(scene.layer, layer));
}

}  // namespace velta
