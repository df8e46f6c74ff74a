#include "win/platform/thread.h"

#include <process.h>

#include <memory>
#include <utility>

namespace velta {
namespace {

struct Start {
  std::wstring name;
  std::function<void()> body;
};

// SetThreadDescription exists from Windows 10 version 1607 on; older systems and Wine may lack it.
void name_this_thread(const std::wstring& name) {
  using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  static const auto set = reinterpret_cast<SetDescription>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
  if (set) set(GetCurrentThread(), name.c_str());
}

unsigned __stdcall thread_main(void* arg) {
  std::unique_ptr<Start> start(static_cast<Start*>(arg));
  name_this_thread(start->name);
  start->body();
  return 0;
}

}  // namespace

WorkerThread::~WorkerThread() { release(); }

WorkerThread::WorkerThread(WorkerThread&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

WorkerThread& WorkerThread::operator=(WorkerThread&& other) noexcept {
  if (this != &other) {
    release();
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

void WorkerThread::release() {
  if (handle_) CloseHandle(std::exchange(handle_, nullptr));
}

std::optional<WorkerThread> WorkerThread::start(const wchar_t* name, std::function<void()> body) {
  auto start = std::make_unique<Start>(Start{name ? name : L"", std::move(body)});
  uintptr_t h = _beginthreadex(nullptr, 0, thread_main, start.get(), 0, nullptr);
  if (h == 0) return std::nullopt;
  start.release();  // the thread owns it now
  return WorkerThread(reinterpret_cast<HANDLE>(h));
}

bool WorkerThread::finished() const {
  return !handle_ || WaitForSingleObject(handle_, 0) == WAIT_OBJECT_0;
}

bool WorkerThread::join_for(std::uint32_t timeout_ms) {
  if (!handle_) return true;
  bool ended = WaitForSingleObject(handle_, timeout_ms) == WAIT_OBJECT_0;
  release();
  return ended;
}

}  // namespace velta
