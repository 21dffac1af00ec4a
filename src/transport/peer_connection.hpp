// A WebRTC peer connection and its data channels. The side that creates a channel makes the offer;
// the side that is given an offer answers it. See event_loop.hpp for the threading rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "transport/event_loop.hpp"

/// The largest message on a channel, in bytes. Receiving a larger one ends the connection.
inline constexpr std::size_t channel_max_message = std::size_t{256} << 10;

enum class Delivery : std::uint8_t {
    reliable,    ///< In order, and repeated until it arrives.
    unreliable,  ///< In any order, and never repeated.
};

struct ChannelCallbacks {
    /// Not called for a channel that the far end created, which is open from the start.
    std::function<void()> on_open;
    std::function<void(std::string text)> on_text;
    std::function<void(std::vector<std::uint8_t> bytes)> on_binary;
    /// The last callback: the far end closed the channel, or its connection is gone.
    std::function<void()> on_closed;
};

/// One channel. It may outlive its connection, and is closed then.
class DataChannel {
public:
    struct State;

    DataChannel() = default;
    explicit DataChannel(std::shared_ptr<State> state);

    /// For a channel that the far end created. Call it once, inside `on_channel`, or early
    /// messages are lost.
    void callbacks_set(ChannelCallbacks callbacks);

    explicit operator bool() const { return static_cast<bool>(state_); }
    bool is_open() const;
    std::string label() const;
    Delivery delivery() const;

    /// False if the channel is not open or the message is too large for either end.
    bool send_text(std::string_view text);
    bool send_binary(std::span<const std::uint8_t> bytes);

private:
    Handle<State> state_;
};

struct PeerConfig {
    /// Uses 127.0.0.1 alone, ignores the far end's other addresses and asks no STUN server.
    /// `WebSocket::is_loopback` of the signalling socket is the value to give.
    bool loopback_only = true;
    /// "stun:host" or "stun:host:port"; empty for none.
    std::string stun_url;
    /// The UDP ports to choose from, for a firewall's sake; 0 for any. A connection takes one port
    /// on each interface.
    std::uint16_t port_min = 0;
    std::uint16_t port_max = 0;
    /// Keeps the UDP port of a link that broke or was closed (see `PeerConnection::close`) until
    /// the connection is destroyed, to tell a far end that slept through the close notice.
    bool farewell_port = false;
};

struct PeerCallbacks {
    /// For the far end, before any candidate. `kind` is "offer" or "answer".
    std::function<void(std::string sdp, std::string kind)> on_description;
    std::function<void(std::string candidate, std::string mid)> on_candidate;
    /// The far end created a channel. Keep it, or it is closed. There are 16 at most.
    std::function<void(DataChannel channel)> on_channel;
    /// The last callback: the link was refused, did not open within 30 s, broke or was closed by
    /// the far end. Its channels are closed by now, and the far end is told, even one that has
    /// stopped answering and so broke the link (see `close` for one that hears nothing then).
    std::function<void(std::string reason)> on_closed;
};

/// One connection. Destroying it tells the far end, and drops what has not arrived yet.
class PeerConnection {
public:
    PeerConnection() = default;
    PeerConnection(EventLoop& loop, const PeerConfig& config, PeerCallbacks callbacks);

    explicit operator bool() const { return static_cast<bool>(state_); }

    /// The first channel of a connection that has had no offer makes it offer. If the connection
    /// is closed or full, the result is empty.
    DataChannel channel_create(std::string_view label, Delivery delivery,
                               ChannelCallbacks callbacks);

    /// These return false, and change nothing, for text that is malformed or out of turn. A
    /// candidate may come before its description.
    bool remote_description_set(std::string_view sdp, std::string_view kind);
    bool remote_candidate_add(std::string_view candidate);

    /// Ends the link as destroying the connection does, with no callback. With `farewell_port`,
    /// its UDP port stays until then, and whatever the far end still sends on the path that the
    /// link last used is answered with the close notice, a few times a second at most: so a far
    /// end that slept through the notice hears it when it wakes. A link that breaks does the same.
    void close();

    /// Bytes of reliable messages that wait because the send window (512 KiB or 512 messages) is
    /// full. Unreliable messages are dropped instead, and beyond 16 MiB the connection is.
    std::size_t buffered_amount() const;

private:
    struct State;
    Handle<State> state_;
};
