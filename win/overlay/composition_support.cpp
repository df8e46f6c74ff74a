#include "win/overlay/composition_support.h"

#include <windows.h>
#include <dcomp.h>

namespace velta {
namespace {

CompositionSupport g_support;
bool (*g_probe)() = nullptr;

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

CompositionSupport probe_composition_support() {
  g_support = {true, g_probe ? g_probe() : probe_composition()};
  return g_support;
}

PresentPath present_path_for_new_window() {
  if (!g_support.known) probe_composition_support();
  return choose_present_path(g_support);
}

void note_composition_missing() { g_support = {true, false}; }

void forget_composition_support() { g_support = {}; }

void set_composition_probe(bool (*probe)()) { g_probe = probe; }

CompositionSupport composition_support() { return g_support; }

void set_composition_support(CompositionSupport support) { g_support = support; }

}  // namespace velta
