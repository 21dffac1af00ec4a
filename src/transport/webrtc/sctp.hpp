// The top layer of a peer connection: messages on numbered streams, by usrsctp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "transport/detail/glib.hpp"

/// When a message that has not arrived is given up.
enum class GiveUp : std::uint8_t { never, after_retransmissions, after_milliseconds };

struct Reliability {
    bool ordered = true;
    GiveUp give_up = GiveUp::never;
    std::uint32_t limit = 0;
};

struct SctpMessage {
    std::uint16_t stream = 0;
    /// The payload protocol identifier.
    std::uint32_t protocol = 0;
    /// Never empty.
    std::vector<std::uint8_t> bytes;
};

/// Streams in each direction.
inline constexpr std::uint16_t sctp_stream_count = 32;

class Sctp {
public:
    /// These may send, and must not destroy the `Sctp`.
    struct Events {
        std::function<void(std::span<const std::uint8_t>)> on_outgoing;
        /// Asks for a call of `flush` soon. Messages that are sent until then share packets.
        std::function<void()> on_flush_wanted;
        std::function<void()> on_open;
        std::function<void(SctpMessage)> on_message;
        /// The far end will send no more on this stream.
        std::function<void(std::uint16_t stream)> on_stream_reset;
        std::function<void(std::string reason)> on_closed;
    };

    /// Starts to connect, which both sides do at once.
    Sctp(std::uint16_t local_port, std::uint16_t remote_port, Events events);
    Sctp(const Sctp&) = delete;
    Sctp& operator=(const Sctp&) = delete;
    ~Sctp();

    /// Takes a packet from the far end.
    void receive(std::span<const std::uint8_t> packet);

    /// If the send window is full, a message that is never given up waits and any other is dropped.
    void send(SctpMessage message, Reliability reliability);
    /// Ends our side of a stream, after the messages that wait.
    void stream_reset(std::uint16_t stream);
    /// Passes the packets that are ready to `on_outgoing`.
    void flush();
    std::size_t buffered_amount() const { return backlog_bytes_; }

private:
    /// A message, or without bytes the reset of its stream.
    struct Waiting {
        SctpMessage message;
        Reliability reliability;
    };

    bool socket_open(std::uint16_t local_port, std::uint16_t remote_port);
    void tick();
    /// False if the send window has no room for it.
    bool submit(const Waiting& waiting);
    void backlog_submit();
    /// False when there is nothing more to read.
    bool message_read();
    void notification_handle(std::span<const std::uint8_t> bytes);
    void fail(std::string reason);

    Events events_;
    struct socket* socket_ = nullptr;
    bool failed_ = false;
    bool flush_wanted_ = false;
    Alarm ticker_;
    std::deque<Waiting> backlog_;
    std::size_t backlog_bytes_ = 0;
    std::vector<std::uint8_t> partial_message_;
};
