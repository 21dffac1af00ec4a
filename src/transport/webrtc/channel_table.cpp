#include "transport/webrtc/channel_table.hpp"

#include <utility>

namespace {

void channel_mark_closed(DataChannel::State& channel) {
    channel.table = nullptr;
    channel.open = false;
    channel.notify(channel.callbacks.on_closed);
}

}  // namespace

void DataChannel::State::close() {
    if (table) table->close(*this);
}

ChannelTable::ChannelTable(EventLoop& loop, std::function<void(Channel)> on_remote_channel)
    : loop_(loop), on_remote_channel_(std::move(on_remote_channel)) {}

ChannelTable::~ChannelTable() {
    for (const Channel& channel : unannounced_) channel_mark_closed(*channel);
    for (const auto& [stream, channel] : by_stream_) channel_mark_closed(*channel);
}

ChannelTable::Channel ChannelTable::create(ChannelRequest request) {
    // A stream is never used twice, so a late message cannot reach the wrong channel.
    if (created_count_ == sctp_stream_count / 2) return nullptr;
    ++created_count_;
    auto channel = std::make_shared<DataChannel::State>(loop_, std::move(request));
    channel->table = this;
    if (sctp_) {
        announce(channel);
    } else {
        unannounced_.push_back(channel);
    }
    return channel;
}

void ChannelTable::sctp_opened(Sctp& sctp, bool even_streams, std::size_t max_message) {
    if (sctp_) return;
    sctp_ = &sctp;
    max_message_ = max_message;
    next_stream_ = even_streams ? 0 : 1;
    for (const Channel& channel : std::exchange(unannounced_, {})) announce(channel);
}

void ChannelTable::announce(const Channel& channel) {
    channel->stream = next_stream_;
    channel->max_message = max_message_;
    next_stream_ += 2;
    by_stream_[channel->stream] = channel;
    control_send(channel->stream, channel_request_write(channel->request));
}

void ChannelTable::remote_channel_accept(const SctpMessage& message) {
    const bool is_theirs = message.stream % 2 != next_stream_ % 2;
    auto request = channel_request_parse(message.bytes);
    if (!sctp_ || !is_theirs || !request) return;

    auto channel = std::make_shared<DataChannel::State>(loop_, std::move(*request));
    channel->table = this;
    channel->stream = message.stream;
    channel->max_message = max_message_;
    channel->open = true;
    by_stream_[message.stream] = channel;
    control_send(message.stream, {channel_acknowledgement});
    on_remote_channel_(std::move(channel));
}

void ChannelTable::receive(SctpMessage message) {
    const auto payload = static_cast<Payload>(message.protocol);
    const auto found = by_stream_.find(message.stream);
    if (found == by_stream_.end()) {
        if (payload == Payload::control) remote_channel_accept(message);
        return;
    }

    // Any message proves that our request was taken: unordered data can overtake the reply.
    DataChannel::State& channel = *found->second;
    const ChannelCallbacks& callbacks = channel.callbacks;
    if (!channel.open.exchange(true)) channel.notify(callbacks.on_open);

    auto& bytes = message.bytes;
    switch (payload) {
        case Payload::text: channel.notify(callbacks.on_text, {bytes.begin(), bytes.end()}); break;
        case Payload::binary: channel.notify(callbacks.on_binary, std::move(bytes)); break;
        case Payload::empty_text: channel.notify(callbacks.on_text, {}); break;
        case Payload::empty_binary: channel.notify(callbacks.on_binary, {}); break;
        case Payload::control: break;
    }
}

void ChannelTable::send(const DataChannel::State& channel, Payload payload,
                        std::vector<std::uint8_t> bytes) {
    if (bytes.empty()) {
        payload = payload == Payload::text ? Payload::empty_text : Payload::empty_binary;
        bytes.push_back(0);
    }
    sctp_->send({channel.stream, static_cast<std::uint32_t>(payload), std::move(bytes)},
                channel.request.reliability);
}

void ChannelTable::control_send(std::uint16_t stream, std::vector<std::uint8_t> bytes) {
    sctp_->send({stream, static_cast<std::uint32_t>(Payload::control), std::move(bytes)}, {});
}

void ChannelTable::close(DataChannel::State& channel) {
    if (sctp_) return stream_close(channel.stream);
    channel_mark_closed(channel);
    std::erase_if(unannounced_, [&](const Channel& other) { return other.get() == &channel; });
}

void ChannelTable::stream_close(std::uint16_t stream) {
    const auto entry = by_stream_.extract(stream);
    if (!entry) return;
    channel_mark_closed(*entry.mapped());
    sctp_->stream_reset(stream);
}
