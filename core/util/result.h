#pragma once
// Outcome of an operation that can fail: success, or the system error code of the step that failed and a
// short description of that step. Nothing is thrown across modules.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace velta {

struct SysError {
  std::uint32_t code = 0;  // errno natively, GetLastError() on Windows
  std::string what;        // the step that failed ("create folder", "move")
};

class Status {
 public:
  Status() = default;
  Status(SysError e) : error_(std::move(e)) {}  // NOLINT: implicit on purpose
  static Status ok() { return {}; }
  bool is_ok() const { return !error_.has_value(); }
  explicit operator bool() const { return is_ok(); }
  const SysError& error() const { return *error_; }

 private:
  std::optional<SysError> error_;
};

template <class T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT
  Result(SysError e) : error_(std::move(e)) {}   // NOLINT
  bool is_ok() const { return value_.has_value(); }
  explicit operator bool() const { return is_ok(); }
  T& value() { return *value_; }
  const T& value() const { return *value_; }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  // std::addressof: a value type may overload unary & (WRL's ComPtr does, and its result empties it).
  T* operator->() { return std::addressof(*value_); }
  const T* operator->() const { return std::addressof(*value_); }
  const SysError& error() const { return *error_; }

 private:
  std::optional<T> value_;
  std::optional<SysError> error_;
};

}  // namespace velta
