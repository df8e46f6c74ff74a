#include <gtest/gtest.h>
#include <windows.h>

#include <dxgi1_3.h>
#include <objbase.h>

#include <vector>

#include "core/app/frame_driver.h"
#include "core/app/run_state.h"
#include "core/canvas/draw_status.h"
#include "core/settings/config.h"
#include "tests/support/testing.h"
#include "tests/win/message_pump.h"
#include "win/app/host.h"
#include "win/draw/frame_resources.h"
#include "win/messages/control_messages.h"
#include "win/overlay/composition_support.h"
#include "win/overlay/overlay_window.h"
#include "win/render/renderer.h"

namespace velta {
namespace {

using Microsoft::WRL::ComPtr;

using testing::pump;

class Renderers : public ::testing::Test {
 protected:
  void SetUp() override {
    com_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    saved_ = composition_support();
    set_composition_support({true, false});
    loop_requests() = {};
  }
  void TearDown() override {
    for (MonitorScene& s : scenes_) {
      s.renderer.reset();
      destroy_overlay_window(window_of(s.layer));
    }
    pump();
    set_composition_probe(nullptr);
    set_composition_support(saved_);
    loop_requests() = {};
    if (com_) CoUninitialize();
  }
  // A frame of the settings with the particles over a w x h surface.
  FrameScene frame(std::span<const ParticleSprite> particles, float w, float h) {
    FrameScene f;
    f.settings = &settings_;
    f.particles = particles;
    f.particle_opacity = 1;
    f.width = w;
    f.height = h;
    return f;
  }
  // A scene over the rectangle with its overlay window in the mode (none: no window).
  MonitorScene& scene(ScreenRect r, LayerMode mode = LayerMode::AboveAll) {
    MonitorScene& s = scenes_.emplace_back();
    s.monitor = scenes_.size();
    s.rect = r;
    s.layer.monitor.monitor = s.monitor;
    s.layer.monitor.rect = r;
    if (mode != LayerMode::None) s.layer = create_layer_window(s.layer.monitor, mode);
    return s;
  }

  std::vector<MonitorScene> scenes_ = [] {
    std::vector<MonitorScene> v;
    v.reserve(8);
    return v;
  }();
  OptionValues settings_ = default_options();

 private:
  CompositionSupport saved_;
  bool com_ = false;
};

std::uint8_t alpha_at(LayeredSurface& s, int x, int y) { return pixel_alpha(s.drawn().row(y)[x]); }

TEST_F(Renderers, WithoutCompositionFramesGoThroughTheLayeredWindow) {
  MonitorScene& s = scene({0, 0, 320, 240});
  ASSERT_TRUE(ensure_renderer(s, false));
  Renderer* r = renderer_of(s);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->path(), PresentPath::LayeredWindow);
  EXPECT_EQ(r->window(), window_of(s.layer));
  LayeredSurface* surface = r->layered();
  ASSERT_TRUE(surface);
  EXPECT_EQ(surface->shown().width, 320);
  EXPECT_EQ(surface->shown().height, 240);

  ParticleSprite flake;
  flake.x = 100;
  flake.y = 60;
  flake.size = 12;
  flake.alpha = 1;
  flake.kind = kSpriteSnow + 3;
  std::vector<ParticleSprite> particles = {flake};
  ASSERT_TRUE(r->draw_frame(frame(particles, 320, 240)));
  EXPECT_GT(alpha_at(*surface, 100, 60), 100);
  EXPECT_EQ(alpha_at(*surface, 200, 200), 0);
  EXPECT_NE(surface->shown().row(60)[100], 0u);
  EXPECT_EQ(surface->updates(), 1u);
  EXPECT_EQ(surface->last_dirty(), (PixelBounds{0, 0, 320, 240}));  // the window's first frame goes whole

  // Then only the tiles the flake left and entered.
  particles[0].x = 140;
  ASSERT_TRUE(r->draw_frame(frame(particles, 320, 240)));
  EXPECT_EQ(surface->updates(), 2u);
  const PixelBounds moved = surface->last_dirty();
  EXPECT_LE(moved.left, 92);
  EXPECT_GE(moved.right, 148);
  EXPECT_LE(moved.right, 176);
  EXPECT_LE(moved.bottom - moved.top, 48);
  // The same frame again changes nothing on the window.
  ASSERT_TRUE(r->draw_frame(frame(particles, 320, 240)));
  EXPECT_EQ(surface->updates(), 2u);

