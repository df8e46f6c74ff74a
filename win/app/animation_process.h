#pragma once
// The animation process's record on the Windows side: core's AppState, which every decision reads and
// writes, beside the handles only this program touches (control window, frame timer, folder watch, tray
// icon) and what start-up took from the command line. Owned by the main thread, handed by reference to the
// loop and everything it calls; nothing in it is locked.
#include <windows.h>

#include <cstdint>
#include <optional>

#include "core/app/app_state.h"
#include "core/sim/mascot/atlas.h"
#include "win/geometry/desktop_icons.h"
#include "win/tray/tray_icon.h"

namespace velta {

struct AnimationProcess {
  AppState app;

  HWND control_window = nullptr;
  HANDLE frame_timer = nullptr;
  HANDLE folder_watch = nullptr;  // change notification on the settings folder; null without one
  TrayIcon tray;
  std::optional<IconScanner> icon_scanner;  // "velta-atalhos"; its scan record is shared with app.icon_scan

  // The mascot's sprite sheet layout and what the command line asked of him.
  AtlasDescription atlas;
  std::uint8_t mascot_request = 255;  // AnimationKind from "--tobbo", 255 none
  float mascot_request_delay = 2.0f;  // seconds until the requested animation starts
};

}  // namespace velta
