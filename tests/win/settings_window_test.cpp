#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "core/janela/window_state.h"
#include "core/platform/fs.h"
#include "core/settings/side_files.h"
#include "core/text/language.h"
#include "core/text/translate.h"
#include "tests/support/testing.h"
#include "win/janela/controles.h"
#include "win/janela/estado.h"
#include "win/janela/janela.h"
#include "win/platform/wide.h"

namespace velta {
namespace {

using testing::ScratchDir;

// The user's own settings file: comments, blank lines, spacing and Windows line ends.
constexpr std::string_view kUserConfig =
    "# Minha configuração\r\n"
    "\r\n"
    "[clima]\r\n"
    "# o tempo lá fora\r\n"
    "tipo   =  \"chuva-leve\"   # minha escolha\r\n"
    "intensidade = 100\r\n"
    "\r\n"
    "[sistema]\r\n"
    "idioma = \"en\"\r\n";

void write_file(const std::string& path, std::string_view text) {
  ASSERT_TRUE(real_fs().write_file(path, text, false)) << path;
}

std::string read_text(const std::string& path) {
  Result<std::string> r = real_fs().read_file(path);
  return r ? *r : std::string("<missing>");
}

std::string text_of(HWND control) {
  wchar_t buffer[512] = {};
  GetWindowTextW(control, buffer, 512);
  return narrow(buffer);
}

// A settings window on a settings folder of its own (APPDATA points into a scratch folder). The window is
// taken down again with its quit message, the language and APPDATA are put back.
class SettingsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_appdata_ = env_var("APPDATA");
    old_language_ = current_language();
    _putenv_s("APPDATA", dir_.path().c_str());
    ASSERT_TRUE(real_fs().create_directories(folder()));
    write_file(config(), kUserConfig);
  }

  void TearDown() override {
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
    pump();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    _putenv_s("APPDATA", old_appdata_.value_or("").c_str());
    set_current_language(old_language_);
  }

  std::string folder() const { return dir_.file("Velta"); }
  std::string config() const { return dir_.file("Velta\\config.toml"); }
  std::string side_file(std::string_view name) const { return dir_.file("Velta\\" + std::string(name)); }

  void open() {
    window_ = open_settings_window(settings_window_identity(std::nullopt));
    ASSERT_NE(window_, nullptr);
    pump();
  }

  // Works off what is queued, as the window's loop does; WM_QUIT is left for TearDown.
  void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (msg.message == WM_QUIT) return;
      PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
      handle_settings_loop_message(window_, msg);
    }
  }

  HWND item(int id) const { return GetDlgItem(window_, id); }
  HWND row_control(std::size_t row) const { return item(kRowControlBase + static_cast<int>(row)); }

  void command(int id, int code) {
    SendMessageW(window_, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(item(id)));
    pump();
  }
  void choose(int id, int index) {
    SendMessageW(item(id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    command(id, CBN_SELCHANGE);
  }
  void click_check(int id, bool on) {
    SendMessageW(item(id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    command(id, BN_CLICKED);
  }
  void slide(std::size_t row, int position, int code) {
    HWND slider = row_control(row);
    SendMessageW(slider, TBM_SETPOS, TRUE, position);
    SendMessageW(window_, WM_HSCROLL, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(slider));
    pump();
  }
  void reload_folder() {
    SettingsLease w;
    ASSERT_TRUE(w);
    reload_settings_from_folder(*w);
  }
  int page() const { return static_cast<int>(SendMessageW(item(kTabControlId), TCM_GETCURSEL, 0, 0)); }
  bool visible(int id) const { return IsWindowVisible(item(id)) != FALSE; }
  bool enabled(int id) const { return IsWindowEnabled(item(id)) != FALSE; }

  ScratchDir dir_;
  HWND window_ = nullptr;
  std::optional<std::string> old_appdata_;
  Language old_language_ = Language::Pt;
};

TEST_F(SettingsWindowTest, OpensWithEveryControlAndTheFirstPage) {
  open();
  wchar_t cls[64] = {};
  GetClassNameW(window_, cls, 64);
  EXPECT_STREQ(cls, L"VeltaJanela");
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(GetPropW(window_, L"VeltaArquivo")), 1u);
  EXPECT_EQ(text_of(window_), "Velta - Settings");
  EXPECT_TRUE(IsWindowVisible(window_));
  const LONG style = GetWindowLongW(window_, GWL_STYLE);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & (WS_MAXIMIZEBOX | WS_THICKFRAME));

  // The client area is the content the controls need: every control lies inside it.
  RECT client{};
  GetClientRect(window_, &client);
  EXPECT_GT(client.right, 300);
  EXPECT_GT(client.bottom, 300);

  for (int id : {900, 901, 902, 903, 904, 905, 906, 907, 908, 909, 910, 915, 1400, 1401, 1402, 1403, 1404, 1405,
                 1406, 1407, 1408, 1409, 1410, 1411, 1412, 1413, 1414, 1415, 1416, 1417, 1418, 1419, 1420, 1421,
                 1422, 1423, 1424})
    EXPECT_NE(item(id), nullptr) << id;
  for (int row = 0; row < 52; ++row) EXPECT_NE(row_control(static_cast<std::size_t>(row)), nullptr) << row;
  // Captions of choice and slider rows, value labels of sliders, the hint labels of their nine rows.
  EXPECT_NE(item(1100), nullptr);
  EXPECT_EQ(item(1103), nullptr);  // row 3 is a check box: its text is its caption
  EXPECT_NE(item(1201), nullptr);
  EXPECT_EQ(text_of(item(1201)), "100 %");
  EXPECT_NE(item(1301), nullptr);
  EXPECT_EQ(item(1300), nullptr);

  HWND tabs = item(kTabControlId);
  EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 7);
  wchar_t tab_text[64] = {};
  TCITEMW tab{};
  tab.mask = TCIF_TEXT;
  tab.pszText = tab_text;
  tab.cchTextMax = 64;
  SendMessageW(tabs, TCM_GETITEMW, 3, reinterpret_cast<LPARAM>(&tab));
  EXPECT_STREQ(tab_text, L"Animals");

  // Page 0 shows the weather rows only; the status line is hidden while there is nothing to say.
  EXPECT_EQ(page(), 0);
  EXPECT_TRUE(visible(1000));
  EXPECT_EQ(SendMessageW(row_control(0), CB_GETCURSEL, 0, 0), 1);  // light rain
  EXPECT_FALSE(visible(1004));
  EXPECT_FALSE(visible(908));
  EXPECT_FALSE(visible(1400));
  EXPECT_FALSE(visible(903));
  EXPECT_TRUE(visible(902));
  EXPECT_TRUE(enabled(901));
  // Lightning needs a thunderstorm in the realistic style: disabled with its hint.
  EXPECT_FALSE(enabled(1003));
  EXPECT_TRUE(visible(1303));
  EXPECT_EQ(text_of(item(1303)), std::string(translate(Language::En, 212)));
}

