#pragma once
// The welcome tour's window: a borderless 820 x 620 DIP popup whose pages are painted on every paint by
// the Direct2D back end where the renderer composes, else by the software canvas (tour_graphics.h). Its
// decisions are core's (core/onboarding); this module turns messages into actions and carries out what
// the tour asks of the world.
#include <windows.h>
#include <dwrite.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <wrl/client.h>

#include "core/onboarding/tour.h"
#include "core/onboarding/tour_drawing.h"
#include "core/sim/mascot/atlas.h"
#include "win/onboarding/tour_graphics.h"

namespace velta {

inline constexpr wchar_t kOnboardingWindowClass[] = L"VeltaOnboardingWindow";
// Posted to the tour window once it has finished: it then destroys itself.
inline constexpr UINT kOnboardingCloseMessage = WM_APP + 2;
inline constexpr UINT_PTR kOnboardingTimer = 1;

// What the tour asks of the world, done the Windows way: the settings folder's files, the reload
// broadcast, the log-on entry and the window. Tests override the parts that reach outside their folder.
class WinOnboardingHost : public OnboardingHost {
 public:
  explicit WinOnboardingHost(HWND* window) : window_(window) {}
  void save_preview(const OptionValues& values) override;
  void remove_preview() override;
  void broadcast_reload() override;
  void edit_config(const OptionValues& old_values, const OptionValues& new_values) override;
  bool config_overridden() override;
  void set_start_with_system(bool on) override;
  void mark_tour_completed() override;
  void minimise() override;
  void close_window() override;
  void repaint() override;

 private:
  HWND* window_;
};

// The tour's state, made before the window and owned by whoever made it; the window keeps its address.
struct OnboardingWindow {
  OnboardingSession session;
  OnboardingAction hovered;
  std::vector<OnboardingButton> buttons;
  AtlasDescription atlas;
  unsigned dpi = 96;
  std::uint32_t tick = 0;
  bool tracking = false;
  Microsoft::WRL::ComPtr<IDWriteFactory> dwrite;
  std::unique_ptr<TourGraphics> graphics;  // absent when they could not be made
  HWND window = nullptr;
  std::unique_ptr<OnboardingHost> host;          // a WinOnboardingHost unless a test gives its own
};

// The body of the "--boas-vindas" process: 0 once the window has closed, 1 when the atlas description
// cannot be read or the window cannot be made.
int run_onboarding_window();

// The state of a tour on the settings as loaded now (written with the defaults when missing) and the
// completed-tour record, with the Windows host.
std::unique_ptr<OnboardingWindow> make_onboarding_state();

// Registers the class, makes, places and shows the window for the state and starts its timer. Null when
// the class or the window cannot be made.
HWND open_onboarding_window(OnboardingWindow& state);

// The page painted and shown (the buttons rebuilt); without graphics the button list is only emptied.
// Graphics that lost their device are made again for the next paint.
void paint_onboarding(OnboardingWindow& state, HDC target);

LRESULT CALLBACK onboarding_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace velta
