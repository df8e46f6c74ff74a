#pragma once
// Velta's TOML 1.0.0 reader and the writer helpers of the settings files.
//
// parse() turns a text into a document: a root Table of typed values. Tables keep their keys in document
// order. Every key, value and table header keeps its byte span [begin, end) in the text and its 1-based
// line, so an editor can replace the text of one value and leave every other byte as it was. A syntax error
// gives the byte offset where it begins, its line and a short English message.
//
// The text must be UTF-8 (invalid UTF-8 is an error, as TOML requires). A single leading byte-order mark
// is accepted and skipped; spans and lines still count from the first byte of the text as given. Line
// ends are LF or CRLF; a CRLF inside a multi-line string reads as LF.
// Containers (tables and arrays) nest at most kMaxDepth deep; deeper documents are an error, so nothing
// here recurses without bound.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velta::toml {

namespace detail {
class Parser;
}

// How deep tables and arrays may nest; the root table is depth 0, its values depth 1.
inline constexpr std::size_t kMaxDepth = 128;

// Bytes [begin, end) of the source text.
struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t size() const { return end - begin; }
  bool operator==(const Span&) const = default;
};

enum class Kind : std::uint8_t {
  String,
  Integer,  // signed 64-bit
  Float,    // double, inf and nan included
  Boolean,
  OffsetDateTime,  // 1979-05-27T07:32:00-07:00
  LocalDateTime,   // 1979-05-27T07:32:00
  LocalDate,       // 1979-05-27
  LocalTime,       // 07:32:00
  Array,
  Table,
};

// The parts of the four date-time kinds; the value's kind says which parts count. Digits of a fraction
// of a second beyond the ninth are dropped.
struct DateTime {
  std::uint16_t year = 0;
  std::uint8_t month = 0;
  std::uint8_t day = 0;
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
  std::uint8_t second = 0;  // 0..60 (a leap second is allowed)
  std::uint32_t nanosecond = 0;
  std::int16_t offset_minutes = 0;  // east of UTC, "Z" is 0; OffsetDateTime only
  bool operator==(const DateTime&) const = default;
};

// How a table came to be; the parser's rules about redefinition depend on it.
enum class TableOrigin : std::uint8_t {
  Inline,        // { ... }, and every table made by code
  Root,          // the document itself
  Header,        // [a.b]
  ArrayElement,  // one [[a.b]]
  Implicit,      // a parent named by a header ([a] of [a.b]) and never defined itself
  Dotted,        // created by a dotted key (a of a.b = 1)
};

struct Entry;
class Value;
using Array = std::vector<Value>;

// A table: keys in document order, looked up by name in constant time.
class Table {
 public:
  // Defined below Entry, which they need complete.
  Table();
  ~Table();
  Table(const Table&);
  Table(Table&&) noexcept;
  Table& operator=(const Table&);
  Table& operator=(Table&&) noexcept;

  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);
  const Entry* find_entry(std::string_view key) const;
  bool contains(std::string_view key) const { return find_entry(key) != nullptr; }

  std::size_t size() const;
  bool empty() const;
  const std::vector<Entry>& entries() const { return entries_; }
  std::vector<Entry>::const_iterator begin() const;
  std::vector<Entry>::const_iterator end() const;

  // Adds the key at the end, or replaces the value of an existing key in its place. Returns the value.
  Value& set(std::string key, Value value);

  TableOrigin origin() const { return origin_; }

 private:
  friend class detail::Parser;
  std::size_t index_of(std::string_view key) const;  // entries_.size() when missing
  Entry& append(Entry entry);                        // the key must be new
  void rehash(std::size_t slots);

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> slots_;  // open-addressing hash: entry index + 1, 0 empty; unused while small
  TableOrigin origin_ = TableOrigin::Inline;
  std::uint32_t dotted_section_ = 0;  // parser bookkeeping: the section whose dotted keys last entered it
};

// One typed value with the place of its text.
class Value {
 public:
  Value();  // an empty table

  static Value string(std::string text);
  static Value integer(std::int64_t number);
  static Value floating(double number);
  static Value boolean(bool flag);
  // kind is one of OffsetDateTime, LocalDateTime, LocalDate, LocalTime.
  static Value datetime(Kind kind, const DateTime& parts);
  static Value array(Array items);
  static Value table(Table items);

  Kind kind() const { return kind_; }
  bool is_string() const { return kind_ == Kind::String; }
  bool is_integer() const { return kind_ == Kind::Integer; }
  bool is_float() const { return kind_ == Kind::Float; }
  bool is_bool() const { return kind_ == Kind::Boolean; }
  bool is_datetime() const;
  bool is_array() const { return kind_ == Kind::Array; }
  bool is_table() const { return kind_ == Kind::Table; }
  // An array made by [[name]] headers (as opposed to name = [...]).
  bool is_array_of_tables() const { return array_of_tables_; }

