// The monitor list: EnumDisplayMonitors with the extended monitor information and the current display
// mode of each, then the DPI and the taskbar top that building the scenes needs.
#include "win/geometry/desktop.h"

#include <shellscalingapi.h>

namespace velta {
namespace {

ScreenRect screen_rect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// Appends one MonitorInfo per monitor to the list behind data; always goes on with the enumeration.
BOOL CALLBACK monitor_enum_proc(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto& list = *reinterpret_cast<std::vector<MonitorInfo>*>(data);
  MONITORINFOEXW info{};
  info.cbSize = sizeof(info);
  if (!GetMonitorInfoW(monitor, &info)) return TRUE;
  DEVMODEW mode{};
  mode.dmSize = sizeof(mode);
  const bool mode_ok = EnumDisplaySettingsW(info.szDevice, ENUM_CURRENT_SETTINGS, &mode) != FALSE;
  MonitorInfo m;
  m.monitor = reinterpret_cast<std::uintptr_t>(monitor);
  m.rect = screen_rect(info.rcMonitor);
  m.refresh_hz = refresh_rate_or_default(mode_ok, mode.dmDisplayFrequency);
  m.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
  list.push_back(m);
  return TRUE;
}

std::optional<std::uint32_t> effective_dpi(std::uintptr_t monitor) {
  UINT x = 0, y = 0;
  if (FAILED(GetDpiForMonitor(reinterpret_cast<HMONITOR>(monitor), MDT_EFFECTIVE_DPI, &x, &y))) return std::nullopt;
  return x;
}

}  // namespace

std::vector<MonitorInfo> enumerate_monitors() {
  std::vector<MonitorInfo> list;
  EnumDisplayMonitors(nullptr, nullptr, monitor_enum_proc, reinterpret_cast<LPARAM>(&list));
  return list;
}

std::vector<MonitorRecord> monitor_records() {
  std::vector<MonitorRecord> records;
  for (const MonitorInfo& m : enumerate_monitors()) {
    MonitorRecord r;
    r.info = m;
    r.dpi = effective_dpi(m.monitor);
    r.taskbar_top = taskbar_top_in_monitor(m.rect);
    records.push_back(r);
  }
  return records;
}

}  // namespace velta
