#pragma once
// The welcome tour's window: a borderless 820 x 620 DIP popup whose pages the software canvas draws into
// a DIB, shown with BitBlt on every paint. Its decisions are core's (core/onboarding); this module turns
// messages into actions and carries out what the tour asks of the world.
#include <windows.h>
#include <dwrite.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/draw/software_canvas.h"
#include "core/onboarding/tour.h"
#include "core/onboarding/tour_drawing.h"
#include "core/sim/atlas.h"
#include "win/draw/dwrite_glyphs.h"
#include "win/draw/wic_decoder.h"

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

// The window's pixels: a DIB section of the client size the software canvas draws into.
struct OnboardingGraphics {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  PixelsRef pixels;
  std::unique_ptr<SoftwareCanvas> canvas;
  IDWriteFactory* dwrite = nullptr;
  std::unique_ptr<DWriteGlyphs> glyphs;
  WicPictureDecoder decoder;
  TourPictures pictures;

  OnboardingGraphics() = default;
  OnboardingGraphics(const OnboardingGraphics&) = delete;
  OnboardingGraphics& operator=(const OnboardingGraphics&) = delete;
  ~OnboardingGraphics();
  // A surface of the size (each side at least 1), keeping the canvas, its font and the pictures.
  bool resize(int width, int height) noexcept;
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
  std::unique_ptr<OnboardingGraphics> graphics;  // absent when it could not be made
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

// The page drawn into the window's surface and shown (the buttons rebuilt); without graphics the button
// list is only emptied.
void paint_onboarding(OnboardingWindow& state, HDC target);

LRESULT CALLBACK onboarding_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace velta
