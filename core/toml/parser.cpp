// The TOML 1.0.0 reader: a recursive-descent parser over the bytes of the text.
//
// Recursion happens only for arrays and inline tables, and every container checks kMaxDepth before it
// opens, so the stack stays bounded whatever the input. Errors are thrown as a Failure inside this file
// and turned into a ParseError by parse(); nothing leaves it.
//
// Redefinition rules. Each table remembers how it came to be (TableOrigin) and, for dotted keys, the
// "section" whose dotted keys last entered it. A section is the stretch after one header, or one inline
// table. Dotted keys may create tables and walk through tables created by dotted keys of the same
// section, or through tables that so far were only parents of headers; a header may define a table that so
// far was only a parent of headers. Inline tables and arrays written with [...] are closed to everything
// outside their own text.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>

#include "core/toml/toml.h"
#include "core/util/utf8.h"

namespace velta::toml {
namespace detail {

namespace {

struct Failure {
  std::size_t offset;
  std::string message;
};

bool is_digit(int c) { return c >= '0' && c <= '9'; }

bool is_bare_key_char(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) || c == '_' || c == '-';
}

int hex_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_control(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

bool is_leap_year(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : days[month - 1];
}

// A key for a message: quoted when short, left out when long.
std::string describe(std::string_view key) {
  if (key.size() > 40) return "";
  return " " + quote_string(key);
}

}  // namespace

class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  ParseResult run() {
    ParseResult result;
    try {
      root_.origin_ = TableOrigin::Root;
      if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
      while (!at_end()) parse_line();
      result.root = std::move(root_);
    } catch (const Failure& f) {
      result.error = error_at(f.offset, f.message);
    } catch (const std::bad_alloc&) {
      result.error = error_at(pos_, "out of memory");
    }
    return result;
  }

 private:
  struct KeyPart {
    std::string name;
    Span span;
  };
  using Key = std::vector<KeyPart>;

  ParseError error_at(std::size_t offset, std::string message) {
    ParseError e;
    e.offset = std::min(offset, s_.size());
    e.line = line_at(e.offset);
    e.message = std::move(message);
    return e;
  }

  // ---- Characters and lines

  int peek(std::size_t ahead = 0) const {
    const std::size_t i = pos_ + ahead;
    return i < s_.size() ? static_cast<unsigned char>(s_[i]) : -1;
  }
  bool at_end() const { return pos_ >= s_.size(); }
  bool looking_at(std::string_view word) const {
    return pos_ <= s_.size() && s_.substr(pos_, word.size()) == word;
  }
  // Consumes c when it comes next.
  bool eat(int c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }

  [[noreturn]] static void fail(std::size_t offset, std::string message) {
    throw Failure{offset, std::move(message)};
  }

  static void check_depth(std::size_t depth, std::size_t offset) {
    if (depth > kMaxDepth) fail(offset, "tables and arrays nest too deeply");
  }

  // 1 + the number of line feeds before offset. The parser asks in nearly increasing order, so a cursor
  // that moves from the previous answer keeps the total work linear.
  std::uint32_t line_at(std::size_t offset) {
    offset = std::min(offset, s_.size());
    const char* base = s_.data();
    if (offset >= line_pos_) {
      line_no_ += static_cast<std::uint32_t>(std::count(base + line_pos_, base + offset, '\n'));
    } else {
      line_no_ -= static_cast<std::uint32_t>(std::count(base + offset, base + line_pos_, '\n'));
    }
    line_pos_ = offset;
    return line_no_;
  }

  void skip_ws() {
    while (peek() == ' ' || peek() == '\t') ++pos_;
  }

  // From "#" to the end of the line (the line end itself is left).
  void skip_comment() {
    std::size_t i = pos_ + 1;
    while (i < s_.size()) {
      const unsigned char c = static_cast<unsigned char>(s_[i]);
      if (c == '\n' || (c == '\r' && i + 1 < s_.size() && s_[i + 1] == '\n')) break;
      if (c < 0x80) {
        if (is_control(c)) fail(i, "control character in a comment");
        ++i;
      } else {
        const std::size_t n = utf8_sequence(s_, i);
        if (n == 0) fail(i, "invalid UTF-8");
        i += n;
      }
    }
    pos_ = i;
  }

