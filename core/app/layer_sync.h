#pragma once
// The surface check: every scene's overlay window in the wanted layer and every scene with a renderer.
// The surface retry timer runs it every 250 ms until it succeeds, and it runs when Explorer has made the
// taskbar again (its desktop windows, and with them the attached overlays, may be new). The window calls
// are the platform's (LayerWindowOps, core/render/layer_windows.h); the order of the steps and what each
// outcome means are here.
#include "core/app/app_host.h"
#include "core/app/app_state.h"
#include "core/render/layer_windows.h"

namespace velta {

// The check, for every scene in order: a scene without a window gets one in the wanted layer; a window
// that is gone loses its renderer; a window in another layer (or gone) is made again in the wanted one;
// a window that exists is put back into its place, one that still does not is made again in the record's
// layer; a window that was replaced loses its renderer (its surface belongs to the old window); then
// every scene gets a renderer. True when every window is in the wanted layer and every scene has a
// renderer.
bool sync_layer_windows(AppState& app, AppHost& host, LayerWindowOps& ops);

}  // namespace velta
