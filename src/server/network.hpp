// The server on the real network: a listener, a WebSocket and a peer connection for each client,
// and the 60 Hz timer, all on one event loop.
#pragma once

#include <cstdint>
#include <random>

#include "server/handshake_log.hpp"
#include "server/server.hpp"
#include "transport/web_socket.hpp"

/// The UDP ports of the peer links: one for each client, in a range that a firewall can open.
constexpr std::uint16_t first_peer_port = 8444;
constexpr std::uint16_t last_peer_port = first_peer_port + max_clients - 1;

/// Serves for as long as it lives and the loop runs. Make and destroy it on the loop's thread.
class NetworkServer {
public:
    /// `config` gives the address, the port and the certificate. See `listener().error()`. Each
    /// line of the log of failed handshakes goes to `log`.
    NetworkServer(EventLoop& loop, ListenerConfig config,
                  std::function<void(const std::string& line)> log = {});
    /// Tells the log the failed handshakes that it has counted but not yet told.
    ~NetworkServer();
    NetworkServer(const NetworkServer&) = delete;
    NetworkServer& operator=(const NetworkServer&) = delete;

    const WebSocketListener& listener() const { return listener_; }
    WebSocketListener& listener() { return listener_; }
    Server& server() { return server_; }
    /// Reads the certificate's files again (`WebSocketListener::certificate_reload`).
    CertificateLoad certificate_reload() { return listener_.certificate_reload(); }

private:
    std::random_device entropy_;  ///< a seeded generator would let players work out lobby codes
    Server server_;
    HandshakeLog handshake_log_;
    WebSocketListener listener_;
    Timer timer_;
    Timer log_timer_;
};
