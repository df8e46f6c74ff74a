#include "win/tray/popup_menu.h"

#include "win/platform/wide.h"

namespace velta {

std::wstring menu_label(std::string_view text) {
  const std::wstring wide = widen(text);
  std::wstring out;
  out.reserve(wide.size());
  for (wchar_t c : wide) {
    if (c == L'&') out.push_back(L'&');
    out.push_back(c);
  }
  return out;
}

void append_menu_items(HMENU menu, std::span<const MenuItem> items, Language language) {
  for (const MenuItem& item : items) {
    switch (item.kind) {
      case MenuItem::Kind::Separator: AppendMenuW(menu, MF_SEPARATOR, 0, nullptr); break;
      case MenuItem::Kind::Submenu: append_submenu(menu, menu_item_text(item, language), item.items, language); break;
      case MenuItem::Kind::Command: {
        const UINT flags = MF_STRING | (item.checked ? MF_CHECKED : MF_UNCHECKED);
        AppendMenuW(menu, flags, item.id, menu_label(menu_item_text(item, language)).c_str());
        break;
      }
    }
  }
}

bool append_submenu(HMENU parent, std::string_view title, std::span<const MenuItem> items, Language language) {
  HMENU popup = CreatePopupMenu();
  if (!popup) return false;
  append_menu_items(popup, items, language);
  if (!AppendMenuW(parent, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), menu_label(title).c_str())) {
    DestroyMenu(popup);
    return false;
  }
  return true;
}

HMENU build_popup_menu(std::span<const MenuItem> items, Language language) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  append_menu_items(menu, items, language);
  return menu;
}

MenuCommand show_tray_menu(HWND owner, std::span<const MenuItem> items, Language language) {
  HMENU menu = build_popup_menu(items, language);
  if (!menu) return MenuCommand{};
  POINT at{};
  if (!GetCursorPos(&at)) at = {0, 0};
  // Without the foreground the menu would not close when the user clicks elsewhere.
  SetForegroundWindow(owner);
  const BOOL chosen = TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_BOTTOMALIGN | TPM_RETURNCMD, at.x, at.y, 0, owner,
                                     nullptr);
  PostMessageW(owner, WM_NULL, 0, 0);
  DestroyMenu(menu);
  return decode_menu_command(static_cast<std::uint32_t>(chosen));
}

}  // namespace velta
