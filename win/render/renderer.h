#pragma once
// The drawing surface of one monitor scene, bound to its overlay window: a composition surface (Direct3D
// 11, Direct2D, DirectComposition) where the machine has composition, else a layered-window surface drawn
// by our software canvas. The callers never know which: both draw a FrameScene and present it, clear to a
// transparent frame and give memory back.
#include <windows.h>

#include <memory>

#include "core/app/app_host.h"
#include "core/app/app_state.h"
#include "core/canvas/canvas.h"
#include "core/draw/frame.h"
#include "core/draw/frame_scene.h"
#include "core/render/overlay_rules.h"
#include "core/sim/scene.h"
#include "core/util/result.h"
#include "win/render/composition_surface.h"
#include "win/render/layered_surface.h"

namespace velta {

class Renderer final : public SceneRenderer {
 public:
  // The surface with the frame resources made on its canvas.
  Renderer(std::unique_ptr<CompositionSurface> surface, FrameResources resources, HWND window,
           bool realistic) noexcept;
  Renderer(std::unique_ptr<LayeredSurface> surface, FrameResources resources, HWND window, bool realistic) noexcept;

  PresentPath path() const noexcept {
    return composition_ ? PresentPath::Composition : PresentPath::LayeredWindow;
  }
  HWND window() const noexcept { return window_; }
  bool realistic() const noexcept { return realistic_; }
  Canvas& canvas() noexcept;
  // The surfaces themselves, for tests (null on the other path).
  CompositionSurface* composition() noexcept { return composition_.get(); }
  LayeredSurface* layered() noexcept { return layered_.get(); }
  FrameResources& resources() noexcept { return resources_; }
  const FrameResources& resources() const noexcept { return resources_; }

  // Draws the frame and presents it. A failure's code is an HRESULT through filter_device_lost.
  Status draw_frame(const FrameScene& frame) noexcept;
  // A transparent frame, presented.
  Status present_blank_frame() noexcept;
  // Gives cached GPU memory back (nothing to give on the layered path).
  void trim_gpu_memory() noexcept;
  // Drops the mascot atlas when one is loaded, and gives the memory back.
  void release_mascot_atlas() noexcept;
  // A style change: the particle atlas made again for the style; on failure nothing changes.
  Status rebuild_particle_atlas(bool realistic) noexcept;

 private:
  std::unique_ptr<CompositionSurface> composition_;
  std::unique_ptr<LayeredSurface> layered_;
  FrameResources resources_;
  HWND window_ = nullptr;
  bool realistic_ = false;
};

// The scene's renderer when it is one of ours, else null.
Renderer* renderer_of(MonitorScene& scene) noexcept;

// Makes sure the scene has a renderer; true when it has one afterwards. A scene without a window (layer
// none, or the window is gone) loses its renderer. Each build probes composition afresh; a window made for
// the other path, or for composition that then fails, is replaced by one made for the path taken. A
// layered surface is shown the way a probe of the screen says the window system shows it.
bool ensure_renderer(MonitorScene& scene, bool realistic);

// The style change for one scene: its particle atlas made again; on failure the renderer is dropped, for
// the retry timer to make it again. True when the scene has a renderer of the style afterwards.
bool rebuild_scene_atlas(MonitorScene& scene, bool realistic);

}  // namespace velta
