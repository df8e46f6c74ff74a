#include "core/app/layer_sync.h"

#include "core/app/run_state.h"

namespace velta {

bool sync_layer_windows(AppState& app, AppHost& host, LayerWindowOps& ops) {
  const LayerMode wanted = wanted_layer(app);
  const bool realistic = app.settings.style == VisualStyle::Realistic;
  bool synced = true;
  for (MonitorScene& scene : app.scenes) {
    LayerWindow& layer = scene.layer;
    if (layer.mode == LayerMode::None) {
      ops.create_layer_window(layer, wanted);
    } else {
      const bool alive = host.window_alive(scene);
      if (!alive) scene.renderer.reset();
      const std::uintptr_t before = layer.window;
      if (layer.mode != wanted || !alive) (void)ops.ensure_layer_window(layer, wanted);
      if (host.window_alive(scene)) {
        if (layer.mode == LayerMode::Desktop)
          (void)ops.attach_to_desktop(layer);
        else
          ops.set_topmost(layer);
      } else {
        (void)ops.recreate_layer_window(layer, layer.mode);
      }
      if (layer.window != before) scene.renderer.reset();
      if (layer.mode != wanted) synced = false;
    }
    if (!host.ensure_renderer(scene, realistic)) synced = false;
  }
  return synced;
}

}  // namespace velta
