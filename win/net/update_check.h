#pragma once
// The update check: one GET of "version.json" at the downloads address on a thread of its own; a newer
// version goes into update_slot() (core/guide/update.h), which the settings window reads. Nothing it
// downloads is ever run or opened.
#include <functional>
#include <optional>
#include <string_view>

#include "win/net/http_request.h"

namespace velta {

// How a request reaches the network: http_request in the program, a stand-in in tests.
using HttpTransport =
    std::function<std::optional<HttpResponse>(std::string_view base, std::string_view path, const wchar_t* method)>;

// Starts a check unless VELTA_DISABLE_UPDATE_CHECK is set (to anything, empty included) or the slot
// already holds a result. Returns at once; every failure is silent. Gives whether a check was started.
bool start_update_check(HttpTransport transport = http_request);

// The check itself, on the calling thread: the request, then update_from_response.
void check_for_update(const HttpTransport& transport = http_request);

}  // namespace velta
