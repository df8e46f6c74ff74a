#include "core/settings/config_editor.h"

#include <algorithm>
#include <cerrno>

#include "core/settings/config_file.h"
#include "core/text/white_space.h"

namespace velta {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kNotUtf8 = "settings file is not UTF-8";

// The text without white space at its start.
std::string_view trim_left(std::string_view s) {
  const std::string_view t = trim_white_space(s);
  return t.empty() ? s.substr(s.size()) : s.substr(static_cast<std::size_t>(t.data() - s.data()));
}

// One line of the text: [begin, end) with its ending, [content_begin, content_end) without it (and
// without a leading byte-order mark on the first line).
struct Line {
  std::size_t begin = 0;
  std::size_t content_begin = 0;
  std::size_t content_end = 0;
  std::size_t end = 0;
};

std::vector<Line> split_lines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t lf = text.find('\n', pos);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    Line line{pos, pos, end, end};
    while (line.content_end > line.begin && (text[line.content_end - 1] == '\n' || text[line.content_end - 1] == '\r'))
      --line.content_end;
    if (pos == 0 && text.substr(0, line.content_end).starts_with(kByteOrderMark))
      line.content_begin = kByteOrderMark.size();
    lines.push_back(line);
    pos = end;
  }
  return lines;
}

// Where the value of a key line ends, given the content and where the value starts.
std::size_t value_end(std::string_view content, std::size_t start) {
  const std::string_view v = content.substr(start);
  if (v.starts_with("\"\"\"") || v.starts_with("'''")) return content.size();
  if (v.starts_with('\'')) {
    const std::size_t close = content.find('\'', start + 1);
    return close == std::string_view::npos ? content.size() : close + 1;
  }
  if (v.starts_with('"')) {
    for (std::size_t i = start + 1; i < content.size(); ++i) {
      if (content[i] == '\\') {
        ++i;
      } else if (content[i] == '"') {
        return i + 1;
      }
    }
    return content.size();
  }
  const std::size_t hash = content.find('#', start);
  const std::string_view bare = trim_white_space(content.substr(start, hash == std::string_view::npos ? std::string_view::npos : hash - start));
  return bare.empty() ? start : static_cast<std::size_t>(bare.data() - content.data()) + bare.size();
}

bool has_syntax_error(const LoadedConfig& loaded) {
  return std::any_of(loaded.warnings.begin(), loaded.warnings.end(),
                     [](const ConfigWarning& w) { return w.is_syntax_error; });
}

ConfigEditResult failed(SysError error) {
  ConfigEditResult r;
  r.outcome = ConfigEditOutcome::Failed;
  r.error = std::move(error);
  return r;
}

}  // namespace

std::uint32_t invalid_data_code() {
#ifdef _WIN32
  return 13;  // ERROR_INVALID_DATA
#else
  return EILSEQ;
#endif
}

std::string set_config_key_text(std::string_view text, std::string_view section, std::string_view key,
                                std::string_view value_text) {
  const std::string_view nl = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
  const std::vector<Line> lines = split_lines(text);

  bool in_section = false;
  bool seen = false;
  std::size_t insert = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    const std::string_view content = text.substr(line.content_begin, line.content_end - line.content_begin);
    const std::string_view trimmed = trim_white_space(content);
    if (trimmed.starts_with('[')) {
      // "[[...]]" and a header without "]" name no section of the settings file.
      const std::size_t close = trimmed.find(']');
      in_section = !trimmed.starts_with("[[") && close != std::string_view::npos &&
                   trim_white_space(trimmed.substr(1, close - 1)) == section;
      if (in_section) {
        seen = true;
        insert = i + 1;
      }
      continue;
    }
    if (trimmed.empty() || trimmed.starts_with('#') || !in_section) continue;
    seen = true;
    insert = i + 1;
    if (!trimmed.starts_with(key) || !trim_left(trimmed.substr(key.size())).starts_with('=')) continue;

    // The key's line: its value is replaced, everything around it stays.
    const std::size_t after_key = static_cast<std::size_t>(trimmed.data() - content.data()) + key.size();
    const std::size_t eq = content.size() - trim_left(content.substr(after_key)).size();
    const std::size_t start = content.size() - trim_left(content.substr(eq + 1)).size();
    const std::size_t end = value_end(content, start);
    std::string out;
    out.reserve(text.size() + value_text.size());
    out.append(text.substr(0, line.content_begin + start));
    out.append(value_text);
    out.append(text.substr(line.content_begin + end));
    return out;
  }

  const std::string key_line = std::string(key) + " = " + std::string(value_text) + std::string(nl);
  if (seen) {
    // After the section's last key line (or its header); blank lines and comments that close it stay
    // after the new line.
    const std::size_t at = insert < lines.size() ? lines[insert].begin : text.size();
    std::string out(text.substr(0, at));
    if (!out.empty() && out.back() != '\n') out += nl;
    out += key_line;
    out.append(text.substr(at));
    return out;
  }

  std::string out(text);
  const bool has_content = text.size() > (text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0);
  if (has_content) {
    if (out.back() != '\n') out += nl;
    if (!out.ends_with(std::string(nl) + std::string(nl))) out += nl;
  }
  out += '[';
  out += section;
  out += ']';
  out += nl;
  out += key_line;
  return out;
}

