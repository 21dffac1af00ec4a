// All that online play takes from the outside world: the lobby server's WebSocket, the peer
// connection with its two channels, and the clock. Tests put a scripted one in its place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/bytes.hpp"
#include "protocol/lobby_messages.hpp"

enum class ChannelKind {
    peer_text,  ///< a text on the game channel: the peer ping
    game,       ///< reliable and ordered
    inputs,     ///< may be lost or overtaken
};

struct SocketOpened {};

struct SocketClosed {};

/// `SocketClosed` follows.
struct SocketFailed {
    std::string reason;
};

struct SocketText {
    std::string text;
};

struct SocketPacket {
    Bytes bytes;
};

struct ChannelPacket {
    Bytes bytes;
};

struct ChannelText {
    std::string text;
    std::uint64_t arrival_ns = 0;  ///< so that waiting for the next frame adds nothing to a ping
};

/// A `SignalMessage` is the peer connection's own, to be passed to the server.
using LinkEvent = std::variant<SocketOpened, SocketClosed, SocketFailed, SocketText, SocketPacket,
                               ChannelPacket, ChannelText, SignalMessage>;

/// Used on the game thread only. What cannot be sent is dropped.
class NetLink {
public:
    virtual ~NetLink() = default;

    virtual std::uint64_t now_ns() const = 0;

    /// What has happened since the last call, in order.
    virtual std::vector<LinkEvent> events_take() = 0;

    /// Starts to open the socket, unless there is one already.
    virtual void socket_open(std::string_view url) = 0;
    virtual void socket_close() = 0;
    virtual bool socket_is_open() const = 0;
    virtual void socket_send_text(std::string_view text) = 0;
    virtual void socket_send_binary(ByteView bytes) = 0;

    /// Offers a new peer connection, in place of any other.
    virtual void peer_open() = 0;
    /// Its events that were not taken yet go with it.
    virtual void peer_close() = 0;
    /// Whether both channels are open.
    virtual bool peer_is_open() const = 0;
    /// Takes the server's description or candidate. A bad one changes nothing.
    virtual void peer_signal(const SignalMessage& signal) = 0;
    virtual void peer_send(ByteView bytes, ChannelKind kind) = 0;
};

struct NetLinkOptions {
    /// Without it everything goes over the WebSocket, as behind a firewall that passes no UDP.
    bool peer_connection = true;
    /// A numeric address that the WebSocket leaves from, such as one of the loopback range, so
    /// that tests can be many hosts; empty lets the system choose.
    std::string local_address;
    /// A PEM file of certificates that a "wss" server's must be among, in place of the system's
    /// trust, as for a server that a test made its own certificate for; empty keeps the system's.
    std::string trust_file;
};

/// The real network and SDL's clock. Its thread starts when the first socket is opened.
std::unique_ptr<NetLink> net_link_create(NetLinkOptions options = {});
