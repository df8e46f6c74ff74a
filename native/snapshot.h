#pragma once
// Snapshots of a monitor's frame without Windows (core/snapshot/snapshot_scene.h), drawn on the software
// canvas. Used by tools/snapshot and by the snapshot tests.
#include "core/canvas/pixels.h"
#include "core/snapshot/snapshot_scene.h"
#include "core/util/result.h"

namespace velta {

// The scene simulated and drawn on the software canvas with FreeType glyphs (the test bed's fonts) and
// the embedded pictures.
[[nodiscard]] Result<Snapshot> render_snapshot(const SnapshotRequest& request);

// The frame over a backdrop (source-over), in place.
void composite_over(PixelsRef backdrop, ConstPixels frame) noexcept;

// The picture shrunk by a whole factor, each pixel the mean of a factor x factor block (premultiplied).
Surface downscale(ConstPixels pixels, int factor);

}  // namespace velta