TEST_F(SettingsWindowTest, PagesByTabCommandAndCtrlTab) {
  open();
  command(kFirstPageCommand + 5, BN_CLICKED);
  EXPECT_EQ(page(), 5);
  EXPECT_TRUE(visible(908));
  EXPECT_TRUE(visible(1038));
  EXPECT_FALSE(visible(1000));

  // Ctrl+Tab from the last page wraps to the first, Ctrl+Shift+Tab from the first to the last.
  BYTE keys[256] = {};
  ASSERT_TRUE(GetKeyboardState(keys));
  BYTE pressed[256];
  std::copy(std::begin(keys), std::end(keys), pressed);
  pressed[VK_CONTROL] = 0x80;
  ASSERT_TRUE(SetKeyboardState(pressed));
  auto ctrl_tab = [&] {
    MSG msg{};
    msg.hwnd = item(kTabControlId);
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_TAB;
    handle_settings_loop_message(window_, msg);
  };
  command(kFirstPageCommand + 6, BN_CLICKED);
  ctrl_tab();
  EXPECT_EQ(page(), 0);
  pressed[VK_SHIFT] = 0x80;
  ASSERT_TRUE(SetKeyboardState(pressed));
  ctrl_tab();
  EXPECT_EQ(page(), 6);
  EXPECT_TRUE(visible(1400));
  EXPECT_FALSE(enabled(901));  // no defaults to restore on the Setups page
  SetKeyboardState(keys);
}

TEST_F(SettingsWindowTest, ChangesAreSavedInPlaceKeepingTheUsersComments) {
  open();
  choose(1000, 4);  // snow
  std::string expected(kUserConfig);
  expected.replace(expected.find("\"chuva-leve\""), 12, "\"neve\"");
  EXPECT_EQ(read_text(config()), expected);
  // The Appearance page now shows the snow palette in the palette slot.
  command(kFirstPageCommand + 1, BN_CLICKED);
  EXPECT_TRUE(visible(1011));
  EXPECT_FALSE(visible(1010));

  // A check box: the taskbar pile off hides the rows that depend on it.
  command(kFirstPageCommand + 2, BN_CLICKED);
  EXPECT_TRUE(visible(1021));
  click_check(1020, false);
  EXPECT_NE(read_text(config()).find("acumulo = false"), std::string::npos);
  EXPECT_FALSE(visible(1021));

  // A slider released between two steps saves the nearest step and shows it beside the slider.
  command(kFirstPageCommand, BN_CLICKED);
  slide(1, 157, TB_ENDTRACK);
  EXPECT_NE(read_text(config()).find("intensidade = 160\r\n"), std::string::npos);
  EXPECT_EQ(text_of(item(1201)), "160 %");
  EXPECT_EQ(SendMessageW(row_control(1), TBM_GETPOS, 0, 0), 160);
  EXPECT_NE(read_text(config()).find("# o tempo lá fora\r\n"), std::string::npos);
}

