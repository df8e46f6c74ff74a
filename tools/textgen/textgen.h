#pragma once
// The generators behind velta_textgen. Each returns the generated file's text, or an error message.
#include <optional>
#include <string>
#include <string_view>

namespace textgen {

struct Output {
  std::optional<std::string> text;
  std::string error;
};

// core/text/catalogue.toml to core/text/catalogue_table.inc.
Output generate_catalogue(std::string_view toml);

// UnicodeData.txt, SpecialCasing.txt and DerivedCoreProperties.txt to core/text/lowercase_table.inc.
Output generate_lowercase(std::string_view unicode_data, std::string_view special_casing,
                          std::string_view derived_core_properties);

// UnicodeData.txt (and DerivedCoreProperties.txt for the version) to core/text/letters_table.inc.
Output generate_letters(std::string_view unicode_data, std::string_view derived_core_properties);

// The Unicode version named in a DerivedCoreProperties.txt header or in a generated lower-case table.
std::string unicode_version_of(std::string_view text);

}  // namespace textgen
