#include "win/wallpaper/wallpaper_win.h"

#include <asyncinfo.h>
#include <roapi.h>

#include <cstddef>
#include <thread>

#include "core/platform/path.h"
#include "win/platform/logon_entry.h"
#include "win/platform/wide.h"

namespace velta {
namespace {

using namespace winrt_abi;

constexpr UINT kWallpaperPathUnits = 260;
// A step of the Windows Runtime that has not completed after this long is given up.
constexpr DWORD kAsyncLimitMs = 60'000;
constexpr DWORD kAsyncPollMs = 15;

// The Windows Runtime entry points, looked up in combase.dll so that a system without them fails here
// and not at start-up.
struct Runtime {
  using InitializeFn = HRESULT(WINAPI*)(RO_INIT_TYPE);
  using UninitializeFn = void(WINAPI*)();
  using FactoryFn = HRESULT(WINAPI*)(HSTRING, REFIID, void**);
  using CreateStringFn = HRESULT(WINAPI*)(LPCWSTR, UINT32, HSTRING*);
  using DeleteStringFn = HRESULT(WINAPI*)(HSTRING);
  InitializeFn initialize = nullptr;
  UninitializeFn uninitialize = nullptr;
  FactoryFn get_factory = nullptr;
  CreateStringFn create_string = nullptr;
  DeleteStringFn delete_string = nullptr;

  bool load() {
    HMODULE combase = LoadLibraryW(L"combase.dll");
    if (!combase) return false;
    const auto find = [combase](const char* name) { return reinterpret_cast<void*>(GetProcAddress(combase, name)); };
    initialize = reinterpret_cast<InitializeFn>(find("RoInitialize"));
    uninitialize = reinterpret_cast<UninitializeFn>(find("RoUninitialize"));
    get_factory = reinterpret_cast<FactoryFn>(find("RoGetActivationFactory"));
    create_string = reinterpret_cast<CreateStringFn>(find("WindowsCreateString"));
    delete_string = reinterpret_cast<DeleteStringFn>(find("WindowsDeleteString"));
    return initialize && uninitialize && get_factory && create_string && delete_string;
  }
};

// A runtime string, deleted with its owner.
class RuntimeString {
 public:
  RuntimeString(const Runtime& rt, const std::wstring& text) : rt_(rt) {
    if (FAILED(rt.create_string(text.c_str(), UINT32(text.size()), &value_))) value_ = nullptr;
  }
  ~RuntimeString() {
    if (value_) rt_.delete_string(value_);
  }
  RuntimeString(const RuntimeString&) = delete;
  RuntimeString& operator=(const RuntimeString&) = delete;
  HSTRING get() const { return value_; }

