// The update check's thread and request, with a stand-in transport: nothing here reaches the network.
// The slot is process-wide and never emptied, so the cases run in one order inside one test.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "core/guide/links.h"
#include "core/guide/update.h"
#include "win/net/http_request.h"
#include "win/net/update_check.h"

namespace velta {
namespace {

struct Call {
  std::string base;
  std::string path;
  std::wstring method;
};

// Answers every request with a fixed response and records what was asked.
class FakeTransport {
 public:
  explicit FakeTransport(std::optional<HttpResponse> answer) : answer_(std::move(answer)) {}
  HttpTransport transport() {
    return [this](std::string_view base, std::string_view path, const wchar_t* method) {
      std::lock_guard lock(mutex_);
      calls_.push_back({std::string(base), std::string(path), method});
      done_.set_value();
      return answer_;
    };
  }
  std::vector<Call> calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  bool called_within(std::chrono::milliseconds ms) { return future_.wait_for(ms) == std::future_status::ready; }

 private:
  std::optional<HttpResponse> answer_;
  std::mutex mutex_;
  std::vector<Call> calls_;
  std::promise<void> done_;
  std::future<void> future_ = done_.get_future();
};

void set_variable(const wchar_t* name, const wchar_t* value) { SetEnvironmentVariableW(name, value); }

TEST(UpdateCheck, RequestDecisionAndThread) {
  ASSERT_FALSE(update_slot().holds_value());

  // Failures leave the slot empty: no answer, a status outside 2xx, an older version.
  const std::optional<HttpResponse> failures[] = {
      std::nullopt,
      HttpResponse{404, R"({"version":"9.0.0"})"},
      HttpResponse{200, R"({"version":"0.9.9"})"},
      HttpResponse{200, R"({"version":"1.x"})"},
  };
  for (const auto& answer : failures) {
    FakeTransport fake(answer);
    check_for_update(fake.transport());
    ASSERT_EQ(fake.calls().size(), 1u);
    EXPECT_EQ(fake.calls()[0].base, downloads_address());
    EXPECT_EQ(fake.calls()[0].path, "/version.json");
    EXPECT_EQ(fake.calls()[0].method, L"GET");
    EXPECT_FALSE(update_slot().holds_value());
  }

  // The switch turns the check off whatever its value, an empty one included: no thread, no request.
  const HttpResponse newer{200,
                           R"({"version":" v1.2.0 ","download_url":"https://evil.example/x.exe","notes":"Snow\n\tpiles"})"};
  for (const wchar_t* value : {L"1", L""}) {
    set_variable(L"VELTA_DISABLE_UPDATE_CHECK", value);
    FakeTransport fake(newer);
    EXPECT_FALSE(start_update_check(fake.transport()));
    EXPECT_FALSE(fake.called_within(std::chrono::milliseconds(100)));
  }

  // Without it the check runs on its own thread and keeps the newer version with a link that passed the
  // rule (the stranger's link is replaced by the site's install page).
  set_variable(L"VELTA_DISABLE_UPDATE_CHECK", nullptr);
  {
    FakeTransport fake(newer);
    ASSERT_TRUE(start_update_check(fake.transport()));
    ASSERT_TRUE(fake.called_within(std::chrono::seconds(10)));
    std::optional<UpdateInfo> info;
    for (int i = 0; i < 500 && !info; ++i) {
      info = update_slot().read();
      if (!info) Sleep(10);
    }
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->version, "1.2.0");
    EXPECT_EQ(info->link, site_address() + "/instalar/");
    EXPECT_EQ(info->notes, std::optional<std::string>("Snow piles"));
  }
  // A slot that holds a result starts no further check.
  {
    FakeTransport fake(newer);
    EXPECT_FALSE(start_update_check(fake.transport()));
    EXPECT_FALSE(fake.called_within(std::chrono::milliseconds(100)));
  }
  set_variable(L"VELTA_DISABLE_UPDATE_CHECK", L"1");
}

// The helper refuses these addresses before it opens any session.
TEST(HttpRequest, RefusedAddressesFailWithoutNetwork) {
  const char* bases[] = {"https://user@downloads.velta.example", "https://downloads.velta.example:65536",
                         "https://downloads.velta.example:-1", "https://", "https://host name.example"};
  for (const char* base : bases) EXPECT_FALSE(http_request(base, "/version.json", L"GET").has_value()) << base;
}

}  // namespace
}  // namespace velta
