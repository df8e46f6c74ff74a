#pragma once
// The system's side of the wallpapers: the desktop wallpaper through SystemParametersInfoW, and the
// lock-screen image through the Windows Runtime classes "Windows.Storage.StorageFile" and
// "Windows.System.UserProfile.LockScreen" on a thread of its own (multi-threaded apartment). The
// MinGW headers lack the two runtime interfaces, so the few slots called are declared here by hand, in
// the order of their C bindings; systems without the classes (older ones, Wine) fail at the activation
// factory and nothing else happens.
#include <windows.h>
#include <hstring.h>

#include <optional>
#include <string>

#include "core/app/wallpaper.h"
#include "core/util/result.h"

namespace velta {

// The folder of the running executable; absent when its path cannot be read.
std::optional<std::string> executable_folder();

class WinWallpaperHost final : public WallpaperHost {
 public:
  std::optional<std::string> exe_folder() override { return executable_folder(); }
  std::string desktop_wallpaper() override;
  void set_desktop_wallpaper(const std::string& path) override;
  // A detached, unnamed thread runs set_lock_screen_image_blocking.
  void set_lock_screen_image(const std::string& path) override;
};

// apply_wallpapers with the system's calls and the real file system.
void apply_system_wallpapers(WallpaperState& state, const OptionValues& settings);

// The lock-screen image set from the file, waiting for each step to complete, on the calling thread
// (which it initialises for the Windows Runtime, multi-threaded, and uninitialises again). The result
// names the step that failed.
Status set_lock_screen_image_blocking(const std::wstring& path);

// The slots called, declared by hand. Every interface starts with IUnknown's three methods and
// IInspectable's three; slots not called have names of their own and no type. The tests check the
// slots called, the tables' sizes, the IIDs and the class names at compile time against lists written
// from the documentation (tests/win/documented_interfaces.h).
namespace winrt_abi {

// The runtime classes whose activation factories give the two statics interfaces below.
inline constexpr wchar_t kStorageFileClass[] = L"Windows.Storage.StorageFile";
inline constexpr wchar_t kLockScreenClass[] = L"Windows.System.UserProfile.LockScreen";

using QueryInterfaceFn = HRESULT(STDMETHODCALLTYPE*)(void* self, REFIID iid, void** out);
using RefCountFn = ULONG(STDMETHODCALLTYPE*)(void* self);

struct InspectableSlots {
  QueryInterfaceFn QueryInterface;
  RefCountFn AddRef;
  RefCountFn Release;
  void* GetIids;
  void* GetRuntimeClassName;
  void* GetTrustLevel;
};

// Windows.Storage.IStorageFileStatics, {5984C710-DAF2-43C8-8BB4-A4D3EACFD03F}.
struct StorageFileStaticsVtbl {
  InspectableSlots base;
  // Gives an IAsyncOperation<StorageFile*>.
  HRESULT(STDMETHODCALLTYPE* GetFileFromPathAsync)(void* self, HSTRING path, void** operation);
  void* GetFileFromApplicationUriAsync;
  void* CreateStreamedFileAsync;
  void* ReplaceWithStreamedFileAsync;
  void* CreateStreamedFileFromUriAsync;
  void* ReplaceWithStreamedFileFromUriAsync;
};

// Windows.System.UserProfile.ILockScreenStatics, {3EE9D3AD-B607-40AE-B426-7631D9821269}.
struct LockScreenStaticsVtbl {
  InspectableSlots base;
  void* get_OriginalImageFile;
  void* GetImageStream;
  // Takes an IStorageFile*, gives an IAsyncAction.
  HRESULT(STDMETHODCALLTYPE* SetImageFileAsync)(void* self, void* file, void** action);
  void* SetImageStreamAsync;
};

// Windows.Foundation.IAsyncOperation<StorageFile*> (a parameterised interface: only reached through the
// pointer GetFileFromPathAsync gives, never by its IID).
struct AsyncOperationVtbl {
  InspectableSlots base;
  void* put_Completed;
  void* get_Completed;
  HRESULT(STDMETHODCALLTYPE* GetResults)(void* self, void** result);
};

// Windows.Foundation.IAsyncAction (reached through the pointer SetImageFileAsync gives).
struct AsyncActionVtbl {
  InspectableSlots base;
  void* put_Completed;
  void* get_Completed;
  HRESULT(STDMETHODCALLTYPE* GetResults)(void* self);
};

template <class Vtbl>
struct Object {
  const Vtbl* vtbl;
};

inline constexpr GUID kIidStorageFileStatics = {
    0x5984C710, 0xDAF2, 0x43C8, {0x8B, 0xB4, 0xA4, 0xD3, 0xEA, 0xCF, 0xD0, 0x3F}};
inline constexpr GUID kIidLockScreenStatics = {
    0x3EE9D3AD, 0xB607, 0x40AE, {0xB4, 0x26, 0x76, 0x31, 0xD9, 0x82, 0x12, 0x69}};

}  // namespace winrt_abi
}  // namespace velta
