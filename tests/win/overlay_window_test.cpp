#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <vector>

#include "tests/win/message_pump.h"
#include "win/messages/control_messages.h"
#include "win/overlay/composition_support.h"
#include "win/overlay/overlay_window.h"

namespace velta {
namespace {

using testing::pump;

LRESULT CALLBACK plain_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

// A top-level window of any class, made by the test (a stand-in for Explorer's desktop windows or an
// application window).
HWND plain_window(const wchar_t* cls, HWND parent = nullptr, RECT r = {0, 0, 300, 200}) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = plain_proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = cls;
  RegisterClassW(&wc);
  const DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
  return CreateWindowExW(0, cls, L"", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent, nullptr,
                         wc.hInstance, nullptr);
}

std::uint32_t ex_style(HWND w) { return static_cast<std::uint32_t>(GetWindowLongPtrW(w, GWL_EXSTYLE)); }

bool listed(HWND w) {
  for (HWND o : overlay_windows())
    if (o == w) return true;
  return false;
}

// Whether a lies above b among their siblings.
bool above(HWND a, HWND b) {
  for (HWND n = GetWindow(a, GW_HWNDNEXT); n; n = GetWindow(n, GW_HWNDNEXT))
    if (n == b) return true;
  return false;
}

MonitorInfo monitor(ScreenRect r) {
  MonitorInfo m;
  m.monitor = 1;
  m.rect = r;
  return m;
}

class OverlayWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = composition_support();
    set_composition_support({true, false});  // the layered-window path, as under Wine
    loop_requests() = {};
  }
  void TearDown() override {
    for (HWND w : made_)
      if (IsWindow(w)) DestroyWindow(w);
    pump();
    set_composition_support(saved_);
    loop_requests() = {};
  }
  HWND keep(HWND w) {
    made_.push_back(w);
    return w;
  }
  HWND overlay(LayerMode mode, ScreenRect r = {10, 20, 330, 260}) {
    LayerWindow layer = create_layer_window(monitor(r), mode);
    EXPECT_EQ(layer.mode, mode);
    return keep(window_of(layer));
  }

 private:
  CompositionSupport saved_;
  std::vector<HWND> made_;
};

TEST_F(OverlayWindows, AboveAllCoversItsMonitorInTheTopmostBand) {
  for (PresentPath path : {PresentPath::LayeredWindow, PresentPath::Composition}) {
    set_composition_support({true, path == PresentPath::Composition});
    HWND w = overlay(LayerMode::AboveAll);
    ASSERT_TRUE(w);
    EXPECT_EQ(ex_style(w), overlay_ex_style(LayerMode::AboveAll, path));
    EXPECT_TRUE(ex_style(w) & WS_EX_TOPMOST);
    EXPECT_EQ(GetWindowLongPtrW(w, GWL_STYLE) & (WS_POPUP | WS_CHILD), WS_POPUP);
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(GetParent(w), nullptr);
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 330);
    EXPECT_EQ(r.bottom, 260);
    wchar_t text[32] = L"";
    GetClassNameW(w, text, 32);
    EXPECT_STREQ(text, L"VeltaOverlay");
    GetWindowTextW(w, text, 32);
    EXPECT_STREQ(text, L"Velta");
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), kMarkAboveAll);
    EXPECT_TRUE(listed(w));
    // Only the composition window has layered attributes; the other is left for UpdateLayeredWindow.
    BYTE alpha = 0;
    DWORD flags = 0;
    const bool has_attributes = GetLayeredWindowAttributes(w, nullptr, &alpha, &flags) && (flags & LWA_ALPHA);
    EXPECT_EQ(has_attributes, path == PresentPath::Composition);
    if (has_attributes) {
      EXPECT_EQ(alpha, 255);
    }
  }
}

TEST_F(OverlayWindows, DesktopLayerWithoutExplorerIsABottomWindowUnderApplications) {
  if (FindWindowW(L"Progman", nullptr)) GTEST_SKIP() << "this machine has Explorer's desktop";
  EXPECT_FALSE(find_desktop_host());
  HWND app = keep(plain_window(L"VeltaTestApplication"));
  HWND w = overlay(LayerMode::Desktop);
  ASSERT_TRUE(w);
  EXPECT_EQ(ex_style(w), overlay_ex_style(LayerMode::Desktop, PresentPath::LayeredWindow));
  EXPECT_FALSE(ex_style(w) & WS_EX_TOPMOST);
  EXPECT_EQ(GetParent(w), nullptr);
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), kMarkDesktop);
  EXPECT_TRUE(above(app, w));  // made after the application, still under it

  // Lifted by someone, the surface check puts it back under the application.
  SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ASSERT_TRUE(above(w, app));
  EXPECT_TRUE(place_on_desktop(w));
  EXPECT_TRUE(above(app, w));
}

