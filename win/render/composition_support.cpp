#include "win/render/composition_support.h"

#include <windows.h>
#include <dcomp.h>

namespace velta {
namespace {

CompositionSupport g_support;

// Whether a DirectComposition device can be made at all (Wine answers E_NOTIMPL).
bool probe_composition() {
  HMODULE dcomp = LoadLibraryExW(L"dcomp.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!dcomp) return false;
  using CreateDevice2 = HRESULT(WINAPI*)(IUnknown*, REFIID, void**);
  auto create = reinterpret_cast<CreateDevice2>(
      reinterpret_cast<void*>(GetProcAddress(dcomp, "DCompositionCreateDevice2")));
  bool ok = false;
  if (create) {
    IUnknown* device = nullptr;
    ok = SUCCEEDED(create(nullptr, __uuidof(IDCompositionDevice), reinterpret_cast<void**>(&device))) && device;
    if (device) device->Release();
  }
  FreeLibrary(dcomp);
  return ok;
}

}  // namespace

PresentPath present_path_for_new_window() {
  if (!g_support.known) {
    g_support.available = probe_composition();
    g_support.known = true;
  }
  return choose_present_path(g_support);
}

void note_composition_missing() { g_support = {true, false}; }

CompositionSupport composition_support() { return g_support; }

void set_composition_support(CompositionSupport support) { g_support = support; }

}  // namespace velta
