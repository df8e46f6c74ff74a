#include "core/onboarding/tour.h"

#include <algorithm>
#include <array>

namespace velta {
namespace {

constexpr std::array<TourPage, kTourPageCount> kPages = {{
    {kTourKindLanguages, 0},
    {kTourKindWelcome, 0},
    {2, 1},  // snow
    {0, 2},  // rain
    {4, 3},  // sakura
    {5, 4},  // autumn leaves
    {9, 5},  // fireflies
    {3, 6},  // starfall
    {kTourKindMascot, 0},
    {kTourKindCreatures, 0},
    {kTourKindBackdrops, 0},
    {kTourKindSound, 0},
    {kTourKindPosition, 0},
}};

constexpr std::array<TourLanguageCell, kLanguageCount> kLanguageCells = {{
    {"BR", "Português", 0},
    {"US", "English", 1},
    {"ES", "Español", 2},
    {"JP", "日本語", 3},
    {"DE", "Deutsch", 4},
    {"FR", "Français", 5},
    {"KR", "한국어", 6},
    {"CN", "简体中文", 7},
    {"IT", "Italiano", 8},
    {"RU", "Русский", 9},
    {"PL", "Polski", 10},
    {"TR", "Türkçe", 11},
    {"NL", "Nederlands", 12},
    {"ID", "Bahasa Indonesia", 13},
}};

std::uint8_t sound_choice(const OptionValues& s) {
  if (!s.sound_on) return 0;
  switch (s.sound_mode) {
    case SoundMode::Weather:
    case SoundMode::Rain:
    case SoundMode::Snow: return 1;
    case SoundMode::Lofi: return 2;
    case SoundMode::RainLofi:
    case SoundMode::SnowLofi: return 3;
  }
  return 1;
}

// The sound choice into `som` `ligado` and `modo`; quiet leaves the mode as it was.
void apply_sound(std::uint8_t sound, OptionValues& v) {
  v.sound_on = sound >= 1 && sound <= 3;
  if (sound == 1) v.sound_mode = SoundMode::Weather;
  if (sound == 2) v.sound_mode = SoundMode::Lofi;
  if (sound == 3) v.sound_mode = SoundMode::RainLofi;
}

WallpaperChoice wallpaper_of(std::uint8_t index) {
  return index <= std::uint8_t(WallpaperChoice::NeonSchool) ? WallpaperChoice(index) : WallpaperChoice::System;
}

LanguageChoice language_of(std::uint8_t index) {
  return index < kLanguageCount ? LanguageChoice(index + 1) : LanguageChoice::Pt;
}

WeatherKind weather_of(std::uint8_t index) {
  return index <= std::uint8_t(WeatherKind::Starfall) ? WeatherKind(index) : WeatherKind::Snow;
}

// The decorations of a page: garland, fireflies, glass drops and the fairy lights off unless named.
void plain_decorations(OptionValues& v) {
  v.garland = false;
  v.fireflies = false;
  v.glass_drops = false;
  v.fairy_lights = FairyLights::Off;
}

}  // namespace

std::optional<TourPage> onboarding_page_kind(std::uint64_t page) {
  if (page >= kTourPageCount) return std::nullopt;
  return kPages[page];
}

bool tour_page_animated(std::uint64_t page) {
  const auto p = onboarding_page_kind(page);
  return p && (p->kind < kTourKindLanguages || p->kind == kTourKindWelcome || p->kind == kTourKindMascot);
}

std::span<const TourLanguageCell> tour_language_cells() { return kLanguageCells; }

OnboardingChoices initial_onboarding_choices(const OptionValues& s, Language current) {
  OnboardingChoices c;
  c.page = 0;
  c.language = std::uint8_t(language_index(current));
  c.sound = sound_choice(s);
  c.wallpaper = std::uint8_t(s.wallpaper);
  c.creature = s.animals == AnimalKind::Off ? std::uint8_t(AnimalKind::Koi) : std::uint8_t(s.animals);
  c.weather = s.weather == WeatherKind::Off ? std::uint8_t(WeatherKind::Snow) : std::uint8_t(s.weather);
  c.position = 0;
  c.start_with_system = s.start_with_system;
  return c;
}

OptionValues preview_options(const OnboardingChoices& c, const OptionValues& settings) {
  OptionValues v = settings;
  v.intensity = 115;
  v.style = VisualStyle::Realistic;
  v.start_with_system = c.start_with_system;
  v.pile_taskbar = true;
  v.pile_windows = true;
  v.shake_windows = true;
  v.pile_decorations = true;
  v.mascot_animations = true;
  v.mascot_interactive = true;
  apply_sound(c.sound, v);
  v.wallpaper = wallpaper_of(c.wallpaper);
  v.language = language_of(c.language);
  v.layer = ScreenLayer::AboveAll;
  v.animals = AnimalKind::Off;

  switch (c.page) {
    case 0:
    case 1:
    case 2:
      v.weather = WeatherKind::Snow;
      plain_decorations(v);
      v.snow_palette = SnowPalette::White;
      break;
    case 3:
      v.weather = WeatherKind::HeavyRain;
      plain_decorations(v);
      v.glass_drops = true;
      v.rain_palette = RainPalette::Neon;
      break;
    case 4:
    case 5:
      v.weather = WeatherKind::Autumn;
      plain_decorations(v);
      v.leaf_palette = c.page == 4 ? LeafPalette::Sakura : LeafPalette::Autumn;
      break;
    case 6:
      v.weather = WeatherKind::Off;
      plain_decorations(v);
      v.fireflies = true;
      break;
    case 7:
      v.weather = WeatherKind::Starfall;
      plain_decorations(v);
      v.fireflies = true;
      v.star_palette = StarPalette::Aurora;
      break;
    case 8:
      v.weather = WeatherKind::Snow;
      plain_decorations(v);
      v.garland = true;
      v.fairy_lights = FairyLights::WarmWhite;
      v.fairy_lights_position = FairyLightsPosition::Top;
      v.snow_palette = SnowPalette::White;
      break;
    case 9:
      v.weather = WeatherKind::LightRain;
      v.animals = c.creature >= 1 && c.creature <= 6 ? AnimalKind(c.creature) : AnimalKind::Koi;
      v.animals_interactive = true;
      v.garland = false;
      v.fairy_lights = FairyLights::Off;
      break;
    case 10:
    case 11:
      v.weather = weather_of(c.weather);
      break;
    default:
      v.weather = weather_of(c.weather);
      v.layer = c.position == 1 ? ScreenLayer::Desktop : ScreenLayer::AboveAll;
      break;
  }
  return v;
}

OptionValues finished_options(const OnboardingChoices& c, const OptionValues& settings) {
  OptionValues v = settings;
  v.style = VisualStyle::Realistic;
  v.layer = c.position == 1 ? ScreenLayer::Desktop : ScreenLayer::AboveAll;
  v.start_with_system = c.start_with_system;
  v.pile_taskbar = true;
  v.pile_windows = true;
  v.pile_decorations = true;
  v.mascot_animations = true;
  v.mascot_interactive = true;
  apply_sound(c.sound, v);
  v.weather = weather_of(c.weather);
  v.wallpaper = wallpaper_of(c.wallpaper);
  v.language = language_of(c.language);
  return v;
}

OnboardingAction onboarding_hit_test(std::span<const OnboardingButton> buttons, float x, float y) {
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
    if (x >= it->x && x <= it->x + it->width && y >= it->y && y <= it->y + it->height) return it->action;
  }
  return {};
}

