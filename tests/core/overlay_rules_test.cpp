#include <gtest/gtest.h>

#include "core/canvas/draw_status.h"
#include "core/render/overlay_rules.h"

namespace velta {
namespace {

TEST(OverlayRules, ExtendedStylesPerLayerAndPath) {
  struct Case {
    LayerMode mode;
    PresentPath path;
    std::uint32_t ex_style;
  };
  const Case cases[] = {
      // Transparent, tool window, layered, no redirection bitmap, no-activate; topmost above all windows.
      {LayerMode::AboveAll, PresentPath::Composition, 0x082800A8},
      {LayerMode::Desktop, PresentPath::Composition, 0x082800A0},
      // Without composition the window keeps its redirection bitmap, which UpdateLayeredWindow fills.
      {LayerMode::AboveAll, PresentPath::LayeredWindow, 0x080800A8},
      {LayerMode::Desktop, PresentPath::LayeredWindow, 0x080800A0},
  };
  for (const Case& c : cases) {
    const std::uint32_t ex = overlay_ex_style(c.mode, c.path);
    EXPECT_EQ(ex, c.ex_style) << int(c.mode) << " " << int(c.path);
    EXPECT_EQ(window_present_path(ex), c.path);
    EXPECT_EQ(overlay_hit_test(ex), kHitTransparent);
  }
}

TEST(OverlayRules, OnlyTheCompositionWindowGetsLayeredAttributes) {
  // A window that had SetLayeredWindowAttributes refuses UpdateLayeredWindow.
  EXPECT_TRUE(uses_layered_attributes(PresentPath::Composition));
  EXPECT_FALSE(uses_layered_attributes(PresentPath::LayeredWindow));
}

TEST(OverlayRules, ClickThroughToggleChangesOnlyItsTwoBits) {
  const std::uint32_t made = overlay_ex_style(LayerMode::AboveAll, PresentPath::Composition);
  const std::uint32_t interactive = interactive_ex_style(made, true);
  EXPECT_EQ(interactive, made & 0xF7FFFFDF);
  EXPECT_EQ(overlay_hit_test(interactive), kHitClient);
  EXPECT_EQ(interactive_ex_style(interactive, false), made);
  EXPECT_EQ(overlay_hit_test(interactive_ex_style(interactive, false)), kHitTransparent);
  // Toggling twice the same way changes nothing more.
  EXPECT_EQ(interactive_ex_style(interactive, true), interactive);
  EXPECT_EQ(interactive_ex_style(made, false), made);
}

TEST(OverlayRules, ZOrderRepairPlaces) {
  EXPECT_EQ(layer_mark(LayerMode::Desktop), kMarkDesktop);
  EXPECT_EQ(layer_mark(LayerMode::AboveAll), kMarkAboveAll);
  EXPECT_EQ(repair_place(kMarkDesktop, true), ZPlace::Top);      // on top of its siblings in the host
  EXPECT_EQ(repair_place(kMarkDesktop, false), ZPlace::Bottom);  // no desktop host: under every window
  EXPECT_EQ(repair_place(kMarkAboveAll, false), ZPlace::Topmost);
  EXPECT_EQ(repair_place(kMarkAboveAll, true), ZPlace::Topmost);
  EXPECT_EQ(repair_place(7, false), ZPlace::Topmost);  // any other value is not a desktop mark
}

TEST(OverlayRules, OnlyASystemWithoutDesktopHostGetsTheStandIn) {
  EXPECT_EQ(missing_desktop_host(false), MissingDesktopHost::StandIn);  // no Explorer at all (Wine)
  EXPECT_EQ(missing_desktop_host(true), MissingDesktopHost::Fail);      // Explorer restarting: try again
}

TEST(OverlayRules, DesktopClassesAreComparedExactly) {
  EXPECT_TRUE(is_desktop_window_class(u"Progman"));
  EXPECT_TRUE(is_desktop_window_class(u"WorkerW"));
  for (std::u16string_view other : {u"progman", u"WorkerW2", u"Worker", u"", u"Shell_TrayWnd"})
    EXPECT_FALSE(is_desktop_window_class(other));
}

TEST(OverlayRules, PresentPathFollowsWhatIsKnownOfComposition) {
  EXPECT_EQ(choose_present_path({}), PresentPath::Composition);  // not asked yet
  EXPECT_EQ(choose_present_path({true, true}), PresentPath::Composition);
  EXPECT_EQ(choose_present_path({true, false}), PresentPath::LayeredWindow);
}

TEST(OverlayRules, EachSurfaceBuildFollowsAFreshProbe) {
  const std::uint32_t composition_window = overlay_ex_style(LayerMode::AboveAll, PresentPath::Composition);
  const std::uint32_t layered_window = overlay_ex_style(LayerMode::Desktop, PresentPath::LayeredWindow);
  struct Case {
    std::uint32_t ex_style;
    CompositionSupport probed;
    PresentPath path;
    bool remake_window;
  };
  const Case cases[] = {
      {composition_window, {true, true}, PresentPath::Composition, false},
      // A window left on the layered path by an earlier failure goes back to composition.
      {layered_window, {true, true}, PresentPath::Composition, true},
      {composition_window, {true, false}, PresentPath::LayeredWindow, true},
      {layered_window, {true, false}, PresentPath::LayeredWindow, false},
      {layered_window, {}, PresentPath::Composition, true},  // nothing known: composition is tried
  };
  for (const Case& c : cases) {
    const SurfaceBuild b = plan_surface_build(c.ex_style, c.probed);
    EXPECT_EQ(b.path, c.path) << std::hex << c.ex_style << " " << c.probed.known << c.probed.available;
    EXPECT_EQ(b.remake_window, c.remake_window) << std::hex << c.ex_style;
  }
}

TEST(OverlayRules, OnlyAMissingCompositionDeviceOrSwapChainSwitchesPaths) {
  struct Case {
    CompositionStep step;
    std::uint32_t code;
    bool missing;
  };
  constexpr std::uint32_t kNotImplemented = 0x80004001;
  const Case cases[] = {
      {CompositionStep::CompositionDevice, kNotImplemented, true},
      {CompositionStep::SwapChain, kNotImplemented, true},
      {CompositionStep::SwapChain, kHrFail, true},
      // A lost device is worth another try on the same path.
      {CompositionStep::SwapChain, filter_device_lost(kHrDeviceRemoved), false},
      {CompositionStep::CompositionDevice, kDeviceLost, false},
      // The Direct3D or Direct2D device, the target or the composition target failing is not a missing
      // composition: the retry timer tries the same again.
      {CompositionStep::Device3D, kNotImplemented, false},
      {CompositionStep::Device2D, kHrFail, false},
      {CompositionStep::Target, kHrOutOfMemory, false},
      {CompositionStep::CompositionTarget, kHrFail, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(composition_missing(c.step, c.code), c.missing) << int(c.step) << " " << std::hex << c.code;
}

}  // namespace
}  // namespace velta
