#pragma once
// Snapshots of a monitor's frame without Windows: a scene built from settings and a seed, advanced a
// number of frames by the simulation, and drawn by the frame drawing on the software canvas. Used by
// tools/snapshot and by the snapshot tests.
#include <cstdint>
#include <string>

#include "core/draw/pixels.h"
#include "core/settings/options.h"
#include "core/util/result.h"

namespace velta {

struct SnapshotRequest {
  OptionValues settings;
  std::uint64_t seed = 1;       // the weather generator's seed
  int frames = 60;              // frames simulated before the one drawn
  double frame_seconds = 1.0 / 60;
  int width = 1920;
  int height = 1080;
  float scale = 1;              // the monitor's DPI scale
  bool strike = false;          // during a storm with lightning, a bolt strikes in the last frame
};

struct Snapshot {
  Surface pixels;               // premultiplied; transparent where nothing is drawn, as on the desktop
  std::size_t particles = 0;
  bool bolt = false;            // a bolt shows
};

[[nodiscard]] Result<Snapshot> render_snapshot(const SnapshotRequest& request);

// The frame over a backdrop (source-over), in place.
void composite_over(PixelsRef backdrop, ConstPixels frame) noexcept;

// The picture shrunk by a whole factor, each pixel the mean of a factor x factor block (premultiplied).
Surface downscale(ConstPixels pixels, int factor);

}  // namespace velta