DipPoint mouse_to_dips(std::uint32_t lparam, unsigned dpi) {
  const auto x = std::int16_t(lparam & 0xFFFF);
  const auto y = std::int16_t(lparam >> 16 & 0xFFFF);
  const float k = 96.0f / float(std::max(dpi, 96u));
  return {float(x) * k, float(y) * k};
}

OnboardingAction onboarding_key_action(TourKey key) {
  switch (key) {
    case TourKey::Escape: return {OnboardingActionKind::Close, 0};
    case TourKey::Left: return {OnboardingActionKind::Back, 0};
    case TourKey::Right: return {OnboardingActionKind::Next, 0};
    case TourKey::Other: break;
  }
  return {};
}

OnboardingSession start_onboarding_session(const OptionValues& settings, Language current, bool tour_completed) {
  OnboardingSession s;
  s.settings = settings;
  s.choices = initial_onboarding_choices(settings, current);
  s.save_on_close = !tour_completed;
  return s;
}

void apply_onboarding_preview(OnboardingSession& session, OnboardingHost& host) {
  host.save_preview(preview_options(session.choices, session.settings));
  host.broadcast_reload();
  host.repaint();
}

void finish_onboarding(OnboardingSession& session, OnboardingHost& host, bool force) {
  if (session.finished) return;
  session.finished = true;
  if (force || session.save_on_close) {
    host.edit_config(session.settings, finished_options(session.choices, session.settings));
    if (!host.config_overridden()) host.set_start_with_system(session.choices.start_with_system);
  }
  host.remove_preview();
  host.mark_tour_completed();
  host.broadcast_reload();
  host.close_window();
}

void apply_onboarding_action(OnboardingSession& session, OnboardingHost& host, const OnboardingAction& action) {
  if (session.finished) return;
  OnboardingChoices& c = session.choices;
  const OnboardingChoices before = c;
  const std::uint64_t p = action.parameter;
  switch (action.kind) {
    case OnboardingActionKind::Minimise: host.minimise(); return;
    case OnboardingActionKind::Close: finish_onboarding(session, host, false); return;
    case OnboardingActionKind::Finish: finish_onboarding(session, host, true); return;
    case OnboardingActionKind::Back:
      if (c.page == 0) return;
      --c.page;
      break;
    case OnboardingActionKind::Next:
      if (c.page >= kTourLastPage) {
        finish_onboarding(session, host, true);
        return;
      }
      ++c.page;
      break;
    case OnboardingActionKind::GoToPage:
      if (p >= kTourPageCount || p == c.page) return;
      c.page = p;
      break;
    case OnboardingActionKind::Language:
      if (p >= kLanguageCells.size()) return;
      c.language = kLanguageCells[p].language;
      break;
    case OnboardingActionKind::Creature:
      if (p > 5) return;
      c.creature = std::uint8_t(p + 1);
      break;
    case OnboardingActionKind::KeepWallpaper: c.wallpaper = 0; break;
    case OnboardingActionKind::AutomaticWallpaper: c.wallpaper = 1; break;
    case OnboardingActionKind::Backdrop:
      if (p > 11) return;
      c.wallpaper = std::uint8_t(p + 2);
      break;
    case OnboardingActionKind::Sound: c.sound = std::uint8_t(p); break;
    case OnboardingActionKind::Position: c.position = std::uint8_t(p) ^ 1; break;
    case OnboardingActionKind::StartWithSystem: c.start_with_system = !c.start_with_system; break;
    case OnboardingActionKind::None: return;
  }
  if (c != before) apply_onboarding_preview(session, host);
}

}  // namespace velta