TEST_F(OverlayWindows, WhereExplorerBelongsAMissingDesktopHostMakesNoWindow) {
  // Explorer restarting: its desktop host is gone for a moment. No stand-in is made, so the surface check
  // goes on trying until the host is back.
  if (FindWindowW(L"Progman", nullptr)) GTEST_SKIP() << "this machine has Explorer's desktop";
  const bool saved = desktop_host_expected();
  HWND stand_in = overlay(LayerMode::Desktop);
  ASSERT_TRUE(stand_in);
  set_desktop_host_expected(true);
  const LayerWindow layer = create_layer_window(monitor({10, 20, 330, 260}), LayerMode::Desktop);
  EXPECT_EQ(layer.mode, LayerMode::None);
  EXPECT_EQ(layer.window, 0u);
  EXPECT_FALSE(create_overlay_window({10, 20, 330, 260}, true));
  EXPECT_FALSE(place_on_desktop(stand_in));
  set_desktop_host_expected(saved);
  EXPECT_TRUE(place_on_desktop(stand_in));
}

TEST_F(OverlayWindows, HitTestsFollowTheClickThroughToggle) {
  HWND w = overlay(LayerMode::AboveAll);
  EXPECT_EQ(SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(50, 50)), HTTRANSPARENT);
  EXPECT_EQ(SendMessageW(w, WM_MOUSEACTIVATE, 0, 0), MA_NOACTIVATE);
  const std::uint32_t made = ex_style(w);

  set_window_interactive(w, true);
  EXPECT_EQ(ex_style(w), made & ~(WS_EX_TRANSPARENT | WS_EX_NOACTIVATE));
  EXPECT_EQ(SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(50, 50)), HTCLIENT);

  set_window_interactive(w, false);
  EXPECT_EQ(ex_style(w), made);
  EXPECT_EQ(SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(50, 50)), HTTRANSPARENT);
}

TEST_F(OverlayWindows, OnlyAWindowDestroyedByOthersRaisesTheLostFlag) {
  HWND ours = overlay(LayerMode::AboveAll);
  HWND theirs = overlay(LayerMode::AboveAll);
  destroy_overlay_window(ours);
  pump();
  EXPECT_FALSE(IsWindow(ours));
  EXPECT_FALSE(listed(ours));
  EXPECT_FALSE(loop_requests().overlay_lost);

  DestroyWindow(theirs);
  EXPECT_FALSE(listed(theirs));
  EXPECT_TRUE(loop_requests().overlay_lost);
  destroy_overlay_window(theirs);  // already gone: nothing happens
}

