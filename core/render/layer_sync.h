#pragma once
// The surface check: every scene's overlay window in the wanted layer and every scene with a renderer.
// The surface retry timer runs it every 250 ms until it succeeds, and it runs when Explorer has made the
// taskbar again (its desktop windows, and with them the attached overlays, may be new). The window calls
// are the platform's (LayerWindowOps); the order of the steps and what each outcome means are here.
#include <span>

#include "core/app/app_host.h"
#include "core/app/app_state.h"
#include "core/sim/scene.h"
#include "core/util/result.h"

namespace velta {

// What the check asks of the overlay windows. Every call keeps the record's monitor.
class LayerWindowOps {
 public:
  virtual ~LayerWindowOps() = default;
  // Makes a window over the record's monitor for the mode; on failure the record holds no window and the
  // mode none.
  virtual void create_layer_window(LayerWindow& layer, LayerMode mode) = 0;
  // Nothing when the record has that mode and its window exists; else recreate_layer_window.
  virtual Status ensure_layer_window(LayerWindow& layer, LayerMode mode) = 0;
  // A new window for the mode replaces the old one (destroyed); on failure the record is unchanged.
  virtual Status recreate_layer_window(LayerWindow& layer, LayerMode mode) = 0;
  // Puts a desktop-layer window on the desktop: a child of the desktop host, or where there is none, at
  // the bottom of the z-order.
  virtual Status attach_to_desktop(LayerWindow& layer) = 0;
  // Puts a window back into the topmost band.
  virtual void set_topmost(LayerWindow& layer) = 0;
};

// Makes every scene's overlay window for the mode (scenes are built without one).
void create_layer_windows(std::span<MonitorScene> scenes, LayerMode mode, LayerWindowOps& ops);

// The check, for every scene in order: a scene without a window gets one in the wanted layer; a window
// that is gone loses its renderer; a window in another layer (or gone) is made again in the wanted one;
// a window that exists is put back into its place, one that still does not is made again in the record's
// layer; a window that was replaced loses its renderer (its surface belongs to the old window); then
// every scene gets a renderer. True when every window is in the wanted layer and every scene has a
// renderer.
bool sync_layer_windows(AppState& app, AppHost& host, LayerWindowOps& ops);

}  // namespace velta
