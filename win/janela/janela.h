#pragma once
// The settings window's shell: one window per settings file (a named mutex and the window property that
// names the file), the window class and its placement on the monitor under the pointer, the message loop
// with its watch of the settings folder, page switching, and the messages that are not about options.
#include <windows.h>

#include <cstdint>

#include "core/janela/window_state.h"

namespace velta {

struct SettingsWindow;

inline constexpr wchar_t kSettingsFileProperty[] = L"VeltaArquivo";
inline constexpr DWORD kSettingsWindowStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// Posted to the window to rebuild its controls after the display language changed.
inline constexpr UINT kRebuildMessage = WM_APP + 1;

// The settings-window role: 0 after a normal close or when another window already serves the same
// settings file (that window is brought to the front), 1 when the window cannot be made or the wait fails.
int run_settings_window();

// The first top-level settings window whose property names the identity, restored when minimised and
// brought to the front; false when there is none.
bool bring_settings_window_forward(std::uint64_t identity);

// Loads the settings file (creating it with the defaults), sets the display language, builds, fills and
// shows the window for the identity and keeps its record in this thread's cell. Null when the class or
// the window cannot be made.
HWND open_settings_window(const SettingsWindowIdentity& identity);

// One queued message of the loop: Ctrl+Tab and Ctrl+Shift+Tab switch pages, the dialog manager gets the
// rest, then translation and dispatch. WM_QUIT is the caller's.
void handle_settings_loop_message(HWND window, MSG& msg);

// What changed in the settings folder read again: setups, the pause list and the settings text.
void reload_settings_from_folder(SettingsWindow& w);

// Sizes the window so that its client area has the content size at the DPI; centres it in the rectangle
// when one is given. Neither activates the window nor changes its z-order.
void fit_window_for_dpi(HWND window, UINT dpi, int content_width, int content_height, const RECT* centre);

LRESULT CALLBACK settings_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace velta
