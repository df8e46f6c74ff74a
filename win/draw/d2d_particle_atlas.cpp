#include "win/draw/d2d_particle_atlas.h"

#include <d2d1effects.h>
#include <wrl/client.h>

#include <array>

#include "core/canvas/draw_status.h"

namespace velta {

using Microsoft::WRL::ComPtr;

namespace {

// D2D1_GAUSSIANBLUR_OPTIMIZATION_QUALITY, missing from the MinGW headers.
constexpr UINT32 kBlurOptimizationQuality = 2;

// Puts the remembered target back however the build ends.
class TargetKeeper {
 public:
  explicit TargetKeeper(ID2D1DeviceContext* context) : context_(context) { context_->GetTarget(&saved_); }
  ~TargetKeeper() { context_->SetTarget(saved_.Get()); }
  TargetKeeper(const TargetKeeper&) = delete;
  TargetKeeper& operator=(const TargetKeeper&) = delete;

 private:
  ID2D1DeviceContext* context_;
  ComPtr<ID2D1Image> saved_;
};

SysError failed(HRESULT hr, const char* what) { return draw_error(std::uint32_t(hr), what); }

}  // namespace

Result<ParticleAtlas> blur_particle_atlas_with_effect(ID2D1DeviceContext* context, D2DCanvas& canvas) noexcept {
  if (!context) return draw_error(kHrInvalidArg, "particle atlas context");
  const ParticleAtlasLayout layout = particle_atlas_layout(true);
  const auto table = realistic_sprite_table();
  TargetKeeper keeper(context);

  // 1. The atlas bitmap, usable as a target.
  const D2D1_BITMAP_PROPERTIES1 props{{DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED}, 96, 96,
                                      D2D1_BITMAP_OPTIONS_TARGET, nullptr};
  ComPtr<ID2D1Bitmap1> bitmap;
  HRESULT hr = context->CreateBitmap(D2D1_SIZE_U{UINT32(layout.width), UINT32(layout.height)}, nullptr, 0, &props,
                                     &bitmap);
  if (FAILED(hr)) return failed(hr, "atlas bitmap");

  // 2. Each unblurred shape into a command list of its own.
  std::array<ComPtr<ID2D1CommandList>, kAtlasSpriteKinds> shapes;
  for (std::size_t k = 0; k < kAtlasSpriteKinds; ++k) {
    if (FAILED(hr = context->CreateCommandList(&shapes[k]))) return failed(hr, "atlas command list");
    context->SetTarget(shapes[k].Get());
    context->BeginDraw();
    canvas.set_transform(Transform::identity());
    draw_realistic_atlas_shape(canvas, k);
    if (FAILED(hr = context->EndDraw())) return failed(hr, "atlas shape");
    if (FAILED(hr = shapes[k]->Close())) return failed(hr, "atlas shape close");
  }

  // 3.-5. Every shape through the blur into its cell of the atlas.
  context->SetTarget(bitmap.Get());
  context->BeginDraw();
  canvas.set_transform(Transform::identity());
  canvas.clear({1, 1, 1, 0});
  HRESULT effect_hr = S_OK;
  for (std::size_t k = 0; k < kAtlasSpriteKinds && SUCCEEDED(effect_hr); ++k) {
    ComPtr<ID2D1Effect> blur;
    if (FAILED(effect_hr = context->CreateEffect(CLSID_D2D1GaussianBlur, &blur))) break;
    blur->SetInput(0, shapes[k].Get());
    const float sigma = table[k].sigma;
    if (FAILED(effect_hr = blur->SetValue(D2D1_GAUSSIANBLUR_PROP_STANDARD_DEVIATION, D2D1_PROPERTY_TYPE_FLOAT,
                                          reinterpret_cast<const BYTE*>(&sigma), sizeof sigma)))
      break;
    const UINT32 quality = kBlurOptimizationQuality;
    if (FAILED(effect_hr = blur->SetValue(D2D1_GAUSSIANBLUR_PROP_OPTIMIZATION, D2D1_PROPERTY_TYPE_ENUM,
                                          reinterpret_cast<const BYTE*>(&quality), sizeof quality)))
      break;
    ComPtr<ID2D1Image> blurred;
    blur->GetOutput(&blurred);
    const RectU& c = layout.sources[k];
    const D2D1_POINT_2F offset{float(c.left), float(c.top)};
    const D2D1_RECT_F cell{float(c.left), float(c.top), float(c.right), float(c.bottom)};
    context->DrawImage(blurred.Get(), &offset, &cell, D2D1_INTERPOLATION_MODE_LINEAR, D2D1_COMPOSITE_MODE_SOURCE_OVER);
  }
  hr = context->EndDraw();
  if (FAILED(effect_hr)) return failed(effect_hr, "atlas blur");
  if (FAILED(hr)) return failed(hr, "atlas draw");
  Image image = D2DCanvas::image_of(bitmap);
  if (!image) return draw_error(kHrOutOfMemory, "atlas image");
  return particle_atlas_with(std::move(image), true);
}

Result<D2DParticleAtlas> build_d2d_particle_atlas(ID2D1DeviceContext* context, D2DCanvas& canvas,
                                                  bool realistic) noexcept {
  if (!context) return draw_error(kHrInvalidArg, "particle atlas context");
  D2DParticleAtlas out;
  if (realistic) {
    Result<ParticleAtlas> effect = blur_particle_atlas_with_effect(context, canvas);
    if (effect) {
      out.atlas = std::move(*effect);
      out.blurred_by_effect = true;
      return out;
    }
    // A lost device stays a failure: the renderer is made again.
    if (is_device_lost(effect.error())) return effect.error();
  }
  Result<ParticleAtlas> software = build_particle_atlas(canvas, realistic);
  if (!software) return software.error();
  out.atlas = std::move(*software);
  return out;
}

}  // namespace velta
