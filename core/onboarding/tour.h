#pragma once
// The welcome tour's decisions: its thirteen pages, the choices the user makes on them, what each button
// or key does, the settings previewed around the tour window on each page and the settings written when
// it finishes. The window (win/onboarding) gathers the input and carries out what the host is asked.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/settings/options.h"
#include "core/text/language.h"

namespace velta {

inline constexpr std::uint64_t kTourPageCount = 13;
inline constexpr std::uint64_t kTourLastPage = kTourPageCount - 1;
inline constexpr std::uint8_t kTourStepCount = 6;
// The page, in device-independent pixels.
inline constexpr float kTourPageWidth = 820;
inline constexpr float kTourPageHeight = 620;
// The page animations' timer.
inline constexpr unsigned kTourTickMs = 60;

struct OnboardingChoices {
  std::uint64_t page = 0;       // 0..12
  std::uint8_t sound = 0;       // 0 quiet, 1 weather sound, 2 Lo-fi, 3 weather and Lo-fi
  std::uint8_t language = 0;    // language index 0..13
  std::uint8_t wallpaper = 0;   // a `wallpaper` index: 0 keep, 1 automatic, 2..13 the built-in backdrops
  std::uint8_t creature = 1;    // 1..6, an `animais` `tipo` index
  std::uint8_t weather = 4;     // a `clima` `tipo` index, kept from the start
  std::uint8_t position = 0;    // a `modo` index: 0 above all windows, 1 desktop only
  bool start_with_system = false;

  bool operator==(const OnboardingChoices&) const = default;
};

enum class OnboardingActionKind : std::uint8_t {
  Minimise = 0,
  Close = 1,
  Finish = 2,
  Back = 3,
  Next = 4,
  GoToPage = 5,
  Language = 6,
  Creature = 7,
  KeepWallpaper = 8,
  AutomaticWallpaper = 9,
  Backdrop = 10,
  Sound = 11,
  Position = 12,
  StartWithSystem = 13,
  None = 255,
};

struct OnboardingAction {
  OnboardingActionKind kind = OnboardingActionKind::None;
  std::uint64_t parameter = 0;  // a byte, or an index for go to page, language, creature and backdrop

  bool operator==(const OnboardingAction&) const = default;
};

// A clickable rectangle of the page, in DIPs.
struct OnboardingButton {
  float x = 0, y = 0, width = 0, height = 0;
  OnboardingAction action;
};

// A page's kind (below 12 a demo page whose kind is also its backdrop index; 12 languages, 13 welcome,
// 15 mascot and lights, 16 creatures, 17 backdrops, 18 sound, 19 position) and its step 1..6 (0 none).
struct TourPage {
  std::uint8_t kind = 0;
  std::uint8_t step = 0;
  bool operator==(const TourPage&) const = default;
};
inline constexpr std::uint8_t kTourKindLanguages = 12;
inline constexpr std::uint8_t kTourKindWelcome = 13;
inline constexpr std::uint8_t kTourKindMascot = 15;
inline constexpr std::uint8_t kTourKindCreatures = 16;
inline constexpr std::uint8_t kTourKindBackdrops = 17;
inline constexpr std::uint8_t kTourKindSound = 18;
inline constexpr std::uint8_t kTourKindPosition = 19;

// Absent for a page above 12.
std::optional<TourPage> onboarding_page_kind(std::uint64_t page);
// The demo, welcome and mascot pages move with the timer and are repainted on every tick.
bool tour_page_animated(std::uint64_t page);

// The choices at the start, from the loaded settings and the process's current language.
OnboardingChoices initial_onboarding_choices(const OptionValues& settings, Language current);

// The settings shown around the tour window while the page is on screen.
OptionValues preview_options(const OnboardingChoices& choices, const OptionValues& settings);
// The settings the finished tour writes (the creature is only previewed, never written).
OptionValues finished_options(const OnboardingChoices& choices, const OptionValues& settings);

// The last button whose rectangle holds the point, edges included; None when there is none.
OnboardingAction onboarding_hit_test(std::span<const OnboardingButton> buttons, float x, float y);
// A mouse message's position (two signed 16-bit halves of lParam) in DIPs.
struct DipPoint {
  float x = 0, y = 0;
};
DipPoint mouse_to_dips(std::uint32_t lparam, unsigned dpi);

enum class TourKey : std::uint8_t { Escape, Left, Right, Other };
// The action a key stands for; None for the keys the tour leaves alone.
OnboardingAction onboarding_key_action(TourKey key);

// What the tour asks of the world outside core. Every result is ignored by the tour.
class OnboardingHost {
 public:
  virtual ~OnboardingHost() = default;
  virtual void save_preview(const OptionValues& values) = 0;      // "onboarding_preview.toml" written
  virtual void remove_preview() = 0;
  virtual void broadcast_reload() = 0;                             // "Velta.Reler" posted
  virtual void edit_config(const OptionValues& old_values, const OptionValues& new_values) = 0;
  virtual bool config_overridden() = 0;                            // "--config" is active
  virtual void set_start_with_system(bool on) = 0;                 // the log-on entry
  virtual void mark_tour_completed() = 0;
  virtual void minimise() = 0;
  virtual void close_window() = 0;                                 // the window destroys itself
  virtual void repaint() = 0;
};

// The tour's state apart from the window and its graphics.
struct OnboardingSession {
  OnboardingChoices choices;
  OptionValues settings;     // the settings read at start
  bool save_on_close = true; // the tour had not been completed before this run
  bool finished = false;
};

OnboardingSession start_onboarding_session(const OptionValues& settings, Language current, bool tour_completed);

// The preview for the current page written, the reload posted and a repaint asked for.
void apply_onboarding_preview(OnboardingSession& session, OnboardingHost& host);
// Saves the choices when forced or on the first tour, then always removes the preview, marks the tour
// completed, posts the reload and closes the window. A second call does nothing.
void finish_onboarding(OnboardingSession& session, OnboardingHost& host, bool force);
// Carries out a button's or key's action; a choice or page move that changed something previews it.
void apply_onboarding_action(OnboardingSession& session, OnboardingHost& host, const OnboardingAction& action);

// The languages of the language grid, cell by cell.
struct TourLanguageCell {
  const char* region;
  const char* name;
  std::uint8_t language;
};
std::span<const TourLanguageCell> tour_language_cells();

}  // namespace velta
