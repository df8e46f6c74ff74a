#include "win/audio/wasapi_output.h"

#include <windows.h>
#include <audioclient.h>
#include <audiopolicy.h>
#include <mmdeviceapi.h>

#include "win/platform/wide.h"

namespace velta {
namespace {

constexpr REFERENCE_TIME kBufferDuration = 2000000;  // 200 ms in 100 ns units
constexpr wchar_t kSessionName[] = L"Velta";

template <typename T>
struct ComPtr {
  T* p = nullptr;
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() { reset(); }
  void reset() {
    if (p) p->Release();
    p = nullptr;
  }
  T** put() {
    reset();
    return &p;
  }
  T* operator->() const { return p; }
  T* release() {
    T* q = p;
    p = nullptr;
    return q;
  }
};

bool default_render_device(ComPtr<IMMDevice>& device) {
  ComPtr<IMMDeviceEnumerator> enumerator;
  if (FAILED(CoCreateInstance(kClsidMMDeviceEnumerator, nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                              reinterpret_cast<void**>(enumerator.put()))))
    return false;
  return SUCCEEDED(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.put()));
}

std::string device_id_string(IMMDevice* device) {
  LPWSTR id = nullptr;
  if (FAILED(device->GetId(&id)) || !id) return {};
  std::string out = narrow(id);
  CoTaskMemFree(id);
  return out;
}

class WasapiOutput : public AudioOutput {
 public:
  WasapiOutput(std::string id, IAudioClient* client, IAudioRenderClient* render, UINT32 frames)
      : id_(std::move(id)), buffer_frames_(frames) {
    client_.p = client;
    render_.p = render;
  }
  ~WasapiOutput() override {
    if (client_.p) client_->Stop();
  }
  const std::string& device_id() const override { return id_; }
  std::optional<std::uint32_t> writable_frames() override {
    UINT32 padding = 0;
    if (FAILED(client_->GetCurrentPadding(&padding))) return std::nullopt;
    return padding >= buffer_frames_ ? 0 : buffer_frames_ - padding;
  }
  float* get_buffer(std::uint32_t frames) override {
    BYTE* data = nullptr;
    if (FAILED(render_->GetBuffer(frames, &data))) return nullptr;
    return reinterpret_cast<float*>(data);
  }
  bool release_buffer(std::uint32_t frames) override { return SUCCEEDED(render_->ReleaseBuffer(frames, 0)); }

 private:
  std::string id_;
  ComPtr<IAudioClient> client_;
  ComPtr<IAudioRenderClient> render_;
  UINT32 buffer_frames_;
};

class WasapiBackend : public AudioBackend {
 public:
  WasapiBackend() : com_ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}

  std::unique_ptr<AudioOutput> open() override {
    ComPtr<IMMDevice> device;
    if (!default_render_device(device)) return nullptr;
    std::string id = device_id_string(device.p);  // empty when unreadable; opening goes on

    ComPtr<IAudioClient> client;
    if (FAILED(device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(client.put()))))
      return nullptr;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
    format.nChannels = 2;
    format.nSamplesPerSec = 48000;
    format.nAvgBytesPerSec = 384000;
    format.nBlockAlign = 8;
    format.wBitsPerSample = 32;
    format.cbSize = 0;
    if (FAILED(client->Initialize(AUDCLNT_SHAREMODE_SHARED,
                                  AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM | AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY,
                                  kBufferDuration, 0, &format, nullptr)))
      return nullptr;
    UINT32 frames = 0;
    if (FAILED(client->GetBufferSize(&frames))) return nullptr;
    ComPtr<IAudioRenderClient> render;
    if (FAILED(client->GetService(__uuidof(IAudioRenderClient), reinterpret_cast<void**>(render.put())))) return nullptr;
    ComPtr<IAudioSessionControl> session;
    if (SUCCEEDED(client->GetService(__uuidof(IAudioSessionControl), reinterpret_cast<void**>(session.put()))))
      session->SetDisplayName(kSessionName, nullptr);  // a failure only loses the mixer's name
    if (FAILED(client->Start())) return nullptr;
    return std::make_unique<WasapiOutput>(std::move(id), client.release(), render.release(), frames);
  }

  std::optional<std::string> default_device_id() override {
    ComPtr<IMMDevice> device;
    if (!default_render_device(device)) return std::nullopt;
    std::string id = device_id_string(device.p);
    if (id.empty()) return std::nullopt;
    return id;
  }

  void shutdown() override {
    if (com_ok_) CoUninitialize();
    com_ok_ = false;
  }

 private:
  bool com_ok_;
};

}  // namespace

std::unique_ptr<AudioBackend> make_wasapi_backend() { return std::make_unique<WasapiBackend>(); }

}  // namespace velta
