#pragma once
// Window tops and desktop icons as surfaces: the visible parts of their top edges catch falling snow and
// leaves into a ledge pile, turn raindrops into drips, and shed their pile in a burst when the user shakes
// the window. Each MonitorScene owns one WindowSurfaces; the frame driver steps it after the weather with
// the monitor's window rectangles (topmost first). The same rectangles serve the creatures that perch on
// windows and the decorations, for which two geometric helpers live here too.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/geometry/desktop_geometry.h"
#include "core/settings/options.h"
#include "core/sim/weather/weather.h"
#include "core/util/rng.h"

namespace velta {

// WindowSurface::kind and LedgePile::kind.
enum LedgeKind : std::uint8_t { kLedgeSnow = 0, kLedgeLeaves = 2, kLedgeNone = 255 };

// Only the topmost rectangles of a monitor become surfaces.
inline constexpr std::size_t kMaxSurfaceRects = 24;
// A top edge cut by the 23 rectangles above it falls into at most 24 pieces.
inline constexpr std::size_t kMaxSpans = kMaxSurfaceRects;
// Pieces of a top edge shorter than this carry nothing.
inline constexpr float kMinSpanWidth = 16;
// Surfaces remembered at most, seen or not; and how long one whose window is no longer seen is kept.
inline constexpr std::size_t kMaxSurfaces = 64;
inline constexpr float kUnseenSurfaceSeconds = 300;
// Drips and falling lumps per monitor, on mains power and on battery.
inline constexpr std::size_t kMaxDrips = 120;
inline constexpr std::size_t kMaxDripsOnBattery = 45;

// A piece of a top edge, x0 <= x1.
struct Span {
  float x0 = 0;
  float x1 = 0;

  float width() const { return x1 - x0; }
  bool operator==(const Span&) const = default;
};

// The visible pieces of one top edge, from the left.
class SpanList {
 public:
  std::span<const Span> items() const { return {spans_.data(), count_}; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const Span& operator[](std::size_t i) const { return spans_[i]; }
  void clear() { count_ = 0; }
  // False when the list is full.
  bool push(Span s);
  // Removes every piece's part inside lo..hi.
  void cut(float lo, float hi);
  void drop_shorter_than(float width);

 private:
  std::array<Span, kMaxSpans> spans_{};
  std::size_t count_ = 0;
};

// One window top or desktop icon that carries weather.
struct WindowSurface {
  SpanList spans;  // the parts of the top edge not covered by windows above it
  std::uint64_t id = 0;  // the WindowRect id
  float x = 0;  // last seen rectangle
  float y = 0;
  float width = 0;
  float height = 0;
  float vx = 0;  // last measured speed, pixels per second
  float vy = 0;
  float level = 0;     // ledge pile 0..1
  float cooldown = 0;  // seconds before the next shake can shed
  float unseen = 0;    // seconds since the window was last seen
  bool is_icon = false;
  bool seen = false;  // seen in this frame
  std::uint8_t kind = kLedgeNone;
};

// A falling lump or drip.
struct Drip {
  float x = 0;
  float y = 0;
  float vx = 0;
  float vy = 0;
  float life = 0;      // seconds left
  float lifetime = 0;  // seconds at the start
};

// One visible piece of a ledge pile, for the drawing; rebuilt every frame.
struct LedgePile {
  std::uint64_t id = 0;  // the surface's id
  float y = 0;           // the top edge
  float x0 = 0;
  float x1 = 0;
  float height = 0;        // pixels
  std::uint32_t seed = 0;  // from the id: high half XOR low half
  double time = 0;         // the surfaces clock
  std::uint8_t kind = kLedgeSnow;
  bool is_icon = false;  // drawn as a single mound
};

// The seed of the ledge drawing of a surface: the id's high half XOR its low half.
std::uint32_t ledge_seed(std::uint64_t id);

// Finds the particles near the top edges of one frame without looking at every particle for every edge:
// one pass sorts the particle indices into bands around the edges, and each edge then only looks at its
// own band. Particles are taken in list order, as a plain walk of the list would take them.
class CatchIndex {
 public:
  CatchIndex();
  // Starts a frame with one band per rectangle (y - half .. y + half); the bands are filled at the first
  // take. Rectangles not to be looked at may have any band.
  void begin(std::span<const WindowRect> rects, float half_height);
  // Removes, in list order, up to `max` particles with x in x0..x1 and y within the band of rectangle
  // `band` (the last particle takes a removed one's place and is looked at next); appends their x to out.
  std::size_t take(WeatherSim& sim, std::size_t band, float x0, float x1, std::size_t max, std::vector<float>& out);
  // A particle was appended to the list after the bands were filled.
  void appended(const WeatherSim& sim);

