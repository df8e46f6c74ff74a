#pragma once
// The System page's actions that are no options: the guide, the requests to the animation process (wire
// editor, rest-mode preview, lock screen), the welcome tour and the pause list. Requests are flag files in
// the settings folder followed by the reload broadcast; a request made while no animation process runs
// waits in its file.
#include <string>
#include <string_view>
#include <vector>

#include "core/janela/window_host.h"
#include "core/janela/window_state.h"

namespace velta {

// Guide (904): the guide files exported, then a running animation process asked to open the guide
// ("tutorial.flag"); without one the guide is served from this process.
void open_guide_from_window(const SettingsWindowState& state, SettingsWindowHost& host);
// Draw strands on screen (905): the wire-editor flag and the broadcast; no setting changes.
void request_strand_drawing(SettingsWindowHost& host);
// Preview screensaver (906) or Start lock screen (907).
void request_rest_preview(bool lock, SettingsWindowHost& host);

// Apply list (910): the edit's text read as a pause list, saved and broadcast. The names to show again.
std::vector<std::string> apply_pause_list_text(std::string_view edit_text, SettingsWindowHost& host);
// A program chosen in the picker (909) added to the edit's list, saved and broadcast. The names to show.
std::vector<std::string> add_app_to_pause_list(std::string_view edit_text, std::string_view chosen,
                                               SettingsWindowHost& host);

}  // namespace velta