  // Pointers to the content when the value has that kind, null otherwise.
  const std::string* string_if() const { return std::get_if<std::string>(&data_); }
  const std::int64_t* integer_if() const { return std::get_if<std::int64_t>(&data_); }
  const double* float_if() const { return std::get_if<double>(&data_); }
  const bool* bool_if() const { return std::get_if<bool>(&data_); }
  const DateTime* datetime_if() const { return std::get_if<DateTime>(&data_); }
  const Array* array_if() const { return std::get_if<Array>(&data_); }
  Array* array_if() { return std::get_if<Array>(&data_); }
  const Table* table_if() const { return std::get_if<Table>(&data_); }
  Table* table_if() { return std::get_if<Table>(&data_); }

  // The content; a value of another kind gives the empty or zero form.
  const std::string& as_string() const;
  std::int64_t as_integer() const;
  double as_float() const;
  bool as_bool() const;
  const DateTime& as_datetime() const;
  const Array& as_array() const;
  const Table& as_table() const;

  // Where the value stands in the parsed text (an empty span and line 0 for values made by code):
  // - strings, numbers, booleans, date-times, arrays written as [...] and inline tables: their own text,
  //   quotes and brackets included;
  // - a table defined by a header, and one element of an array of tables: the header "[a.b]" or
  //   "[[a.b]]"; an array of tables: the header of its first element;
  // - a table created by a dotted key or as the parent of a header: that part of the key;
  // - the root table: the whole text.
  Span span() const { return span_; }
  std::uint32_t line() const { return line_; }  // 1-based line of span().begin

 private:
  friend class detail::Parser;
  using Data = std::variant<std::string, std::int64_t, double, bool, DateTime, Array, Table>;
  Value(Data data, Kind kind) : data_(std::move(data)), kind_(kind) {}

  Data data_;
  Kind kind_ = Kind::Table;
  bool array_of_tables_ = false;
  Span span_;
  std::uint32_t line_ = 0;
};

// One key of a table with its value.
struct Entry {
  std::string key;
  // The key as written, quotes included; for a dotted name ("a.b.c = 1" or "[a.b]") only this part of it.
  Span key_span;
  std::uint32_t key_line = 0;
  Value value;
};

inline Table::Table() = default;
inline Table::~Table() = default;
inline Table::Table(const Table&) = default;
inline Table::Table(Table&&) noexcept = default;
inline Table& Table::operator=(const Table&) = default;
inline Table& Table::operator=(Table&&) noexcept = default;

struct ParseError {
  std::size_t offset = 0;  // byte offset in the text where the error begins (at most the text's size)
  std::uint32_t line = 1;  // 1 + the number of line feeds before offset
  std::string message;     // short English text, such as "unterminated string"
};

struct ParseResult {
  Table root;                       // the document; empty when the text is not valid TOML
  std::optional<ParseError> error;  // set when the text is not valid TOML
  bool ok() const { return !error.has_value(); }
  explicit operator bool() const { return ok(); }
};

ParseResult parse(std::string_view text);

// True when both hold the same content, whatever their spans, lines and origins: same kinds, same keys in
// the same order, floats equal bit for bit except that every nan equals every nan.
bool same_content(const Value& a, const Value& b);
bool same_content(const Table& a, const Table& b);

// Writer helpers: each result is valid TOML text for its part and reads back to the same content. They do
// not depend on the C locale.

// A basic string "...": tab, line feed, carriage return, double quote and backslash as \t \n \r \" \\,
// every other control character (U+0000..U+001F, U+007F) as \uXXXX, everything else as it is. Bytes that
// are not valid UTF-8 (which TOML cannot hold) become U+FFFD.
std::string quote_string(std::string_view text);
std::string format_integer(std::int64_t number);
// The shortest text that reads back to the same double, always with a "." or an exponent so that it reads
// as a float ("1.0", "0.25", "1e+300"); "inf", "-inf" and "nan" for the others; "-0.0" keeps its sign.
std::string format_float(double number);
// A fixed number of decimals (clamped to 1..17): format_float_fixed(0.25, 4) is "0.2500".
std::string format_float_fixed(double number, int decimals);
std::string format_bool(bool flag);
// 1979-05-27T07:32:00.5-07:00 and its local forms (offset 0 is written "Z").
std::string format_datetime(Kind kind, const DateTime& parts);
// A bare key is made of ASCII letters, digits, "_" and "-", and is not empty.
bool is_bare_key(std::string_view key);
// The key bare when it can be, otherwise quoted.
std::string format_key(std::string_view key);
// A value as it is written after "key = ": arrays as [a, b], tables as inline tables { k = v }.
std::string format_value(const Value& value);
// A whole document: the root's plain keys first, then every table as a [section] with its path, each
// after an empty line. Arrays (of tables too) are written inline. Line ends are line feeds.
std::string format_document(const Table& root);

}  // namespace velta::toml
