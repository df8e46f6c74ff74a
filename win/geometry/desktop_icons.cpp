#include "win/geometry/desktop_icons.h"

#include <objbase.h>

#include <utility>

#include "win/geometry/desktop.h"
#include "win/geometry/uia_client.h"

namespace velta {
namespace {

constexpr wchar_t kDefViewClass[] = L"SHELLDLL_DefView";
constexpr wchar_t kListViewClass[] = L"SysListView32";

// The icon list inside a window that may host the desktop view.
HWND icon_view_in(HWND host) {
  if (!host) return nullptr;
  HWND view = FindWindowExW(host, nullptr, kDefViewClass, nullptr);
  return view ? FindWindowExW(view, nullptr, kListViewClass, nullptr) : nullptr;
}

// EnumWindows: the first "WorkerW" or "Progman" window that hosts the icon view.
BOOL CALLBACK find_icon_list_proc(HWND window, LPARAM found) {
  const WindowClassName name(window);
  if (name.view() != u"WorkerW" && name.view() != u"Progman") return TRUE;
  HWND list = icon_view_in(window);
  if (!list) return TRUE;
  *reinterpret_cast<HWND*>(found) = list;
  return FALSE;
}

// The icon view's children through UI Automation.
class AutomationIcons final : public DesktopIconSource {
 public:
  explicit AutomationIcons(uia::Automation* automation) : automation_(automation) {}
  ~AutomationIcons() override { close_children(); }

  std::optional<std::size_t> open_children() override {
    close_children();
    HWND view = find_desktop_icon_view();
    if (!view) return std::nullopt;
    uia::Element* element = nullptr;
    if (FAILED(automation_->vtbl->ElementFromHandle(automation_, view, &element)) || !element) return std::nullopt;
    uia::Condition* all = nullptr;
    HRESULT hr = automation_->vtbl->CreateTrueCondition(automation_, &all);
    if (SUCCEEDED(hr) && all) hr = element->vtbl->FindAll(element, uia::kTreeScopeChildren, all, &children_);
    uia::release(all);
    uia::release(element);
    int length = 0;
    if (FAILED(hr) || !children_ || FAILED(children_->vtbl->get_Length(children_, &length))) {
      uia::release(children_);
      return std::nullopt;
    }
    return length > 0 ? static_cast<std::size_t>(length) : 0;
  }

  std::optional<ScreenRect> child_rect(std::size_t i) override {
    if (!children_) return std::nullopt;
    uia::Element* child = nullptr;
    if (FAILED(children_->vtbl->GetElement(children_, static_cast<int>(i), &child)) || !child) return std::nullopt;
    RECT r{};
    const HRESULT hr = child->vtbl->get_CurrentBoundingRectangle(child, &r);
    uia::release(child);
    if (FAILED(hr)) return std::nullopt;
    return ScreenRect{r.left, r.top, r.right, r.bottom};
  }

  void close_children() override { uia::release(children_); }

 private:
  uia::Automation* automation_;
  uia::ElementArray* children_ = nullptr;
};

// The body of "velta-atalhos".
void scanner_main(const std::shared_ptr<DesktopIconScan>& scan) {
  const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  uia::Automation* automation = nullptr;
  if (com &&
      FAILED(CoCreateInstance(uia::kClsidCUIAutomation, nullptr, CLSCTX_INPROC_SERVER, uia::kIidIUIAutomation,
                              reinterpret_cast<void**>(&automation))))
    automation = nullptr;
  if (automation) {
    AutomationIcons icons(automation);
    run_desktop_icon_scan(*scan, &icons);
  } else {
    run_desktop_icon_scan(*scan, nullptr);
  }
  uia::release(automation);
  if (com) CoUninitialize();
}

}  // namespace

HWND find_desktop_icon_view() {
  if (HWND list = icon_view_in(FindWindowW(L"Progman", nullptr))) return list;
  HWND found = nullptr;
  EnumWindows(find_icon_list_proc, reinterpret_cast<LPARAM>(&found));
  return found;
}

std::optional<IconScanner> start_icon_scanner() {
  auto scan = std::make_shared<DesktopIconScan>();
  std::optional<WorkerThread> thread = WorkerThread::start(kIconScannerThreadName, [scan] { scanner_main(scan); });
  if (!thread) return std::nullopt;
  return IconScanner{std::move(scan), std::move(*thread)};
}

bool stop_icon_scanner(IconScanner& scanner) {
  if (scanner.scan) request_icon_scan_stop(*scanner.scan);
  return scanner.thread.join_for(kIconScannerJoinMs);
}

}  // namespace velta
