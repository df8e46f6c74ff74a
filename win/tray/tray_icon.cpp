#include "win/tray/tray_icon.h"

#include <algorithm>

#include "core/app/tray_menu.h"
#include "core/text/language.h"
#include "core/util/embedded.h"
#include "win/messages/control_messages.h"
#include "win/platform/wide.h"

namespace velta {
namespace {

constexpr int kIconSize = 32;
constexpr DWORD kIconFormatVersion = 0x00030000;
constexpr wchar_t kExecutableIconName[] = L"IDI_APPICON";

}  // namespace

HICON load_app_icon() {
  const std::span<const std::uint8_t> png = embedded_file("icon/velta.png");
  if (!png.empty()) {
    // The icon resource format accepts a PNG image as it is.
    HICON icon = CreateIconFromResourceEx(const_cast<PBYTE>(png.data()), static_cast<DWORD>(png.size()), TRUE,
                                          kIconFormatVersion, kIconSize, kIconSize, LR_DEFAULTCOLOR);
    if (icon) return icon;
  }
  if (HANDLE icon = LoadImageW(GetModuleHandleW(nullptr), kExecutableIconName, IMAGE_ICON, kIconSize, kIconSize,
                               LR_DEFAULTCOLOR))
    return static_cast<HICON>(icon);
  // A shared system icon; DestroyIcon on it does nothing.
  return LoadIconW(nullptr, IDI_APPLICATION);
}

void copy_notify_text(std::wstring_view text, wchar_t* field, std::size_t field_units) {
  if (field_units == 0) return;
  const std::u16string_view units(reinterpret_cast<const char16_t*>(text.data()), text.size());
  const std::size_t n = notify_text_units(units, field_units);
  std::copy_n(text.data(), n, field);
  field[n] = L'\0';
}

NOTIFYICONDATAW tray_notify_data(const TrayIcon& tray, UINT flags) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = tray.window;
  data.uID = kTrayIconId;
  data.uFlags = flags;
  if (flags & NIF_MESSAGE) data.uCallbackMessage = kTrayCallbackMessage;
  if (flags & NIF_ICON) data.hIcon = tray.icon;
  if (flags & NIF_TIP)
    copy_notify_text(widen(tray_tooltip(tray.paused_tip, current_language())), data.szTip, std::size(data.szTip));
  return data;
}

void tray_add_icon(const TrayIcon& tray) {
  NOTIFYICONDATAW data = tray_notify_data(tray, NIF_MESSAGE | NIF_ICON | NIF_TIP);
  Shell_NotifyIconW(NIM_ADD, &data);
}

void tray_set_paused_tip(TrayIcon& tray, bool paused) {
  tray.paused_tip = paused;
  NOTIFYICONDATAW data = tray_notify_data(tray, NIF_TIP);
  Shell_NotifyIconW(NIM_MODIFY, &data);
}

void tray_show_balloon(const TrayIcon& tray, std::string_view title, std::string_view text) {
  NOTIFYICONDATAW data = tray_notify_data(tray, NIF_INFO);
  data.dwInfoFlags = NIIF_WARNING;
  copy_notify_text(widen(title), data.szInfoTitle, std::size(data.szInfoTitle));
  copy_notify_text(widen(text), data.szInfo, std::size(data.szInfo));
  Shell_NotifyIconW(NIM_MODIFY, &data);
}

void remove_tray_icon(TrayIcon& tray) {
  if (!tray.present) return;
  NOTIFYICONDATAW data = tray_notify_data(tray, 0);
  Shell_NotifyIconW(NIM_DELETE, &data);
  if (tray.icon) DestroyIcon(tray.icon);
  tray.icon = nullptr;
  tray.present = false;
}

}  // namespace velta
