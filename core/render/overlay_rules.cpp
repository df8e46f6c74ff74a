#include "core/render/overlay_rules.h"

#include "core/canvas/draw_status.h"

namespace velta {

std::uint32_t overlay_ex_style(LayerMode mode, PresentPath path) {
  std::uint32_t ex = kExTransparent | kExToolWindow | kExLayered | kExNoActivate;
  if (path == PresentPath::Composition) ex |= kExNoRedirectionBitmap;
  if (mode == LayerMode::AboveAll) ex |= kExTopmost;
  return ex;
}

PresentPath window_present_path(std::uint32_t ex_style) {
  return (ex_style & kExNoRedirectionBitmap) ? PresentPath::Composition : PresentPath::LayeredWindow;
}

bool uses_layered_attributes(PresentPath path) { return path == PresentPath::Composition; }

std::int32_t overlay_hit_test(std::uint32_t ex_style) {
  return (ex_style & kExTransparent) ? kHitTransparent : kHitClient;
}

std::uint32_t interactive_ex_style(std::uint32_t ex_style, bool interactive) {
  constexpr std::uint32_t kClickThrough = kExNoActivate | kExTransparent;
  return interactive ? ex_style & ~kClickThrough : ex_style | kClickThrough;
}

std::intptr_t layer_mark(LayerMode mode) { return mode == LayerMode::Desktop ? kMarkDesktop : kMarkAboveAll; }

ZPlace repair_place(std::intptr_t mark, bool attached) {
  if (mark != kMarkDesktop) return ZPlace::Topmost;
  return attached ? ZPlace::Top : ZPlace::Bottom;
}

MissingDesktopHost missing_desktop_host(bool system_has_desktop_host) {
  return system_has_desktop_host ? MissingDesktopHost::Fail : MissingDesktopHost::StandIn;
}

bool is_desktop_window_class(std::u16string_view class_name) {
  return class_name == u"Progman" || class_name == u"WorkerW";
}

PresentPath choose_present_path(const CompositionSupport& support) {
  return support.known && !support.available ? PresentPath::LayeredWindow : PresentPath::Composition;
}

bool composition_missing(CompositionStep step, std::uint32_t filtered_code) {
  if (filtered_code == kDeviceLost) return false;
  return step == CompositionStep::CompositionDevice || step == CompositionStep::SwapChain;
}

SurfaceBuild plan_surface_build(std::uint32_t window_ex_style, const CompositionSupport& probed) {
  const PresentPath path = choose_present_path(probed);
  return {path, window_present_path(window_ex_style) != path};
}

}  // namespace velta
