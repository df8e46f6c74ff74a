#pragma once
// The notification-area icon of the animation process: its image, its tooltip (which follows the paused
// flag) and the warning balloons. Shell failures are ignored: the program then runs without an icon.
#include <windows.h>
#include <shellapi.h>

#include <string_view>

namespace velta {

struct TrayIcon {
  bool present = false;  // the icon should exist (from start-up until shutdown)
  HWND window = nullptr;  // the control window, which receives the callbacks
  HICON icon = nullptr;
  bool paused_tip = false;  // the tooltip reads "Velta (paused)"
};

// The tray icon's id on the control window and its callback message.
inline constexpr UINT kTrayIconId = 1;

// The embedded 32 x 32 program icon; the executable's icon when that cannot be made, else the standard
// application icon. The caller destroys it (remove_tray_icon does).
HICON load_app_icon();

// The notification data for the icon with the given fields (and only those) filled.
NOTIFYICONDATAW tray_notify_data(const TrayIcon& tray, UINT flags);
// Copies the text into a notification field, cut to the field without splitting a character and always
// terminated.
void copy_notify_text(std::wstring_view text, wchar_t* field, std::size_t field_units);

// NIM_ADD with the callback message, the icon and the tooltip; used at start-up and when the taskbar is
// made again.
void tray_add_icon(const TrayIcon& tray);
// Stores the flag and sets the tooltip for it, in the current language.
void tray_set_paused_tip(TrayIcon& tray, bool paused);
// A warning balloon with the title and text (UTF-8). Callers show one only while the icon is present.
void tray_show_balloon(const TrayIcon& tray, std::string_view title, std::string_view text);
// NIM_DELETE and the icon destroyed, when present; the icon is then absent.
void remove_tray_icon(TrayIcon& tray);

}  // namespace velta
