#pragma once
// Checks of what a parsed TOML document promises about its source text, shared by the TOML tests and
// the fuzz target (so header-only and free of GoogleTest).
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/toml/toml.h"

namespace velta::testing {

// Same content as toml::same_content, but tables compare as sets of keys (a written document puts plain
// keys before tables, so its order may differ from the parsed one).
inline bool same_content_any_order(const toml::Value& a, const toml::Value& b);

inline bool same_content_any_order(const toml::Table& a, const toml::Table& b) {
  if (a.size() != b.size()) return false;
  for (const toml::Entry& e : a) {
    const toml::Value* other = b.find(e.key);
    if (!other || !same_content_any_order(e.value, *other)) return false;
  }
  return true;
}

inline bool same_content_any_order(const toml::Value& a, const toml::Value& b) {
  if (a.is_table() && b.is_table()) return same_content_any_order(a.as_table(), b.as_table());
  if (a.is_array() && b.is_array()) {
    const toml::Array& x = a.as_array();
    const toml::Array& y = b.as_array();
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
      if (!same_content_any_order(x[i], y[i])) return false;
    return true;
  }
  return toml::same_content(a, b);
}

namespace toml_check_detail {

struct Checker {
  explicit Checker(std::string_view t) : text(t) {
    for (std::size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n') newlines.push_back(i);
  }

  std::string_view text;
  std::vector<std::size_t> newlines;
  std::string problem;

  bool fail(const std::string& path, const std::string& what) {
    if (problem.empty()) problem = path + ": " + what;
    return false;
  }

  std::uint32_t line_of(std::size_t offset) const {
    return 1 + static_cast<std::uint32_t>(std::lower_bound(newlines.begin(), newlines.end(), offset) -
                                          newlines.begin());
  }

  std::string slice(toml::Span s) const { return std::string(text.substr(s.begin, s.size())); }

  bool span_ok(toml::Span s, std::uint32_t line, const std::string& path, const char* what) {
    if (s.begin > s.end || s.end > text.size())
      return fail(path, std::string(what) + " span outside the text");
    if (line != line_of(s.begin)) return fail(path, std::string(what) + " line does not match its span");
    return true;
  }

  // A value whose span is its own literal: strings, numbers, booleans, date-times, [...] and {...}.
  static bool is_literal(const toml::Value& v) {
    if (v.is_array()) return !v.is_array_of_tables();
    if (const toml::Table* t = v.table_if()) return t->origin() == toml::TableOrigin::Inline;
    return true;
  }

  bool value(const toml::Value& v, const std::string& path) {
    if (!span_ok(v.span(), v.line(), path, "value")) return false;
    const std::string s = slice(v.span());
    if (is_literal(v)) {
      // Its text, read on its own, is the same value.
      const toml::ParseResult again = toml::parse("x = " + s);
      if (!again.ok() || !toml::same_content(*again.root.find("x"), v))
        return fail(path, "the value's text does not read back as the value: " + s);
    } else if (v.is_array_of_tables() ||
               (v.table_if() && v.as_table().origin() == toml::TableOrigin::ArrayElement)) {
      if (s.size() < 4 || s.substr(0, 2) != "[[" || s.substr(s.size() - 2) != "]]")
        return fail(path, "an array of tables should point at its [[header]]");
    } else if (v.table_if() && v.as_table().origin() == toml::TableOrigin::Header) {
      if (s.size() < 3 || s.front() != '[' || s.back() != ']')
        return fail(path, "a table should point at its [header]");
    }
    if (const std::string* str = v.string_if()) {
      const toml::ParseResult quoted = toml::parse("x = " + toml::quote_string(*str));
      if (!quoted.ok() || quoted.root.find("x")->as_string() != *str)
        return fail(path, "quote_string does not read back");
    }
    if (const toml::Array* items = v.array_if()) {
      std::size_t prev_end = 0;
      for (std::size_t i = 0; i < items->size(); ++i) {
        const toml::Value& item = (*items)[i];
        const std::string item_path = path + "[" + std::to_string(i) + "]";
        if (is_literal(v) && (item.span().begin < prev_end || item.span().begin < v.span().begin ||
                              item.span().end > v.span().end))
          return fail(item_path, "array items out of order or outside the array");
        prev_end = item.span().end;
        if (!value(item, item_path)) return false;
      }
    }
    if (const toml::Table* t = v.table_if())
      return table(*t, path, is_literal(v) ? v.span() : toml::Span{0, text.size()});
    return true;
  }

  // within: the text that the table's own keys must lie in (an inline table's braces).
  bool table(const toml::Table& t, const std::string& path, toml::Span within) {
    for (const toml::Entry& e : t) {
      const std::string p = path.empty() ? e.key : path + "." + e.key;
      if (!span_ok(e.key_span, e.key_line, p, "key")) return false;
      if (e.key_span.begin >= e.key_span.end) return fail(p, "empty key span");
      if (e.key_span.begin < within.begin || e.key_span.end > within.end)
        return fail(p, "key outside its inline table");
      // The key's text, read on its own, is the key.
      const toml::ParseResult k = toml::parse(slice(e.key_span) + " = 0");
      if (!k.ok() || k.root.size() != 1 || k.root.entries()[0].key != e.key)
        return fail(p, "the key's text does not read back as the key: " + slice(e.key_span));
      if (is_literal(e.value) && e.key_span.end > e.value.span().begin)
        return fail(p, "value span before its key");
      if (const toml::Table* sub = e.value.table_if()) {
        const toml::TableOrigin o = sub->origin();
        if ((o == toml::TableOrigin::Dotted || o == toml::TableOrigin::Implicit) &&
            e.value.span() != e.key_span)
          return fail(p, "a table made by a key part should point at that part");
      }
      if (!value(e.value, p)) return false;
    }
    return true;
  }
};

}  // namespace toml_check_detail

// Checks a successfully parsed document against its text: every span lies inside the text with the line
// of its first byte; key texts read back as their keys and value texts as their values; array items and
// inline-table keys lie inside their brackets, in order; headers point at "[...]"; every string survives
// quote_string; the whole document survives format_document. Returns the first problem, or "".
inline std::string check_document(std::string_view text, const toml::Table& root) {
  toml_check_detail::Checker c(text);
  c.table(root, "", {0, text.size()});
  if (!c.problem.empty()) return c.problem;
  const std::string written = toml::format_document(root);
  const toml::ParseResult again = toml::parse(written);
  if (!again.ok()) return "format_document gives invalid TOML (" + again.error->message + "):\n" + written;
  if (!same_content_any_order(toml::Value::table(again.root), toml::Value::table(root)))
    return "format_document does not read back to the same document:\n" + written;
  return "";
}

}  // namespace velta::testing