TEST_F(SettingsWindowTest, DraggedSliderShowsItsValueAtOnceAndTheTimerSavesTheLast) {
  open();
  // Whether this position is saved at once or waits depends on the time since the last save; after the
  // timer it is saved either way, and its label shows it from the start.
  slide(1, 131, TB_THUMBTRACK);
  EXPECT_EQ(text_of(item(1201)), "130 %");
  SendMessageW(window_, WM_TIMER, kSliderTimerId, 0);
  pump();
  EXPECT_NE(read_text(config()).find("intensidade = 130\r\n"), std::string::npos);
  // While the drag goes on a value saved at once leaves the thumb under the pointer; released there, the
  // thumb sits on the saved step whichever way the value was saved.
  slide(1, 131, TB_ENDTRACK);
  EXPECT_EQ(SendMessageW(row_control(1), TBM_GETPOS, 0, 0), 130);
}

TEST_F(SettingsWindowTest, SyntaxErrorFreezesThePagesUntilTheFileIsRepaired) {
  open();
  write_file(config(), "[clima]\r\ntipo = \"neve\"\r\nintensidade = = 3\r\n");
  reload_folder();
  EXPECT_FALSE(enabled(1000));
  EXPECT_FALSE(enabled(901));
  EXPECT_TRUE(visible(903));
  EXPECT_EQ(text_of(item(903)), "The settings file has an error on line 3.");
  // Nothing is saved meanwhile: the control goes back to the stored value.
  choose(1000, 6);
  EXPECT_EQ(read_text(config()), "[clima]\r\ntipo = \"neve\"\r\nintensidade = = 3\r\n");

  write_file(config(), kUserConfig);
  reload_folder();
  EXPECT_TRUE(enabled(1000));
  EXPECT_FALSE(visible(903));
  EXPECT_EQ(SendMessageW(row_control(0), CB_GETCURSEL, 0, 0), 1);
}

TEST_F(SettingsWindowTest, AFailedWriteSaysSoAndKeepsTheValue) {
  open();
  // Another program holds the settings file open without sharing it: it can be neither read nor replaced.
  HANDLE held = CreateFileW(widen(config()).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  choose(1000, 4);
  CloseHandle(held);
  if (read_text(config()) != kUserConfig) GTEST_SKIP() << "the file could be written anyway";
  EXPECT_TRUE(visible(903));
  EXPECT_EQ(text_of(item(903)), "Couldn't save the settings file.");
  EXPECT_EQ(SendMessageW(row_control(0), CB_GETCURSEL, 0, 0), 1);
}

TEST_F(SettingsWindowTest, PauseListIsNormalisedAndSaved) {
  open();
  SetWindowTextW(item(kPauseEditId), L"Slack; obs64.exe, slack");
  command(kApplyListId, BN_CLICKED);
  EXPECT_EQ(read_text(side_file(kPauseAppsFile)), "slack, obs64.exe\n");
  EXPECT_EQ(text_of(item(kPauseEditId)), "slack, obs64.exe");

  // Another program edits the list: the window shows it after the folder reload.
  write_file(side_file(kPauseAppsFile), "zoom\n");
  reload_folder();
  EXPECT_EQ(text_of(item(kPauseEditId)), "zoom");

  command(kPreviewRestId, BN_CLICKED);
  EXPECT_EQ(read_text(side_file(kRestFlagFile)), "descanso");
}

TEST_F(SettingsWindowTest, BuilderSavesAUserSetupAndAppliesIt) {
  open();
  command(kFirstPageCommand + 6, BN_CLICKED);
  SetWindowTextW(item(kSetupNameId), L"Neve mansa");
  choose(1407, 4);  // snow: the palette combo now offers the snow palettes
  EXPECT_TRUE(enabled(1414));
  EXPECT_EQ(SendMessageW(item(1414), CB_GETCOUNT, 0, 0), 3);
  command(kSaveSetupId, BN_CLICKED);

  EXPECT_NE(read_text(side_file("setups.toml")).find("Neve mansa"), std::string::npos);
  EXPECT_NE(read_text(config()).find("\"neve\""), std::string::npos);
  EXPECT_NE(read_text(config()).find("# o tempo lá fora\r\n"), std::string::npos);
  HWND list = item(kSetupListId);
  const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
  ASSERT_EQ(selected, 0);
  wchar_t entry[128] = {};
  SendMessageW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(entry));
  EXPECT_EQ(narrow(entry), "Custom Neve mansa");
  EXPECT_TRUE(enabled(kDeleteSetupId));

  command(kDeleteSetupId, BN_CLICKED);
  SendMessageW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(entry));
  EXPECT_EQ(narrow(entry).rfind("Preset ", 0), 0u);
  EXPECT_EQ(read_text(side_file("setups.toml")).find("Neve mansa"), std::string::npos);
}