  // A blank frame is shown once; a second one has nothing to change.
  ASSERT_TRUE(r->present_blank_frame());
  EXPECT_EQ(alpha_at(*surface, 140, 60), 0);
  EXPECT_EQ(surface->shown().row(60)[140], 0u);
  EXPECT_EQ(surface->updates(), 3u);
  ASSERT_TRUE(r->present_blank_frame());
  EXPECT_EQ(surface->updates(), 3u);
  // So does an empty frame on a blank window.
  ASSERT_TRUE(r->draw_frame(frame({}, 320, 240)));
  EXPECT_EQ(surface->updates(), 3u);
}

// A realistic storm at 200 over a w x h monitor, settled.
WeatherSim storm_weather(OptionValues& settings, int w, int h) {
  settings.weather = WeatherKind::Storm;
  settings.style = VisualStyle::Realistic;
  settings.intensity = 200;
  WeatherSim sim = make_weather_sim(3, float(w), float(h));
  sim_apply_weather(sim, weather_params(settings, false));
  for (int i = 0; i < 60; ++i) step_precipitation(sim, 1.0f / 30);
  return sim;
}

TEST_F(Renderers, ShapeSurfacesShowEveryFrameInStraightColours) {
  // However many runs a storm has, the shape path shows a frame (degraded as far as it must be) and
  // counts it as drawn; every pixel it shows is opaque or absent.
  MonitorScene& s = scene({0, 0, 1280, 720});
  HWND window = window_of(s.layer);
  Result<std::unique_ptr<LayeredSurface>> made = LayeredSurface::create(window, 1280, 720, nullptr, LayeredLook::Shape);
  ASSERT_TRUE(made);
  Result<FrameResources> resources = make_frame_resources((*made)->canvas(), nullptr, true);
  ASSERT_TRUE(resources);
  Renderer r(std::move(*made), std::move(*resources), window, true);
  const WeatherSim sim = storm_weather(settings_, 1280, 720);
  ASSERT_GT(sim.sprites.size(), 500u);
  ASSERT_TRUE(r.draw_frame(frame(sim.sprites, 1280, 720)));
  LayeredSurface& surface = *r.layered();
  EXPECT_EQ(surface.updates(), 1u);
  EXPECT_LE(surface.last_update().runs, shape_run_limit(LayeredLook::Shape));
  std::size_t kept = 0;
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x) {
      const std::uint32_t p = surface.shown().row(y)[x];
      ASSERT_TRUE(p == 0 || pixel_alpha(p) == 255) << std::hex << p;
      kept += p != 0;
    }
  EXPECT_GT(kept, 1000u);
}

TEST_F(Renderers, OnlyAFailedWindowUpdateIsAFailedDraw) {
  MonitorScene& s = scene({0, 0, 640, 360});
  ASSERT_TRUE(ensure_renderer(s, true));
  s.weather = storm_weather(settings_, 640, 360);
  AnimationProcess process;
  WinAppHost host(process);
  AppState& app = process.app;
  app.settings = settings_;
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  app.pacing.frequency = frequency.QuadPart;
  app.pacing.frame_start = host.counter_now();
  app.scenes = std::move(scenes_);
  scenes_.clear();
  MonitorScene& live = app.scenes.front();

  // A heavy storm is a drawn frame, whatever the window system can show of it.
  FrameOutput out = run_frame(app, host);
  EXPECT_EQ(live.draw_failures, 0u);
  ASSERT_TRUE(live.renderer);
  EXPECT_EQ(renderer_of(live)->layered()->updates(), 1u);
  EXPECT_FALSE(out.retry_surfaces);

  // A window that refuses the update (layered attributes set on it) fails the draw: counted, the renderer
  // dropped and the retry asked for.
  ASSERT_TRUE(SetLayeredWindowAttributes(window_of(live.layer), 0, 255, LWA_ALPHA));
  out = run_frame(app, host);
  EXPECT_EQ(live.draw_failures, 1u);
  EXPECT_FALSE(live.renderer);
  EXPECT_TRUE(out.retry_surfaces);
  scenes_ = std::move(app.scenes);
}

