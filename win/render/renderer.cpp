#include "win/render/renderer.h"

#include <wrl/client.h>

#include "core/canvas/draw_status.h"
#include "core/render/surface_recovery.h"
#include "win/draw/frame_resources.h"
#include "win/overlay/composition_support.h"
#include "win/overlay/overlay_window.h"
#include "win/render/alpha_probe.h"

namespace velta {

using Microsoft::WRL::ComPtr;

namespace {

// The shared DirectWrite factory; null when DirectWrite cannot be made (no text then).
ComPtr<IDWriteFactory> shared_dwrite() noexcept {
  ComPtr<IDWriteFactory> factory;
  if (FAILED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                 reinterpret_cast<IUnknown**>(factory.GetAddressOf()))))
    return nullptr;
  return factory;
}

}  // namespace

Renderer::Renderer(std::unique_ptr<CompositionSurface> surface, FrameResources resources, HWND window,
                   bool realistic) noexcept
    : composition_(std::move(surface)), resources_(std::move(resources)), window_(window), realistic_(realistic) {}

Renderer::Renderer(std::unique_ptr<LayeredSurface> surface, FrameResources resources, HWND window,
                   bool realistic) noexcept
    : layered_(std::move(surface)), resources_(std::move(resources)), window_(window), realistic_(realistic) {}

Canvas& Renderer::canvas() noexcept {
  if (composition_) return *composition_->canvas;
  return layered_->canvas();
}

Status Renderer::draw_frame(const FrameScene& frame) noexcept {
  if (composition_) {
    ID2D1DeviceContext* context = composition_->context.Get();
    context->BeginDraw();
    const Status drawn = velta::draw_frame(*composition_->canvas, resources_, frame);
    const HRESULT hr = context->EndDraw();
    // Either failure leaves the frame unpresented; a lost device is reported whichever step saw it.
    if (Status outcome = drawing_outcome(drawn, static_cast<std::uint32_t>(hr)); !outcome) return outcome;
    return present_surface(*composition_);
  }
  // The software canvas has no device to lose: whatever it could draw is shown, and only the window's
  // update can fail.
  (void)velta::draw_frame(layered_->canvas(), resources_, frame);
  return layered_->present();
}

Status Renderer::present_blank_frame() noexcept {
  if (composition_) return velta::present_blank_frame(composition_->context.Get(), composition_->swap_chain.Get());
  return layered_->present_blank();
}

void Renderer::trim_gpu_memory() noexcept {
  if (composition_) velta::trim_gpu_memory(composition_->context.Get(), composition_->d3d.Get());
}

void Renderer::release_mascot_atlas() noexcept {
  if (!resources_.mascot_atlas) return;
  velta::release_mascot_atlas(resources_);
  trim_gpu_memory();
}

Status Renderer::rebuild_particle_atlas(bool realistic) noexcept {
  ID2D1DeviceContext* context = composition_ ? composition_->context.Get() : nullptr;
  Status rebuilt = velta::rebuild_particle_atlas(resources_, canvas(), context, realistic);
  if (rebuilt) realistic_ = realistic;
  return rebuilt;
}

Renderer* renderer_of(MonitorScene& scene) noexcept { return dynamic_cast<Renderer*>(scene.renderer.get()); }

bool ensure_renderer(MonitorScene& scene, bool realistic) {
  HWND window = window_of(scene.layer);
  if (scene.layer.mode == LayerMode::None || !is_window_alive(window)) {
    scene.renderer.reset();
    return false;
  }
  if (scene.renderer) return true;

  const SceneSize size = scene_size(scene);
  const int width = size.width > 0 ? size.width : 1;
  const int height = size.height > 0 ? size.height : 1;
  const ComPtr<IDWriteFactory> dwrite = shared_dwrite();

  // Composition is asked about anew at every build, so an earlier failure does not pin this surface (or
  // any other) to the layered path; a window made for the other path is made again first.
  const auto ex_style = static_cast<std::uint32_t>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  const SurfaceBuild plan = plan_surface_build(ex_style, probe_composition_support());
  if (plan.remake_window) {
    if (!recreate_layer_window(scene.layer, scene.layer.mode)) return false;
    window = window_of(scene.layer);
  }
  if (plan.path == PresentPath::Composition) {
    CompositionBuild build = build_composition_surface(window, width, height, dwrite.Get());
    if (build.surface) {
      Result<FrameResources> resources =
          make_frame_resources(*build.surface->canvas, build.surface->context.Get(), realistic);
      if (!resources) return false;
      scene.renderer =
          std::make_unique<Renderer>(std::move(build.surface), std::move(*resources), window, realistic);
      return true;
    }
    if (!composition_missing(build.failed_step, build.code)) return false;
    // No composition for now: this window and those made until the next build take the layered path.
    note_composition_missing();
    if (!recreate_layer_window(scene.layer, scene.layer.mode)) return false;
    window = window_of(scene.layer);
  }

  Result<std::unique_ptr<LayeredSurface>> layered =
      LayeredSurface::create(window, width, height, dwrite.Get(), measure_layered_look());
  if (!layered) return false;
  Result<FrameResources> resources = make_frame_resources((*layered)->canvas(), nullptr, realistic);
  if (!resources) return false;
  scene.renderer = std::make_unique<Renderer>(std::move(*layered), std::move(*resources), window, realistic);
  return true;
}

bool rebuild_scene_atlas(MonitorScene& scene, bool realistic) {
  Renderer* renderer = renderer_of(scene);
  if (!renderer) return false;
  if (!renderer->rebuild_particle_atlas(realistic)) {
    scene.renderer.reset();
    return false;
  }
  return true;
}

}  // namespace velta
