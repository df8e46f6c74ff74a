#pragma once
// Files from assets/ compiled into the program, looked up by their path below assets/ ("tobbo/atlas.png").
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace velta {

// Empty when no such file was embedded.
std::span<const std::uint8_t> embedded_file(std::string_view name);
std::vector<std::string_view> embedded_file_names();

}  // namespace velta