  // Spaces, tabs, comments and line ends, as allowed between the values of an array.
  void skip_blank_lines() {
    for (;;) {
      const int c = peek();
      if (c == ' ' || c == '\t' || c == '\n') {
        ++pos_;
      } else if (c == '\r') {
        if (peek(1) != '\n') fail(pos_, "carriage return without a line feed");
        pos_ += 2;
      } else if (c == '#') {
        skip_comment();
      } else {
        return;
      }
    }
  }

  void expect_line_end(const char* after) {
    const int c = peek();
    if (c == -1) return;
    if (c == '\n') {
      ++pos_;
      return;
    }
    if (c == '\r' && peek(1) == '\n') {
      pos_ += 2;
      return;
    }
    if (c == '\r') fail(pos_, "carriage return without a line feed");
    if (is_control(static_cast<unsigned char>(c))) fail(pos_, "control character");
    fail(pos_, std::string("expected the end of the line after the ") + after);
  }

  // ---- Document lines

  void parse_line() {
    skip_ws();
    const char* after = "line";
    const int c = peek();
    if (c == '[') {
      parse_header();
      after = "table header";
    } else if (c != '#' && c != '\n' && c != '\r' && c != -1) {
      parse_keyval(*current_, current_depth_, section_);
      after = "value";
    }
    skip_ws();
    if (peek() == '#') skip_comment();
    expect_line_end(after);
  }

  KeyPart parse_simple_key() {
    KeyPart part;
    const std::size_t start = pos_;
    const int c = peek();
    if (c == '"') {
      part.name = parse_basic_string();
    } else if (c == '\'') {
      part.name = parse_literal_string();
    } else if (is_bare_key_char(c)) {
      while (is_bare_key_char(peek())) ++pos_;
      part.name.assign(s_.substr(start, pos_ - start));
    } else if (c == -1 || c == '\n' || c == '\r' || c == '=' || c == '.' || c == ']' || c == '#') {
      fail(pos_, "expected a key");
    } else {
      fail(pos_, "invalid character in a key (keys are letters, digits, '_', '-' or quoted)");
    }
    part.span = {start, pos_};
    return part;
  }

  // Simple keys separated by dots, with optional spaces around each; leaves the spaces after it.
  Key parse_key() {
    Key key;
    for (;;) {
      skip_ws();
      key.push_back(parse_simple_key());
      if (key.size() > kMaxDepth) fail(key.back().span.begin, "tables and arrays nest too deeply");
      skip_ws();
      if (peek() != '.') return key;
      ++pos_;
    }
  }

  static Entry* entry_of(Table& table, std::string_view name) {
    const std::size_t i = table.index_of(name);
    return i < table.entries_.size() ? &table.entries_[i] : nullptr;
  }

  // Adds a new table under part to parent; its value span is the key part.
  Table& add_table(Table& parent, const KeyPart& part, TableOrigin origin, std::size_t depth) {
    check_depth(depth, part.span.begin);
    Entry e;
    e.key = part.name;
    e.key_span = part.span;
    e.key_line = line_at(part.span.begin);
    e.value.span_ = part.span;
    e.value.line_ = e.key_line;
    Table& t = *parent.append(std::move(e)).value.table_if();
    t.origin_ = origin;
    return t;
  }

  // One part of a dotted key before "=": the table it names, created when missing.
  Table& enter_dotted(Table& parent, const KeyPart& part, std::size_t depth, std::uint32_t section) {
    Value* v = parent.find(part.name);
    if (!v) {
      Table& t = add_table(parent, part, TableOrigin::Dotted, depth);
      t.dotted_section_ = section;
      return t;
    }
    Table* t = v->table_if();
    if (!t) fail(part.span.begin, "key" + describe(part.name) + " already holds a value that is not a table");
    switch (t->origin_) {
      case TableOrigin::Inline:
        fail(part.span.begin, "cannot add keys to the inline table" + describe(part.name));
      case TableOrigin::Header:
      case TableOrigin::ArrayElement:
        fail(part.span.begin, "table" + describe(part.name) + " has a header; dotted keys cannot add to it");
      default:
        if (t->dotted_section_ != 0 && t->dotted_section_ != section)
          fail(part.span.begin, "table" + describe(part.name) + " was defined elsewhere with dotted keys");
        break;
    }
    t->dotted_section_ = section;
    return *t;
  }

