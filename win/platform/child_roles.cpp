#include "win/platform/child_roles.h"

#include <string>
#include <vector>

#include "core/settings/config_file.h"
#include "win/platform/process.h"

namespace velta {
namespace {

void launch_role(const char* role_switch) {
  std::vector<std::string> args = {role_switch};
  if (auto path = config_override_path()) {
    args.emplace_back("--config");
    args.push_back(*path);
  }
  (void)start_own_executable(args);
}

}  // namespace

void launch_onboarding_process() { launch_role("--boas-vindas"); }

void launch_settings_window_process() { launch_role("--configurar"); }

}  // namespace velta
