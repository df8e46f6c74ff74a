// How the HTTPS helper splits a base address and a path, and which ones it refuses before any network
// access; the body limit's chunk rule.
#include <gtest/gtest.h>

#include "core/guide/web_address.h"

namespace velta {
namespace {

// An empty optional means the address is refused. Without a scheme the address counts as secure
// with default port 443, and a port must be plain decimal digits up to 65535.
TEST(WebAddress, Split) {
  struct Case {
    const char* what;
    const char* base;
    const char* path;
    std::optional<WebAddress> expected;
  };
  const Case cases[] = {
      {"https host", "https://downloads.velta.app", "/version.json",
       WebAddress{true, "downloads.velta.app", 443, "/version.json"}},
      {"trailing slash is the same", "https://downloads.velta.app/", "/version.json",
       WebAddress{true, "downloads.velta.app", 443, "/version.json"}},
      {"spaces and slashes trimmed", "  https://downloads.velta.app/// ", "/version.json",
       WebAddress{true, "downloads.velta.app", 443, "/version.json"}},
      {"base path kept", "https://velta.app/dl/v1/", "/version.json", WebAddress{true, "velta.app", 443, "/dl/v1/version.json"}},
      {"plain http", "http://127.0.0.1:8080", "/x", WebAddress{false, "127.0.0.1", 8080, "/x"}},
      {"http default port", "http://example.org", "/x", WebAddress{false, "example.org", 80, "/x"}},
      {"no scheme is secure", "example.org:8443/a", "/b", WebAddress{true, "example.org", 8443, "/a/b"}},
      {"port 65535", "https://h:65535", "/", WebAddress{true, "h", 65535, "/"}},
      {"port 0 as given", "https://h:0", "/", WebAddress{true, "h", 0, "/"}},
      {"upper-case scheme is no scheme", "HTTPS://h", "/", std::nullopt},
      {"user information", "https://user:pw@velta.app", "/version.json", std::nullopt},
      {"user information without password", "https://me@velta.app/", "/", std::nullopt},
      {"port too large", "https://velta.app:65536", "/", std::nullopt},
      {"port not decimal", "https://velta.app:44x", "/", std::nullopt},
      {"port with sign", "https://velta.app:+443", "/", std::nullopt},
      {"empty port", "https://velta.app:", "/", std::nullopt},
      {"empty host", "https://:443", "/", std::nullopt},
      {"nothing", "https://", "/", std::nullopt},
      {"blank", "   ", "/", std::nullopt},
      {"space in authority", "https://velta app", "/", std::nullopt},
      {"tab in authority", "https://velta\tapp", "/", std::nullopt},
      {"control in authority", "https://velta\x01" "app", "/", std::nullopt},
      {"C1 control in authority", "https://velta\xC2\x80" "app", "/", std::nullopt},
      {"space in the path is the caller's", "https://h/a b", "/c", WebAddress{true, "h", 443, "/a b/c"}},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the label names
  // the row.
  for (const Case& c : cases) EXPECT_EQ(web_address(c.base, c.path), c.expected) << c.what;
}

TEST(WebAddress, ChunksUpToTheBodyLimit) {
  // A body of 300,000 bytes read in chunks of 65,536: the first four fit, the fifth would pass the limit.
  std::size_t body = 0;
  std::size_t left = 300000;
  int kept = 0;
  while (left > 0) {
    // After four full chunks 37,856 bytes are left, so the fifth chunk is a short one.
    const std::size_t chunk = std::min(left, kWebReadChunk);
    // The check comes before the chunk is added, so the body never passes the limit; a chunk that
    // does not fit is refused whole, not shortened.
    if (!web_chunk_fits(body, chunk)) break;
    body += chunk;
    left -= chunk;
    ++kept;
  }
  EXPECT_EQ(kept, 4);
  EXPECT_EQ(body, 262144u);
  // The limit itself, 262,144 = 4 x 65,536, may be reached exactly; one byte more is refused, even
  // as a single chunk into an empty body.
  EXPECT_TRUE(web_chunk_fits(262143, 1));
  EXPECT_FALSE(web_chunk_fits(262144, 1));
  EXPECT_FALSE(web_chunk_fits(0, 262145));
}

}  // namespace
}  // namespace velta
