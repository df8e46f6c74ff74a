#pragma once
// Every text a user can see in a language: the catalogue's entries and the welcome tour's labels, page
// texts, language cells and own words, in all fourteen languages.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/text/language.h"

namespace velta::testing {

struct UserText {
  Language language;
  std::string_view text;
  std::uint16_t weight = 0;  // the one weight it is drawn in; 0: any
};

// The weights texts are drawn in (the rest-mode clock is light, titles and labels bold).
inline constexpr std::uint16_t kUserTextWeights[] = {300, 400, 600, 700};

std::vector<UserText> every_user_text();

}  // namespace velta::testing
