#pragma once
// The lines of a hand-edited list file that hold something.
#include <string_view>

#include "core/text/white_space.h"

namespace velta {

// Calls fn with each line of the text, without its line ending (LF or CRLF) and the white space around
// it; empty lines and lines beginning with '#' are comments and are passed over.
template <class Fn>
void for_each_content_line(std::string_view text, Fn&& fn) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = trim_white_space(line);
    if (line.empty() || line.starts_with('#')) continue;
    fn(line);
  }
}

}  // namespace velta