  // key = value, into table (which stands at depth).
  void parse_keyval(Table& table, std::size_t depth, std::uint32_t section) {
    Key key = parse_key();
    if (peek() != '=') fail(pos_, "expected '=' after the key");
    ++pos_;
    skip_ws();
    Table* t = &table;
    std::size_t d = depth;
    for (std::size_t i = 0; i + 1 < key.size(); ++i) t = &enter_dotted(*t, key[i], ++d, section);
    KeyPart& last = key.back();
    if (t->contains(last.name)) fail(last.span.begin, "duplicate key" + describe(last.name));
    const std::uint32_t key_line = line_at(last.span.begin);
    t->append(Entry{std::move(last.name), last.span, key_line, parse_value(d + 1)});
  }

  // [a.b] or [[a.b]]
  void parse_header() {
    const std::size_t start = pos_;
    ++pos_;
    const bool array = peek() == '[';
    if (array) ++pos_;
    Key key = parse_key();
    if (peek() != ']')
      fail(pos_, array ? "expected ']]' to close the header" : "expected ']' to close the header");
    ++pos_;
    if (array) {
      if (peek() != ']') fail(pos_, "expected ']]' to close the header");
      ++pos_;
    }
    const Span span{start, pos_};
    const std::uint32_t line = line_at(start);
    section_ = next_section_++;

    Table* t = &root_;
    std::size_t depth = 0;
    for (std::size_t i = 0; i + 1 < key.size(); ++i) {
      const KeyPart& part = key[i];
      Value* v = t->find(part.name);
      if (!v) {
        t = &add_table(*t, part, TableOrigin::Implicit, ++depth);
      } else if (Table* child = v->table_if()) {
        if (child->origin_ == TableOrigin::Inline)
          fail(part.span.begin, "cannot add tables to the inline table" + describe(part.name));
        t = child;
        ++depth;
      } else if (v->array_of_tables_) {
        t = v->array_if()->back().table_if();
        depth += 2;
      } else if (v->is_array()) {
        fail(part.span.begin, "cannot add tables to the array" + describe(part.name));
      } else {
        fail(part.span.begin, "key" + describe(part.name) + " already holds a value that is not a table");
      }
    }

    const KeyPart& last = key.back();
    Value* v = t->find(last.name);
    if (!array) {
      Table* table = nullptr;
      if (!v) {
        table = &add_table(*t, last, TableOrigin::Header, depth + 1);
        v = t->find(last.name);
      } else if (Table* child = v->table_if();
                 child && child->origin_ == TableOrigin::Implicit && child->dotted_section_ == 0) {
        table = child;
        table->origin_ = TableOrigin::Header;
        Entry* e = entry_of(*t, last.name);
        e->key_span = last.span;
        e->key_line = line_at(last.span.begin);
      } else if (v->is_table()) {
        fail(last.span.begin, "table" + describe(last.name) + " is defined twice");
      } else {
        fail(last.span.begin, "key" + describe(last.name) + " already holds a value that is not a table");
      }
      v->span_ = span;
      v->line_ = line;
      current_ = table;
      current_depth_ = depth + 1;
    } else {
      if (!v) {
        check_depth(depth + 1, last.span.begin);
        Entry e;
        e.key = last.name;
        e.key_span = last.span;
        e.key_line = line_at(last.span.begin);
        e.value = Value::array({});
        e.value.array_of_tables_ = true;
        e.value.span_ = span;
        e.value.line_ = line;
        v = &t->append(std::move(e)).value;
      } else if (!v->array_of_tables_) {
        fail(last.span.begin, v->is_table() ? "table" + describe(last.name) + " is already defined"
                                            : "key" + describe(last.name) + " is already defined");
      }
      check_depth(depth + 2, last.span.begin);
      Array& items = *v->array_if();
      Value& element = items.emplace_back();
      element.span_ = span;
      element.line_ = line;
      current_ = element.table_if();
      current_->origin_ = TableOrigin::ArrayElement;
      current_depth_ = depth + 2;
    }
  }

  // ---- Values

  Value parse_value(std::size_t depth) {
    const std::size_t start = pos_;
    const std::uint32_t line = line_at(start);
    Value v = parse_value_content(depth);
    v.span_ = {start, pos_};
    v.line_ = line;
    return v;
  }

