#pragma once
// How the settings window turns what the user does into saved settings: the one save operation every
// change goes through, the slider's snapping and its 100 ms / 150 ms throttle, Restore defaults for one
// page, and the reload after another program changed the settings folder.
#include <cstdint>
#include <optional>

#include "core/janela/window_host.h"
#include "core/janela/window_state.h"

namespace velta {

enum class SaveOutcome : std::uint8_t {
  Unchanged,    // equal records, or the settings text has a syntax error: nothing written
  Written,      // the file holds the new values; the animation processes were told
  SyntaxError,  // the file on disk turned out to be no valid TOML: nothing written
  Failed,       // writing failed or would not read back: nothing written, the status line says so
};

// Saves a changed record: the file edited in place, the window's view of the file replaced by what was
// written, the reload broadcast, the log-on entry (without "--config") and, when no animation process
// answered, the wallpapers applied here; then the language followed and the guide exported. The caller
// refills the controls whatever the outcome, which puts a control that was not saved back on its value.
SaveOutcome save_settings_from_window(SettingsWindowState& state, const OptionValues& new_values,
                                      SettingsWindowHost& host);

// The slider position limited to [min, max] and snapped to the nearest step from min (halves round up),
// limited again: intensity 10..200 step 10 gives 14 -> 10, 15 -> 20, 196 -> 200.
std::int32_t snap_slider_value(std::int32_t position, std::int32_t min, std::int32_t max, std::int32_t step);
std::int32_t clamp_option_value(std::int32_t value, std::int32_t min, std::int32_t max);

// The trackbar's end-of-movement scroll code.
inline constexpr std::uint16_t kScrollEndTrack = 8;
// Saves wait until this many milliseconds have passed since the last saved change.
inline constexpr std::uint64_t kSliderSaveGapMs = 100;
// The timer that saves the last pending value.
inline constexpr std::uint32_t kSliderTimerMs = 150;

// What to do after a slider of an option row moved.
struct SliderStep {
  bool ignored = true;       // the position is the saved value and the row is not being dragged
  std::int32_t label = 0;    // the snapped value, shown at once in the value label
  std::optional<std::int32_t> save;  // save this value now (the timer is killed)
  bool start_timer = false;  // (re)start the 150 ms timer for the pending value
};

// A slider of options-table row `row` reported `position` with the scroll code; `now_ms` and the state's
// last-save time decide whether the value is saved now or left pending.
SliderStep slider_moved(SettingsWindowState& state, std::size_t row, std::int32_t position,
                        std::uint16_t scroll_code, std::uint64_t now_ms);

// The pending value the 150 ms timer saves, if any (the timer is killed either way). Dragging ends when
// the left mouse button is no longer down.
struct PendingSlider {
  std::size_t row = 0;
  std::int32_t value = 0;
};
std::optional<PendingSlider> slider_timer_fired(SettingsWindowState& state, bool left_button_down);

// The record with every row of the page (0..5) set to its default; other pages keep their values.
OptionValues restore_page_defaults(const OptionValues& values, std::uint8_t page);

// What a reload after a change in the settings folder replaced.
struct FolderReload {
  bool setups_replaced = false;
  bool settings_replaced = false;       // the settings text differed: refill everything
  std::vector<std::string> pause_apps;  // shown in the pause-list edit every time
};
// setups.toml, pausa_apps.txt and the settings text read again; the window's own saves change nothing
// since the file then holds exactly the text the window wrote.
FolderReload reload_from_folder(SettingsWindowState& state, SettingsWindowHost& host);

}  // namespace velta
