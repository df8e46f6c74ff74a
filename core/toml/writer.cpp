// Writing TOML text: strings, numbers, keys, values and whole documents. Numbers go through to_chars,
// which never looks at the C locale.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/toml/toml.h"
#include "core/util/utf8.h"

namespace velta::toml {

namespace {

void append_two_digits(std::string& out, unsigned n) {
  out.push_back(static_cast<char>('0' + n / 10 % 10));
  out.push_back(static_cast<char>('0' + n % 10));
}

void append_date(std::string& out, const DateTime& d) {
  // Splitting the year keeps four digits with leading zeros: 1979 gives 19 and 79, year 5 gives 00
  // and 05.
  append_two_digits(out, d.year / 100u);
  append_two_digits(out, d.year % 100u);
  out.push_back('-');
  append_two_digits(out, d.month);
  out.push_back('-');
  append_two_digits(out, d.day);
}

void append_time(std::string& out, const DateTime& d) {
  append_two_digits(out, d.hour);
  out.push_back(':');
  append_two_digits(out, d.minute);
  out.push_back(':');
  append_two_digits(out, d.second);
  if (d.nanosecond != 0) {
    char digits[10];
    std::uint32_t n = d.nanosecond % 1000000000u;
    // Filling from the right keeps leading zeros: 1000000 ns becomes "001000000", which the
    // trimming below shortens to "001", so the text ends in ".001". At least one digit stays,
    // because a point needs a digit after it.
    for (int i = 8; i >= 0; --i, n /= 10) digits[i] = static_cast<char>('0' + n % 10);
    int len = 9;
    while (len > 1 && digits[len - 1] == '0') --len;
    out.push_back('.');
    out.append(digits, static_cast<std::size_t>(len));
  }
}

void append_offset(std::string& out, std::int16_t minutes) {
  if (minutes == 0) {
    out.push_back('Z');
    return;
  }
  out.push_back(minutes < 0 ? '-' : '+');
  // The sign is already written, so only the magnitude is split: -420 gives 7 and 0, written
  // "-07:00". The negation happens in int, so even the lowest int16_t value does not overflow.
  const unsigned m = static_cast<unsigned>(minutes < 0 ? -minutes : minutes);
  append_two_digits(out, m / 60);
  out.push_back(':');
  append_two_digits(out, m % 60);
}

// Writes the plain keys of one table, then recurses into its child tables. The order matters: a
// plain key written after a child's header would read back as part of that child. A root with x =
// 1 and a table a holding y = 2 gives "x = 1", an empty line, "[a]" and "y = 2".
void append_section(std::string& out, std::string& path, const Table& table) {
  for (const Entry& e : table)
    if (!e.value.is_table()) out += format_key(e.key) + " = " + format_value(e.value) + "\n";
  for (const Entry& e : table) {
    const Table* child = e.value.table_if();
    if (!child) continue;
    const std::size_t mark = path.size();
    if (!path.empty()) path.push_back('.');
    path += format_key(e.key);
    // Skipped while nothing is written, so a document that starts with a table has no leading
    // empty line.
    if (!out.empty()) out.push_back('\n');
    out += "[" + path + "]\n";
    append_section(out, path, *child);
    // All levels share one path string; cutting it back lets the next sibling start from the
    // parent's path.
    path.resize(mark);
  }
}

}  // namespace

std::string quote_string(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  for (std::size_t i = 0; i < text.size();) {
    // The unsigned cast matters: with a signed char, bytes from 0x80 up would be negative and be
    // taken for control characters.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const std::size_t n = utf8_sequence(text, i);
      if (n == 0) {
        // Only one byte is skipped, so each invalid byte gets its own U+FFFD and reading resumes
        // at the next byte.
        out += "\xEF\xBF\xBD";
        ++i;
      } else {
        out.append(text.substr(i, n));
        i += n;
      }
      continue;
    }
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\u00";
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 0xF]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
    ++i;
  }
  out.push_back('"');
  return out;
}

std::string format_integer(std::int64_t number) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, number);
  return std::string(buf, r.ptr);
}

std::string format_float(double number) {
  // Nan and infinity are handled first, as their text has neither "." nor "e" and would get ".0"
  // added below.
  if (std::isnan(number)) return "nan";
  if (std::isinf(number)) return number < 0 ? "-inf" : "inf";
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, number);
  std::string out(buf, r.ptr);
  // 1.0 comes out of to_chars as "1" and would read back as an integer; "1e+300" is already a
  // float.
  if (out.find_first_of(".e") == std::string::npos) out += ".0";
  return out;
}

std::string format_float_fixed(double number, int decimals) {
  if (std::isnan(number)) return "nan";
  if (std::isinf(number)) return number < 0 ? "-inf" : "inf";
  // At least one decimal guarantees a point, so the text reads as a float. With 17 decimals, a
  // sign and the point, the longest result is 328 characters and fits the buffer.
  decimals = std::clamp(decimals, 1, 17);
  char buf[400];  // the largest double has 309 digits before the point
  const auto r = std::to_chars(buf, buf + sizeof buf, number, std::chars_format::fixed, decimals);
  return std::string(buf, r.ptr);
}

std::string format_bool(bool flag) { return flag ? "true" : "false"; }

std::string format_datetime(Kind kind, const DateTime& parts) {
  std::string out;
  switch (kind) {
    case Kind::LocalDate: append_date(out, parts); break;
    case Kind::LocalTime: append_time(out, parts); break;
    case Kind::OffsetDateTime:
    case Kind::LocalDateTime:
    // Other kinds are written as a local date-time, matching what Value::datetime() makes of them.
    default:
      append_date(out, parts);
      out.push_back('T');
      append_time(out, parts);
      if (kind == Kind::OffsetDateTime) append_offset(out, parts.offset_minutes);
      break;
  }
  return out;
}

bool is_bare_key(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string format_key(std::string_view key) {
  // An empty key is not bare, so it is written as "".
  return is_bare_key(key) ? std::string(key) : quote_string(key);
}

std::string format_value(const Value& value) {
  switch (value.kind()) {
    case Kind::String: return quote_string(value.as_string());
    case Kind::Integer: return format_integer(value.as_integer());
    case Kind::Float: return format_float(value.as_float());
    case Kind::Boolean: return format_bool(value.as_bool());
    case Kind::OffsetDateTime:
    case Kind::LocalDateTime:
    case Kind::LocalDate:
    case Kind::LocalTime: return format_datetime(value.kind(), value.as_datetime());
    case Kind::Array: {
      std::string out = "[";
      for (const Value& item : value.as_array()) {
        // Every item yields at least one character, so a length above that of the bracket means an
        // item came before.
        if (out.size() > 1) out += ", ";
        out += format_value(item);
      }
      return out + "]";
    }
    case Kind::Table: {
      const Table& t = value.as_table();
      if (t.empty()) return "{}";
      std::string out = "{ ";
      for (const Entry& e : t) {
        if (out.size() > 2) out += ", ";
        out += format_key(e.key) + " = " + format_value(e.value);
      }
      return out + " }";
    }
  }
  return "";
}

std::string format_document(const Table& root) {
  std::string out;
  std::string path;
  append_section(out, path, root);
  return out;
}

}  // namespace velta::toml
