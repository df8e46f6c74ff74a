#pragma once
// Path text helpers. On Windows both '\\' and '/' separate; elsewhere only '/'.
#include <string>
#include <string_view>

namespace velta {

bool is_path_separator(char c);
// The folder part of the path, without a trailing separator except for a root ("C:\", "/").
// Empty for a bare file name and for a root itself.
std::string parent_path(std::string_view path);
// The last component.
std::string file_name(std::string_view path);
// a, the platform separator, b; b alone when a is empty.
std::string path_join(std::string_view a, std::string_view b);

}  // namespace velta
