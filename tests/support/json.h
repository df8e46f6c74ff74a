#pragma once
// A small JSON reader for test data (the expected documents of the TOML conformance cases). Test-only.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velta::testing {

struct Json {
  // Written out, not implicit: clang then looks at the members, which hold Json itself, only once the
  // type is complete.
  Json() {}

  enum class Type { Null, Bool, Number, String, Array, Object };
  Type type = Type::Null;
  bool boolean = false;
  std::string text;  // a string's content, or a number as written
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> members;  // in the order written

  bool is_string() const { return type == Type::String; }
  bool is_object() const { return type == Type::Object; }
  bool is_array() const { return type == Type::Array; }
  // The first member with that name, or null.
  const Json* find(std::string_view name) const;
};

// Parses one JSON value (RFC 8259; \u escapes with surrogate pairs become UTF-8). On failure returns
// nothing and, when error is given, a message with the byte offset.
std::optional<Json> parse_json(std::string_view text, std::string* error = nullptr);

}  // namespace velta::testing
