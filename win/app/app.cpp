#include "win/app/app.h"

#include <windows.h>
#include <shellapi.h>

#include <cwchar>

#include "core/settings/config_file.h"
#include "win/platform/wide.h"

namespace velta {

namespace {

// The first "--config" that is followed by a path names the settings file for the whole process.
void take_config_path() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::wcscmp(argv[i], L"--config") == 0) {
      set_config_override_path(narrow(argv[i + 1]));
      break;
    }
  }
  LocalFree(argv);
}

}  // namespace

int run_velta() {
  take_config_path();
  // Without a readable settings file the program runs with the defaults.
  (void)load_or_create_config();
  return 0;
}

}  // namespace velta
