#include "win/render/renderer.h"

#include <wrl/client.h>

#include "core/app/run_state.h"
#include "core/draw/draw_status.h"
#include "core/render/plain_frame.h"
#include "win/overlay/overlay_window.h"
#include "win/render/composition_support.h"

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

Renderer::Renderer(std::unique_ptr<CompositionSurface> surface, HWND window, bool realistic) noexcept
    : composition_(std::move(surface)), window_(window), realistic_(realistic) {}

Renderer::Renderer(std::unique_ptr<LayeredSurface> surface, HWND window, bool realistic) noexcept
    : layered_(std::move(surface)), window_(window), realistic_(realistic) {}

Canvas& Renderer::canvas() noexcept {
  if (composition_) return *composition_->canvas;
  return layered_->canvas();
}

Status Renderer::draw_frame(const FrameScene& frame) noexcept {
  if (composition_) {
    ID2D1DeviceContext* context = composition_->context.Get();
    context->BeginDraw();
    draw_plain_frame(*composition_->canvas, frame);
    const HRESULT hr = context->EndDraw();
    if (FAILED(hr)) return draw_error(static_cast<std::uint32_t>(hr), "end draw");
    return present_frame(composition_->swap_chain.Get());
  }
  draw_plain_frame(layered_->canvas(), frame);
  return layered_->present();
}

Status Renderer::present_blank_frame() noexcept {
  if (composition_) return velta::present_blank_frame(composition_->context.Get(), composition_->swap_chain.Get());
  return layered_->present_blank();
}

void Renderer::trim_gpu_memory() noexcept {
  if (composition_) velta::trim_gpu_memory(composition_->context.Get(), composition_->d3d.Get());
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

  const auto ex_style = static_cast<std::uint32_t>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  if (window_present_path(ex_style) == PresentPath::Composition) {
    CompositionBuild build = build_composition_surface(window, width, height, dwrite.Get());
    if (build.surface) {
      scene.renderer = std::make_unique<Renderer>(std::move(build.surface), window, realistic);
      return true;
    }
    if (!composition_missing(build.failed_step, build.code)) return false;
    // No composition here: from now on every window is made for the layered path, this one too.
    note_composition_missing();
    if (!recreate_layer_window(scene.layer, scene.layer.mode)) return false;
    window = window_of(scene.layer);
  }

  Result<std::unique_ptr<LayeredSurface>> layered = LayeredSurface::create(window, width, height, dwrite.Get());
  if (!layered) return false;
  scene.renderer = std::make_unique<Renderer>(std::move(*layered), window, realistic);
  return true;
}

void clear_all_surfaces(AppState& app, AppHost& host) {
  const bool realistic = app.settings.style == VisualStyle::Realistic;
  bool rebuild_failed = false;
  for (MonitorScene& scene : app.scenes) {
    Renderer* renderer = renderer_of(scene);
    if (!renderer) continue;
    renderer->trim_gpu_memory();
    if (!renderer->present_blank_frame()) {
      scene.renderer.reset();
      if (!host.ensure_renderer(scene, realistic)) rebuild_failed = true;
    }
  }
  if (rebuild_failed) ensure_retry_timer(app, host);
}

}  // namespace velta
