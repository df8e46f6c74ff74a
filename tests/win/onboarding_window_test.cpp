#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/app/tour_record.h"
#include "core/platform/fs.h"
#include "core/settings/side_files.h"
#include "core/text/language.h"
#include "tests/support/testing.h"
#include "tests/win/message_pump.h"
#include "win/onboarding/onboarding.h"
#include "win/overlay/composition_support.h"

namespace velta {
namespace {

constexpr std::string_view kUserConfig =
    "# minha configuração\r\n"
    "[clima]\r\n"
    "tipo = \"desligado\"\r\n"
    "[sistema]\r\n"
    "idioma = \"en\"\r\n";

// The Windows host, but the log-on entry is only recorded: the test must not change the prefix's.
class TestHost final : public WinOnboardingHost {
 public:
  explicit TestHost(HWND* window) : WinOnboardingHost(window) {}
  void set_start_with_system(bool on) override { logon.push_back(on); }
  std::vector<bool> logon;
};

bool file_exists(const std::string& path) { return real_fs().read_file(path).is_ok(); }

std::string read_text(const std::string& path) {
  Result<std::string> r = real_fs().read_file(path);
  return r ? *r : std::string("<missing>");
}

// A tour window on a settings folder of its own (APPDATA points into a scratch folder).
class OnboardingWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_language_ = current_language();
    ASSERT_TRUE(real_fs().create_directories(dir_.file("Velta")));
    ASSERT_TRUE(real_fs().write_file(config(), kUserConfig, false));
  }

  void TearDown() override {
    if (state_ && state_->window && IsWindow(state_->window)) DestroyWindow(state_->window);
    pump();
    state_.reset();
    set_current_language(old_language_);
  }

  std::string config() const { return dir_.file("Velta\\config.toml"); }
  std::string side_file(std::string_view name) const { return dir_.file("Velta\\" + std::string(name)); }

  void open() {
    state_ = make_onboarding_state();
    auto host = std::make_unique<TestHost>(&state_->window);
    host_ = host.get();
    state_->host = std::move(host);
    state_->atlas = std::get<AtlasDescription>(parse_atlas_description());
    ASSERT_NE(open_onboarding_window(*state_), nullptr);
    paint();
  }

  void pump() {
    if (testing::pump()) quit_seen_ = true;
  }

  void paint() {
    InvalidateRect(state_->window, nullptr, FALSE);
    UpdateWindow(state_->window);
  }

  // A click at a point of the 820 x 620 page, the page painted again afterwards.
  void click(float x, float y) {
    SendMessageW(state_->window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(int(x), int(y)));
    pump();
    if (state_->window) paint();
  }
  void key(WPARAM vk) {
    SendMessageW(state_->window, WM_KEYDOWN, vk, 0);
    pump();
    if (state_->window) paint();
  }

  // The centre of the first button with the action.
  std::optional<std::pair<float, float>> centre_of(OnboardingAction action) const {
    for (const OnboardingButton& b : state_->buttons)
      if (b.action == action) return std::make_pair(b.x + b.width / 2, b.y + b.height / 2);
    return std::nullopt;
  }
  void click_action(OnboardingAction action) {
    const auto c = centre_of(action);
    ASSERT_TRUE(c) << int(action.kind) << " " << action.parameter;
    click(c->first, c->second);
  }

  void wait_closed() {
    for (int i = 0; i < 100 && state_->window; ++i) {
      pump();
      Sleep(10);
    }
  }

  testing::ScratchDir dir_;
  testing::ScopedEnv appdata_{"APPDATA", dir_.path()};
  Language old_language_ = Language::Pt;
  std::unique_ptr<OnboardingWindow> state_;
  TestHost* host_ = nullptr;
  bool quit_seen_ = false;
};

