// The TOML project's conformance cases (tests/data/toml-test): every invalid case is rejected with a
// consistent position, every valid case gives exactly the document of the .json beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "core/platform/path.h"
#include "core/toml/toml.h"
#include "tests/support/json.h"
#include "tests/support/testing.h"
#include "tests/support/toml_check.h"

namespace velta::toml {
namespace {

std::string suite_dir() { return path_join(testing::data_dir(), "toml-test"); }

std::string suite_file(const std::string& relative) {
  std::string p = suite_dir();
  std::size_t start = 0;
  while (start <= relative.size()) {
    const std::size_t slash = std::min(relative.find('/', start), relative.size());
    p = path_join(p, relative.substr(start, slash - start));
    start = slash + 1;
  }
  return p;
}

// The .toml cases listed in files-toml-1.0.0 under the folder prefix ("valid/" or "invalid/").
std::vector<std::string> listed_cases(const std::string& prefix) {
  std::istringstream list(testing::read_file_or_fail(suite_file("files-toml-1.0.0")));
  std::vector<std::string> cases;
  std::string line;
  while (std::getline(list, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(prefix, 0) == 0 && line.size() > 5 && line.substr(line.size() - 5) == ".toml")
      cases.push_back(line);
  }
  return cases;
}

std::uint32_t line_of(std::string_view text, std::size_t offset) {
  return 1 + static_cast<std::uint32_t>(std::count(text.begin(), text.begin() + offset, '\n'));
}

// ---- The suite's tagged JSON form

// 1987-07-05 17:45:00.500z and its other spellings as 1987-07-05T17:45:00.5Z: upper-case T and Z, the
// fraction without trailing zeros (and no more than nine digits), a zero offset as Z.
std::string canonical_datetime(std::string s) {
  for (char& c : s) {
    if (c == 't' || c == 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (s.size() > 10 && s[10] == ' ') s[10] = 'T';
  if (s.size() >= 6 && (s.substr(s.size() - 6) == "+00:00" || s.substr(s.size() - 6) == "-00:00"))
    s = s.substr(0, s.size() - 6) + "Z";
  const std::size_t dot = s.find('.');
  if (dot != std::string::npos) {
    std::size_t end = dot + 1;
    while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
    std::string fraction = s.substr(dot + 1, std::min<std::size_t>(end - dot - 1, 9));
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    s = s.substr(0, dot) + (fraction.empty() ? "" : "." + fraction) + s.substr(end);
  }
  return s;
}

bool read_expected_float(std::string text, double& out) {
  if (!text.empty() && text[0] == '+') text.erase(0, 1);
  const bool negative = !text.empty() && text[0] == '-';
  const std::string magnitude = negative ? text.substr(1) : text;
  if (magnitude == "inf" || magnitude == "nan") {
    out = magnitude == "inf" ? INFINITY : NAN;
    if (negative) out = -out;
    return true;
  }
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool read_expected_integer(std::string text, std::int64_t& out) {
  if (!text.empty() && text[0] == '+') text.erase(0, 1);
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool is_leaf(const testing::Json& j) {
  if (!j.is_object() || j.members.size() != 2) return false;
  const testing::Json* type = j.find("type");
  const testing::Json* value = j.find("value");
  return type && value && type->is_string() && value->is_string();
}

const char* kind_tag(Kind k) {
  switch (k) {
    case Kind::String: return "string";
    case Kind::Integer: return "integer";
    case Kind::Float: return "float";
    case Kind::Boolean: return "bool";
    case Kind::OffsetDateTime: return "datetime";
    case Kind::LocalDateTime: return "datetime-local";
    case Kind::LocalDate: return "date-local";
    case Kind::LocalTime: return "time-local";
    case Kind::Array: return "array";
    case Kind::Table: return "table";
  }
  return "?";
}

// The first difference between the parsed value and the expected JSON, or "".
std::string difference(const Value& v, const testing::Json& j, const std::string& path) {
  if (is_leaf(j)) {
    const std::string& type = j.find("type")->text;
    const std::string& want = j.find("value")->text;
    if (type != kind_tag(v.kind())) return path + ": kind " + kind_tag(v.kind()) + ", expected " + type;
    switch (v.kind()) {
      case Kind::String: return v.as_string() == want ? "" : path + ": string differs";
      case Kind::Integer: {
        std::int64_t n = 0;
        if (!read_expected_integer(want, n)) return path + ": unreadable expected integer " + want;
        return v.as_integer() == n ? "" : path + ": " + std::to_string(v.as_integer()) + ", expected " + want;
      }
      case Kind::Float: {
        double x = 0;
        if (!read_expected_float(want, x)) return path + ": unreadable expected float " + want;
        const double got = v.as_float();
        const bool same =
            std::isnan(x) ? std::isnan(got) : (got == x && std::signbit(got) == std::signbit(x));
        return same ? "" : path + ": " + format_float(got) + ", expected " + want;
      }
      case Kind::Boolean: return format_bool(v.as_bool()) == want ? "" : path + ": bool differs";
      default: {
        const std::string got = format_datetime(v.kind(), v.as_datetime());
        return got == canonical_datetime(want) ? "" : path + ": " + got + ", expected " + want;
      }
    }
  }
  if (j.is_object()) {
    const Table* t = v.table_if();
    if (!t) return path + ": expected a table, got " + kind_tag(v.kind());
    if (t->size() != j.members.size())
      return path + ": " + std::to_string(t->size()) + " keys, expected " + std::to_string(j.members.size());
    for (const auto& [key, expected] : j.members) {
      const Value* child = t->find(key);
      if (!child) return path + ": missing key " + quote_string(key);
      const std::string d = difference(*child, expected, path + "." + key);
      if (!d.empty()) return d;
    }
    return "";
  }
  if (j.is_array()) {
    const Array* items = v.array_if();
    if (!items) return path + ": expected an array, got " + kind_tag(v.kind());
    if (items->size() != j.items.size())
      return path + ": " + std::to_string(items->size()) + " items, expected " +
             std::to_string(j.items.size());
    for (std::size_t i = 0; i < items->size(); ++i) {
      const std::string d = difference((*items)[i], j.items[i], path + "[" + std::to_string(i) + "]");
      if (!d.empty()) return d;
    }
    return "";
  }
  return path + ": unexpected JSON in the expected file";
}

// ---- The cases

TEST(TomlConformance, EveryInvalidCaseIsRejectedWithItsLine) {
  const std::vector<std::string> cases = listed_cases("invalid/");
  ASSERT_GT(cases.size(), 400u) << "the case list was not found under " << suite_dir();
  int rejected = 0;
  for (const std::string& name : cases) {
    const std::string text = testing::read_file_or_fail(suite_file(name));
    const ParseResult r = parse(text);
    if (r.ok()) {
      ADD_FAILURE() << name << " was accepted";
      continue;
    }
    ++rejected;
    EXPECT_LE(r.error->offset, text.size()) << name;
    EXPECT_EQ(r.error->line, line_of(text, std::min(r.error->offset, text.size()))) << name;
    EXPECT_FALSE(r.error->message.empty()) << name;
  }
  EXPECT_EQ(rejected, static_cast<int>(cases.size()));
  std::printf("[ toml-test ] %d of %zu invalid cases rejected\n", rejected, cases.size());
}

TEST(TomlConformance, EveryValidCaseGivesTheExpectedDocument) {
  const std::vector<std::string> cases = listed_cases("valid/");
  ASSERT_GT(cases.size(), 200u) << "the case list was not found under " << suite_dir();
  int matched = 0;
  for (const std::string& name : cases) {
    const std::string text = testing::read_file_or_fail(suite_file(name));
    const std::string json_name = name.substr(0, name.size() - 5) + ".json";
    std::string json_error;
    const auto expected = testing::parse_json(testing::read_file_or_fail(suite_file(json_name)), &json_error);
    ASSERT_TRUE(expected.has_value()) << json_name << ": " << json_error;
    const ParseResult r = parse(text);
    if (!r.ok()) {
      ADD_FAILURE() << name << " was rejected at line " << r.error->line << ": " << r.error->message;
      continue;
    }
    const std::string d = difference(Value::table(r.root), *expected, "");
    if (!d.empty()) {
      ADD_FAILURE() << name << " " << d;
      continue;
    }
    const std::string problem = testing::check_document(text, r.root);
    if (!problem.empty()) {
      ADD_FAILURE() << name << ": " << problem;
      continue;
    }
    ++matched;
  }
  EXPECT_EQ(matched, static_cast<int>(cases.size()));
  std::printf("[ toml-test ] %d of %zu valid cases give the expected document\n", matched, cases.size());
}

}  // namespace
}  // namespace velta::toml
