#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "core/app/tray_menu.h"
#include "core/settings/config.h"
#include "core/settings/setups.h"
#include "core/text/language.h"
#include "core/text/translate.h"
#include "win/platform/wide.h"
#include "win/tray/popup_menu.h"
#include "win/tray/tray_icon.h"

namespace velta {
namespace {

// Keeps the display language of one test and puts the previous one back.
class LanguageScope {
 public:
  explicit LanguageScope(Language language) : old_(current_language()) { set_current_language(language); }
  ~LanguageScope() { set_current_language(old_); }

 private:
  Language old_;
};

TEST(TrayIcon, NotifyDataIsTheFullFormWithOnlyTheAskedFields) {
  static_assert(sizeof(NOTIFYICONDATAW) == 976);
  const LanguageScope english(Language::En);
  TrayIcon tray{true, reinterpret_cast<HWND>(0x1234), reinterpret_cast<HICON>(0x5678), false};

  NOTIFYICONDATAW add = tray_notify_data(tray, NIF_MESSAGE | NIF_ICON | NIF_TIP);
  EXPECT_EQ(add.cbSize, 976u);
  EXPECT_EQ(add.hWnd, tray.window);
  EXPECT_EQ(add.uID, 1u);
  EXPECT_EQ(add.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(add.uCallbackMessage, static_cast<UINT>(WM_APP + 1));
  EXPECT_EQ(add.hIcon, tray.icon);
  EXPECT_STREQ(add.szTip, L"Velta");

  tray.paused_tip = true;
  NOTIFYICONDATAW tip = tray_notify_data(tray, NIF_TIP);
  EXPECT_EQ(tip.uCallbackMessage, 0u);
  EXPECT_EQ(tip.hIcon, nullptr);
  EXPECT_EQ(narrow(tip.szTip), translate(Language::En, kTextPausedTooltip));
  {
    const LanguageScope portuguese(Language::Pt);
    EXPECT_EQ(narrow(tray_notify_data(tray, NIF_TIP).szTip), translate(Language::Pt, kTextPausedTooltip));
  }
}

TEST(TrayIcon, TextsAreCutToTheirFieldAndTerminated) {
  struct Case {
    std::wstring text;
    std::size_t field;
    std::wstring kept;
  };
  const std::wstring long_text(300, L'a');
  // A character outside the basic plane that would straddle the field's end is left out whole.
  const std::wstring pair_at_end = std::wstring(62, L'b') + L"\xD83C\xDF27";
  const Case cases[] = {
      {L"Velta", 128, L"Velta"},
      {long_text, 128, std::wstring(127, L'a')},
      {long_text, 64, std::wstring(63, L'a')},
      {long_text, 256, std::wstring(255, L'a')},
      {pair_at_end, 64, std::wstring(62, L'b')},
      {pair_at_end, 65, pair_at_end},
      {L"", 64, L""},
  };
  for (const Case& c : cases) {
    std::vector<wchar_t> field(c.field, L'#');
    copy_notify_text(c.text, field.data(), field.size());
    EXPECT_EQ(std::wstring(field.data()), c.kept) << c.field;
  }
}

TEST(TrayIcon, ProgramIconIsThirtyTwoPixels) {
  HICON icon = load_app_icon();
  ASSERT_NE(icon, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP bitmap{};
  ASSERT_TRUE(GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap));
  EXPECT_EQ(bitmap.bmWidth, 32);
  EXPECT_TRUE(info.fIcon);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  DestroyIcon(icon);
}

std::wstring item_text(HMENU menu, UINT position) {
  wchar_t text[256] = L"";
  GetMenuStringW(menu, position, text, 256, MF_BYPOSITION);
  return text;
}

// Compares a popup menu with the model it was built from, item by item and into every submenu.
void expect_menu_matches(HMENU menu, const std::vector<MenuItem>& model, Language language, const std::string& path) {
  ASSERT_EQ(GetMenuItemCount(menu), static_cast<int>(model.size())) << path;
  for (UINT i = 0; i < model.size(); ++i) {
    const MenuItem& item = model[i];
    const std::string where = path + "/" + std::to_string(i);
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU;
    ASSERT_TRUE(GetMenuItemInfoW(menu, i, TRUE, &info)) << where;
    switch (item.kind) {
      case MenuItem::Kind::Separator: EXPECT_TRUE(info.fType & MFT_SEPARATOR) << where; break;
      case MenuItem::Kind::Command:
        EXPECT_EQ(info.wID, item.id) << where;
        EXPECT_EQ(info.hSubMenu, nullptr) << where;
        EXPECT_EQ((info.fState & MFS_CHECKED) != 0, item.checked) << where;
        EXPECT_EQ(item_text(menu, i), menu_label(menu_item_text(item, language))) << where;
        break;
      case MenuItem::Kind::Submenu:
        ASSERT_NE(info.hSubMenu, nullptr) << where;
        EXPECT_EQ(item_text(menu, i), menu_label(menu_item_text(item, language))) << where;
        expect_menu_matches(info.hSubMenu, item.items, language, where);
        break;
    }
  }
}

TEST(TrayMenuWindow, PopupMirrorsTheModel) {
  OptionValues settings = default_options();
  settings.weather = WeatherKind::Snow;
  settings.sound_mode = SoundMode::RainLofi;  // the two nested volume submenus
  settings.volume = 40;
  const std::vector<velta::Setup> user = {setup_from_options("Céu & Chuva", settings)};
  for (bool paused : {false, true}) {
    for (Language language : {Language::En, Language::Ja}) {
      const std::vector<MenuItem> model = build_tray_menu(settings, user, paused);
      HMENU menu = build_popup_menu(model, language);
      ASSERT_NE(menu, nullptr);
      expect_menu_matches(menu, model, language, paused ? "paused" : "running");
      DestroyMenu(menu);
    }
  }
}

TEST(TrayMenuWindow, AmpersandsAreShownNotTakenAsMnemonics) {
  EXPECT_EQ(menu_label("Chuva & Lo-fi"), L"Chuva && Lo-fi");
  EXPECT_EQ(menu_label("&&"), L"&&&&");
  EXPECT_EQ(menu_label("Céu"), L"C\u00e9u");
  // The preset's name reaches the menu with its ampersand doubled.
  const std::vector<MenuItem> model = build_tray_menu(default_options(), {}, false);
  HMENU menu = build_popup_menu(model, Language::En);
  ASSERT_NE(menu, nullptr);
  HMENU setups = GetSubMenu(menu, 0);
  ASSERT_NE(setups, nullptr);
  EXPECT_EQ(item_text(setups, 0), L"Chuva && Lo-fi");
  DestroyMenu(menu);
}

}  // namespace
}  // namespace velta