TEST_F(OnboardingWindowTest, OpensPaintsAdvancesAndFinishingWritesTheRecord) {
  open();
  HWND w = state_->window;
  wchar_t cls[64] = {}, title[64] = {};
  GetClassNameW(w, cls, 64);
  GetWindowTextW(w, title, 64);
  EXPECT_STREQ(cls, L"VeltaOnboardingWindow");
  EXPECT_STREQ(title, L"Velta & Tobbo");
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(GetWindowLongW(w, GWL_STYLE) & WS_POPUP, LONG(WS_POPUP));
  RECT r{};
  GetWindowRect(w, &r);
  const unsigned dpi = state_->dpi;
  EXPECT_EQ(r.right - r.left, MulDiv(820, int(dpi), 96));
  EXPECT_EQ(r.bottom - r.top, MulDiv(620, int(dpi), 96));

  // The page is drawn: buttons built, the surface filled with the page colour at the side.
  ASSERT_NE(state_->graphics, nullptr);
  EXPECT_FALSE(state_->buttons.empty());
  if (state_->graphics->back_end() == TourBackEnd::Software) {
    ASSERT_GT(state_->graphics->pixels().height, 300);
    const std::uint32_t side = state_->graphics->pixels().row(300)[5];
    EXPECT_EQ(side & 0xFFFFFF, 0x131823u);
  }
  // The settings file's language and weather: English, and "neve" for the weather that was off.
  EXPECT_EQ(state_->session.choices.language, 1);
  EXPECT_EQ(state_->session.choices.weather, std::uint8_t(WeatherKind::Snow));
  EXPECT_TRUE(state_->session.save_on_close);

  // Right arrow and the Next button move on and write the preview of the page.
  key(VK_RIGHT);
  EXPECT_EQ(state_->session.choices.page, 1u);
  click_action({OnboardingActionKind::Next, 0});
  EXPECT_EQ(state_->session.choices.page, 2u);
  click_action({OnboardingActionKind::Next, 0});
  EXPECT_EQ(state_->session.choices.page, 3u);
  std::optional<OptionValues> preview = load_onboarding_preview();
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->weather, WeatherKind::HeavyRain);
  EXPECT_EQ(preview->layer, ScreenLayer::AboveAll);
  key(VK_LEFT);
  EXPECT_EQ(state_->session.choices.page, 2u);

  // A page dot jumps to the last page; the check box and the final button finish the tour.
  click_action({OnboardingActionKind::GoToPage, kTourLastPage});
  ASSERT_EQ(state_->session.choices.page, kTourLastPage);
  EXPECT_FALSE(centre_of({OnboardingActionKind::Finish, 0})) << "no Skip on the last page";
  // Desktop only, then back to above all windows (the settings file's default is the desktop layer).
  click_action({OnboardingActionKind::Position, 0});
  EXPECT_EQ(state_->session.choices.position, 1);
  click_action({OnboardingActionKind::Position, 1});
  EXPECT_EQ(state_->session.choices.position, 0);
  click_action({OnboardingActionKind::StartWithSystem, 0});
  EXPECT_FALSE(tour_completed());
  click_action({OnboardingActionKind::Next, 0});
  wait_closed();
  EXPECT_FALSE(IsWindow(w));
  EXPECT_TRUE(quit_seen_);
  EXPECT_TRUE(tour_completed());
  EXPECT_EQ(read_text(side_file("onboarding_concluido")), "1");
  EXPECT_FALSE(file_exists(side_file("onboarding_preview.toml")));
  const std::string text = read_text(config());
  EXPECT_NE(text.find("# minha configuração"), std::string::npos) << "edited in place";
  EXPECT_NE(text.find("tipo = \"neve\""), std::string::npos) << text;
  EXPECT_NE(text.find("modo = \"sobre-tudo\""), std::string::npos) << text;
  EXPECT_NE(text.find("iniciar_com_windows = true"), std::string::npos) << text;
  EXPECT_EQ(host_->logon, std::vector<bool>{true});
}

// The renderer's composition path decides the back end: under Wine (no DirectComposition) the software
// canvas paints the tour; where composition is there, Direct2D does.
TEST_F(OnboardingWindowTest, PaintedByTheBackEndTheCompositionPathAllows) {
  const CompositionSupport before = composition_support();
  const PresentPath path = present_path_for_new_window();
  open();
  ASSERT_NE(state_->graphics, nullptr);
  std::printf("[ info ] renderer path %s: the tour is painted by the %s\n",
              path == PresentPath::Composition ? "composition" : "layered window",
              tour_back_end_name(state_->graphics->back_end()));
  EXPECT_EQ(state_->graphics->back_end(), choose_tour_back_end(path));
  const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  if (wine) {
    EXPECT_EQ(path, PresentPath::LayeredWindow) << "Wine has no DirectComposition";
    EXPECT_EQ(state_->graphics->back_end(), TourBackEnd::Software);
  }
  EXPECT_FALSE(state_->buttons.empty());
  DestroyWindow(state_->window);
  pump();

  // With the composition path (pretended under Wine) the pages go through Direct2D, page after page.
  set_composition_support({true, true});
  open();
  set_composition_support(before);
  ASSERT_NE(state_->graphics, nullptr);
  EXPECT_EQ(state_->graphics->back_end(), TourBackEnd::Direct2D);
  for (std::uint64_t page = 0; page < 3; ++page) {
    EXPECT_EQ(state_->session.choices.page, page);
    EXPECT_FALSE(state_->buttons.empty()) << page;
    EXPECT_TRUE(centre_of({OnboardingActionKind::Next, 0})) << page;
    key(VK_RIGHT);
  }
}

TEST_F(OnboardingWindowTest, EscapeAfterACompletedTourWritesNothing) {
  mark_tour_completed();
  open();
  key(VK_RIGHT);
  ASSERT_TRUE(file_exists(side_file("onboarding_preview.toml")));
  key(VK_ESCAPE);
  wait_closed();
  EXPECT_EQ(state_->window, nullptr);
  EXPECT_EQ(read_text(config()), kUserConfig);
  EXPECT_TRUE(host_->logon.empty());
  EXPECT_FALSE(file_exists(side_file("onboarding_preview.toml")));
  EXPECT_TRUE(tour_completed());
}

TEST_F(OnboardingWindowTest, HoverFollowsThePointerAndLeaves) {
  open();
  const auto next = centre_of({OnboardingActionKind::Next, 0});
  ASSERT_TRUE(next);
  SendMessageW(state_->window, WM_MOUSEMOVE, 0, MAKELPARAM(int(next->first), int(next->second)));
  EXPECT_EQ(state_->hovered, (OnboardingAction{OnboardingActionKind::Next, 0}));
  SendMessageW(state_->window, WM_MOUSEMOVE, 0, MAKELPARAM(400, 530));
  EXPECT_EQ(state_->hovered.kind, OnboardingActionKind::None);
  SendMessageW(state_->window, WM_MOUSEMOVE, 0, MAKELPARAM(int(next->first), int(next->second)));
  SendMessageW(state_->window, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(state_->hovered.kind, OnboardingActionKind::None);
  EXPECT_FALSE(state_->tracking);
  // The timer advances the page animations.
  const std::uint32_t tick = state_->tick;
  SendMessageW(state_->window, WM_TIMER, kOnboardingTimer, 0);
  EXPECT_EQ(state_->tick, tick + 1);
}

}  // namespace
}  // namespace velta
