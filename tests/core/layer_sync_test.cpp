#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/app/layer_sync.h"
#include "tests/core/fake_app_host.h"

namespace velta {
namespace {

using testing::FakeAppHost;
using testing::FakeRenderer;

// Overlay windows as numbers: a window lives until the test kills it; every call is logged.
class FakeWindows : public LayerWindowOps {
 public:
  std::map<std::uintptr_t, bool> alive;
  std::uintptr_t next = 100;
  bool creation_ok = true;
  std::vector<std::string> calls;

  std::uintptr_t make() {
    alive[next] = true;
    return next++;
  }
  void create_layer_window(LayerWindow& layer, LayerMode mode) override {
    calls.push_back("create " + std::to_string(int(mode)));
    if (creation_ok) {
      layer.window = make();
      layer.mode = mode;
    } else {
      layer.window = 0;
      layer.mode = LayerMode::None;
    }
  }
  Status recreate_layer_window(LayerWindow& layer, LayerMode mode) override {
    calls.push_back("recreate " + std::to_string(int(mode)));
    if (!creation_ok) return SysError{0x80004005, "create"};
    alive[layer.window] = false;
    layer.window = make();
    layer.mode = mode;
    return {};
  }
  Status ensure_layer_window(LayerWindow& layer, LayerMode mode) override {
    calls.push_back("ensure " + std::to_string(int(mode)));
    if (layer.mode == mode && alive[layer.window]) return {};
    return recreate_layer_window(layer, mode);
  }
  Status attach_to_desktop(LayerWindow& layer) override {
    calls.push_back("attach " + std::to_string(layer.window));
    return {};
  }
  void set_topmost(LayerWindow& layer) override { calls.push_back("topmost " + std::to_string(layer.window)); }
};

// The host sees the fake windows: a scene's window is alive while the fake says so.
class Host : public FakeAppHost {
 public:
  explicit Host(FakeWindows& w) : windows(w) {}
  FakeWindows& windows;
  bool window_alive(const MonitorScene& scene) override {
    return scene.layer.mode != LayerMode::None && windows.alive[scene.layer.window];
  }
  bool ensure_renderer(MonitorScene& scene, bool realistic) override {
    realistic_flags.push_back(realistic);
    if (!window_alive(scene)) {
      scene.renderer.reset();
      return false;
    }
    return FakeAppHost::ensure_renderer(scene, realistic);
  }
  std::vector<bool> realistic_flags;
};

struct Fixture {
  FakeWindows windows;
  Host host{windows};
  AppState app;

