#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/command_line.h"

namespace velta {
namespace {

using Args = std::vector<std::string>;

struct SplitCase {
  const char* line;
  Args args;
};

TEST(CommandLine, SplitsByTheRuntimeRules) {
  const SplitCase cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"velta.exe", {"velta.exe"}},
      {"  velta.exe  --descanso  ", {"velta.exe", "--descanso"}},
      {"velta.exe\t/s\t--x", {"velta.exe", "/s", "--x"}},
      // The program: quotes group blanks, backslashes are plain.
      {"\"C:\\Program Files\\Velta\\velta.exe\" /s", {"C:\\Program Files\\Velta\\velta.exe", "/s"}},
      {"C:\\dir\\\"x y\"\\velta.exe a", {"C:\\dir\\x y\\velta.exe", "a"}},
      {"\"C:\\dir\\\\\" a", {"C:\\dir\\\\", "a"}},
      // Quoted parts anywhere in an argument.
      {"p \"abc\" d e", {"p", "abc", "d", "e"}},
      {"p a\\\\b d\"e f\"g h", {"p", "a\\\\b", "de fg", "h"}},
      // 2n+1 backslashes before a quote: n backslashes and a literal quote.
      {"p a\\\\\\\"b c d", {"p", "a\\\"b", "c", "d"}},
      {"p a\\\"b", {"p", "a\"b"}},
      // 2n backslashes before a quote: n backslashes and the quote groups.
      {"p a\\\\\\\\\"b c\" d e", {"p", "a\\\\b c", "d", "e"}},
      // Two quotes inside a quoted part give one.
      {"p a\"b\"\" c d", {"p", "ab\" c d"}},
      {"p \"\"", {"p", ""}},
      {"p \"\" x", {"p", "", "x"}},
      {"p \"unclosed arg", {"p", "unclosed arg"}},
      // Backslashes not before a quote stay as they are.
      {"p C:\\dir\\ x", {"p", "C:\\dir\\", "x"}},
      {"p \"C:\\my dir\\\\\" x", {"p", "C:\\my dir\\", "x"}},
      {"p --config \"C:\\Users\\Ana Maria\\velta.toml\"",
       {"p", "--config", "C:\\Users\\Ana Maria\\velta.toml"}},
      // UTF-8 passes through.
      {"p --setup \"Noite de Inverno \xc3\xa9\"", {"p", "--setup", "Noite de Inverno \xc3\xa9"}},
  };
  for (const auto& c : cases) EXPECT_EQ(split_command_line(c.line), c.args) << c.line;
}

TEST(CommandLine, QuotesOnlyWhatNeedsIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"--boas-vindas", "--boas-vindas"},
      {"C:\\dir\\file.toml", "C:\\dir\\file.toml"},
      {"", "\"\""},
      {"a b", "\"a b\""},
      {"a\tb", "\"a\tb\""},
      {"C:\\my dir\\", "\"C:\\my dir\\\\\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},
      {"a\\\\b c", "\"a\\\\b c\""},
  };
  for (const auto& [arg, quoted] : cases) EXPECT_EQ(quote_command_line_arg(arg), quoted) << arg;
}

TEST(CommandLine, JoinedArgumentsSplitBackUnchanged) {
  const Args args = {
      "--boas-vindas", "--config", "C:\\Users\\Ana Maria\\Velta\\config.toml", "C:\\ends\\in\\", "C:\\with space\\",
      "", "quote\"inside", "\\\"", "\\\\", "tab\there", "trailing\\\\", "\"", "x\\\\\"y",
  };
  const std::string program = "C:\\Program Files\\Velta\\velta.exe";
  std::string line = join_command_line(program, args);
  Args expected = {program};
  expected.insert(expected.end(), args.begin(), args.end());
  EXPECT_EQ(split_command_line(line), expected) << line;
}

}  // namespace
}  // namespace velta
