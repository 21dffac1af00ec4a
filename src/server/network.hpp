// The server on the real network: a listener, a WebSocket and a peer connection for each client,
// and the 60 Hz timer, all on one event loop.
#pragma once

#include <random>

#include "server/server.hpp"
#include "transport/web_socket.hpp"

/// Serves for as long as it lives and the loop runs. Make and destroy it on the loop's thread.
class NetworkServer {
public:
    /// `config` gives the address, the port and the certificate. See `listener().error()`.
    NetworkServer(EventLoop& loop, ListenerConfig config);

    const WebSocketListener& listener() const { return listener_; }
    Server& server() { return server_; }

private:
    std::random_device entropy_;  ///< a seeded generator would let players work out lobby codes
    Server server_;
    WebSocketListener listener_;
    Timer timer_;
};
