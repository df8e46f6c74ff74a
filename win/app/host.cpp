#include "win/app/host.h"

#include <utility>

#include "core/app/tray_menu.h"
#include "core/canvas/draw_status.h"
#include "core/text/translate.h"
#include "win/app/control.h"
#include "win/audio/sound_thread.h"
#include "win/geometry/desktop.h"
#include "win/overlay/overlay_window.h"
#include "win/render/renderer.h"
#include "win/tray/tray_icon.h"

namespace velta {
namespace {

constexpr TextId kTextDrawingFailed = 226;
constexpr TextId kTextMascotImagesFailed = 228;
constexpr TextId kTextSoundFailed = 229;

}  // namespace

std::int64_t WinAppHost::counter_now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

bool WinAppHost::window_alive(const MonitorScene& scene) { return is_window_alive(window_of(scene.layer)); }

bool WinAppHost::ensure_renderer(MonitorScene& scene, bool realistic) { return velta::ensure_renderer(scene, realistic); }

Status WinAppHost::draw_frame(MonitorScene& scene, const FrameScene& frame) {
  Renderer* renderer = renderer_of(scene);
  if (!renderer) return SysError{kHrFail, "no renderer"};
  Status drawn = renderer->draw_frame(frame);
  if (drawn) note_frame_presented(window_of(scene.layer));
  return drawn;
}

Status WinAppHost::present_blank_frame(MonitorScene& scene) {
  Renderer* renderer = renderer_of(scene);
  if (!renderer) return SysError{kHrFail, "no renderer"};
  Status shown = renderer->present_blank_frame();
  if (shown) note_frame_presented(window_of(scene.layer));
  return shown;
}

void WinAppHost::trim_gpu_memory(MonitorScene& scene) {
  if (Renderer* renderer = renderer_of(scene)) renderer->trim_gpu_memory();
}

bool WinAppHost::mascot_atlas_loaded(const MonitorScene& scene) {
  const auto* renderer = dynamic_cast<const Renderer*>(scene.renderer.get());
  return renderer && static_cast<bool>(renderer->resources().mascot_atlas);
}

Status WinAppHost::load_mascot_atlas(MonitorScene& scene) {
  Renderer* renderer = renderer_of(scene);
  if (!renderer) return SysError{kHrFail, "no renderer"};
  FrameResources& resources = renderer->resources();
  return velta::load_mascot_atlas(renderer->canvas(), resources, resources.mascot_tint);
}

void WinAppHost::release_mascot_atlas(MonitorScene& scene) {
  if (Renderer* renderer = renderer_of(scene)) renderer->release_mascot_atlas();
}

void WinAppHost::destroy_overlay_window(MonitorScene& scene) {
  velta::destroy_overlay_window(window_of(scene.layer));
  scene.layer.window = 0;
  scene.layer.mode = LayerMode::None;
}

bool WinAppHost::arm_frame_timer(std::int64_t due_100ns) {
  LARGE_INTEGER when;
  when.QuadPart = -due_100ns;
  return SetWaitableTimer(process_.frame_timer, &when, 0, nullptr, nullptr, FALSE) != 0;
}

void WinAppHost::start_retry_timer() { SetTimer(process_.control_window, kRetryTimer, kRetryTimerMs, nullptr); }

void WinAppHost::set_foreground_poll_timer(bool on) {
  if (on)
    SetTimer(process_.control_window, kForegroundPollTimer, kForegroundPollMs, nullptr);
  else
    KillTimer(process_.control_window, kForegroundPollTimer);
}

void WinAppHost::set_poll_timer(bool on) {
  if (on)
    SetTimer(process_.control_window, kPausePollTimer, kPausePollMs, nullptr);
  else
    KillTimer(process_.control_window, kPausePollTimer);
}

void WinAppHost::show_error_pause() {
  if (!process_.tray.present) return;
  tray_set_paused_tip(process_.tray, true);
  tray_show_balloon(process_.tray, kTrayTitle, translate_current(kTextDrawingFailed));
}

void WinAppHost::show_sound_failure() {
  if (process_.tray.present) tray_show_balloon(process_.tray, kTrayTitle, translate_current(kTextSoundFailed));
}

bool WinAppHost::start_audio_thread(AudioThreadStart start) { return start_sound_thread(std::move(start)); }

void WinAppHost::collect_window_rects(std::span<const std::uint64_t> left_out, const ScreenRect& monitor,
                                      std::vector<WindowRect>& out) {
  ::velta::collect_window_rects(left_out, monitor, out);
}

void WinAppHost::show_mascot_images_failure() {
  if (process_.tray.present) tray_show_balloon(process_.tray, kTrayTitle, translate_current(kTextMascotImagesFailed));
}

PointerReading WinAppHost::read_pointer() {
  const auto down = [](int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; };
  PointerReading r;
  r.left_down = down(VK_LBUTTON);
  r.right_down = down(VK_RBUTTON);
  r.backspace_down = down(VK_BACK);
  r.delete_down = down(VK_DELETE);
  r.enter_down = down(VK_RETURN);
  r.escape_down = down(VK_ESCAPE);
  POINT p;
  if (GetCursorPos(&p)) {
    r.x = p.x;
    r.y = p.y;
  }
  return r;
}

void WinAppHost::set_window_interactive(MonitorScene& scene, bool interactive) {
  const HWND window = window_of(scene.layer);
  if (is_window_alive(window)) velta::set_window_interactive(window, interactive);
}

}  // namespace velta
