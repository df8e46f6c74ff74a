#include "win/guide/guide_server.h"

#include <winsock2.h>
#include <windows.h>
#include <shellapi.h>
#include <ws2tcpip.h>

#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <mutex>
#include <string>

#include "core/guide/guide_http.h"
#include "core/guide/guide_page.h"
#include "core/guide/guide_state.h"
#include "core/settings/config_file.h"
#include "core/text/language.h"
#include "win/platform/thread.h"
#include "win/platform/wide.h"

namespace velta {
namespace {

std::once_flag g_start_once;
// -1 until the first start was tried, then the port (0: no server).
std::atomic<int> g_port{-1};
std::atomic<std::uint64_t> g_live{0};

static_assert(sizeof(GuideSocket) == sizeof(SOCKET));

void close_socket(SOCKET s) {
  if (s != INVALID_SOCKET) closesocket(s);
}

// Binds and listens on 127.0.0.1 at a port of the system's choice; gives the port, or 0.
std::uint16_t start_server() {
  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return 0;
  SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener == INVALID_SOCKET) return 0;
  // No other program may bind the same port while we hold it, not even with SO_REUSEADDR.
  BOOL exclusive = TRUE;
  (void)setsockopt(listener, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive),
                   sizeof exclusive);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = 0;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, kGuideListenBacklog) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 || ntohs(address.sin_port) == 0) {
    closesocket(listener);
    return 0;
  }
  const std::uint16_t port = ntohs(address.sin_port);
  // Without its accept thread the listener would answer nobody: then there is no server at all, and the
  // exported file is opened instead.
  if (!WorkerThread::start(L"velta-tutorial-http", [listener] { guide_accept_loop(listener); })) {
    closesocket(listener);
    return 0;
  }
  return port;
}

// Writes all of the text; stops at the first error other than an interrupted call, or a write of zero.
// True when all of it was written.
bool send_all(SOCKET s, std::string_view bytes) {
  while (!bytes.empty()) {
    const int chunk = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
    const int sent = send(s, bytes.data(), chunk, 0);
    if (sent == SOCKET_ERROR) {
      if (WSAGetLastError() == WSAEINTR) continue;
      return false;
    }
    if (sent == 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Shuts the sending side, then reads and drops what the peer still sends until it closes its side, for
// as long and as much as the drain allows, so that the close that follows does not reset the connection
// while the peer is still reading the answer.
void drain(SOCKET s) {
  if (shutdown(s, SD_SEND) != 0) return;
  const auto start = std::chrono::steady_clock::now();
  std::array<char, 4096> sink;
  std::size_t drained = 0;
  for (;;) {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    const std::optional<GuideDrainStep> step =
        guide_drain_step(drained, static_cast<std::uint32_t>(std::min<long long>(elapsed, UINT32_MAX)));
    if (!step) return;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(s, &readable);
    timeval wait{static_cast<long>(step->wait_ms / 1000), static_cast<long>(step->wait_ms % 1000 * 1000)};
    if (select(0, &readable, nullptr, nullptr, &wait) != 1) return;  // time-out or error
    const int got = recv(s, sink.data(), static_cast<int>(std::min(sink.size(), step->max_bytes)), 0);
    if (got <= 0) return;  // the peer closed its side, or the connection failed
    drained += static_cast<std::size_t>(got);
  }
}

// The port the connection was accepted on: the one a request's Host must name.
std::uint16_t local_port(SOCKET s) {
  sockaddr_storage local{};
  int length = sizeof local;
  if (getsockname(s, reinterpret_cast<sockaddr*>(&local), &length) != 0) return 0;
  if (local.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(local).sin_port);
  if (local.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(local).sin6_port);
  return 0;
}

const GuideBodies kFreshBodies{
    [] { return guide_state_json(guide_state_from_config()); },
    [] {
      const GuideState state = guide_state_from_config();
      return guide_html(state.options, state.language);
    },
};

}  // namespace

std::uint16_t ensure_guide_server() {
  std::call_once(g_start_once, [] { g_port.store(start_server()); });
  return static_cast<std::uint16_t>(g_port.load());
}

std::optional<std::uint16_t> guide_port() {
  const int port = g_port.load();
  if (port < 0) return std::nullopt;
  return static_cast<std::uint16_t>(port);
}

std::uint64_t live_guide_requests() { return g_live.load(); }

void guide_accept_loop(GuideSocket listener_value) {
  const auto listener = static_cast<SOCKET>(listener_value);
  for (;;) {
    sockaddr_storage peer{};
    int length = sizeof peer;
    const SOCKET connection = accept(listener, reinterpret_cast<sockaddr*>(&peer), &length);
    if (connection == INVALID_SOCKET) {
      // A lasting failure (no buffers, no handles) must not keep a core busy.
      Sleep(10);
      continue;
    }
    if (peer.ss_family != AF_INET && peer.ss_family != AF_INET6) {
      close_socket(connection);
      continue;
    }
    if (g_live.fetch_add(1) >= kGuideLiveRequestLimit) {
      g_live.fetch_sub(1);
      close_socket(connection);
      continue;
    }
    if (!WorkerThread::start(L"velta-tutorial-req", [connection] { serve_guide_request(connection); })) {
      g_live.fetch_sub(1);
      close_socket(connection);
    }
  }
}

void serve_guide_request(GuideSocket connection_value) {
  const auto connection = static_cast<SOCKET>(connection_value);
  const DWORD timeout = kGuideSocketTimeoutMs;
  (void)setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
  (void)setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);

  std::array<char, kGuideRequestLimit> buffer{};
  const int received = recv(connection, buffer.data(), static_cast<int>(buffer.size()), 0);
  if (received > 0) {
    const std::string answer = answer_guide_request(
        std::string_view(buffer.data(), static_cast<std::size_t>(received)), local_port(connection), kFreshBodies);
    // A peer that stopped taking the answer gets no drain: the rest of the answer is dropped anyway.
    if (send_all(connection, answer)) drain(connection);
  }
  g_live.fetch_sub(1);
  close_socket(connection);
}

void open_guide(const OptionValues& options) {
  init_language(options.language);
  const std::uint8_t language = current_guide_language();
  (void)export_guide_page(options, language);
  const std::uint16_t port = ensure_guide_server();
  const std::optional<std::string> address = guide_open_address(port, language, settings_dir());
  if (!address) return;
  (void)ShellExecuteW(nullptr, L"open", widen(*address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace velta
