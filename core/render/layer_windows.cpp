#include "core/render/layer_windows.h"

namespace velta {

void create_layer_windows(std::span<MonitorScene> scenes, LayerMode mode, LayerWindowOps& ops) {
  for (MonitorScene& scene : scenes) ops.create_layer_window(scene.layer, mode);
}

}  // namespace velta
