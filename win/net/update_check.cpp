#include "win/net/update_check.h"

#include <system_error>
#include <thread>

#include "core/guide/links.h"
#include "core/guide/update.h"
#include "core/platform/fs.h"
#include "win/net/http_request.h"

namespace velta {

void check_for_update() {
  const std::optional<HttpResponse> response = http_request(downloads_address(), kVersionDocumentPath, L"GET");
  if (!response) return;
  std::optional<UpdateInfo> info = update_from_response(response->status, response->body, site_address(),
                                                        downloads_address());
  if (info) update_slot().store(std::move(*info));
}

void start_update_check() {
  if (env_var(kDisableUpdateCheckVariable)) return;
  if (update_slot().holds_value()) return;
  try {
    std::thread(check_for_update).detach();
  } catch (const std::system_error&) {
    // No thread: no check this time.
  }
}

}  // namespace velta
