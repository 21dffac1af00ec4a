#include "transport/webrtc/farewell.hpp"

#include <sys/socket.h>

#include <array>

using namespace std::chrono_literals;

namespace {

// A few answers a second are enough for a far end that sends many datagrams a second, and cannot
// make the port a source of traffic for anyone.
constexpr auto min_answer_interval = 250ms;

// Read in one wake-up: the rest waits in the socket for the next turn of the loop, so that a far
// end that floods the port does not hold the loop's other work.
constexpr int max_datagrams_per_wakeup = 64;

// Larger than any datagram of a link; a longer one is cut short and still counts as one.
constexpr std::size_t max_datagram = 2048;

/// The same address and port.
bool same_address(GSocketAddress* one, GSocketAddress* other) {
    if (!G_IS_INET_SOCKET_ADDRESS(one) || !G_IS_INET_SOCKET_ADDRESS(other)) return false;
    auto* first = G_INET_SOCKET_ADDRESS(one);
    auto* second = G_INET_SOCKET_ADDRESS(other);
    return g_inet_socket_address_get_port(first) == g_inet_socket_address_get_port(second) &&
           g_inet_address_equal(g_inet_socket_address_get_address(first),
                                g_inet_socket_address_get_address(second));
}

}  // namespace

Farewell::Farewell(const FarewellPath& path, std::span<const std::uint8_t> notice)
    : remote_(G_SOCKET_ADDRESS(g_object_ref(path.remote.get()))),
      notice_(notice.begin(), notice.end()) {
    const GSocketFamily family = g_socket_address_get_family(path.local.get());
    socket_.reset(g_socket_new(family, G_SOCKET_TYPE_DATAGRAM, G_SOCKET_PROTOCOL_UDP, nullptr));
    if (!socket_ || !g_socket_bind(socket_.get(), path.local.get(), FALSE, nullptr)) {
        socket_.reset();
        return;
    }
    g_socket_set_blocking(socket_.get(), FALSE);
    watch_ = socket_watch(socket_.get(), [this] { receive(); });
}

void Farewell::receive() {
    std::array<gchar, max_datagram> buffer{};
    for (int read = 0; read < max_datagrams_per_wakeup; ++read) {
        GSocketAddress* sender = nullptr;
        const gssize size = g_socket_receive_from(socket_.get(), &sender, buffer.data(),
                                                  buffer.size(), nullptr, nullptr);
        const Ref<GSocketAddress> owned_sender(sender);
        if (size < 0) return;
        if (!sender || !same_address(sender, remote_.get())) continue;
        const std::chrono::microseconds now = clock_now();
        if (now - last_answer_ < min_answer_interval) continue;
        last_answer_ = now;
        g_socket_send_to(socket_.get(), remote_.get(),
                         reinterpret_cast<const gchar*>(notice_.data()), notice_.size(), nullptr,
                         nullptr);
    }
}