TEST_F(Renderers, LayeredCanvasDrawsTextThroughDirectWrite) {
  MonitorScene& s = scene({0, 0, 200, 80});
  ASSERT_TRUE(ensure_renderer(s, false));
  LayeredSurface* surface = renderer_of(s)->layered();
  ASSERT_TRUE(surface);
  VELTA_REQUIRE_OR_SKIP(surface->has_glyphs(), "no font of the family chain");
  Canvas& canvas = surface->canvas();
  ASSERT_TRUE(canvas.has_text(kTextMedium));
  canvas.clear({0, 0, 0, 0});
  canvas.draw_text("12:34", kTextMedium, {0, 0, 200, 80}, {1, 1, 1, 1});
  int covered = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 200; ++x) covered += alpha_at(*surface, x, y) > 128;
  EXPECT_GT(covered, 60);
  EXPECT_TRUE(surface->present());
}

TEST_F(Renderers, EnsuringTwiceKeepsTheRendererEvenForAnotherStyle) {
  MonitorScene& s = scene({0, 0, 64, 64});
  ASSERT_TRUE(ensure_renderer(s, false));
  const SceneRenderer* first = s.renderer.get();
  ASSERT_TRUE(ensure_renderer(s, true));
  EXPECT_EQ(s.renderer.get(), first);
  EXPECT_FALSE(renderer_of(s)->realistic());
}

TEST_F(Renderers, StyleChangeRebuildsTheAtlasInPlace) {
  MonitorScene& s = scene({0, 0, 64, 64});
  ASSERT_TRUE(ensure_renderer(s, false));
  const SceneRenderer* before = s.renderer.get();
  EXPECT_FALSE(renderer_of(s)->resources().particle_atlas.realistic);
  ASSERT_TRUE(rebuild_scene_atlas(s, true));
  EXPECT_EQ(s.renderer.get(), before);
  EXPECT_TRUE(renderer_of(s)->realistic());
  EXPECT_TRUE(renderer_of(s)->resources().particle_atlas.realistic);
  MonitorScene& none = scene({0, 0, 64, 64}, LayerMode::None);
  EXPECT_FALSE(rebuild_scene_atlas(none, true));
}

TEST_F(Renderers, ClearingDropsTheMascotAtlas) {
  MonitorScene& s = scene({0, 0, 64, 64});
  ASSERT_TRUE(ensure_renderer(s, false));
  Renderer* r = renderer_of(s);
  ASSERT_TRUE(load_mascot_atlas(r->canvas(), r->resources(), 0));
  ASSERT_TRUE(r->resources().mascot_atlas);
  r->release_mascot_atlas();
  EXPECT_FALSE(r->resources().mascot_atlas);
  r->release_mascot_atlas();  // nothing loaded: nothing happens
}

TEST_F(Renderers, HostLoadsAndReleasesTheMascotSheetOnTheRenderer) {
  AnimationProcess process;
  WinAppHost host(process);
  MonitorScene& none = scene({0, 0, 64, 64}, LayerMode::None);
  EXPECT_FALSE(host.mascot_atlas_loaded(none));
  EXPECT_FALSE(host.load_mascot_atlas(none));
  MonitorScene& s = scene({0, 0, 64, 64});
  ASSERT_TRUE(ensure_renderer(s, false));
  EXPECT_FALSE(host.mascot_atlas_loaded(s));
  ASSERT_TRUE(host.load_mascot_atlas(s));
  EXPECT_TRUE(host.mascot_atlas_loaded(s));
  EXPECT_EQ(renderer_of(s)->resources().mascot_atlas.width(), 1120);
  host.trim_gpu_memory(s);
  EXPECT_TRUE(host.mascot_atlas_loaded(s));
  host.release_mascot_atlas(s);
  EXPECT_FALSE(host.mascot_atlas_loaded(s));
}

TEST_F(Renderers, HostTogglesClickThroughOnTheScenesWindow) {
  AnimationProcess process;
  WinAppHost host(process);
  MonitorScene& s = scene({0, 0, 64, 64});
  HWND w = window_of(s.layer);
  const auto ex = [w] { return static_cast<std::uint32_t>(GetWindowLongPtrW(w, GWL_EXSTYLE)); };
  const std::uint32_t made = ex();
  host.set_window_interactive(s, true);
  EXPECT_EQ(ex(), made & ~static_cast<std::uint32_t>(WS_EX_TRANSPARENT | WS_EX_NOACTIVATE));
  EXPECT_EQ(SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(10, 10)), HTCLIENT);
  host.set_window_interactive(s, false);
  EXPECT_EQ(ex(), made);
  EXPECT_EQ(SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(10, 10)), HTTRANSPARENT);
  // A scene without a window, or whose window is gone, is left alone.
  host.set_window_interactive(scene({0, 0, 64, 64}, LayerMode::None), true);
  DestroyWindow(w);
  host.set_window_interactive(s, true);
}

