#include "win/draw/frame_resources.h"

#include "core/canvas/draw_status.h"
#include "core/util/embedded.h"
#include "win/draw/d2d_canvas.h"
#include "win/draw/d2d_particle_atlas.h"
#include "win/draw/wic_decoder.h"

namespace velta {

namespace {

// Stateless: one decoder serves every surface.
WicPictureDecoder& wic_decoder() {
  static WicPictureDecoder decoder;
  return decoder;
}

Result<ParticleAtlas> atlas_for(Canvas& canvas, ID2D1DeviceContext* context, bool realistic) noexcept {
  auto* d2d = dynamic_cast<D2DCanvas*>(&canvas);
  if (context && d2d) {
    Result<D2DParticleAtlas> built = build_d2d_particle_atlas(context, *d2d, realistic);
    if (!built) return built.error();
    return std::move(built->atlas);
  }
  return build_particle_atlas(canvas, realistic);
}

}  // namespace

Result<FrameResources> make_frame_resources(Canvas& canvas, ID2D1DeviceContext* context, bool realistic) noexcept {
  Result<ParticleAtlas> atlas = atlas_for(canvas, context, realistic);
  if (!atlas) return atlas.error();
  try {
    FrameResources r;
    r.particle_atlas = std::move(*atlas);
    r.decoder = &wic_decoder();
    r.fs = &real_fs();
    r.mascot_sheet = embedded_file("tobbo/atlas.png");
    return r;
  } catch (...) {
    return draw_error(kHrOutOfMemory, "frame resources");
  }
}

Status rebuild_particle_atlas(FrameResources& resources, Canvas& canvas, ID2D1DeviceContext* context,
                              bool realistic) noexcept {
  Result<ParticleAtlas> atlas = atlas_for(canvas, context, realistic);
  if (!atlas) return atlas.error();
  resources.particle_atlas = std::move(*atlas);
  return Status::ok();
}

}  // namespace velta
