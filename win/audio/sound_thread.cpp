#include "win/audio/sound_thread.h"

#include <windows.h>

#include <system_error>
#include <thread>

#include "win/audio/wasapi_output.h"

namespace velta {
namespace {

// SetThreadDescription exists from Windows 10 version 1607; looked up at run time.
void name_this_thread(const wchar_t* name) {
  using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (!kernel) return;
  auto set = reinterpret_cast<SetDescription>(reinterpret_cast<void*>(GetProcAddress(kernel, "SetThreadDescription")));
  if (set) set(GetCurrentThread(), name);
}

}  // namespace

bool start_sound_thread(AudioThreadStart start) {
  try {
    std::thread([s = std::move(start)]() mutable {
      name_this_thread(L"velta-som");
      std::unique_ptr<AudioBackend> backend = make_wasapi_backend();
      audio_thread_main(std::move(s), *backend, steady_audio_clock());
    }).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace velta
