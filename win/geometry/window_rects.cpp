// The application windows on one monitor, walked in z-order with EnumWindows. Each window is asked only
// as much as the rules in core need to decide about it.
#include "win/geometry/desktop.h"

#include <dwmapi.h>

namespace velta {
namespace {

class Win32Window final : public WindowProbe {
 public:
  explicit Win32Window(HWND window) : window_(window) {}

  std::uint64_t handle() override { return reinterpret_cast<std::uintptr_t>(window_); }
  bool visible() override { return IsWindowVisible(window_) != FALSE; }
  bool minimised() override { return IsIconic(window_) != FALSE; }
  std::optional<bool> cloaked() override {
    DWORD value = 0;
    if (FAILED(DwmGetWindowAttribute(window_, DWMWA_CLOAKED, &value, sizeof(value)))) return std::nullopt;
    return value != 0;
  }
  std::u16string_view class_name() override {
    name_.emplace(window_);
    return name_->view();
  }
  std::optional<ScreenRect> frame_bounds() override {
    RECT r{};
    if (FAILED(DwmGetWindowAttribute(window_, DWMWA_EXTENDED_FRAME_BOUNDS, &r, sizeof(r)))) return std::nullopt;
    return ScreenRect{r.left, r.top, r.right, r.bottom};
  }
  std::optional<ScreenRect> window_rect() override {
    RECT r{};
    if (!GetWindowRect(window_, &r)) return std::nullopt;
    return ScreenRect{r.left, r.top, r.right, r.bottom};
  }

 private:
  HWND window_;
  std::optional<WindowClassName> name_;
};

struct CollectContext {
  std::span<const std::uint64_t> left_out;
  std::vector<WindowRect>* out;
  ScreenRect monitor;
};

// Appends the rectangle of one top-level window when it counts; always goes on with the enumeration.
BOOL CALLBACK collect_window_rect(HWND window, LPARAM data) {
  auto& context = *reinterpret_cast<CollectContext*>(data);
  Win32Window probe(window);
  if (auto r = window_rect_on_monitor(probe, context.left_out, context.monitor)) context.out->push_back(*r);
  return TRUE;
}

}  // namespace

WindowClassName::WindowClassName(HWND window) {
  const int n = GetClassNameW(window, text_, static_cast<int>(std::size(text_)));
  length_ = n > 0 ? static_cast<std::size_t>(n) : 0;
}

void collect_window_rects(std::span<const std::uint64_t> left_out, const ScreenRect& monitor,
                          std::vector<WindowRect>& out) {
  out.clear();
  CollectContext context{left_out, &out, monitor};
  EnumWindows(collect_window_rect, reinterpret_cast<LPARAM>(&context));
}

}  // namespace velta
