// Any bytes must either parse or fail with a consistent position, never crash or hang. A parsed document
// must keep every promise about its spans, lines and writer round trips (tests/support/toml_check.h),
// and quote_string / format_key of the input must give TOML that reads back.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/toml/toml.h"
#include "core/util/utf8.h"
#include "tests/support/toml_check.h"

namespace {

[[noreturn]] void report(const std::string& problem) {
  std::fprintf(stderr, "toml_fuzz: %s\n", problem.c_str());
  std::abort();
}

bool is_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = velta::utf8_sequence(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace toml = velta::toml;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const toml::ParseResult r = toml::parse(text);
  if (r.ok()) {
    const std::string problem = velta::testing::check_document(text, r.root);
    if (!problem.empty()) report(problem);
  } else {
    const toml::ParseError& e = *r.error;
    if (e.offset > size) report("error offset past the end");
    const auto lines =
        1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(e.offset), '\n');
    if (e.line != static_cast<std::uint32_t>(lines)) report("error line does not match its offset");
    if (e.message.empty()) report("error without a message");
    if (!r.root.empty()) report("a failed parse left a document");
  }

  // The writer on arbitrary text: always valid TOML; the same text back when the input is UTF-8.
  const toml::ParseResult quoted = toml::parse("s = " + toml::quote_string(text));
  if (!quoted.ok()) report("quote_string gives invalid TOML: " + quoted.error->message);
  const toml::ParseResult keyed = toml::parse(toml::format_key(text) + " = 1");
  if (!keyed.ok()) report("format_key gives invalid TOML: " + keyed.error->message);
  if (is_utf8(text)) {
    if (quoted.root.find("s")->as_string() != text) report("quote_string does not read back");
    if (keyed.root.entries()[0].key != text) report("format_key does not read back");
  }
  return 0;
}
