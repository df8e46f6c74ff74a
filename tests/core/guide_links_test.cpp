// The site and downloads addresses from the environment, the host of an https address, and the two link
// rules: which install links are kept and which addresses may be handed to the browser.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "core/guide/links.h"
#include "core/platform/fs.h"
#include "tests/support/testing.h"

namespace velta {
namespace {

using testing::ScopedEnv;

// Checks how addresses from outside are cleaned and then used to decide which links are accepted.
// address_from_variable tidies a variable's value or falls back to a built-in address,
// site_address and downloads_address apply that to the environment, and url_host extracts the host
// that link approval depends on. approved_https_link returns the trimmed link or nothing, while
// may_open_link answers yes or no and also admits the local guide server. The tests that depend on
// environment variables set them through ScopedEnv, and the others pass the addresses in.
TEST(GuideLinks, AddressFromVariable) {
  struct Case {
    const char* what;
    std::optional<std::string> value;
    std::string expected;
  };
  const std::string built_in = "https://built.in";
  const Case cases[] = {
      {"missing", std::nullopt, built_in},
      {"slashes and spaces around", "  https://mirror.example/// \t", "https://mirror.example"},
      {"only slashes", "////", built_in},
      {"only spaces", " \t ", built_in},
      {"empty", "", built_in},
      {"Unicode white space", "\xC2\xA0https://a.example/\xE3\x80\x80", "https://a.example"},
      {"not UTF-8", "https://a.example/\xFF", built_in},
      {"kept as given otherwise", "http://plain.example/path", "http://plain.example/path"},
  };
  for (const Case& c : cases) EXPECT_EQ(address_from_variable(c.value, built_in), c.expected) << c.what;
}

TEST(GuideLinks, AddressesReadTheEnvironmentAtEveryCall) {
  {
    // Each pair of variables lives in its own block, so the second pair starts after the first is
    // gone. An address remembered from the first block would fail the checks in the second.
    ScopedEnv site("VELTA_SITE_URL", "  https://site.example//  ");
    // Slashes alone count as no address, so this variable is set and still gives the built-in one.
    ScopedEnv downloads("VELTA_DOWNLOADS_URL", "///");
    EXPECT_EQ(site_address(), "https://site.example");
    EXPECT_EQ(downloads_address(), kBuiltInDownloadsAddress);
  }
  {
    ScopedEnv site("VELTA_SITE_URL", nullptr);
    ScopedEnv downloads("VELTA_DOWNLOADS_URL", "https://dl.example/");
    EXPECT_EQ(site_address(), kBuiltInSiteAddress);
    EXPECT_EQ(downloads_address(), "https://dl.example");
  }
}

TEST(GuideLinks, UrlHost) {
  struct Case {
    const char* text;
    std::optional<std::string> host;
  };
  const Case cases[] = {
      {"https://velta.example", "velta.example"},
      {"https://velta.example/instalar/", "velta.example"},
      {"https://velta.example:8443/x", "velta.example"},
      {"https://velta.example?q=1", "velta.example"},
      {"https://velta.example#top", "velta.example"},
      {"https://:8443/x", ""},
      {"https://", std::nullopt},
      {"https:///path", std::nullopt},
      {"https://user@velta.example/", std::nullopt},
      {"http://velta.example/", std::nullopt},
      {"HTTPS://velta.example/", std::nullopt},
      {"velta.example", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(url_host(c.text), c.host) << c.text;
}

TEST(GuideLinks, ApprovedHttpsLink) {
  struct Case {
    const char* what;
    const char* link;
    const char* site;
    std::optional<std::string> expected;
  };
  const char* kSite = "https://velta.example";
  // The complete host must equal an approved one, so "notvelta.example" and
  // "velta.example.evil.example" both fail although they contain the name. Case is ignored for the
  // comparison, yet the link is returned in its own spelling, with only the outer white space
  // removed. U+0085 counts as white space at the end, whereas a control character inside the link
  // refuses it. Two empty hosts do not match each other, which covers the "" that url_host can
  // give.
  const Case cases[] = {
      {"service host", "https://downloads.velta.example/velta-1.2.exe", kSite,
       "https://downloads.velta.example/velta-1.2.exe"},
      {"web service host", "https://api.velta.example/x", kSite, "https://api.velta.example/x"},
      {"trimmed", "  https://velta.example/instalar/ \n", kSite, "https://velta.example/instalar/"},
      {"upper-case host", "https://DOWNLOADS.Velta.EXAMPLE/x", kSite, "https://DOWNLOADS.Velta.EXAMPLE/x"},
      {"port ignored", "https://velta.example:8443/x", kSite, "https://velta.example:8443/x"},
      {"configured site host", "https://Mirror.Example/get", "https://mirror.example", "https://Mirror.Example/get"},
      {"other host", "https://evil.example/velta.example", kSite, std::nullopt},
      {"service host in the path only", "https://evil.example/https://velta.example/", kSite, std::nullopt},
      {"service host as a suffix", "https://notvelta.example/", kSite, std::nullopt},
      {"service host as a prefix", "https://velta.example.evil.example/", kSite, std::nullopt},
      {"user information", "https://velta.example@evil.example/", kSite, std::nullopt},
      {"user information on a service host", "https://me@velta.example/", kSite, std::nullopt},
      {"plain http", "http://velta.example/", kSite, std::nullopt},
      {"space inside", "https://velta.example/a b", kSite, std::nullopt},
      {"tab inside", "https://velta.example/a\tb", kSite, std::nullopt},
      {"double quote", "https://velta.example/\"", kSite, std::nullopt},
      {"single quote", "https://velta.example/'", kSite, std::nullopt},
      {"angle bracket", "https://velta.example/<script>", kSite, std::nullopt},
      {"backslash", "https://velta.example\\@evil.example/", kSite, std::nullopt},
      {"backtick", "https://velta.example/`", kSite, std::nullopt},
      {"C1 control", "https://velta.example/\xC2\x9B" "x", kSite, std::nullopt},
      {"next line trimmed at the end", "https://velta.example/\xC2\x85", kSite, "https://velta.example/"},
      {"http site approves no host of its own", "https://mirror.example/", "http://mirror.example", std::nullopt},
      {"empty host never matches", "https://:1/x", "https://:2", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(approved_https_link(c.link, c.site, kBuiltInDownloadsAddress), c.expected) << c.what;
}

TEST(GuideLinks, ConfiguredDownloadsHostIsApproved) {
  // An http site address adds no approved host, because url_host accepts https only; that is why
  // the link to site.example below is refused.
  ScopedEnv site("VELTA_SITE_URL", "http://site.example");
  ScopedEnv downloads("VELTA_DOWNLOADS_URL", "https://dl.example/");
  EXPECT_EQ(approved_https_link("https://dl.example/v.exe"), "https://dl.example/v.exe");
  EXPECT_EQ(approved_https_link("https://site.example/"), std::nullopt);
  // The built-in host stays approved even while both variables point elsewhere.
  EXPECT_EQ(approved_https_link("https://velta.example/"), "https://velta.example/");
}

TEST(GuideLinks, MayOpenLink) {
  struct Case {
    const char* link;
    bool may;
  };
  const Case cases[] = {
      {"https://velta.example/ajuda", true},
      {"http://127.0.0.1:50123/?lang=en", true},
      {"http://127.0.0.1:50123/", true},
      {" http://127.0.0.1:50123/ ", true},
      {"http://127.0.0.1:000080/", true},
      {"http://127.0.0.1:65535/", true},
      {"http://127.0.0.1:065535/x", true},
      {"http://127.0.0.1:65536/", false},
      {"http://127.0.0.1:50123", false},
      {"http://127.0.0.1:/", false},
      {"http://127.0.0.1:12a/", false},
      {"http://127.0.0.1:80/@evil.example", false},
      {"http://127.0.0.1:80/?next=a@b", false},
      {"http://127.0.0.1:80/\"", false},
      {"http://127.0.0.1:80/`", false},
      {"http://127.0.0.1:80/a\tb", false},
      {"http://127.0.0.2:80/", false},
      {"http://localhost:80/", false},
      {"https://velta.example/\"", false},
      {"https://velta.example/`x", false},
      {"https://velta.example/\tx", false},
      {"https://evil.example/", false},
      {"file:///C:/x.html", false},
      {"", false},
      {"   ", false},
  };
  // The built-in addresses are passed in, so variables set on the machine cannot change these
  // results.
  for (const Case& c : cases)
    EXPECT_EQ(may_open_link(c.link, kBuiltInSiteAddress, kBuiltInDownloadsAddress), c.may) << c.link;
}

}  // namespace
}  // namespace velta