  Value parse_value_content(std::size_t depth) {
    const int c = peek();
    if (c == '"') {
      return Value::string(looking_at("\"\"\"") ? parse_multiline_basic_string() : parse_basic_string());
    }
    if (c == '\'') {
      return Value::string(looking_at("'''") ? parse_multiline_literal_string() : parse_literal_string());
    }
    if (c == '[') return parse_array(depth);
    if (c == '{') return parse_inline_table(depth);
    if (looking_at("true")) {
      pos_ += 4;
      return Value::boolean(true);
    }
    if (looking_at("false")) {
      pos_ += 5;
      return Value::boolean(false);
    }
    if (is_digit(c) || c == '+' || c == '-' || looking_at("inf") || looking_at("nan")) {
      return parse_number_or_datetime();
    }
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80) {
      fail(pos_, "expected a value (text must be quoted)");
    }
    fail(pos_, "expected a value");
  }

  // One character of a string's content that needs no escape: checks it and appends it.
  void append_plain(std::string& out) {
    const unsigned char c = static_cast<unsigned char>(s_[pos_]);
    if (c < 0x80) {
      if (is_control(c)) fail(pos_, "control character in a string (use an escape)");
      out.push_back(static_cast<char>(c));
      ++pos_;
      return;
    }
    const std::size_t n = utf8_sequence(s_, pos_);
    if (n == 0) fail(pos_, "invalid UTF-8");
    out.append(s_.substr(pos_, n));
    pos_ += n;
  }