TEST_F(Renderers, NoWindowMeansNoRenderer) {
  MonitorScene& none = scene({0, 0, 64, 64}, LayerMode::None);
  EXPECT_FALSE(ensure_renderer(none, false));
  EXPECT_FALSE(none.renderer);

  MonitorScene& gone = scene({0, 0, 64, 64});
  ASSERT_TRUE(ensure_renderer(gone, false));
  DestroyWindow(window_of(gone.layer));
  EXPECT_FALSE(ensure_renderer(gone, false));
  EXPECT_FALSE(gone.renderer);
  EXPECT_FALSE(ensure_renderer(gone, false));  // and none comes back while the window is gone
}

TEST_F(Renderers, ZeroSizedMonitorGetsAOnePixelSurface) {
  MonitorScene& s = scene({50, 50, 50, 50});
  ASSERT_NE(s.layer.mode, LayerMode::None);
  ASSERT_TRUE(ensure_renderer(s, false));
  EXPECT_EQ(renderer_of(s)->layered()->shown().width, 1);
  EXPECT_EQ(renderer_of(s)->layered()->shown().height, 1);
}

TEST_F(Renderers, CompositionWindowWithoutCompositionIsReplacedForTheLayeredPath) {
  set_composition_support({true, true});  // believed available: the window is made for composition
  MonitorScene& s = scene({0, 0, 160, 120}, LayerMode::Desktop);
  HWND made = window_of(s.layer);
  ASSERT_TRUE(GetWindowLongPtrW(made, GWL_EXSTYLE) & WS_EX_NOREDIRECTIONBITMAP);
  ASSERT_TRUE(ensure_renderer(s, false));
  if (renderer_of(s)->path() == PresentPath::Composition) GTEST_SKIP() << "this machine has composition";

  EXPECT_EQ(composition_support().known, true);
  EXPECT_EQ(composition_support().available, false);
  HWND now = window_of(s.layer);
  EXPECT_NE(now, made);
  EXPECT_FALSE(IsWindow(made));
  EXPECT_EQ(s.layer.mode, LayerMode::Desktop);
  EXPECT_EQ(renderer_of(s)->window(), now);
  EXPECT_EQ(static_cast<std::uint32_t>(GetWindowLongPtrW(now, GWL_EXSTYLE)),
            overlay_ex_style(LayerMode::Desktop, PresentPath::LayeredWindow));
  EXPECT_FALSE(loop_requests().overlay_lost);
  EXPECT_TRUE(renderer_of(s)->draw_frame(frame({}, 160, 120)));
}

TEST_F(Renderers, ACompositionFailureIsTriedAgainAtTheNextBuild) {
  // The probe finds composition (as on Windows); the build then fails for want of it (as under Wine, where
  // no composition swap chain can be made) and the surface takes the layered path.
  set_composition_probe([] { return true; });
  forget_composition_support();
  MonitorScene& s = scene({0, 0, 160, 120});
  HWND made = window_of(s.layer);
  ASSERT_TRUE(GetWindowLongPtrW(made, GWL_EXSTYLE) & WS_EX_NOREDIRECTIONBITMAP);
  ASSERT_TRUE(ensure_renderer(s, false));
  if (renderer_of(s)->path() == PresentPath::Composition) GTEST_SKIP() << "this machine has composition";
  const HWND fallback = window_of(s.layer);
  EXPECT_NE(fallback, made);
  EXPECT_EQ(present_path_for_new_window(), PresentPath::LayeredWindow);  // until the next build

  // The surface is dropped (a failed draw) and made again: composition is tried again on a window made for
  // it, and only its failure brings the layered path back, on yet another window.
  s.renderer.reset();
  ASSERT_TRUE(ensure_renderer(s, false));
  EXPECT_NE(window_of(s.layer), fallback);
  EXPECT_FALSE(IsWindow(fallback));
  EXPECT_EQ(renderer_of(s)->path(), PresentPath::LayeredWindow);
  EXPECT_TRUE(renderer_of(s)->draw_frame(frame({}, 160, 120)));
  EXPECT_FALSE(loop_requests().overlay_lost);

  // A display change forgets it as well: the windows made for the new monitors ask the probe.
  forget_composition_support();
  EXPECT_EQ(present_path_for_new_window(), PresentPath::Composition);
}

