// The data channels of one connection: which stream each has, and how it opens and closes.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "transport/detail/loop_object.hpp"
#include "transport/peer_connection.hpp"
#include "transport/webrtc/dcep.hpp"
#include "transport/webrtc/sctp.hpp"

class ChannelTable;

struct DataChannel::State : LoopObject {
    State(EventLoop& event_loop, ChannelRequest channel_request)
        : LoopObject(event_loop), request(std::move(channel_request)) {}

    const ChannelRequest request;
    ChannelCallbacks callbacks;
    std::atomic<bool> open = false;
    /// The largest message that both ends take.
    std::atomic<std::size_t> max_message = 0;
    /// Null once the channel is closed.
    ChannelTable* table = nullptr;
    std::uint16_t stream = 0;

    void close() override;
};

class ChannelTable {
public:
    using Channel = std::shared_ptr<DataChannel::State>;

    ChannelTable(EventLoop& loop, std::function<void(Channel)> on_remote_channel);
    ChannelTable(const ChannelTable&) = delete;
    ChannelTable& operator=(const ChannelTable&) = delete;
    /// Closes every channel.
    ~ChannelTable();

    /// A channel of ours, which is announced as soon as SCTP is open. Null if no stream is left.
    Channel create(ChannelRequest request);
    /// The side that was active in DTLS takes the even streams.
    void sctp_opened(Sctp& sctp, bool even_streams, std::size_t max_message);

    void receive(SctpMessage message);
    void send(const DataChannel::State& channel, Payload payload, std::vector<std::uint8_t> bytes);

    void close(DataChannel::State& channel);
    void stream_close(std::uint16_t stream);

private:
    void announce(const Channel& channel);
    void remote_channel_accept(const SctpMessage& message);
    void control_send(std::uint16_t stream, std::vector<std::uint8_t> bytes);

    EventLoop& loop_;
    std::function<void(Channel)> on_remote_channel_;
    Sctp* sctp_ = nullptr;
    std::size_t max_message_ = 0;
    int created_count_ = 0;
    std::uint16_t next_stream_ = 0;
    std::vector<Channel> unannounced_;
    std::map<std::uint16_t, Channel> by_stream_;
};
