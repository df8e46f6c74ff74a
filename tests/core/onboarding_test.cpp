#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/canvas/recording_canvas.h"
#include "core/onboarding/tour.h"
#include "core/onboarding/tour_drawing.h"
#include "core/onboarding/tour_texts.h"
#include "core/settings/config_file.h"
#include "core/text/translate.h"

namespace velta {
namespace {

using Kind = OnboardingActionKind;

// Records what the tour asks of the world.
class FakeTourHost final : public OnboardingHost {
 public:
  std::vector<OptionValues> previews;
  std::vector<std::pair<OptionValues, OptionValues>> edits;
  std::vector<bool> logon;
  int removed = 0, reloads = 0, marked = 0, minimised = 0, closed = 0, repaints = 0;
  bool overridden = false;

  void save_preview(const OptionValues& v) override { previews.push_back(v); }
  void remove_preview() override { ++removed; }
  void broadcast_reload() override { ++reloads; }
  void edit_config(const OptionValues& a, const OptionValues& b) override { edits.emplace_back(a, b); }
  bool config_overridden() override { return overridden; }
  void set_start_with_system(bool on) override { logon.push_back(on); }
  void mark_tour_completed() override { ++marked; }
  void minimise() override { ++minimised; }
  void close_window() override { ++closed; }
  void repaint() override { ++repaints; }
};

TEST(Onboarding, PagesHaveTheirKindsAndSteps) {
  const std::vector<TourPage> expected = {{12, 0}, {13, 0}, {2, 1}, {0, 2}, {4, 3}, {5, 4}, {9, 5},
                                          {3, 6},  {15, 0}, {16, 0}, {17, 0}, {18, 0}, {19, 0}};
  for (std::uint64_t p = 0; p < expected.size(); ++p) EXPECT_EQ(onboarding_page_kind(p), expected[p]) << p;
  EXPECT_FALSE(onboarding_page_kind(13));
  EXPECT_FALSE(onboarding_page_kind(~0ull));
  // The demos, the welcome and the mascot page move with the timer; the choice pages do not.
  const std::vector<bool> animated = {false, true, true, true, true, true, true, true, true,
                                      false, false, false, false};
  for (std::uint64_t p = 0; p < animated.size(); ++p) EXPECT_EQ(tour_page_animated(p), animated[p]) << p;
  EXPECT_FALSE(tour_page_animated(13));
}

TEST(Onboarding, ChoicesStartFromTheSettings) {
  OptionValues s;
  s.sound_on = false;
  s.sound_mode = SoundMode::Lofi;
  s.weather = WeatherKind::Off;
  s.animals = AnimalKind::Off;
  s.wallpaper = WallpaperChoice::KoiPond;
  s.layer = ScreenLayer::Desktop;
  s.start_with_system = true;
  OnboardingChoices c = initial_onboarding_choices(s, Language::Ja);
  EXPECT_EQ(c.page, 0u);
  EXPECT_EQ(c.language, 3);
  EXPECT_EQ(c.sound, 0) << "sound off is quiet whatever the mode";
  EXPECT_EQ(c.weather, std::uint8_t(WeatherKind::Snow)) << "weather off starts as snow";
  EXPECT_EQ(c.creature, std::uint8_t(AnimalKind::Koi));
  EXPECT_EQ(c.wallpaper, std::uint8_t(WallpaperChoice::KoiPond));
  EXPECT_EQ(c.position, 0) << "above all windows whatever the settings say";
  EXPECT_TRUE(c.start_with_system);

  struct {
    SoundMode mode;
    std::uint8_t sound;
  } const modes[] = {{SoundMode::Weather, 1}, {SoundMode::Rain, 1}, {SoundMode::Snow, 1},
                     {SoundMode::Lofi, 2},    {SoundMode::RainLofi, 3}, {SoundMode::SnowLofi, 3}};
  for (const auto& m : modes) {
    s.sound_on = true;
    s.sound_mode = m.mode;
    EXPECT_EQ(initial_onboarding_choices(s, Language::Pt).sound, m.sound) << int(m.mode);
  }
  s.weather = WeatherKind::Storm;
  s.animals = AnimalKind::Butterflies;
  c = initial_onboarding_choices(s, Language::Pt);
  EXPECT_EQ(c.weather, std::uint8_t(WeatherKind::Storm));
  EXPECT_EQ(c.creature, std::uint8_t(AnimalKind::Butterflies));
}

TEST(Onboarding, PreviewFollowsThePage) {
  OptionValues s;
  s.intensity = 40;
  s.style = VisualStyle::Economy;
  s.shake_windows = false;
  s.pile_icons = false;
  s.animals = AnimalKind::Jellyfish;
  s.fairy_lights = FairyLights::Colorful;
  s.garland = true;
  s.fireflies = true;
  s.sound_mode = SoundMode::SnowLofi;
  s.volume = 33;
  OnboardingChoices c = initial_onboarding_choices(s, Language::En);
  c.weather = std::uint8_t(WeatherKind::Storm);
  c.creature = 5;
  c.wallpaper = 9;
  c.language = 4;
  c.position = 1;

  struct Row {
    std::uint64_t page;
    WeatherKind weather;
    ScreenLayer layer;
    AnimalKind animals;
  };
  const Row rows[] = {
      {0, WeatherKind::Snow, ScreenLayer::AboveAll, AnimalKind::Off},
      {1, WeatherKind::Snow, ScreenLayer::AboveAll, AnimalKind::Off},
      {2, WeatherKind::Snow, ScreenLayer::AboveAll, AnimalKind::Off},
      {3, WeatherKind::HeavyRain, ScreenLayer::AboveAll, AnimalKind::Off},
      {4, WeatherKind::Autumn, ScreenLayer::AboveAll, AnimalKind::Off},
      {5, WeatherKind::Autumn, ScreenLayer::AboveAll, AnimalKind::Off},
      {6, WeatherKind::Off, ScreenLayer::AboveAll, AnimalKind::Off},
      {7, WeatherKind::Starfall, ScreenLayer::AboveAll, AnimalKind::Off},
      {8, WeatherKind::Snow, ScreenLayer::AboveAll, AnimalKind::Off},
      {9, WeatherKind::LightRain, ScreenLayer::AboveAll, AnimalKind::Kitten},
      {10, WeatherKind::Storm, ScreenLayer::AboveAll, AnimalKind::Off},
      {11, WeatherKind::Storm, ScreenLayer::AboveAll, AnimalKind::Off},
      {12, WeatherKind::Storm, ScreenLayer::Desktop, AnimalKind::Off},
  };
  for (const Row& r : rows) {
    c.page = r.page;
    const OptionValues v = preview_options(c, s);
    EXPECT_EQ(v.weather, r.weather) << r.page;
    EXPECT_EQ(v.layer, r.layer) << r.page;
    EXPECT_EQ(v.animals, r.animals) << r.page;
    // On every page: the realistic style at 115 with every pile and the mascot on, the choices applied.
    EXPECT_EQ(v.intensity, 115) << r.page;
    EXPECT_EQ(v.style, VisualStyle::Realistic) << r.page;
    EXPECT_TRUE(v.shake_windows && v.pile_taskbar && v.pile_windows && v.pile_decorations &&
                v.mascot_animations && v.mascot_interactive) << r.page;
    EXPECT_FALSE(v.pile_icons) << "icons as the settings have them";
    EXPECT_EQ(v.wallpaper, WallpaperChoice::Jellyfish);
    EXPECT_EQ(v.language, LanguageChoice::De);
    EXPECT_FALSE(v.sound_on) << "quiet";
    EXPECT_EQ(v.sound_mode, SoundMode::SnowLofi) << "quiet keeps the mode";
    EXPECT_EQ(v.volume, 33);
  }
  // The decorations by page.
  c.page = 3;
  OptionValues v = preview_options(c, s);
  EXPECT_TRUE(v.glass_drops);
  EXPECT_FALSE(v.garland || v.fireflies);
  EXPECT_EQ(v.fairy_lights, FairyLights::Off);
  EXPECT_EQ(v.rain_palette, RainPalette::Neon);
  c.page = 4;
  EXPECT_EQ(preview_options(c, s).leaf_palette, LeafPalette::Sakura);
  c.page = 5;
  EXPECT_EQ(preview_options(c, s).leaf_palette, LeafPalette::Autumn);
  c.page = 7;
  v = preview_options(c, s);
  EXPECT_TRUE(v.fireflies);
  EXPECT_EQ(v.star_palette, StarPalette::Aurora);
  c.page = 8;
  v = preview_options(c, s);
  EXPECT_TRUE(v.garland);
  EXPECT_FALSE(v.fireflies || v.glass_drops);
  EXPECT_EQ(v.fairy_lights, FairyLights::WarmWhite);
  EXPECT_EQ(v.fairy_lights_position, FairyLightsPosition::Top);
  c.page = 9;
  v = preview_options(c, s);
  EXPECT_FALSE(v.garland);
  EXPECT_EQ(v.fairy_lights, FairyLights::Off);
  EXPECT_TRUE(v.fireflies) << "page 9 leaves the fireflies as set";
  c.page = 10;
  v = preview_options(c, s);
  EXPECT_TRUE(v.garland && v.fireflies);
  EXPECT_EQ(v.fairy_lights, FairyLights::Colorful);

  // The sound choices.
  const struct {
    std::uint8_t sound;
    bool on;
    SoundMode mode;
  } sounds[] = {{1, true, SoundMode::Weather}, {2, true, SoundMode::Lofi}, {3, true, SoundMode::RainLofi}};
  for (const auto& k : sounds) {
    c.sound = k.sound;
    v = preview_options(c, s);
    EXPECT_EQ(v.sound_on, k.on);
    EXPECT_EQ(v.sound_mode, k.mode);
  }
}

TEST(Onboarding, FinishingWritesTheChoicesButNotTheCreature) {
  OptionValues s;
  s.intensity = 40;
  s.animals = AnimalKind::Jellyfish;
  s.shake_windows = false;
  s.pile_taskbar = false;
  s.sound_on = true;
  s.sound_mode = SoundMode::Snow;
  OnboardingChoices c = initial_onboarding_choices(s, Language::Pt);
  c.page = 9;
  c.creature = 4;
  c.sound = 0;
  c.language = 13;
  c.wallpaper = 1;
  c.position = 1;
  c.start_with_system = true;
  const OptionValues v = finished_options(c, s);
  EXPECT_EQ(v.animals, AnimalKind::Jellyfish);
  EXPECT_EQ(v.intensity, 40);
  EXPECT_FALSE(v.shake_windows) << "window shaking unchanged";
  EXPECT_TRUE(v.pile_taskbar);
  EXPECT_EQ(v.style, VisualStyle::Realistic);
  EXPECT_EQ(v.layer, ScreenLayer::Desktop);
  EXPECT_TRUE(v.start_with_system);
  EXPECT_FALSE(v.sound_on);
  EXPECT_EQ(v.sound_mode, SoundMode::Snow) << "quiet leaves the mode as it was";
  EXPECT_EQ(v.wallpaper, WallpaperChoice::Automatic);
  EXPECT_EQ(v.language, LanguageChoice::Id);
  EXPECT_EQ(v.weather, WeatherKind::LightRain);

  OptionValues off;
  off.weather = WeatherKind::Off;
  EXPECT_EQ(finished_options(initial_onboarding_choices(off, Language::Pt), off).weather, WeatherKind::Snow);
}

TEST(Onboarding, ActionsMoveAndChooseAndPreviewOnlyWhatChanged) {
  FakeTourHost host;
  OnboardingSession s = start_onboarding_session(OptionValues{}, Language::En, false);
  apply_onboarding_action(s, host, {Kind::Back, 0});
  EXPECT_EQ(s.choices.page, 0u);
  EXPECT_TRUE(host.previews.empty()) << "back on page 0 does nothing";
  apply_onboarding_action(s, host, {Kind::Next, 0});
  EXPECT_EQ(s.choices.page, 1u);
  ASSERT_EQ(host.previews.size(), 1u);
  EXPECT_EQ(host.reloads, 1);
  EXPECT_EQ(host.repaints, 1);
  apply_onboarding_action(s, host, {Kind::GoToPage, 1});
  apply_onboarding_action(s, host, {Kind::GoToPage, 13});
  EXPECT_EQ(host.previews.size(), 1u) << "the current page's dot and a page out of range do nothing";
  apply_onboarding_action(s, host, {Kind::GoToPage, 9});
  EXPECT_EQ(s.choices.page, 9u);
  EXPECT_EQ(host.previews.back().animals, AnimalKind::Koi);

  struct Case {
    OnboardingAction action;
    bool changes;
  };
  const Case cases[] = {
      {{Kind::Creature, 5}, true},    {{Kind::Creature, 6}, false},  {{Kind::Creature, 5}, false},
      {{Kind::Language, 3}, true},    {{Kind::Language, 14}, false}, {{Kind::Backdrop, 11}, true},
      {{Kind::Backdrop, 12}, false},  {{Kind::KeepWallpaper, 0}, true}, {{Kind::AutomaticWallpaper, 0}, true},
      {{Kind::Sound, 2}, true},       {{Kind::Sound, 2}, false},     {{Kind::Position, 0}, true},
      {{Kind::Position, 1}, true},    {{Kind::StartWithSystem, 0}, true}, {{Kind::None, 0}, false},
  };
  for (const Case& k : cases) {
    const std::size_t before = host.previews.size();
    apply_onboarding_action(s, host, k.action);
    EXPECT_EQ(host.previews.size(), before + (k.changes ? 1 : 0)) << int(k.action.kind) << " " << k.action.parameter;
  }
  EXPECT_EQ(s.choices.creature, 6);
  EXPECT_EQ(host.previews[2].animals, AnimalKind::NeonSchool) << "the chosen creature shows on its page";
  EXPECT_EQ(s.choices.language, 3);
  EXPECT_EQ(s.choices.wallpaper, 1);
  EXPECT_EQ(s.choices.sound, 2);
  EXPECT_EQ(s.choices.position, 0) << "the card above all windows carries 1";
  EXPECT_TRUE(s.choices.start_with_system);
  apply_onboarding_action(s, host, {Kind::Minimise, 0});
  EXPECT_EQ(host.minimised, 1);
  EXPECT_TRUE(host.edits.empty());
  EXPECT_EQ(host.closed, 0);
}

TEST(Onboarding, NextOnTheLastPageFinishesAndSaves) {
  FakeTourHost host;
  OnboardingSession s = start_onboarding_session(OptionValues{}, Language::Pt, true);
  apply_onboarding_action(s, host, {Kind::GoToPage, kTourLastPage});
  apply_onboarding_action(s, host, {Kind::StartWithSystem, 0});
  apply_onboarding_action(s, host, {Kind::Next, 0});
  ASSERT_EQ(host.edits.size(), 1u) << "forced even after a completed tour";
  EXPECT_TRUE(host.edits[0].second.start_with_system);
  EXPECT_EQ(host.logon, std::vector<bool>{true});
  EXPECT_EQ(host.removed, 1);
  EXPECT_EQ(host.marked, 1);
  EXPECT_EQ(host.closed, 1);
  // Nothing more once finished.
  apply_onboarding_action(s, host, {Kind::Close, 0});
  finish_onboarding(s, host, true);
  EXPECT_EQ(host.edits.size(), 1u);
  EXPECT_EQ(host.closed, 1);
}

TEST(Onboarding, ClosingSavesOnlyOnTheFirstTour) {
  struct Case {
    bool completed_before;
    OnboardingAction action;
    bool saves;
  };
  const Case cases[] = {
      {false, {Kind::Close, 0}, true},
      {true, {Kind::Close, 0}, false},
      {true, {Kind::Finish, 0}, true},
      {true, onboarding_key_action(TourKey::Escape), false},
  };
  for (const Case& k : cases) {
    FakeTourHost host;
    OnboardingSession s = start_onboarding_session(OptionValues{}, Language::Pt, k.completed_before);
    const std::size_t reloads = std::size_t(host.reloads);
    apply_onboarding_action(s, host, k.action);
    EXPECT_EQ(host.edits.size(), k.saves ? 1u : 0u);
    EXPECT_EQ(host.logon.size(), k.saves ? 1u : 0u);
    // Always: the preview removed, the tour marked, the reload posted, the window closed.
    EXPECT_EQ(host.removed, 1);
    EXPECT_EQ(host.marked, 1);
    EXPECT_EQ(std::size_t(host.reloads), reloads + 1);
    EXPECT_EQ(host.closed, 1);
  }
  // With "--config" the log-on entry is left alone.
  FakeTourHost host;
  host.overridden = true;
  OnboardingSession s = start_onboarding_session(OptionValues{}, Language::Pt, false);
  finish_onboarding(s, host, true);
  EXPECT_EQ(host.edits.size(), 1u);
  EXPECT_TRUE(host.logon.empty());
}

TEST(Onboarding, KeysAndMousePositions) {
  EXPECT_EQ(onboarding_key_action(TourKey::Escape), (OnboardingAction{Kind::Close, 0}));
  EXPECT_EQ(onboarding_key_action(TourKey::Left), (OnboardingAction{Kind::Back, 0}));
  EXPECT_EQ(onboarding_key_action(TourKey::Right), (OnboardingAction{Kind::Next, 0}));
  EXPECT_EQ(onboarding_key_action(TourKey::Other).kind, Kind::None);

  const DipPoint p = mouse_to_dips(std::uint32_t(300) << 16 | 150, 192);
  EXPECT_FLOAT_EQ(p.x, 75);
  EXPECT_FLOAT_EQ(p.y, 150);
  // Signed halves (a point left of or above the window) and a DPI below 96.
  const DipPoint q = mouse_to_dips(0xFFF6FFECu, 72);
  EXPECT_FLOAT_EQ(q.x, -20);
  EXPECT_FLOAT_EQ(q.y, -10);
}

TEST(Onboarding, HitTestTakesTheLastButtonEdgesIncluded) {
  const std::vector<OnboardingButton> buttons = {
      {10, 10, 100, 50, {Kind::Sound, 1}},
      {50, 20, 20, 20, {Kind::Sound, 2}},
  };
  EXPECT_EQ(onboarding_hit_test(buttons, 60, 30).parameter, 2u);
  EXPECT_EQ(onboarding_hit_test(buttons, 70, 40).parameter, 2u);
  EXPECT_EQ(onboarding_hit_test(buttons, 110, 60).parameter, 1u);
  EXPECT_EQ(onboarding_hit_test(buttons, 110.5f, 60).kind, Kind::None);
  EXPECT_EQ(onboarding_hit_test({}, 0, 0).kind, Kind::None);
}

// The buttons of a page as the paint builds them (no fonts or pictures needed).
std::vector<OnboardingButton> page_buttons(std::uint64_t page, RecordingCanvas& canvas,
                                           std::uint8_t language = 1) {
  TourPaintInput input;
  input.choices.page = page;
  input.choices.language = language;
  std::vector<OnboardingButton> buttons;
  paint_onboarding_page(canvas, Transform::identity(), input, TourPictures{}, buttons);
  return buttons;
}

std::size_t count_kind(const std::vector<OnboardingButton>& buttons, Kind kind) {
  std::size_t n = 0;
  for (const auto& b : buttons) n += b.action.kind == kind;
  return n;
}

bool drew_text(const RecordingCanvas& canvas, std::string_view text) {
  for (const auto& r : canvas.records)
    if (r.op == DrawOp::draw_text && r.text == text) return true;
  return false;
}

TEST(OnboardingDrawing, ButtonsOfEachPage) {
  for (std::uint64_t page = 0; page < kTourPageCount; ++page) {
    RecordingCanvas canvas;
    const auto buttons = page_buttons(page, canvas);
    EXPECT_EQ(count_kind(buttons, Kind::Back), page == 0 ? 0u : 1u) << page;
    EXPECT_EQ(count_kind(buttons, Kind::Finish), page == kTourLastPage ? 0u : 1u) << page;
    EXPECT_EQ(count_kind(buttons, Kind::GoToPage), kTourPageCount) << page;
    EXPECT_EQ(count_kind(buttons, Kind::Next), 1u);
    EXPECT_EQ(count_kind(buttons, Kind::Minimise) + count_kind(buttons, Kind::Close), 2u);
    // The title bar's buttons come first, the footer's last.
    EXPECT_TRUE(buttons.front().action.kind == Kind::Finish || buttons.front().action.kind == Kind::Minimise);
    EXPECT_EQ(buttons.back().action.kind, Kind::Next);
    // The current page's dot is 22 wide (24 grown by 2 on each side = 26), the others 8 (12).
    for (const auto& b : buttons) {
      if (b.action.kind == Kind::GoToPage) {
        EXPECT_FLOAT_EQ(b.width, b.action.parameter == page ? 26 : 12);
      }
    }
  }
  RecordingCanvas c0, c9, c10, c11, c12;
  EXPECT_EQ(count_kind(page_buttons(0, c0), Kind::Language), 14u);
  EXPECT_EQ(count_kind(page_buttons(9, c9), Kind::Creature), 6u);
  const auto b10 = page_buttons(10, c10);
  EXPECT_EQ(count_kind(b10, Kind::Backdrop), 12u);
  EXPECT_EQ(count_kind(b10, Kind::KeepWallpaper) + count_kind(b10, Kind::AutomaticWallpaper), 2u);
  EXPECT_EQ(count_kind(page_buttons(11, c11), Kind::Sound), 4u);
  const auto b12 = page_buttons(12, c12);
  EXPECT_EQ(count_kind(b12, Kind::Position), 2u);
  EXPECT_EQ(count_kind(b12, Kind::StartWithSystem), 1u);
  // The last page's main button starts using Velta.
  EXPECT_TRUE(drew_text(c12, "Start using Velta"));
  EXPECT_FALSE(drew_text(c12, "Skip"));
  EXPECT_TRUE(drew_text(c0, "Skip"));
}

TEST(OnboardingDrawing, TheGapBetweenCardsHitsNothing) {
  RecordingCanvas canvas;
  const auto buttons = page_buttons(9, canvas);
  // Cards 0 and 1 of the creature page: x 40..276 and 292..528.
  EXPECT_EQ(onboarding_hit_test(buttons, 200, 200), (OnboardingAction{Kind::Creature, 0}));
  EXPECT_EQ(onboarding_hit_test(buttons, 284, 200).kind, Kind::None);
  EXPECT_EQ(onboarding_hit_test(buttons, 300, 200), (OnboardingAction{Kind::Creature, 1}));
  // Below the cards and above the footer, on the hint: nothing either.
  EXPECT_EQ(onboarding_hit_test(buttons, 400, 500).kind, Kind::None);
}

TEST(OnboardingDrawing, TextsFollowTheTourLanguageAndTheBackdropPageHasNoHint) {
  RecordingCanvas ja;
  page_buttons(2, ja, 3);
  EXPECT_TRUE(drew_text(ja, std::string(tour_page_texts(Language::Ja, 2).title)));
  EXPECT_TRUE(drew_text(ja, std::string(tour_label(Language::Ja, TourLabel::Next))));
  EXPECT_FALSE(drew_text(ja, "Next"));

  RecordingCanvas backdrops;
  page_buttons(10, backdrops);
  EXPECT_FALSE(tour_page_texts(Language::En, 10).hint.empty());
  EXPECT_FALSE(drew_text(backdrops, std::string(tour_page_texts(Language::En, 10).hint)));
  EXPECT_TRUE(drew_text(backdrops, std::string(translate(Language::En, 143))));
  EXPECT_TRUE(drew_text(backdrops, std::string(translate(Language::En, 155))));
  RecordingCanvas sound;
  page_buttons(11, sound);
  EXPECT_TRUE(drew_text(sound, std::string(tour_page_texts(Language::En, 11).hint)));
}

TEST(OnboardingDrawing, LiveBadgeBlinksAndBulbsTwinkle) {
  auto demo_page = [](std::uint32_t tick) {
    RecordingCanvas canvas;
    TourPaintInput input;
    input.choices.page = 2;
    input.tick = tick;
    std::vector<OnboardingButton> buttons;
    paint_onboarding_page(canvas, Transform::identity(), input, TourPictures{}, buttons);
    return canvas;
  };
  auto alpha_of_live = [&](std::uint32_t tick) {
    for (const auto& r : demo_page(tick).records)
      if (r.op == DrawOp::fill_rounded_rect && r.rect.left == 664 && r.rect.top == 84) return r.colour.a;
    return -1.0f;
  };
  EXPECT_FLOAT_EQ(alpha_of_live(0), 1.0f);
  EXPECT_FLOAT_EQ(alpha_of_live(7), 1.0f);
  EXPECT_FLOAT_EQ(alpha_of_live(8), 0.45f);
  EXPECT_FLOAT_EQ(alpha_of_live(16), 1.0f);
  // Its label stays white at full opacity while the pill blinks.
  for (std::uint32_t tick : {0u, 8u}) {
    bool seen = false;
    for (const auto& r : demo_page(tick).records)
      if (r.op == DrawOp::draw_text && r.text == kTourLiveLabel) {
        seen = true;
        EXPECT_FLOAT_EQ(r.colour.a, 1.0f) << tick;
        EXPECT_GT(r.colour.r, 0.95f);
      }
    EXPECT_TRUE(seen) << tick;
  }

  RecordingCanvas canvas;
  TourPaintInput input;
  input.choices.page = 8;
  std::vector<OnboardingButton> buttons;
  paint_onboarding_page(canvas, Transform::identity(), input, TourPictures{}, buttons);
  std::size_t dim = 0, bulbs = 0;
  for (const auto& r : canvas.records)
    if (r.op == DrawOp::fill_ellipse && r.radius_x == 4.5f) {
      ++bulbs;
      dim += r.colour.a < 0.5f;
    }
  EXPECT_EQ(bulbs, 15u);
  EXPECT_EQ(dim, 5u) << "bulbs 0, 3, 6, 9, 12 at tick 0";
}

// The title bar's "—" and "✕" and the check marks are text where the font has them, shapes where not.
TEST(OnboardingDrawing, GlyphsAreTextWhereTheFontHasThem) {
  auto paint = [](RecordingCanvas& canvas) {
    TourPaintInput input;
    input.choices.page = 12;
    input.choices.start_with_system = true;
    std::vector<OnboardingButton> buttons;
    paint_onboarding_page(canvas, Transform::identity(), input, TourPictures{}, buttons);
  };
  RecordingCanvas with;
  paint(with);
  EXPECT_TRUE(drew_text(with, std::string(kTourMinimiseGlyph)));
  EXPECT_TRUE(drew_text(with, std::string(kTourCloseGlyph)));
  EXPECT_TRUE(drew_text(with, std::string(kTourCheckGlyph)));

  RecordingCanvas without;
  without.missing_characters = U"\u2014\u2715\u2713";
  paint(without);
  EXPECT_FALSE(drew_text(without, std::string(kTourMinimiseGlyph)));
  EXPECT_FALSE(drew_text(without, std::string(kTourCloseGlyph)));
  EXPECT_FALSE(drew_text(without, std::string(kTourCheckGlyph)));
  // The minimise bar, the cross's two strokes and the check mark's polyline instead.
  std::size_t bars = 0, polylines = 0;
  for (const auto& r : without.records) {
    bars += r.op == DrawOp::line && r.points.size() == 2 && r.points[0].y < 40;
    polylines += r.op == DrawOp::stroke_polyline;
  }
  EXPECT_EQ(bars, 3u);
  EXPECT_GE(polylines, 1u);
}

TEST(OnboardingDrawing, DrawnByDirect2DWhereTheRendererComposes) {
  EXPECT_EQ(choose_tour_back_end(PresentPath::Composition), TourBackEnd::Direct2D);
  EXPECT_EQ(choose_tour_back_end(PresentPath::LayeredWindow), TourBackEnd::Software);
  EXPECT_EQ(choose_tour_back_end(choose_present_path({true, true})), TourBackEnd::Direct2D);
  EXPECT_EQ(choose_tour_back_end(choose_present_path({true, false})), TourBackEnd::Software);
}

TEST(OnboardingDrawing, MascotCellCyclesEveryThreeTicks) {
  AtlasDescription atlas;
  atlas.cell_width = atlas.cell_height = 10;
  atlas.colunas = 4;
  atlas.animations[1].ciclo = {5, 6, 7};
  atlas.animations[0].ciclo = {};
  atlas.animations[0].entrada = {9};
  EXPECT_EQ(tour_mascot_cell(atlas, AnimationKind::Sled, 0), 5);
  EXPECT_EQ(tour_mascot_cell(atlas, AnimationKind::Sled, 3), 6);
  EXPECT_EQ(tour_mascot_cell(atlas, AnimationKind::Sled, 8), 7);
  EXPECT_EQ(tour_mascot_cell(atlas, AnimationKind::Sled, 9), 5);
  EXPECT_EQ(tour_mascot_cell(atlas, AnimationKind::Shovel, 4), 9);
  atlas.animations[0].entrada = {};
  EXPECT_EQ(tour_mascot_cell(atlas, AnimationKind::Shovel, 4), 0);
}

TEST(OnboardingDrawing, PicturesThePagesNeed) {
  EXPECT_EQ(tour_page_backdrops(0), std::vector<std::uint8_t>{});
  EXPECT_EQ(tour_page_backdrops(1), std::vector<std::uint8_t>{2});
  EXPECT_EQ(tour_page_backdrops(3), std::vector<std::uint8_t>{0});
  EXPECT_EQ(tour_page_backdrops(6), std::vector<std::uint8_t>{9});
  EXPECT_EQ(tour_page_backdrops(8), std::vector<std::uint8_t>{2});
  EXPECT_EQ(tour_page_backdrops(9), (std::vector<std::uint8_t>{6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(tour_page_backdrops(10).size(), 12u);
  EXPECT_TRUE(tour_page_backdrops(13).empty());
  for (std::size_t i = 0; i < kTourBackdropCount; ++i) EXPECT_FALSE(tour_backdrop_file(i).empty());
  EXPECT_TRUE(tour_backdrop_file(12).empty());
}

TEST(OnboardingTexts, EveryLanguageHasEveryText) {
  for (std::size_t l = 0; l < kLanguageCount; ++l) {
    const Language lang = Language(l);
    for (std::size_t row = 0; row < kTourLabelCount; ++row)
      EXPECT_FALSE(tour_label(lang, TourLabel(row)).empty()) << l << " " << row;
    for (std::uint64_t page = 0; page < kTourPageCount; ++page) {
      const TourPageTexts t = tour_page_texts(lang, page);
      EXPECT_FALSE(t.title.empty() || t.body.empty()) << l << " " << page;
      EXPECT_EQ(t.eyebrow.empty(), page == 0) << l << " " << page;
      EXPECT_EQ(t.hint.empty(), page <= 1) << l << " " << page;
    }
    EXPECT_EQ(tour_page_texts(lang, 1).eyebrow, "Velta & Tobbo");
  }
  EXPECT_EQ(tour_label(Language::Pt, TourLabel::Back), "Voltar");
  EXPECT_EQ(tour_label(Language::En, TourLabel::SoundMix), "Weather + Lo-fi mix");
  EXPECT_EQ(tour_page_texts(Language::En, 7).eyebrow, "6 of 6");
  EXPECT_EQ(tour_page_texts(Language::Pt, 12).hint, "Você pode pausar ou trocar pelo ícone do ursinho perto do relógio.");
  EXPECT_TRUE(tour_page_texts(Language::En, 13).title.empty());
  EXPECT_EQ(tour_label(Language(200), TourLabel::Back), "Voltar");
}

}  // namespace
}  // namespace velta