  // n scenes whose windows are in the mode (none: no window), each with a renderer when it has a window.
  void scenes(int n, LayerMode mode) {
    for (int i = 0; i < n; ++i) {
      MonitorScene s;
      s.monitor = std::uintptr_t(i + 1);
      s.layer.monitor.monitor = s.monitor;
      s.layer.monitor.rect = {i * 100, 0, i * 100 + 100, 100};
      s.layer.mode = mode;
      if (mode != LayerMode::None) {
        s.layer.window = windows.make();
        s.renderer = std::make_unique<FakeRenderer>();
      }
      app.scenes.push_back(std::move(s));
    }
  }
};

TEST(LayerSync, EveryWindowInPlaceAndDrawnIsSynced) {
  Fixture f;
  f.app.settings.layer = ScreenLayer::AboveAll;
  f.scenes(2, LayerMode::AboveAll);
  const SceneRenderer* first = f.app.scenes[0].renderer.get();
  EXPECT_TRUE(sync_layer_windows(f.app, f.host, f.windows));
  // Nothing is made again; each window is only put back into the topmost band.
  EXPECT_EQ(f.windows.calls, (std::vector<std::string>{"topmost 100", "topmost 101"}));
  EXPECT_EQ(f.app.scenes[0].renderer.get(), first);
}

TEST(LayerSync, DesktopLayerWindowsAreAttachedAgain) {
  Fixture f;
  f.app.settings.layer = ScreenLayer::Desktop;
  f.scenes(2, LayerMode::Desktop);
  EXPECT_TRUE(sync_layer_windows(f.app, f.host, f.windows));
  EXPECT_EQ(f.windows.calls, (std::vector<std::string>{"attach 100", "attach 101"}));
}

TEST(LayerSync, SceneWithoutWindowGetsOneInTheWantedLayer) {
  Fixture f;
  f.app.settings.layer = ScreenLayer::Desktop;
  f.scenes(1, LayerMode::None);
  EXPECT_TRUE(sync_layer_windows(f.app, f.host, f.windows));
  EXPECT_EQ(f.windows.calls, (std::vector<std::string>{"create 1"}));
  EXPECT_EQ(f.app.scenes[0].layer.mode, LayerMode::Desktop);
  EXPECT_TRUE(f.app.scenes[0].renderer);
}

TEST(LayerSync, FailedCreationLeavesTheCheckUnsynced) {
  Fixture f;
  f.app.settings.layer = ScreenLayer::Desktop;
  f.scenes(1, LayerMode::None);
  f.windows.creation_ok = false;
  EXPECT_FALSE(sync_layer_windows(f.app, f.host, f.windows));
  EXPECT_EQ(f.app.scenes[0].layer.mode, LayerMode::None);
  EXPECT_FALSE(f.app.scenes[0].renderer);
  // The next tick tries again and succeeds.
  f.windows.creation_ok = true;
  EXPECT_TRUE(sync_layer_windows(f.app, f.host, f.windows));
}

TEST(LayerSync, WindowDestroyedFromOutsideIsMadeAgainWithANewRenderer) {
  Fixture f;
  f.app.settings.layer = ScreenLayer::Desktop;
  f.scenes(2, LayerMode::Desktop);
  f.windows.alive[100] = false;  // Explorer took it down with its host
  const SceneRenderer* second = f.app.scenes[1].renderer.get();
  EXPECT_TRUE(sync_layer_windows(f.app, f.host, f.windows));
  const MonitorScene& s = f.app.scenes[0];
  EXPECT_NE(s.layer.window, 100u);
  EXPECT_EQ(s.layer.mode, LayerMode::Desktop);
  EXPECT_TRUE(s.renderer);  // made again for the new window
  EXPECT_EQ(f.app.scenes[1].renderer.get(), second);  // the other scene keeps its own
  EXPECT_EQ(f.windows.calls,
            (std::vector<std::string>{"ensure 1", "recreate 1", "attach 102", "attach 101"}));
}

TEST(LayerSync, LayerChangeMovesEveryWindowAndDropsItsSurface) {
  Fixture f;
  f.app.settings.layer = ScreenLayer::AboveAll;
  f.scenes(1, LayerMode::Desktop);
  const SceneRenderer* old = f.app.scenes[0].renderer.get();
  EXPECT_TRUE(sync_layer_windows(f.app, f.host, f.windows));
  const MonitorScene& s = f.app.scenes[0];
  EXPECT_EQ(s.layer.mode, LayerMode::AboveAll);
  EXPECT_FALSE(f.windows.alive[100]);
  ASSERT_TRUE(s.renderer);
  EXPECT_NE(s.renderer.get(), old);  // its surface belonged to the old window
  EXPECT_EQ(f.windows.calls, (std::vector<std::string>{"ensure 0", "recreate 0", "topmost 101"}));
}

TEST(LayerSync, RestModeWantsEveryWindowAboveAll) {
  Fixture f;
  f.app.settings.layer = ScreenLayer::Desktop;
  f.app.rest.active = true;
  f.scenes(1, LayerMode::Desktop);
  EXPECT_TRUE(sync_layer_windows(f.app, f.host, f.windows));
  EXPECT_EQ(f.app.scenes[0].layer.mode, LayerMode::AboveAll);
}

TEST(LayerSync, WindowThatCannotBeMovedStaysInItsLayerAndTheCheckGoesOn) {
  Fixture f;
  f.app.settings.layer = ScreenLayer::AboveAll;
  f.scenes(1, LayerMode::Desktop);
  f.windows.creation_ok = false;
  EXPECT_FALSE(sync_layer_windows(f.app, f.host, f.windows));
  const MonitorScene& s = f.app.scenes[0];
  EXPECT_EQ(s.layer.window, 100u);  // unchanged
  EXPECT_EQ(s.layer.mode, LayerMode::Desktop);
  EXPECT_TRUE(s.renderer);  // the old window still exists and keeps its surface
}

TEST(LayerSync, DeadWindowThatCannotBeRemadeLosesItsRenderer) {
  Fixture f;
  f.app.settings.layer = ScreenLayer::AboveAll;
  f.scenes(1, LayerMode::AboveAll);
  f.windows.alive[100] = false;
  f.windows.creation_ok = false;
  EXPECT_FALSE(sync_layer_windows(f.app, f.host, f.windows));
  EXPECT_FALSE(f.app.scenes[0].renderer);
  // The wanted layer could not be reached, so the record's own layer is tried last.
  EXPECT_EQ(f.windows.calls, (std::vector<std::string>{"ensure 0", "recreate 0", "recreate 0"}));
}

TEST(LayerSync, MissingRendererMakesTheCheckFailUntilItExists) {
  Fixture f;
  f.app.settings.layer = ScreenLayer::AboveAll;
  f.app.settings.style = VisualStyle::Realistic;
  f.scenes(1, LayerMode::AboveAll);
  f.app.scenes[0].renderer.reset();
  f.host.renderer_ok = false;
  EXPECT_FALSE(sync_layer_windows(f.app, f.host, f.windows));
  f.host.renderer_ok = true;
  EXPECT_TRUE(sync_layer_windows(f.app, f.host, f.windows));
  EXPECT_EQ(f.host.realistic_flags, (std::vector<bool>{true, true}));
}

TEST(LayerSync, CreateLayerWindowsMakesOnePerScene) {
  Fixture f;
  f.scenes(3, LayerMode::None);
  create_layer_windows(f.app.scenes, LayerMode::Desktop, f.windows);
  EXPECT_EQ(f.windows.calls, (std::vector<std::string>{"create 1", "create 1", "create 1"}));
  for (const MonitorScene& s : f.app.scenes) EXPECT_EQ(s.layer.mode, LayerMode::Desktop);
}

}  // namespace
}  // namespace velta
