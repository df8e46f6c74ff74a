#include "win/platform/logon_entry.h"

#include <vector>

namespace velta {
namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kValueName[] = L"Velta";
// Far beyond any path Windows can hand out (32,767 units).
constexpr std::size_t kMaxPathUnits = 1u << 16;

SysError registry_error(LSTATUS code, const char* what) { return SysError{static_cast<std::uint32_t>(code), what}; }

class RegKey {
 public:
  RegKey() = default;
  ~RegKey() {
    if (key_) RegCloseKey(key_);
  }
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;
  HKEY* out() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

Result<std::wstring> executable_path(std::size_t initial_capacity) {
  std::vector<wchar_t> buffer(initial_capacity > 0 ? initial_capacity : 1);
  while (true) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    SetLastError(ERROR_SUCCESS);
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), size);
    if (n == 0) return SysError{static_cast<std::uint32_t>(GetLastError()), "module path"};
    // A cut path fills the buffer (and says ERROR_INSUFFICIENT_BUFFER on recent systems).
    if (n < size && GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::wstring(buffer.data(), n);
    if (buffer.size() >= kMaxPathUnits) return SysError{ERROR_INSUFFICIENT_BUFFER, "module path"};
    buffer.resize(buffer.size() * 2);
  }
}

Status set_start_with_system(bool on) {
  if (on) {
    const Result<std::wstring> path = executable_path();
    if (!path) return SysError{static_cast<std::uint32_t>(E_FAIL), "module path"};
    const std::wstring quoted = L"\"" + *path + L"\"";
    RegKey key;
    LSTATUS rc = RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                                 nullptr, key.out(), nullptr);
    if (rc != ERROR_SUCCESS) return registry_error(rc, "open Run key");
    const auto bytes = static_cast<DWORD>((quoted.size() + 1) * sizeof(wchar_t));  // with the terminating zero
    rc = RegSetValueExW(key.get(), kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(quoted.c_str()), bytes);
    if (rc != ERROR_SUCCESS) return registry_error(rc, "set Run value");
    return Status::ok();
  }
  RegKey key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, key.out()) != ERROR_SUCCESS) return Status::ok();
  const LSTATUS rc = RegDeleteValueW(key.get(), kValueName);
  if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) return registry_error(rc, "delete Run value");
  return Status::ok();
}

}  // namespace velta
