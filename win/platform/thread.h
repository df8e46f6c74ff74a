#pragma once
// A worker thread that can be waited for with a limit, so that shutdown never hangs on a thread that does
// not end. State shared with the body must outlive the thread (hold it by shared_ptr): a thread that is
// still running after its wait is left to end with the process.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace velta {

class WorkerThread {
 public:
  WorkerThread() = default;
  ~WorkerThread();
  WorkerThread(WorkerThread&& other) noexcept;
  WorkerThread& operator=(WorkerThread&& other) noexcept;
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Runs body on a new thread with that name (shown by debuggers where the system supports it).
  static std::optional<WorkerThread> start(const wchar_t* name, std::function<void()> body);

  bool started() const { return handle_ != nullptr; }
  // Whether the thread has ended.
  bool finished() const;
  // Waits at most timeout_ms for the thread to end and lets go of it. True when it ended in time.
  bool join_for(std::uint32_t timeout_ms);

 private:
  explicit WorkerThread(HANDLE h) : handle_(h) {}
  void release();
  HANDLE handle_ = nullptr;
};

}  // namespace velta