TEST_F(SettingsWindowTest, ALanguageChangeRebuildsTheWindowInTheNewLanguage) {
  open();
  command(kFirstPageCommand + 5, BN_CLICKED);
  SetWindowTextW(item(kSetupNameId), L"Meu nome");
  choose(1038, 1);  // Português
  EXPECT_NE(read_text(config()).find("idioma = \"pt\""), std::string::npos);
  EXPECT_EQ(current_language(), Language::Pt);
  EXPECT_EQ(text_of(window_), std::string(translate(Language::Pt, 0)));
  EXPECT_EQ(text_of(item(kCloseButtonId)), std::string(translate(Language::Pt, 210)));
  // The rebuilt window keeps its page and the builder's name.
  EXPECT_EQ(page(), 5);
  EXPECT_EQ(text_of(item(kSetupNameId)), "Meu nome");
}

TEST_F(SettingsWindowTest, ANewDpiRebuildsEveryControlAtItsSizeAndKeepsTheBuildersEntries) {
  open();
  command(kFirstPageCommand + 6, BN_CLICKED);
  SetWindowTextW(item(kSetupNameId), L"Ainda sem salvar");
  SendMessageW(item(1407), CB_SETCURSEL, 6, 0);  // starfall, not saved
  auto height_of = [&](int id) {
    RECT r{};
    GetWindowRect(item(id), &r);
    return r.bottom - r.top;
  };
  EXPECT_EQ(height_of(kCloseButtonId), 26);
  RECT before{};
  GetWindowRect(window_, &before);
  RECT suggested{40, 30, 40 + 900, 30 + 900};
  SendMessageW(window_, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  pump();
  EXPECT_EQ(height_of(kCloseButtonId), 39);
  EXPECT_EQ(height_of(kTabControlId), 39);
  RECT after{};
  GetWindowRect(window_, &after);
  EXPECT_EQ(after.left, 40);
  EXPECT_EQ(after.top, 30);
  EXPECT_GT(after.right - after.left, before.right - before.left);
  EXPECT_EQ(page(), 6);
  EXPECT_EQ(text_of(item(kSetupNameId)), "Ainda sem salvar");
  EXPECT_EQ(SendMessageW(item(1407), CB_GETCURSEL, 0, 0), 6);
  EXPECT_TRUE(visible(1400));
}

TEST_F(SettingsWindowTest, TheWindowOfAFileIsBroughtForwardAndClosesWithItsQuitCode) {
  open();
  ShowWindow(window_, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(window_));
  EXPECT_FALSE(bring_settings_window_forward(config_path_hash("C:\\another\\config.toml")));
  EXPECT_TRUE(IsIconic(window_));
  EXPECT_TRUE(bring_settings_window_forward(1));
  EXPECT_FALSE(IsIconic(window_));

  command(kCloseButtonId, BN_CLICKED);
  EXPECT_FALSE(IsWindow(window_));
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 0u);
  window_ = nullptr;
}

TEST(SettingsWindowFit, ClientAreaIsTheContentAndCentred) {
  HWND w = CreateWindowExW(0, L"STATIC", L"", kSettingsWindowStyle, 0, 0, 100, 100, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(w, nullptr);
  const RECT area{100, 50, 1100, 850};
  fit_window_for_dpi(w, 96, 400, 300, &area);
  RECT client{}, outer{};
  GetClientRect(w, &client);
  GetWindowRect(w, &outer);
  EXPECT_EQ(client.right, 400);
  EXPECT_EQ(client.bottom, 300);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  EXPECT_EQ(outer.left, 100 + (1000 - width) / 2);
  EXPECT_EQ(outer.top, 50 + (800 - height) / 2);
  // Without a rectangle only the size changes.
  fit_window_for_dpi(w, 96, 500, 200, nullptr);
  RECT moved{};
  GetWindowRect(w, &moved);
  EXPECT_EQ(moved.left, outer.left);
  EXPECT_EQ(moved.top, outer.top);
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, 500);
  EXPECT_EQ(client.bottom, 200);
  DestroyWindow(w);
}

}  // namespace
}  // namespace velta
