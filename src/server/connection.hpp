// All that the server knows of the way to one client. network.cpp makes it of a WebSocket and a
// peer connection; tests and the fuzzer make it of memory.
#pragma once

#include <cstddef>
#include <string_view>

#include "protocol/lobby_messages.hpp"
#include "protocol/server_packets.hpp"

/// No call waits, or calls back into the server. Destroying a connection closes it.
class Connection {
public:
    virtual ~Connection() = default;

    /// A lobby message.
    virtual void text_send(std::string_view text) = 0;
    /// A game packet. They arrive in order, and all of them unless `server_link_lost` is called.
    virtual void packet_send(ByteView bytes) = 0;
    /// The bytes that wait because the client does not read them.
    virtual std::size_t backlog() const = 0;
    /// Whether the client is a lobby's member, whose traffic the server's own limits keep within
    /// bounds, so that the way to it need not.
    virtual void player_set(bool) {}

    /// Takes the client's offer or one of its candidates.
    virtual void peer_signal(const SignalMessage& signal) = 0;
    virtual void peer_text_send(std::string_view text) = 0;
    /// The client has left its lobby, and will offer a new link in the next.
    virtual void peer_close() = 0;
    /// The client's channels have closed, and it will not open them again in this lobby: its game
    /// packets take the WebSocket until `peer_close`, and its signals are ignored.
    virtual void peer_give_up() = 0;

    void send(const LobbyReply& reply) { text_send(lobby_reply_write(reply)); }
    void send(const ServerPacket& packet) { packet_send(server_packet_write(packet)); }
};