  // A backslash escape of a basic string.
  void parse_escape(std::string& out) {
    const std::size_t at = pos_;
    const int e = peek(1);
    pos_ += 2;
    switch (e) {
      case 'b': out.push_back('\b'); return;
      case 't': out.push_back('\t'); return;
      case 'n': out.push_back('\n'); return;
      case 'f': out.push_back('\f'); return;
      case 'r': out.push_back('\r'); return;
      case '"': out.push_back('"'); return;
      case '\\': out.push_back('\\'); return;
      case 'u':
      case 'U': {
        const int digits = e == 'u' ? 4 : 8;
        char32_t cp = 0;
        for (int i = 0; i < digits; ++i) {
          const int h = hex_value(peek());
          if (h < 0) fail(at, "invalid Unicode escape");
          cp = cp * 16 + static_cast<char32_t>(h);
          ++pos_;
        }
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) fail(at, "invalid Unicode escape");
        append_utf8(out, cp);
        return;
      }
      default: fail(at, "invalid escape sequence");
    }
  }

  std::string parse_basic_string() {
    const std::size_t open = pos_++;
    std::string out;
    for (;;) {
      const int c = peek();
      if (c == '"') {
        ++pos_;
        return out;
      }
      if (c == -1 || c == '\n' || (c == '\r' && peek(1) == '\n')) fail(open, "unterminated string");
      if (c == '\\') {
        parse_escape(out);
      } else {
        append_plain(out);
      }
    }
  }

  std::string parse_literal_string() {
    const std::size_t open = pos_++;
    std::string out;
    for (;;) {
      const int c = peek();
      if (c == '\'') {
        ++pos_;
        return out;
      }
      if (c == -1 || c == '\n' || (c == '\r' && peek(1) == '\n')) fail(open, "unterminated string");
      append_plain(out);
    }
  }

  // After the opening delimiter of a multi-line string: a line end right there is not part of it.
  void skip_first_newline() {
    if (peek() == '\n') {
      ++pos_;
    } else if (peek() == '\r' && peek(1) == '\n') {
      pos_ += 2;
    }
  }

  // At a quote q of a multi-line string: true (and the string's end consumed) when it closes the string.
  // One or two quotes right before the closing three belong to the content.
  bool close_multiline(std::string& out, char q) {
    std::size_t n = 0;
    while (peek(n) == q) ++n;
    if (n < 3) {
      out.append(n, q);
      pos_ += n;
      return false;
    }
    if (n > 5) fail(pos_ + 5, "too many quotes at the end of a multi-line string");
    out.append(n - 3, q);
    pos_ += n;
    return true;
  }

  // A line end inside a multi-line string; CRLF is read as LF.
  void append_newline(std::string& out) {
    if (peek() == '\r') {
      if (peek(1) != '\n') fail(pos_, "carriage return without a line feed");
      ++pos_;
    }
    ++pos_;
    out.push_back('\n');
  }

  std::string parse_multiline_basic_string() {
    const std::size_t open = pos_;
    pos_ += 3;
    skip_first_newline();
    std::string out;
    for (;;) {
      const int c = peek();
      if (c == -1) fail(open, "unterminated multi-line string");
      if (c == '"') {
        if (close_multiline(out, '"')) return out;
      } else if (c == '\n' || c == '\r') {
        append_newline(out);
      } else if (c == '\\') {
        // A backslash at the end of a line drops the line end and the white space after it.
        std::size_t i = pos_ + 1;
        while (i < s_.size() && (s_[i] == ' ' || s_[i] == '\t')) ++i;
        const bool line_end =
            i < s_.size() && (s_[i] == '\n' || (s_[i] == '\r' && i + 1 < s_.size() && s_[i + 1] == '\n'));
        if (line_end) {
          pos_ = i;
          for (;;) {
            if (peek() == ' ' || peek() == '\t' || peek() == '\n') {
              ++pos_;
            } else if (peek() == '\r' && peek(1) == '\n') {
              pos_ += 2;
            } else {
              break;
            }
          }
        } else {
          parse_escape(out);
        }
      } else {
        append_plain(out);
      }
    }
  }

  std::string parse_multiline_literal_string() {
    const std::size_t open = pos_;
    pos_ += 3;
    skip_first_newline();
    std::string out;
    for (;;) {
      const int c = peek();
      if (c == -1) fail(open, "unterminated multi-line string");
      if (c == '\'') {
        if (close_multiline(out, '\'')) return out;
      } else if (c == '\n' || c == '\r') {
        append_newline(out);
      } else {
        append_plain(out);
      }
    }
  }

  Value parse_array(std::size_t depth) {
    const std::size_t open = pos_;
    check_depth(depth, open);
    ++pos_;
    Array items;
    for (;;) {
      skip_blank_lines();
      if (peek() == ']') break;
      if (at_end()) fail(open, "unterminated array");
      items.push_back(parse_value(depth + 1));
      skip_blank_lines();
      if (peek() == ',') {
        ++pos_;
        continue;
      }
      if (peek() == ']') break;
      if (at_end()) fail(open, "unterminated array");
      fail(pos_, "expected ',' or ']' in the array");
    }
    ++pos_;
    return Value::array(std::move(items));
  }

  Value parse_inline_table(std::size_t depth) {
    const std::size_t open = pos_;
    check_depth(depth, open);
    ++pos_;
    Value v;
    Table& t = *v.table_if();
    const std::uint32_t section = next_section_++;
    skip_ws();
    if (peek() == '}') {
      ++pos_;
      return v;
    }
    for (;;) {
      if (peek() == '\n' || peek() == '\r') fail(pos_, "an inline table must stay on one line");
      parse_keyval(t, depth, section);
      skip_ws();
      const int c = peek();
      if (c == ',') {
        ++pos_;
        skip_ws();
        if (peek() == '}') fail(pos_, "trailing comma in an inline table");
        continue;
      }
      if (c == '}') break;
      if (c == -1) fail(open, "unterminated inline table");
      if (c == '\n' || c == '\r' || c == '#') fail(pos_, "an inline table must stay on one line");
      fail(pos_, "expected ',' or '}' in the inline table");
    }
    ++pos_;
    return v;
  }

  // ---- Numbers and date-times

  // Exactly n digits as a number, or -1.
  int read_digits(int n) {
    int value = 0;
    for (int i = 0; i < n; ++i) {
      if (!is_digit(peek())) return -1;
      value = value * 10 + (peek() - '0');
      ++pos_;
    }
    return value;
  }

  void parse_date(DateTime& d, std::size_t start) {
    const int year = read_digits(4);
    const int month = eat('-') ? read_digits(2) : -1;
    const int day = month >= 0 && eat('-') ? read_digits(2) : -1;
    if (year < 0 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month))
      fail(start, "invalid date");
    d.year = static_cast<std::uint16_t>(year);
    d.month = static_cast<std::uint8_t>(month);
    d.day = static_cast<std::uint8_t>(day);
  }

  void parse_time(DateTime& d, std::size_t start) {
    const int hour = read_digits(2);
    const int minute = hour >= 0 && eat(':') ? read_digits(2) : -1;
    const int second = minute >= 0 && eat(':') ? read_digits(2) : -1;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60)
      fail(start, "invalid time");
    std::uint32_t nanosecond = 0;
    if (peek() == '.') {
      ++pos_;
      if (!is_digit(peek())) fail(start, "invalid time");
      std::uint32_t scale = 100000000;
      while (is_digit(peek())) {
        nanosecond += static_cast<std::uint32_t>(peek() - '0') * scale;
        scale /= 10;
        ++pos_;
      }
    }
    d.hour = static_cast<std::uint8_t>(hour);
    d.minute = static_cast<std::uint8_t>(minute);
    d.second = static_cast<std::uint8_t>(second);
    d.nanosecond = nanosecond;
  }

  Value parse_number_or_datetime() {
    const std::size_t start = pos_;
    DateTime d;
    if (is_digit(peek()) && is_digit(peek(1)) && is_digit(peek(2)) && is_digit(peek(3)) && peek(4) == '-') {
      parse_date(d, start);
      const int c = peek();
      const bool time_follows =
          c == 'T' || c == 't' || (c == ' ' && is_digit(peek(1)) && is_digit(peek(2)) && peek(3) == ':');
      if (!time_follows) return Value::datetime(Kind::LocalDate, d);
      ++pos_;
      parse_time(d, start);
      if (peek() == 'Z' || peek() == 'z') {
        ++pos_;
        return Value::datetime(Kind::OffsetDateTime, d);
      }
      if (peek() == '+' || peek() == '-') {
        const int sign = peek() == '-' ? -1 : 1;
        ++pos_;
        const int hours = read_digits(2);
        const int minutes = hours >= 0 && eat(':') ? read_digits(2) : -1;
        if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) fail(start, "invalid time offset");
        d.offset_minutes = static_cast<std::int16_t>(sign * (hours * 60 + minutes));
        return Value::datetime(Kind::OffsetDateTime, d);
      }
      return Value::datetime(Kind::LocalDateTime, d);
    }
    if (is_digit(peek()) && is_digit(peek(1)) && peek(2) == ':') {
      parse_time(d, start);
      return Value::datetime(Kind::LocalTime, d);
    }
    return parse_number();
  }

  // Decimal digits with single underscores between them, appended to out without the underscores.
  void scan_decimal(std::string& out) {
    while (is_digit(peek()) || peek() == '_') {
      if (peek() == '_') {
        if (!is_digit(peek(1))) fail(pos_, "an underscore in a number must stand between digits");
      } else {
        out.push_back(static_cast<char>(peek()));
      }
      ++pos_;
    }
  }

  Value parse_number() {
    const std::size_t start = pos_;
    const bool has_sign = peek() == '+' || peek() == '-';
    const bool negative = peek() == '-';
    if (has_sign) ++pos_;
    if (looking_at("inf") || looking_at("nan")) {
      const bool inf = peek() == 'i';
      pos_ += 3;
      double x = inf ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
      return Value::floating(negative ? -x : x);
    }
    if (peek() == '0' && (peek(1) == 'x' || peek(1) == 'o' || peek(1) == 'b')) {
      if (has_sign) fail(start, "a sign is not allowed on hexadecimal, octal or binary integers");
      return parse_based_integer(start);
    }
    if (!is_digit(peek())) fail(start, "expected a value");

    std::string text;  // the number without underscores, as from_chars reads it
    if (negative) text.push_back('-');
    const std::size_t int_begin = text.size();
    scan_decimal(text);
    const std::size_t int_digits = text.size() - int_begin;
    if (int_digits > 1 && text[int_begin] == '0') fail(start, "leading zeros are not allowed in a number");
    bool is_float = false;
    if (peek() == '.') {
      is_float = true;
      ++pos_;
      if (!is_digit(peek())) fail(pos_, "expected a digit after the decimal point");
      text.push_back('.');
      scan_decimal(text);
    }
    if (peek() == 'e' || peek() == 'E') {
      is_float = true;
      ++pos_;
      text.push_back('e');
      if (peek() == '+' || peek() == '-') {
        text.push_back(static_cast<char>(peek()));
        ++pos_;
      }
      if (!is_digit(peek())) fail(pos_, "expected a digit in the exponent");
      scan_decimal(text);
    }
    if (is_float) return Value::floating(to_double(text, start));

    // An integer: the magnitude may reach 2^63 only when negative.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : std::uint64_t{INT64_MAX};
    std::uint64_t magnitude = 0;
    for (std::size_t i = int_begin; i < text.size(); ++i) {
      const std::uint64_t digit = static_cast<std::uint64_t>(text[i] - '0');
      if (magnitude > (limit - digit) / 10) fail(start, "integer out of range (64-bit)");
      magnitude = magnitude * 10 + digit;
    }
    if (!negative) return Value::integer(static_cast<std::int64_t>(magnitude));
    return Value::integer(magnitude == (std::uint64_t{1} << 63) ? INT64_MIN
                                                                : -static_cast<std::int64_t>(magnitude));
  }

  // text is "-"? digits ("." digits)? ("e" sign? digits)?, as written in the document.
  static double to_double(const std::string& text, std::size_t start) {
    double x = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), x);
    if (ec == std::errc() && end == text.data() + text.size()) return x;
    if (ec != std::errc::result_out_of_range) fail(start, "invalid float");
    // Out of range: too large is an error, too small rounds to zero. The magnitude's decimal exponent is
    // the exponent plus the digits before the point, less the zeros right after it.
    const bool negative = text[0] == '-';
    const std::size_t e = text.find('e');
    const std::string mantissa =
        text.substr(negative ? 1 : 0, (e == std::string::npos ? text.size() : e) - (negative ? 1 : 0));
    long long exponent = 0;
    if (e != std::string::npos) {
      // Saturate: only the sign and rough size matter here.
      const bool neg_exp = text[e + 1] == '-';
      for (std::size_t i = e + 1 + (text[e + 1] == '-' || text[e + 1] == '+'); i < text.size(); ++i) {
        exponent = std::min<long long>(exponent * 10 + (text[i] - '0'), 1'000'000'000LL);
      }
      if (neg_exp) exponent = -exponent;
    }
    const std::size_t point = mantissa.find('.');
    const std::string int_part = mantissa.substr(0, point);
    long long magnitude = exponent;
    if (int_part != "0") {
      magnitude += static_cast<long long>(int_part.size());
    } else if (point != std::string::npos) {
      std::size_t zeros = 0;
      while (point + 1 + zeros < mantissa.size() && mantissa[point + 1 + zeros] == '0') ++zeros;
      magnitude -= static_cast<long long>(zeros);
    }
    if (magnitude > 0) fail(start, "float out of range");
    return negative ? -0.0 : 0.0;
  }

  Value parse_based_integer(std::size_t start) {
    const int prefix = peek(1);
    const std::uint64_t base = prefix == 'x' ? 16 : prefix == 'o' ? 8 : 2;
    pos_ += 2;
    const auto digit_value = [&](int c) -> int {
      const int h = hex_value(c);
      return h >= 0 && static_cast<std::uint64_t>(h) < base ? h : -1;
    };
    if (digit_value(peek()) < 0) fail(pos_, "expected a digit after the number's prefix");
    std::uint64_t value = 0;
    for (;;) {
      const int c = peek();
      if (c == '_') {
        if (digit_value(peek(1)) < 0) fail(pos_, "an underscore in a number must stand between digits");
        ++pos_;
        continue;
      }
      const int d = digit_value(c);
      if (d < 0) break;
      if (value > (std::uint64_t{INT64_MAX} - static_cast<std::uint64_t>(d)) / base)
        fail(start, "integer out of range (64-bit)");
      value = value * base + static_cast<std::uint64_t>(d);
      ++pos_;
    }
    return Value::integer(static_cast<std::int64_t>(value));
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  Table root_;
  Table* current_ = &root_;        // the table that key = value lines go into
  std::size_t current_depth_ = 0;  // its depth
  std::uint32_t section_ = 1;      // the current section; 0 means "none" in dotted_section_
  std::uint32_t next_section_ = 2;
  std::size_t line_pos_ = 0;  // line_at's cursor: line_no_ is the line of offset line_pos_
  std::uint32_t line_no_ = 1;
};

}  // namespace detail

ParseResult parse(std::string_view text) { return detail::Parser(text).run(); }

}  // namespace velta::toml