ConfigTextEdit edit_config_text(std::string_view text, const OptionValues& old_values,
                                const OptionValues& new_values) {
  ConfigTextEdit edit;
  LoadedConfig before = load_config(text);
  for (ConfigWarning& w : before.warnings) {
    if (!w.is_syntax_error) continue;
    edit.outcome = ConfigTextOutcome::SyntaxError;
    edit.syntax = std::move(w);
    return edit;
  }

  const std::vector<ConfigEntry> old_rows = config_entries(old_values);
  const std::vector<ConfigEntry> new_rows = config_entries(new_values);
  std::string edited(text);
  for (std::size_t i = 0; i < new_rows.size(); ++i) {
    if (old_rows[i].value == new_rows[i].value) continue;
    edited = set_config_key_text(edited, new_rows[i].section, new_rows[i].key, new_rows[i].value);
    edit.changed.push_back(i);
  }

  // The result must read as TOML, give every changed value, and give every other key what the file gave
  // before: the line scan knows no TOML, so a line inside a multi-line string can look like a header or a
  // key, and an edit there could change a key that was not asked for.
  const LoadedConfig back = load_config(edited);
  if (has_syntax_error(back)) return edit;
  const std::vector<ConfigEntry> back_rows = config_entries(back.values);
  const std::vector<ConfigEntry> before_rows = config_entries(before.values);
  for (std::size_t i = 0, next = 0; i < back_rows.size(); ++i) {
    const bool is_changed = next < edit.changed.size() && edit.changed[next] == i;
    next += is_changed;
    if (back_rows[i].value != (is_changed ? new_rows[i] : before_rows[i]).value) return edit;
  }

  edit.outcome = ConfigTextOutcome::Edited;
  edit.text = std::move(edited);
  return edit;
}

ConfigEditResult edit_config_in_place_at(const std::string& path, const OptionValues& old_values,
                                         const OptionValues& new_values, FileSystem& fs) {
  Result<PathKind> kind = fs.stat(path);
  if (!kind) return failed(kind.error());

  std::string text;
  OptionValues base = old_values;
  if (*kind == PathKind::Missing) {
    // Nothing on disk holds the caller's old values: compare with what the fresh text holds.
    base = default_options();
    text = config_toml_text(base);
  } else {
    Result<std::string> bytes = fs.read_file(path);
    if (!bytes) return failed(bytes.error());
    if (utf8_lossy(*bytes) != *bytes) return failed(SysError{invalid_data_code(), std::string(kNotUtf8)});
    text = std::move(*bytes);
  }

  ConfigTextEdit edit = edit_config_text(text, base, new_values);
  switch (edit.outcome) {
    case ConfigTextOutcome::SyntaxError: {
      ConfigEditResult r;
      r.outcome = ConfigEditOutcome::SyntaxError;
      r.syntax = std::move(edit.syntax);
      return r;
    }
    case ConfigTextOutcome::WouldBreak:
      return failed(SysError{invalid_data_code(), std::string(kEditWouldBreakFile)});
    case ConfigTextOutcome::Edited:
      break;
  }

  if (Status s = write_atomic(path, edit.text, fs); !s) return failed(s.error());
  ConfigEditResult r;
  r.outcome = ConfigEditOutcome::Written;
  r.text = std::move(edit.text);
  return r;
}

ConfigEditResult edit_config_in_place(const OptionValues& old_values, const OptionValues& new_values,
                                      FileSystem& fs) {
  return edit_config_in_place_at(config_path(), old_values, new_values, fs);
}

}  // namespace velta
