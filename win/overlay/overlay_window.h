#pragma once
// The overlay windows, one per shown monitor: click-through layered popups of class "VeltaOverlay" over
// the monitor rectangle, either in the topmost band above all windows or on the desktop, as a child of the
// window that hosts the desktop's icon view. Where the system has no such host at all (no Explorer, as
// under Wine) the desktop layer is a top-level window at the bottom of the z-order, under every
// application window; where it has one that cannot be found now (Explorer restarting), the window is not
// made and the surface check tries again.
// Everything here runs on the main thread; the list of live overlays and the foreground hook are
// thread-local.
#include <windows.h>

#include <vector>

#include "core/render/layer_windows.h"
#include "core/render/overlay_rules.h"
#include "core/sim/scene.h"
#include "core/util/result.h"

namespace velta {

inline constexpr wchar_t kOverlayWindowClass[] = L"VeltaOverlay";

// A window for the monitor and the mode (its presentation path as the process knows it); on failure the
// record holds no window and the mode none.
LayerWindow create_layer_window(const MonitorInfo& monitor, LayerMode mode);
Result<HWND> create_overlay_window(const ScreenRect& rect, bool desktop);
// A new window for the mode over the record's monitor; on success the old one is destroyed and the record
// takes the new handle and mode; on failure the record is unchanged.
Status recreate_layer_window(LayerWindow& layer, LayerMode mode);
// Nothing when the record has the mode and its window exists; else recreate_layer_window.
Status ensure_layer_window(LayerWindow& layer, LayerMode mode);
// After a frame was shown on the window: a desktop stand-in's first frame has the windows that were there
// before it shown over it again (under Wine, which puts it on the screen over every window then).
void note_frame_presented(HWND window);
// Unlists the window (so its end raises no overlay-lost flag), then destroys it when it still exists.
void destroy_overlay_window(HWND window);

// Whether this system has Explorer's desktop host at all: everywhere but under Wine (asked once). Tests
// set it to play either kind of system.
bool desktop_host_expected();
void set_desktop_host_expected(bool expected);

// Makes the window a child of the desktop host over its own screen rectangle, or only re-orders it to the
// top of its siblings when it is one already.
Status attach_to_desktop(HWND window);
// attach_to_desktop; on a system without a desktop host the window stays top-level at the bottom.
Status place_on_desktop(HWND window);
Result<HWND> find_desktop_host();
bool hosts_icon_view(HWND window);
Result<HWND> find_progman_window();
void set_z_order(HWND window, HWND insert_after);
// Puts an overlay back into the place its layer gives it: the top of its siblings in the desktop host,
// the bottom of the z-order where there is no host, or the topmost band.
void restore_z_place(HWND window);
// Interactive: hit-testable, takes the foreground. Otherwise click-through and never activated.
void set_window_interactive(HWND window, bool interactive);
bool is_window_alive(HWND window);

// The overlays made on this thread that still live, in creation order.
const std::vector<HWND>& overlay_windows();

LRESULT CALLBACK overlay_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void CALLBACK on_foreground_changed(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object, LONG child,
                                    DWORD thread, DWORD time);

// The surface check's window calls, on these functions.
class OverlayWindowOps final : public LayerWindowOps {
 public:
  void create_layer_window(LayerWindow& layer, LayerMode mode) override;
  Status ensure_layer_window(LayerWindow& layer, LayerMode mode) override;
  Status recreate_layer_window(LayerWindow& layer, LayerMode mode) override;
  Status attach_to_desktop(LayerWindow& layer) override;
  void set_topmost(LayerWindow& layer) override;
};

inline HWND window_of(const LayerWindow& layer) { return reinterpret_cast<HWND>(layer.window); }

}  // namespace velta
