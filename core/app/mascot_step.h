#pragma once
// The mascot's and the pointer's parts of a frame, on the primary scene: the walk with its pile event and
// sprite sheet, the spray, the pointer (pokes, scoops, drags and throws), the snowballs and sparkles, and
// the catch of an autumn leaf. The frame driver calls them in its order.
#include <optional>

#include "core/app/app_host.h"
#include "core/app/app_state.h"
#include "core/audio/link.h"

namespace velta {

// What the walk takes of the primary scene this frame.
MascotContext mascot_context(const AppState& app, const MonitorScene& primary, const OptionValues& settings);

// The pile kind the mascot sees: none while the pile's fill is 0.
std::uint8_t visible_pile_kind(const Accumulation& pile);

// The walk of one frame on the primary scene (requested animation, crossing, hops, next crossing), then
// the hidden time and the sprite sheet: released after 30 s hidden, loaded when he is about to show; a
// sheet that cannot be loaded hides him for the rest of the run after one balloon (a lost device only
// until he next shows). Gives the frame's pile event. Without a primary scene nothing happens.
MascotPileEvent step_mascot(AppState& app, AppHost& host, std::optional<std::size_t> primary,
                            const OptionValues& settings, float dt, double raw_dt, bool dt_valid);

// The spray particles of one frame.
void step_spray(AppState& app, std::optional<std::size_t> primary, const OptionValues& settings, float dt,
                bool dt_valid);

// The pointer as read in one frame, relative to the primary monitor, and what its press was.
struct PointerReadout {
  PointerInput input;
  PointerPress press;
};

// The pointer of one frame (the caller checks the wire editor, rest mode and the interactive settings):
// reads the button and cursor once, relative to the primary monitor. A frozen or covered primary scene only
// forgets the button state, and nothing is read.
std::optional<PointerReadout> handle_pointer(AppState& app, AppHost& host, MonitorScene& primary,
                                            const OptionValues& settings, double raw_dt, bool frozen);

// The sparkles and snowballs of one frame on the primary scene, and the catch of an autumn leaf; their
// sounds go into the frame's set.
void step_pointer_and_catch(AppState& app, MonitorScene& primary, const OptionValues& settings, float dt,
                            SoundEventSet& sounds);

// New settings for the mascot: his copies of tobbo.animacoes and tobbo.ritmo follow them, and a changed
// pace plans his next spontaneous crossing again. Switched off, he leaves at the next frame without
// clearing the rest of the pile.
void apply_mascot_settings(AppState& app, const OptionValues& settings);

// Hides the mascot at once: his spray is dropped, every pile loses his footprint, and a crossing under way
// ends as when he walks off (a clearing one clears the rest of the primary pile).
void reset_mascot(AppState& app);

// Catches the first autumn leaf near his head while he is in the air: removed from the weather, 4 gold and
// 3 leaf sparkles. True when one was caught (at most one a frame).
bool catch_autumn_leaf(TobboWalk& walk, WeatherSim& weather, SparkList& sparks, float taskbar_top);

}  // namespace velta
