#include "win/net/http_request.h"

#include <windows.h>
#include <winhttp.h>

#include <vector>

#include "core/guide/web_address.h"
#include "core/settings/config_file.h"
#include "win/platform/wide.h"

namespace velta {
namespace {

class Handle {
 public:
  explicit Handle(HINTERNET h) : h_(h) {}
  ~Handle() {
    if (h_) WinHttpCloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HINTERNET get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  HINTERNET h_;
};

}  // namespace

std::optional<HttpResponse> http_request(std::string_view base, std::string_view path, const wchar_t* method) {
  const std::optional<WebAddress> address = web_address(base, path);
  if (!address) return std::nullopt;

  // Declared in this order so that they close request first, then connection, then session.
  Handle session(WinHttpOpen(widen(kWebUserAgent).c_str(), WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                             WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) return std::nullopt;
  (void)WinHttpSetTimeouts(session.get(), kWebResolveTimeoutMs, kWebConnectTimeoutMs, kWebSendTimeoutMs,
                           kWebReceiveTimeoutMs);
  Handle connection(WinHttpConnect(session.get(), widen(address->host).c_str(), address->port, 0));
  if (!connection) return std::nullopt;
  Handle request(WinHttpOpenRequest(connection.get(), method, widen(address->path).c_str(), nullptr,
                                    WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                    address->secure ? WINHTTP_FLAG_SECURE : 0));
  if (!request) return std::nullopt;
  DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
  (void)WinHttpSetOption(request.get(), WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);

  HttpResponse response;
  if (WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) &&
      WinHttpReceiveResponse(request.get(), nullptr)) {
    DWORD status = 0;
    DWORD size = sizeof status;
    if (WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                            WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX) &&
        status <= 0xFFFF)
      response.status = static_cast<std::uint16_t>(status);

    std::vector<char> chunk(kWebReadChunk);
    for (;;) {
      DWORD available = 0;
      if (!WinHttpQueryDataAvailable(request.get(), &available) || available == 0) break;
      DWORD read = 0;
      const DWORD want = available < kWebReadChunk ? available : static_cast<DWORD>(kWebReadChunk);
      if (!WinHttpReadData(request.get(), chunk.data(), want, &read) || read == 0) break;
      if (!web_chunk_fits(response.body.size(), read)) break;
      response.body.append(chunk.data(), read);
    }
  }
  if (response.status == 0 || response.body.empty() || utf8_lossy(response.body) != response.body)
    return std::nullopt;
  return response;
}

}  // namespace velta
