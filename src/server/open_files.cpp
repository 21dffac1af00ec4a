#include "server/open_files.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <limits>

#include "base/text.hpp"
#include "server/server.hpp"
#include "transport/web_socket.hpp"

namespace {

// What a client holds: its WebSocket's TCP socket, and for its peer link one UDP socket on each
// local address that it offers and an eventfd besides, as counted on a running server.
constexpr std::size_t files_per_web_socket = 1;
constexpr std::size_t files_per_peer_link = 1;
// A far end on loopback is offered 127.0.0.1 alone, so a link takes at least one UDP socket.
constexpr std::size_t min_peer_addresses = 1;
// Opened as the server goes on: name lookups, the TLS library's files, a thread's wakeup.
constexpr std::size_t spare_files = 16;

std::size_t files_per_client(std::size_t peer_addresses) {
    return files_per_web_socket + files_per_peer_link +
           std::max(peer_addresses, min_peer_addresses);
}

std::size_t size_from(rlim_t value) {
    if (value == RLIM_INFINITY) return std::numeric_limits<std::size_t>::max();
    return static_cast<std::size_t>(
        std::min<rlim_t>(value, std::numeric_limits<std::size_t>::max()));
}

}  // namespace

std::size_t open_files_raise() {
    rlimit files{};
    // Not known, so not a reason to keep fewer places.
    if (getrlimit(RLIMIT_NOFILE, &files) != 0) return std::numeric_limits<std::size_t>::max();
    if (files.rlim_cur != files.rlim_max) {
        rlimit raised = files;
        raised.rlim_cur = files.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) files = raised;
    }
    return size_from(files.rlim_cur);
}

std::size_t open_files_in_use() {
    std::error_code failure;
    const std::filesystem::directory_iterator open("/proc/self/fd", failure);
    if (failure) return 0;
    // The iterator's own is among them: one to spare.
    return static_cast<std::size_t>(std::distance(begin(open), end(open)));
}

OpenFiles open_files_share(std::size_t limit, std::size_t in_use, std::size_t peer_addresses) {
    const std::size_t fixed = in_use + spare_files + listener_max_handshakes + listener_max_closing;
    const std::size_t per_client = files_per_client(peer_addresses);
    const std::size_t room = limit > fixed ? (limit - fixed) / per_client : 0;
    const std::size_t clients = std::min(room, max_clients);
    const std::size_t left_over = limit > fixed ? limit - fixed - clients * per_client : 0;
    return {.limit = limit,
            .needed = fixed + max_clients * per_client,
            .clients = clients,
            .handshakes = listener_max_handshakes +
                          std::min(left_over, listener_most_handshakes - listener_max_handshakes)};
}

std::string open_files_warning(const OpenFiles& files) {
    if (files.clients >= max_clients) return {};
    return text_format(
        "Only %zu files may be open, and %zu clients would need %zu: there are places for %zu "
        "(raise the hard limit on open files, as with ulimit -Hn, to make room for all)",
        files.limit, max_clients, files.needed, files.clients);
}
