// Any command line: splitting never fails, arguments written back split to the same list, and the launch
// switches read from them stay within their ranges.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/app/command_line.h"
#include "core/app/launch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> args = velta::split_command_line(line);
  if (!args.empty()) {
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (velta::split_command_line(velta::join_command_line(args[0], rest)) != args) std::abort();
  }

  const velta::LaunchArgs launch = velta::parse_launch_args(args);
  velta::OptionValues values;
  const velta::LaunchContent content = velta::apply_content_switches(
      launch, values, [](std::string_view, velta::OptionValues&) { return false; });
  if (content.pile_level && !(*content.pile_level >= 0.0f && *content.pile_level <= 1.0f)) std::abort();
  if (content.mascot_request > 9 && content.mascot_request != 255) std::abort();
  if (values.volume > 100 || values.intensity < 10 || values.intensity > 200) std::abort();
  (void)velta::launch_role(launch);
  return 0;
}
