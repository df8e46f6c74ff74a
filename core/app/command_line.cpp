/*
 * Splits a command line in two phases, because the program name and the arguments follow different
 * quoting rules, and builds one by the inverse of those rules. The writer and the splitter depend
 * on each other: a change to how backslashes or quotes are read must be matched in how they are
 * written, or arguments stop surviving the round trip.
 */
#include "core/app/command_line.h"

namespace velta {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> split_command_line(std::string_view line) {
  std::vector<std::string> args;
  std::size_t i = 0;
  const std::size_t n = line.size();

  // The program: quotes group, nothing escapes.
  while (i < n && is_blank(line[i])) ++i;
  if (i == n) return args;
  {
    std::string program;
    bool quoted = false;
    for (; i < n; ++i) {
      char c = line[i];
      if (c == '"') {
        quoted = !quoted;
      } else if (is_blank(c) && !quoted) {
        break;
      } else {
        program += c;
      }
    }
    args.push_back(std::move(program));
  }

  while (true) {
    while (i < n && is_blank(line[i])) ++i;
    if (i == n) break;
    // The argument is stored even if it stays empty, so "" on the line yields an empty argument.
    // An unclosed quote runs to the end of the line.
    std::string arg;
    bool quoted = false;
    while (i < n) {
      char c = line[i];
      if (c == '\\') {
        std::size_t slashes = 0;
        while (i < n && line[i] == '\\') {
          ++slashes;
          ++i;
        }
        if (i < n && line[i] == '"') {
          arg.append(slashes / 2, '\\');
          if (slashes % 2 == 1) {
            arg += '"';
            ++i;
          }
          // An even count leaves the quote to the next round, where it opens or closes.
        } else {
          arg.append(slashes, '\\');
        }
      } else if (c == '"') {
        // The quoted part stays open after the pair, so "a""b c" is one argument: a"b c.
        if (quoted && i + 1 < n && line[i + 1] == '"') {
          arg += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else if (is_blank(c) && !quoted) {
        break;
      } else {
        arg += c;
        ++i;
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

std::string quote_command_line_arg(std::string_view arg) {
  bool needs_quotes = arg.empty();
  for (char c : arg) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '"') needs_quotes = true;
  }
  // Backslashes alone need no quoting, since they are literal unless a double quote follows.
  if (!needs_quotes) return std::string(arg);

  std::string out = "\"";
  std::size_t slashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++slashes;
      // The run is held back until the next character shows whether it must be doubled.
      continue;
    }
    if (c == '"') {
      // One backslash before a quote becomes three: split_command_line halves them to one and
      // takes the odd one as escaping the quote.
      out.append(slashes * 2 + 1, '\\');
    } else {
      out.append(slashes, '\\');
    }
    slashes = 0;
    out += c;
  }
  // Before the closing quote every backslash is doubled, so a path ending in "\" keeps it.
  out.append(slashes * 2, '\\');
  out += '"';
  return out;
}

std::string join_command_line(std::string_view program, std::span<const std::string> args) {
  std::string out = "\"";
  // Backslashes go in undoubled, as the program part is read literally.
  out += program;
  out += '"';
  for (const std::string& a : args) {
    out += ' ';
    out += quote_command_line_arg(a);
  }
  return out;
}

}  // namespace velta
