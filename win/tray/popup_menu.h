#pragma once
// The tray menu on the screen: core's menu model (ids, labels, check marks) made into Win32 popup menus,
// shown at the cursor, and the chosen item decoded into a MenuCommand.
#include <windows.h>

#include <span>
#include <string>
#include <string_view>

#include "core/app/tray_menu.h"
#include "core/text/language.h"

namespace velta {

// A label as a menu item's text: an ampersand is shown as itself, not taken as a mnemonic.
std::wstring menu_label(std::string_view text);

// Appends the items to the menu (submenus as popups, MF_CHECKED where checked). A submenu whose popup
// cannot be made is left out.
void append_menu_items(HMENU menu, std::span<const MenuItem> items, Language language);
// A popup of the items appended to the parent under the title; nothing when the popup cannot be made.
bool append_submenu(HMENU parent, std::string_view title, std::span<const MenuItem> items, Language language);

// The whole menu as a popup menu; null when it cannot be made. The caller destroys it.
HMENU build_popup_menu(std::span<const MenuItem> items, Language language);

// Shows the menu at the cursor, owned by the window, and gives the chosen command (none when the menu was
// dismissed or could not be made). Frames are not drawn while it is open.
MenuCommand show_tray_menu(HWND owner, std::span<const MenuItem> items, Language language);

}  // namespace velta