TEST_F(Renderers, ClearingAllSurfacesBlanksThemAndRebuildsWhatFails) {
  MonitorScene& a = scene({0, 0, 100, 100});
  MonitorScene& b = scene({100, 0, 200, 100});
  scene({200, 0, 300, 100}, LayerMode::None);
  ParticleSprite drop;
  drop.x = 50;
  drop.y = 50;
  drop.size = 20;
  drop.alpha = 1;
  const std::vector<ParticleSprite> particles = {drop};
  const FrameScene f = frame(particles, 100, 100);
  for (MonitorScene* s : {&a, &b}) {
    ASSERT_TRUE(ensure_renderer(*s, false));
    ASSERT_TRUE(renderer_of(*s)->draw_frame(f));
    ASSERT_TRUE(load_mascot_atlas(renderer_of(*s)->canvas(), renderer_of(*s)->resources(), 0));
    ASSERT_NE(renderer_of(*s)->layered()->updates(), 0u);
  }
  AnimationProcess process;
  WinAppHost host(process);
  AppState& app = process.app;
  app.scenes = std::move(scenes_);
  scenes_.clear();
  clear_all_surfaces(app, host);
  for (int i : {0, 1}) {
    Renderer* r = renderer_of(app.scenes[i]);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->layered()->shown().row(50)[50], 0u);
    EXPECT_FALSE(r->resources().mascot_atlas);
  }
  EXPECT_FALSE(app.pacing.retry_timer_on);

  // A surface whose window is gone cannot be cleared: it is dropped, cannot be rebuilt, and the retry
  // timer takes over.
  ASSERT_TRUE(renderer_of(app.scenes[1])->draw_frame(f));
  DestroyWindow(window_of(app.scenes[1].layer));
  clear_all_surfaces(app, host);
  EXPECT_TRUE(app.scenes[0].renderer);
  EXPECT_FALSE(app.scenes[1].renderer);
  EXPECT_TRUE(app.pacing.retry_timer_on);
  scenes_ = std::move(app.scenes);
}