TEST_F(OverlayWindows, CloseEndsTheLoopWithCodeZero) {
  HWND w = overlay(LayerMode::AboveAll);
  pump();
  SendMessageW(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(pump(), 0);
  EXPECT_TRUE(IsWindow(w));  // the loop's end takes it down, not the message
}

TEST_F(OverlayWindows, EnsureKeepsAWindowInItsLayerAndMovesOneInAnother) {
  LayerWindow layer = create_layer_window(monitor({0, 0, 200, 100}), LayerMode::AboveAll);
  HWND first = keep(window_of(layer));
  ASSERT_TRUE(ensure_layer_window(layer, LayerMode::AboveAll));
  EXPECT_EQ(window_of(layer), first);

  ASSERT_TRUE(ensure_layer_window(layer, LayerMode::Desktop));
  HWND second = keep(window_of(layer));
  EXPECT_NE(second, first);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(layer.mode, LayerMode::Desktop);
  EXPECT_EQ(GetWindowLongPtrW(second, GWLP_USERDATA), kMarkDesktop);
  EXPECT_FALSE(loop_requests().overlay_lost);  // replaced by the program itself

  // A window destroyed from outside is made again in the same layer.
  DestroyWindow(second);
  ASSERT_TRUE(ensure_layer_window(layer, LayerMode::Desktop));
  keep(window_of(layer));
  EXPECT_TRUE(IsWindow(window_of(layer)));

  // No layer to make a window for: the record stays as it was.
  const LayerWindow before = layer;
  EXPECT_FALSE(recreate_layer_window(layer, LayerMode::None));
  EXPECT_EQ(layer.window, before.window);
  EXPECT_EQ(layer.mode, before.mode);
  EXPECT_EQ(create_layer_window(monitor({0, 0, 10, 10}), LayerMode::None).mode, LayerMode::None);
}

TEST_F(OverlayWindows, ClickOnTheDesktopRepairsTheZOrder) {
  if (FindWindowW(L"Progman", nullptr)) GTEST_SKIP() << "this machine has Explorer's desktop";
  HWND app = keep(plain_window(L"VeltaTestApplication"));
  HWND bottom = overlay(LayerMode::Desktop);
  HWND top = overlay(LayerMode::AboveAll);
  SetWindowPos(bottom, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(top, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ASSERT_FALSE(ex_style(top) & WS_EX_TOPMOST);

  // Another program coming to the foreground changes nothing.
  on_foreground_changed(nullptr, EVENT_SYSTEM_FOREGROUND, app, OBJID_WINDOW, CHILDID_SELF, 0, 0);
  EXPECT_TRUE(above(bottom, app));
  EXPECT_FALSE(ex_style(top) & WS_EX_TOPMOST);

  // A desktop window of Explorer's classes does.
  HWND worker = keep(plain_window(L"WorkerW", nullptr, {0, 0, 10, 10}));
  on_foreground_changed(nullptr, EVENT_SYSTEM_FOREGROUND, worker, OBJID_WINDOW, CHILDID_SELF, 0, 0);
  EXPECT_TRUE(above(app, bottom));
  EXPECT_TRUE(ex_style(top) & WS_EX_TOPMOST);
}

// Explorer's desktop played by the test: a "Progman" window, and the icon view ("SHELLDLL_DefView") as a
// child of Progman itself or of a "WorkerW".
class DesktopHost : public OverlayWindows {
 protected:
  void TearDown() override {
    for (HWND w : {icons_, worker_, progman_})
      if (w && IsWindow(w)) DestroyWindow(w);
    OverlayWindows::TearDown();
  }
  void make(bool in_worker) {
    if (FindWindowW(L"Progman", nullptr)) GTEST_SKIP() << "this machine has Explorer's desktop";
    progman_ = plain_window(L"Progman", nullptr, {0, 0, 1000, 800});
    ASSERT_TRUE(progman_);
    if (in_worker) {
      worker_ = plain_window(L"WorkerW", nullptr, {-100, -50, 1000, 800});
      ASSERT_TRUE(worker_);
    }
    icons_ = plain_window(L"SHELLDLL_DefView", in_worker ? worker_ : progman_, {0, 0, 100, 100});
    ASSERT_TRUE(icons_);
  }
  HWND host() const { return worker_ ? worker_ : progman_; }

  HWND progman_ = nullptr;
  HWND worker_ = nullptr;
  HWND icons_ = nullptr;
};

TEST_F(DesktopHost, HostIsProgmanOrTheWorkerWithTheIconView) {
  for (bool in_worker : {false, true}) {
    make(in_worker);
    if (IsSkipped()) return;
    Result<HWND> found = find_desktop_host();
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, host());
    EXPECT_EQ(hosts_icon_view(progman_), !in_worker);
    for (HWND w : {icons_, worker_, progman_})
      if (w) DestroyWindow(w);
    icons_ = worker_ = progman_ = nullptr;
  }
}

TEST_F(DesktopHost, TwoMonitorsShareTheHostEachOverItsOwnRectangle) {
  make(true);
  if (IsSkipped()) return;
  HWND left = overlay(LayerMode::Desktop, {0, 0, 400, 300});
  HWND right = overlay(LayerMode::Desktop, {400, 0, 900, 300});
  ASSERT_TRUE(left && right);
  for (HWND w : {left, right}) {
    EXPECT_EQ(GetParent(w), worker_);
    EXPECT_EQ(GetWindowLongPtrW(w, GWL_STYLE) & (WS_CHILD | WS_VISIBLE | WS_POPUP), WS_CHILD | WS_VISIBLE);
  }
  // Placed in the host's client coordinates: the host's origin is at (-100, -50) on the screen.
  RECT r{};
  GetWindowRect(right, &r);
  EXPECT_EQ(r.left, 400);
  EXPECT_EQ(r.right, 900);
  POINT origin{0, 0};
  MapWindowPoints(right, worker_, &origin, 1);
  EXPECT_EQ(origin.x, 500);
  EXPECT_EQ(origin.y, 50);

  // Attaching an attached window only re-orders it to the top of its siblings.
  EXPECT_TRUE(above(right, left));
  EXPECT_TRUE(attach_to_desktop(left));
  EXPECT_EQ(GetParent(left), worker_);
  EXPECT_TRUE(above(left, right));
}

TEST_F(DesktopHost, HostGoingDownTakesTheOverlaysWithItAndRaisesTheLostFlag) {
  make(false);
  if (IsSkipped()) return;
  HWND w = overlay(LayerMode::Desktop);
  ASSERT_EQ(GetParent(w), progman_);
  DestroyWindow(progman_);
  progman_ = icons_ = nullptr;
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(listed(w));
  EXPECT_TRUE(loop_requests().overlay_lost);
}

}  // namespace
}  // namespace velta
