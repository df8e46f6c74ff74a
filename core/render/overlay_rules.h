#pragma once
// The decisions about the overlay windows, one per monitor: which extended styles a window gets for its
// layer and its presentation path, what a hit test answers, how the click-through toggle changes the
// styles, and where the z-order repair puts each window. The Windows program carries them out
// (win/overlay/). Style bits are the Win32 values, kept here as plain numbers.
#include <cstdint>
#include <string_view>

#include "core/sim/scene.h"

namespace velta {

// Extended window styles the overlays use.
inline constexpr std::uint32_t kExTopmost = 0x00000008;
inline constexpr std::uint32_t kExTransparent = 0x00000020;
inline constexpr std::uint32_t kExToolWindow = 0x00000080;
inline constexpr std::uint32_t kExLayered = 0x00080000;
inline constexpr std::uint32_t kExNoRedirectionBitmap = 0x00200000;
inline constexpr std::uint32_t kExNoActivate = 0x08000000;

// How frames reach the screen. Composition: a composition swap chain bound to the window through
// DirectComposition. Layered window: our software canvas draws into a DIB that UpdateLayeredWindow shows
// with per-pixel alpha, for machines without DirectComposition.
enum class PresentPath : std::uint8_t { Composition, LayeredWindow };

// The extended styles of a new overlay window: click-through, tool window, layered and never activated;
// without a redirection bitmap when composition shows its content; topmost above all windows.
std::uint32_t overlay_ex_style(LayerMode mode, PresentPath path);

// The presentation path a window was made for, read back from its extended styles.
PresentPath window_present_path(std::uint32_t ex_style);

// Whether a new window gets SetLayeredWindowAttributes (alpha 255). Only the composition path: a window
// that had it refuses UpdateLayeredWindow until its layered style is cleared and set again.
bool uses_layered_attributes(PresentPath path);

// The answer to WM_NCHITTEST: HTTRANSPARENT (-1) while the window is click-through, else HTCLIENT (1).
inline constexpr std::int32_t kHitTransparent = -1;
inline constexpr std::int32_t kHitClient = 1;
std::int32_t overlay_hit_test(std::uint32_t ex_style);

// The extended styles after the click-through toggle: interactive clears no-activate and transparent,
// click-through sets them again; every other bit stays.
std::uint32_t interactive_ex_style(std::uint32_t ex_style, bool interactive);

// The mark an overlay window carries in its user data: which layer it was made for.
inline constexpr std::intptr_t kMarkAboveAll = 0;
inline constexpr std::intptr_t kMarkDesktop = 1;
std::intptr_t layer_mark(LayerMode mode);

// Where the z-order repair puts a window. Top: above its siblings inside the desktop host. Topmost: the
// topmost band. Bottom: under every top-level window (the desktop layer where no desktop host exists).
enum class ZPlace : std::uint8_t { Top, Topmost, Bottom };
// A desktop-layer window is re-ordered inside its host when it is attached to one, else it goes to the
// bottom; every other window goes back to the topmost band.
ZPlace repair_place(std::intptr_t mark, bool attached);

// What a desktop-layer window does when no desktop host was found. Where the system never has one (no
// Explorer, as under Wine) it stands in as a top-level window at the bottom of the z-order. Elsewhere the
// host is only missing for a moment (Explorer restarting): the window is not made, and the surface check
// tries again.
enum class MissingDesktopHost : std::uint8_t { StandIn, Fail };
MissingDesktopHost missing_desktop_host(bool system_has_desktop_host);

// Whether a window of this class coming to the foreground means the user clicked the desktop, which lifts
// the desktop host over the overlays: "Progman" or "WorkerW", compared exactly.
bool is_desktop_window_class(std::u16string_view class_name);

// Which path a new overlay window is made for, from what the process knows of composition: until a
// composition device is known to be unavailable, composition.
struct CompositionSupport {
  bool known = false;      // a probe or a failed build has told
  bool available = false;  // meaningful once known
};
PresentPath choose_present_path(const CompositionSupport& support);

// The steps of a composition surface's build, in order; a failure names the step it stopped at.
enum class CompositionStep : std::uint8_t {
  Device3D,
  Device2D,
  SwapChain,
  Target,
  CompositionDevice,
  CompositionTarget,
};
// Whether a failed build means that composition cannot be had for now, so that this surface is shown
// through the layered window instead: the composition device or the swap chain could not be made, for any
// reason but a lost device (which is worth another try on the same path). It is not for ever: the next
// build tries composition again.
bool composition_missing(CompositionStep step, std::uint32_t filtered_code);

// What a surface build does. Every build starts from a fresh probe of composition (what a failed build or
// an earlier probe said is forgotten: at a display change, when a surface is made again), builds for the
// path the probe gives, and first makes the window again when it was made for the other path.
struct SurfaceBuild {
  PresentPath path = PresentPath::Composition;
  bool remake_window = false;
};
SurfaceBuild plan_surface_build(std::uint32_t window_ex_style, const CompositionSupport& probed);

}  // namespace velta
