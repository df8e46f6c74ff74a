#include "win/net/update_check.h"

#include <system_error>
#include <thread>
#include <utility>

#include "core/guide/links.h"
#include "core/guide/update.h"
#include "core/platform/fs.h"

namespace velta {

void check_for_update(const HttpTransport& transport) {
  const std::optional<HttpResponse> response = transport(downloads_address(), kVersionDocumentPath, L"GET");
  if (!response) return;
  std::optional<UpdateInfo> info = update_from_response(response->status, response->body, site_address(),
                                                        downloads_address());
  if (info) update_slot().store(std::move(*info));
}

bool start_update_check(HttpTransport transport) {
  if (env_var(kDisableUpdateCheckVariable)) return false;
  if (update_slot().holds_value()) return false;
  try {
    std::thread([transport = std::move(transport)] { check_for_update(transport); }).detach();
  } catch (const std::system_error&) {
    return false;  // no thread: no check this time
  }
  return true;
}

}  // namespace velta