TEST(SwapChainFrames, BlankFramesArePresented) {
  // A window swap chain stands in for the composition one, which Wine cannot make.
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"VeltaSwapChainTest";
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, wc.hInstance,
                                nullptr);
  ASSERT_TRUE(window);
  struct Closer {
    HWND w;
    ~Closer() { DestroyWindow(w); }
  } closer{window};
  Result<DeviceChoice> made = create_surface_device();
  ASSERT_TRUE(made) << std::hex << made.error().code;
  const ComPtr<ID3D11Device> d3d = made->device;
  ComPtr<IDXGIDevice> dxgi;
  ASSERT_TRUE(SUCCEEDED(d3d.As(&dxgi)));
  // The swap chain's factory is the device's own: the one whose adapters include the one that draws.
  Result<ComPtr<IDXGIFactory2>> factory_of = dxgi_factory_of(d3d.Get());
  ASSERT_TRUE(factory_of) << std::hex << factory_of.error().code << " " << factory_of.error().what;
  const ComPtr<IDXGIFactory2> factory = *factory_of;
  ComPtr<IDXGIAdapter> drawing;
  ASSERT_TRUE(SUCCEEDED(dxgi->GetAdapter(&drawing)));
  ComPtr<IUnknown> parent, same;
  ASSERT_TRUE(SUCCEEDED(drawing->GetParent(IID_PPV_ARGS(&parent))));
  ASSERT_TRUE(SUCCEEDED(factory.As(&same)));
  EXPECT_EQ(same.Get(), parent.Get()) << "a factory of its own, not the device's";
  DXGI_ADAPTER_DESC drawing_desc{};
  ASSERT_TRUE(SUCCEEDED(drawing->GetDesc(&drawing_desc)));
  bool listed = false;
  ComPtr<IDXGIAdapter> adapter;
  for (UINT i = 0; factory->EnumAdapters(i, &adapter) != DXGI_ERROR_NOT_FOUND; ++i) {
    DXGI_ADAPTER_DESC d{};
    if (SUCCEEDED(adapter->GetDesc(&d)) && d.AdapterLuid.LowPart == drawing_desc.AdapterLuid.LowPart &&
        d.AdapterLuid.HighPart == drawing_desc.AdapterLuid.HighPart)
      listed = true;
    adapter.Reset();
  }
  EXPECT_TRUE(listed);
  DXGI_SWAP_CHAIN_DESC1 desc{};
  desc.Width = 64;
  desc.Height = 64;
  desc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
  desc.SampleDesc = {1, 0};
  desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
  desc.BufferCount = 2;
  desc.SwapEffect = DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL;
  ComPtr<IDXGISwapChain1> chain;
  const HRESULT hr = factory->CreateSwapChainForHwnd(d3d.Get(), window, &desc, nullptr, nullptr, &chain);
  if (FAILED(hr)) GTEST_SKIP() << "no window swap chain here: " << std::hex << hr;

  ComPtr<ID2D1Factory1> d2d_factory;
  ASSERT_TRUE(SUCCEEDED(D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory1), nullptr,
                                          reinterpret_cast<void**>(d2d_factory.GetAddressOf()))));
  ComPtr<ID2D1Device> d2d;
  ASSERT_TRUE(SUCCEEDED(d2d_factory->CreateDevice(dxgi.Get(), &d2d)));
  ComPtr<ID2D1DeviceContext> context;
  ASSERT_TRUE(SUCCEEDED(d2d->CreateDeviceContext(D2D1_DEVICE_CONTEXT_OPTIONS_NONE, &context)));

  ComPtr<IDXGISurface> back;
  ASSERT_TRUE(SUCCEEDED(chain->GetBuffer(0, IID_PPV_ARGS(&back))));
  const D2D1_BITMAP_PROPERTIES1 props{{DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED}, 96, 96,
                                      D2D1_BITMAP_OPTIONS_TARGET | D2D1_BITMAP_OPTIONS_CANNOT_DRAW, nullptr};
  ComPtr<ID2D1Bitmap1> target;
  ASSERT_TRUE(SUCCEEDED(context->CreateBitmapFromDxgiSurface(back.Get(), &props, &target)));
  context->SetTarget(target.Get());
  EXPECT_TRUE(present_blank_frame(context.Get(), chain.Get()));
  EXPECT_TRUE(present_frame(chain.Get()));

  // Trimming leaves nothing bound to the pipeline (Trim asks for ClearState first), and drawing goes
  // on afterwards.
  ComPtr<ID3D11DeviceContext> immediate;
  d3d->GetImmediateContext(&immediate);
  ASSERT_TRUE(immediate);
  D3D11_TEXTURE2D_DESC tex{};
  tex.Width = tex.Height = 4;
  tex.MipLevels = tex.ArraySize = 1;
  tex.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
  tex.SampleDesc = {1, 0};
  tex.BindFlags = D3D11_BIND_RENDER_TARGET;
  ComPtr<ID3D11Texture2D> texture;
  ASSERT_TRUE(SUCCEEDED(d3d->CreateTexture2D(&tex, nullptr, &texture)));
  ComPtr<ID3D11RenderTargetView> view;
  ASSERT_TRUE(SUCCEEDED(d3d->CreateRenderTargetView(texture.Get(), nullptr, &view)));
  ID3D11RenderTargetView* const views[] = {view.Get()};
  immediate->OMSetRenderTargets(1, views, nullptr);
  const auto bound_view = [&] {
    ComPtr<ID3D11RenderTargetView> bound;
    immediate->OMGetRenderTargets(1, &bound, nullptr);
    return bound;
  };
  ComPtr<IDXGIDevice3> trimmable;
  ASSERT_TRUE(SUCCEEDED(d3d.As(&trimmable))) << "the device offers Trim";
  ASSERT_EQ(bound_view().Get(), view.Get());
  trim_gpu_memory(context.Get(), d3d.Get());
  EXPECT_EQ(bound_view().Get(), nullptr);
  EXPECT_TRUE(present_blank_frame(context.Get(), chain.Get()));
}

TEST(CompositionSupport, ProbeAnswersOnceAndIsKept) {
  const CompositionSupport saved = composition_support();
  set_composition_support({});
  const PresentPath first = present_path_for_new_window();
  EXPECT_TRUE(composition_support().known);
  EXPECT_EQ(present_path_for_new_window(), first);
  note_composition_missing();
  EXPECT_EQ(present_path_for_new_window(), PresentPath::LayeredWindow);
  set_composition_support(saved);
}

}  // namespace
}  // namespace velta