 private:
  const Runtime& rt_;
  HSTRING value_ = nullptr;
};

// One reference to an interface of the hand-declared kind, released with its owner.
template <class Vtbl>
class Ref {
 public:
  Ref() = default;
  ~Ref() { reset(); }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  void reset() {
    if (p_) p_->vtbl->base.Release(p_);
    p_ = nullptr;
  }
  void** out() {
    reset();
    return reinterpret_cast<void**>(&p_);
  }
  Object<Vtbl>* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  Object<Vtbl>* p_ = nullptr;
};

Status failed(HRESULT hr, const char* step) { return SysError{static_cast<std::uint32_t>(hr), step}; }

// Waits for an asynchronous operation or action to complete, polling its IAsyncInfo.
template <class Vtbl>
Status wait_for(const Ref<Vtbl>& operation, const char* step) {
  IAsyncInfo* info = nullptr;
  HRESULT hr = operation.get()->vtbl->base.QueryInterface(operation.get(), __uuidof(IAsyncInfo), reinterpret_cast<void**>(&info));
  if (FAILED(hr) || !info) return failed(FAILED(hr) ? hr : E_NOINTERFACE, step);
  AsyncStatus status = Started;
  const ULONGLONG until = GetTickCount64() + kAsyncLimitMs;
  for (;;) {
    hr = info->get_Status(&status);
    if (FAILED(hr) || status != Started) break;
    if (GetTickCount64() >= until) {
      info->Cancel();
      hr = HRESULT_FROM_WIN32(ERROR_TIMEOUT);
      break;
    }
    Sleep(kAsyncPollMs);
  }
  HRESULT code = hr;
  if (SUCCEEDED(hr) && status != Completed) {
    if (FAILED(info->get_ErrorCode(&code)) || SUCCEEDED(code)) code = status == Canceled ? E_ABORT : E_FAIL;
  }
  info->Release();
  return SUCCEEDED(code) ? Status::ok() : failed(code, step);
}

Status set_lock_screen_image_in_apartment(const Runtime& rt, const std::wstring& path) {
  const RuntimeString file_class(rt, kStorageFileClass);
  const RuntimeString lock_class(rt, kLockScreenClass);
  const RuntimeString file_path(rt, path);
  if (!file_class.get() || !lock_class.get() || !file_path.get()) return failed(E_OUTOFMEMORY, "runtime string");

  Ref<StorageFileStaticsVtbl> files;
  HRESULT hr = rt.get_factory(file_class.get(), kIidStorageFileStatics, files.out());
  if (FAILED(hr) || !files) return failed(FAILED(hr) ? hr : E_NOINTERFACE, "StorageFile factory");
  Ref<AsyncOperationVtbl> opening;
  hr = files.get()->vtbl->GetFileFromPathAsync(files.get(), file_path.get(), opening.out());
  if (FAILED(hr) || !opening) return failed(FAILED(hr) ? hr : E_POINTER, "GetFileFromPathAsync");
  if (Status s = wait_for(opening, "GetFileFromPathAsync"); !s) return s;
  void* file = nullptr;
  hr = opening.get()->vtbl->GetResults(opening.get(), &file);
  if (FAILED(hr) || !file) return failed(FAILED(hr) ? hr : E_POINTER, "StorageFile");
  // The file as the IStorageFile it is passed as; released after the lock screen has it.
  struct FileRelease {
    void* p;
    ~FileRelease() { static_cast<Object<InspectableSlots>*>(p)->vtbl->Release(p); }
  } release_file{file};

  Ref<LockScreenStaticsVtbl> lock_screen;
  hr = rt.get_factory(lock_class.get(), kIidLockScreenStatics, lock_screen.out());
  if (FAILED(hr) || !lock_screen) return failed(FAILED(hr) ? hr : E_NOINTERFACE, "LockScreen factory");
  Ref<AsyncActionVtbl> setting;
  hr = lock_screen.get()->vtbl->SetImageFileAsync(lock_screen.get(), file, setting.out());
  if (FAILED(hr) || !setting) return failed(FAILED(hr) ? hr : E_POINTER, "SetImageFileAsync");
  if (Status s = wait_for(setting, "SetImageFileAsync"); !s) return s;
  hr = setting.get()->vtbl->GetResults(setting.get());
  return SUCCEEDED(hr) ? Status::ok() : failed(hr, "SetImageFileAsync");
}

}  // namespace

std::optional<std::string> executable_folder() {
  const Result<std::wstring> exe = executable_path();
  if (!exe) return std::nullopt;
  std::string folder = parent_path(narrow(*exe));
  if (folder.empty()) return std::nullopt;
  return folder;
}

std::string WinWallpaperHost::desktop_wallpaper() {
  wchar_t path[kWallpaperPathUnits + 1] = {};
  if (!SystemParametersInfoW(SPI_GETDESKWALLPAPER, kWallpaperPathUnits, path, 0)) return {};
  path[kWallpaperPathUnits] = 0;
  return narrow(path);
}

void WinWallpaperHost::set_desktop_wallpaper(const std::string& path) {
  std::wstring wide = widen(path);
  (void)SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, wide.data(), SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
}

void WinWallpaperHost::set_lock_screen_image(const std::string& path) {
  try {
    std::thread([wide = widen(path)] { (void)set_lock_screen_image_blocking(wide); }).detach();
  } catch (...) {
    // No thread: the lock screen keeps its image.
  }
}

void apply_system_wallpapers(WallpaperState& state, const OptionValues& settings) {
  WinWallpaperHost host;
  apply_wallpapers(state, settings, host);
}

Status set_lock_screen_image_blocking(const std::wstring& path) {
  Runtime rt;
  if (!rt.load()) return failed(HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND), "Windows Runtime");
  const HRESULT hr = rt.initialize(RO_INIT_MULTITHREADED);
  // Another apartment already set up on this thread: go on in it, and leave it as it was.
  if (FAILED(hr) && hr != RPC_E_CHANGED_MODE) return failed(hr, "RoInitialize");
  Status result = set_lock_screen_image_in_apartment(rt, path);
  if (SUCCEEDED(hr)) rt.uninitialize();
  return result;
}

}  // namespace velta
