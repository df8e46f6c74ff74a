#pragma once
// The overlay windows' calls as core asks for them: the platform makes, re-makes and places the window of
// a scene's layer record (win/overlay/). The surface check (core/app/layer_sync.h) orders them.
#include <span>

#include "core/sim/scene.h"
#include "core/util/result.h"

namespace velta {

// What the surface check asks of the overlay windows. Every call keeps the record's monitor.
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

}  // namespace velta
