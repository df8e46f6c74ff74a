#pragma once
// One MonitorScene per shown monitor: the whole simulation state of that display, plus its drawing surface
// and overlay window, which core holds as opaque values. The list is built at start-up and rebuilt when
// the monitor layout or the monitor choice changes; the taskbar piles are carried over a rebuild.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/geometry/desktop_geometry.h"
#include "core/settings/light_wires.h"
#include "core/settings/options.h"
#include "core/sim/creatures/creature_scenes.h"
#include "core/sim/decorations/decorations.h"
#include "core/sim/piles/pile.h"
#include "core/sim/piles/surfaces.h"
#include "core/sim/weather/weather.h"
#include "core/util/rng.h"

namespace velta {

// Where a scene's overlay window sits. None: no window (also after a failed creation).
enum class LayerMode : std::uint8_t { AboveAll = 0, Desktop = 1, None = 2 };

// The overlay window of a scene; the window handle is the system's, kept opaque.
struct LayerWindow {
  std::uintptr_t window = 0;
  MonitorInfo monitor;
  LayerMode mode = LayerMode::None;
};

// A scene's drawing surface. The Windows renderer derives from it; core only owns and drops it, and
// asks the platform (AppHost) to make it, draw with it or clear it.
class SceneRenderer {
 public:
  virtual ~SceneRenderer() = default;
};

struct MonitorScene {
  WeatherSim weather;
  Accumulation pile;
  WindowSurfaces surfaces;  // window tops and desktop icons with their ledge piles and drips
  Rng surface_rng;          // the window surfaces' generator
  // The monitor's window or desktop-icon rectangles of this frame, topmost first, shared by the
  // surfaces, the perching creatures and the decorations.
  std::vector<WindowRect> window_rects;
  DecorationState decorations;  // fairy lights, fireflies, glass drops, set pieces, the custom strands
  CreatureScenes creatures;  // all six records; only the one chosen by animais.tipo is stepped and drawn
  std::unique_ptr<SceneRenderer> renderer;  // absent until it is first made
  std::uintptr_t monitor = 0;               // the system's monitor handle
  ScreenRect rect;                          // virtual-screen pixels
  std::uint32_t refresh_hz = 60;
  bool primary = false;
  LayerWindow layer;  // its mode is the scene's layer mode
  std::int32_t taskbar_top = 0;  // from the monitor's top to the top of a bottom taskbar on it
  float scale = 1;               // effective DPI / 96
  std::uint32_t draw_failures = 0;  // failed draws in a row
  bool bolt_last_frame = false;     // a bolt existed at the end of the previous frame
  bool covered = false;             // a full-screen window covers this monitor
  bool active = false;              // the monitor animates now (run state)
};

// The width and height of a scene's monitor rectangle, each at least 0.
struct SceneSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};
SceneSize scene_size(const MonitorScene& scene);

// A scene's pile parked while the scene list is rebuilt.
struct SceneCarryOver {
  std::uintptr_t monitor = 0;
  bool primary = false;
  Accumulation pile;
};

// One monitor as the build takes it: the enumeration's record, its effective horizontal DPI (absent when
// the query failed) and the top of its bottom taskbar.
struct MonitorRecord {
  MonitorInfo info;
  std::optional<std::uint32_t> dpi;
  std::int32_t taskbar_top = 0;
};

// The generator seeds of the scene built with counter n.
struct SceneSeeds {
  std::uint64_t weather = 0;
  std::uint64_t pile = 0;  // only for a pile made fresh
  std::uint64_t surfaces = 0;
  std::uint64_t decorations = 0;
  std::uint64_t koi = 0;
  std::uint64_t jellyfish = 0;
  std::uint64_t birds = 0;
  std::uint64_t butterflies = 0;
  std::uint64_t kitten = 0;
  std::uint64_t fish = 0;
};
SceneSeeds scene_seeds(std::uint64_t n);

// The six creature records, each with its own generator.
CreatureScenes make_creature_scenes(const SceneSeeds& seeds);

// The monitor's DPI scale: dpi / 96, or 1 when the query failed or gave 0.
float scale_from_dpi(std::optional<std::uint32_t> dpi);

// One scene per kept monitor, in enumeration order: with the monitor choice "principal" only the primary
// displays (a skipped display uses no counter value). The weather parameters are computed once. A
// carry-over of the same monitor handle gives its pile (else, for the primary display, the first primary
// carry-over); carry-overs left over are dropped. Every scene's decorations get a copy of the custom
// strands ("fios.toml", read by the caller). The overlay windows are the caller's to make.
std::vector<MonitorScene> build_monitor_scenes(const OptionValues& settings, bool on_battery,
                                               std::vector<SceneCarryOver> carry_overs,
                                               std::span<const MonitorRecord> monitors,
                                               const WireList& wires = {});

// Gives every scene's decorations a copy of the custom strands.
void set_scene_wires(std::span<MonitorScene> scenes, const WireList& wires);

// Empties the scene list, keeping each scene's monitor handle, primary flag and pile, in order. The
// caller releases the surfaces and windows first.
std::vector<SceneCarryOver> take_scene_piles(std::vector<MonitorScene>& scenes);

// The index of the first primary scene.
std::optional<std::size_t> primary_scene_index(std::span<const MonitorScene> scenes);

// The overlay windows of the scenes that have one (layer mode not none), in list order, into out.
void active_scene_windows(std::span<const MonitorScene> scenes, std::vector<std::uintptr_t>& out);

// The mascot's event of the frame on the piles: a clear range clears on the primary pile; leaving while
// clearing clears the rest of the primary pile and melts every other pile in 3 seconds. Without a primary
// scene only the other piles are touched.
void apply_mascot_event(std::span<MonitorScene> scenes, const MascotPileEvent& event,
                        std::optional<std::size_t> primary);

}  // namespace velta
