#pragma once
// The Windows command-line rules, both ways: splitting a process command line into its arguments, and
// writing arguments into a command line that splits back into the same arguments. The text is UTF-8; the
// rules only look at blanks, tabs, double quotes and backslashes, which UTF-8 never uses inside a character.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velta {

// Splits a command line as the C runtime does: the first argument is the program, which ends at the first
// blank or tab outside double quotes and takes backslashes literally. In the others, 2n backslashes before a
// double quote give n backslashes and the quote opens or closes a quoted part; 2n+1 give n backslashes and
// a literal quote; backslashes before anything else stay as they are; inside a quoted part two double quotes
// give one literal quote. An empty or blank command line gives no argument at all.
std::vector<std::string> split_command_line(std::string_view line);

// One argument written so that split_command_line reads it back unchanged (quoted when it is empty or holds
// a blank, tab, line break or double quote; backslashes doubled only where they precede a quote).
std::string quote_command_line_arg(std::string_view arg);

// A whole command line: the program between double quotes (it cannot hold one), then every argument quoted
// as above, separated by blanks.
std::string join_command_line(std::string_view program, std::span<const std::string> args);

}  // namespace velta
