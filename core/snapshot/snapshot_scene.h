#pragma once
// Snapshots of a monitor's frame: a scene built from settings and a seed, advanced a number of frames by
// the simulation as the program advances its scenes, and drawn by the frame drawing on any canvas. The
// snapshot tool and the snapshot tests draw it on the software canvas (native/snapshot.h); the Windows
// tests draw the same scenes with Direct2D too and compare the two.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/canvas/canvas.h"
#include "core/canvas/pixels.h"
#include "core/draw/frame.h"
#include "core/draw/rest_texts.h"
#include "core/geometry/desktop_geometry.h"
#include "core/settings/light_wires.h"
#include "core/settings/options.h"
#include "core/sim/mascot/atlas.h"
#include "core/text/language.h"
#include "core/util/result.h"

namespace velta {

// Rest mode over the frame: the settings' picture (or the palette's gradient) as the backdrop, and the
// column of texts for that moment.
struct RestSnapshot {
  bool lock = false;   // the lock-screen variant: padlock, darker backdrop, the unlock hint
  LocalTime time{2024, 3, 4, 3, 14, 5, 9};
  Language language = Language::En;
  float fade = 1;      // rest mode's fade 0..1
};

struct SnapshotRequest {
  OptionValues settings;
  std::uint64_t seed = 1;       // the weather generator's seed
  int frames = 60;              // frames simulated before the one drawn
  double frame_seconds = 1.0 / 60;
  int width = 1920;
  int height = 1080;
  float scale = 1;              // the monitor's DPI scale
  bool strike = false;          // during a storm with lightning, a bolt strikes in the last frame
  // The taskbar pile of the weather's kind at this fill (0..1), stepped with the frames; without it the
  // pile stays empty.
  std::optional<float> pile_fill;
  // Windows (or desktop icons, is_icon set) on the monitor, topmost first, relative to its top-left
  // corner: their tops catch the weather during the frames.
  std::vector<WindowRect> windows;
  // Tobbo walking the taskbar in that costume (None: no mascot), from mascot_start (a share of the width)
  // to the right, for the frames above.
  AnimationKind mascot = AnimationKind::None;
  float mascot_start = 0.3f;
  // The decorations layer (fairy lights, fireflies, glass drops, garland, set pieces) as the settings ask,
  // stepped with the frames; with the lights at "personalizado" along these strands (none: the default
  // strand). Above all windows the windows cut the custom wire.
  bool decorations = false;
  WireList wires;
  // The wire editor open over the strands, the pointer at this point of the monitor.
  bool wire_editor = false;
  float pointer_x = 0;
  float pointer_y = 0;
  // The creature scene of animais.tipo lives through the frames; these clicks reach it (before the
  // frame's step) at the frames given, counted from 0.
  struct Click {
    int frame = 0;
    float x = 0;
    float y = 0;
  };
  std::vector<Click> clicks;
  // Rest mode: drawn with its backdrop and texts (the snapshot fails on a canvas without text).
  std::optional<RestSnapshot> rest;
};

struct Snapshot {
  Surface pixels;               // premultiplied; transparent where nothing is drawn, as on the desktop
  std::size_t particles = 0;
  bool bolt = false;            // a bolt shows
  std::size_t ledges = 0;       // ledge piles drawn
  std::size_t drips = 0;
  std::uint16_t mascot_cell = 0;  // the sheet cell he is drawn with
  std::size_t bulbs = 0;          // fairy-light bulbs drawn
  std::size_t wire_segments = 0;
  std::uint8_t set_piece = 2;     // 2 none, 1 the snowman, 0 set pieces without him
  std::size_t creatures = 0;      // koi, jellyfish, fish, songbirds, butterflies, or kittens and frogs drawn
  bool backdrop_picture = false;  // rest mode's backdrop is the picture (not the palette's gradient)
};

// A request's scene simulated up to the frame that is drawn; it owns everything that frame refers to.
class SnapshotScene {
 public:
  // Null with the reason when the request cannot be simulated (bad sizes, no atlas description).
  [[nodiscard]] static Result<std::unique_ptr<SnapshotScene>> simulate(const SnapshotRequest& request);
  ~SnapshotScene();

  const SnapshotRequest& request() const noexcept;
  bool realistic() const noexcept { return request().settings.style == VisualStyle::Realistic; }

  // Draws the frame on the canvas, inside the owner's drawing (BeginDraw on Direct2D). The resources
  // hold a particle atlas of the style made on this canvas and a picture decoder; the mascot sheet and
  // the file system the rest-mode picture is read from are set here. The figures of the snapshot are
  // returned, its pixels left empty.
  [[nodiscard]] Result<Snapshot> draw(Canvas& canvas, FrameResources& resources);

 private:
  struct State;
  explicit SnapshotScene(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace velta
