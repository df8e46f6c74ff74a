#pragma once
// Opening, running and closing the fairy-light wire editor on the primary monitor. It opens from the tray
// menu or "editar_fios.flag", closes with Enter or Esc (or when rest mode starts), saves "fios.toml" on
// closing and then switches the lights to the custom strands. The editing itself is
// core/sim/decorations/wire_editor.h.
#include <optional>

#include "core/app/app_host.h"
#include "core/app/app_state.h"
#include "core/app/event_dispatch.h"
#include "core/platform/fs.h"

namespace velta {

// Opens the editor (nothing when it is open): the strands from "fios.toml", buttons held now are no click,
// the primary monitor's window takes the mouse, a balloon tells how to edit, and the surfaces are checked.
void enter_light_editor(AppState& app, AppHost& host, EventHost& events, FileSystem& fs = real_fs());

// Closes the editor (nothing when it is closed): strands of fewer than two pins are dropped, every window
// is click-through again (interactive only while rest mode is active), the strands are saved (a failure is
// not reported) and given to every scene. Gives the settings to save and apply when strands remain but the
// lights are off or not on the custom strands: warm white when they were off, at "personalizado".
[[nodiscard]] std::optional<OptionValues> close_light_editor(AppState& app, AppHost& host, FileSystem& fs = real_fs());

// The light settings the closing asked for, saved into the settings file in place and applied.
void apply_light_settings(AppState& app, AppHost& host, EventHost& events, const OptionValues& values,
                          FileSystem& fs = real_fs());

// close_light_editor, then its settings saved and applied. Rest mode calls it when it starts.
void leave_light_editor(AppState& app, AppHost& host, EventHost& events, FileSystem& fs = real_fs());

// One frame of the open editor on the primary scene (the frame driver calls it before the scenes): the
// pointer, buttons and keys read once, the edit made, the strands given to the primary scene's lights.
// Enter or Esc, or a missing primary scene, closes it; the result is then close_light_editor's.
[[nodiscard]] std::optional<OptionValues> light_editor_frame(AppState& app, AppHost& host,
                                                            std::optional<std::size_t> primary,
                                                            FileSystem& fs = real_fs());

// Every overlay window (layer not none) takes the mouse while rest mode is active, the primary one also
// while the editor is open; the others are click-through.
void update_click_through(AppState& app, AppHost& host);

}  // namespace velta