 private:
  struct Band {
    float lo = 0;
    float hi = 0;
    std::vector<std::uint32_t> members;  // particle indices, ascending
  };
  void fill(const WeatherSim& sim);
  void remove(WeatherSim& sim, std::uint32_t index);

  std::array<Band, kMaxSurfaceRects> bands_;
  std::size_t band_count_ = 0;
  bool filled_ = false;
  // Coarse rows over the bands: which bands a particle in that row may belong to.
  std::vector<std::uint32_t> rows_;
  std::vector<std::uint32_t> candidates_;  // particles whose row touches a band
  float row_base_ = 0;
  float row_scale_ = 1;  // rows per pixel
};

// Takes up to `max` particles near the top edge of rectangle `band` whose x lies in the span, in list
// order (see CatchIndex::take); appends their x to out and returns how many were taken.
std::size_t take_from_pile(WeatherSim& sim, CatchIndex& index, std::size_t band, const Span& span, std::size_t max,
                           std::vector<float>& out);

// The surfaces of one monitor with their drips and ledge piles.
struct WindowSurfaces {
  std::vector<WindowSurface> surfaces;
  std::vector<Drip> drips;
  std::vector<LedgePile> ledges;
  double clock = 0;  // seconds since the scene began (core/util/periodic.h)
  // Copies of tobbo.acumulo_janelas, tobbo.acumulo_icones and tobbo.chacoalho_janelas.
  bool pile_windows = false;
  bool pile_icons = false;
  bool shake_windows = false;
  // Reused every frame.
  CatchIndex catch_index;
  std::vector<float> caught;

  WindowSurfaces();
};

// What one frame's surface step needs besides the scene.
struct SurfaceStepInput {
  std::span<const WindowRect> rects;  // the monitor's windows or icons, topmost first
  WeatherKind weather = WeatherKind::Off;
  bool pile_taskbar = false;  // tobbo.acumulo
  bool pile_windows = false;  // tobbo.acumulo_janelas
  bool pile_icons = false;    // tobbo.acumulo_icones
  bool shake_windows = false;  // tobbo.chacoalho_janelas
  bool desktop_layer = false;  // the overlay sits on the desktop, the rectangles are icons
  bool on_battery = false;
  float scale = 1;
  float dt = 0;  // clamped to 0.1 s
  bool dt_valid = false;
};

// What the step raised: a shed of snow (0) or leaves (1) for the surface sound.
struct SurfaceStepOutput {
  std::optional<std::uint8_t> shed_sound;
};

// The ledge kind a weather builds (snow, leaves or none) and whether its particles become drips.
std::uint8_t ledge_kind_for(WeatherKind weather);
bool is_drip_weather(WeatherKind weather);

// The pieces of the top edge x..x + width at y that no rectangle of the list covers: a rectangle of
// positive width covers the edge where its vertical extent reaches within 2 pixels of the line. Pieces
// shorter than 16 pixels are dropped. (With more than 23 covering rectangles, pieces past the 24th from
// the left are dropped too.)
SpanList free_spans(float x, float y, float width, std::span<const WindowRect> rects);

// One frame of a monitor's surfaces (see the header comment): surfaces found, measured, shaken, filled
// from the weather, their drips moved, and the ledge piles rebuilt. With the taskbar pile off, or window
// piles off above all windows, everything is emptied.
SurfaceStepOutput step_window_surfaces(WindowSurfaces& surfaces, WeatherSim& weather, Rng& rng,
                                       const SurfaceStepInput& in);

// Whether a point stays clear of the windows: false at or below the floor line, or inside a window (not
// an icon) grown by the margin on every side.
bool keep_outside_windows(float x, float y, std::optional<float> floor, float margin,
                          std::span<const WindowRect> rects);

// A part 0..1 of a segment's parameter.
struct ParamInterval {
  float t0 = 0;
  float t1 = 0;
  bool operator==(const ParamInterval&) const = default;
};

// Removes from the visible parts of the segment origin + t x direction (t in 0..1) the part that lies
// inside the rectangle. A direction component of magnitude at most 1e-6 counts as parallel to that axis;
// remaining pieces of 1e-5 or less are dropped.
void subtract_occluder(std::vector<ParamInterval>& visible, float origin_x, float origin_y, float direction_x,
                       float direction_y, const WindowRect& rect);

// The rectangles of a scene in one frame (see the frame driver): whether the windows above which the
// overlay sits are to be collected.
bool wants_window_rects(const OptionValues& settings, bool wire_editor_open);

}  // namespace velta
