#pragma once
// The interactive guide in the user's browser: the page files exported, a loopback HTTP server started
// once per process on "127.0.0.1" at a port the system picks, and the browser handed its address (or,
// when no server could be started, the exported page file). The answers themselves come from
// core/guide/guide_http.h.
#include <cstdint>
#include <optional>

#include "core/settings/options.h"

namespace velta {

// Opens the guide for these settings: sets the current language from them, exports the page files,
// starts the server when this process has none yet, and hands the address to the shell. Every failure
// is silent. Call it on the thread that owns the process's windows.
void open_guide(const OptionValues& options);

// Starts the server the first time (later calls, from any thread, wait for that first start) and gives
// its port: 0 when it could not be started, and every later call gives the same value.
std::uint16_t ensure_guide_server();
// The port once a start was tried; nothing before.
std::optional<std::uint16_t> guide_port();
// Connections being served right now.
std::uint64_t live_guide_requests();

// Sockets as Winsock's SOCKET values, so that this header needs no Winsock header.
using GuideSocket = std::uintptr_t;
// The body of the thread "velta-tutorial-http": accepts connections forever, each served on a thread
// "velta-tutorial-req" of its own while fewer than twelve are in flight.
[[noreturn]] void guide_accept_loop(GuideSocket listener);
// One request on an accepted connection: read once, answered, what the peer still sends read and dropped
// until it closes (within the drain's limits), closed. The connection counts as live until then.
void serve_guide_request(GuideSocket connection);

}  // namespace velta
