/*
 * The user's end of a data channel: a handle, possibly without state, that passes work to the
 * event loop of the connection. Sending checks and copies the message on the calling thread and
 * leaves the rest to a task on the loop.
 */
#include <utility>

#include "transport/peer_connection.hpp"
#include "transport/webrtc/channel_table.hpp"

namespace {

bool message_send(const Handle<DataChannel::State>& channel, Payload payload,
                  std::vector<std::uint8_t> bytes) {
    // True means only that the message was queued, not that it was sent or has arrived.
    if (!channel || !channel->open || bytes.size() > channel->max_message) return false;
    // The task shares ownership of the channel, which therefore outlives a handle dropped in the
    // meantime. The table may be gone by the time it runs, and the message is then discarded.
    channel->loop.dispatch(
        [channel = channel.share(), payload, bytes = std::move(bytes)]() mutable {
            if (channel->table) channel->table->send(*channel, payload, std::move(bytes));
        });
    return true;
}

}  // namespace

DataChannel::DataChannel(std::shared_ptr<State> state) : state_(std::move(state)) {}

void DataChannel::callbacks_set(ChannelCallbacks callbacks) {
    // The lambda refers to this call's own parameter, so it has to finish before `call` returns.
    if (state_) state_->loop.call([&] { state_->callbacks = std::move(callbacks); });
}

bool DataChannel::is_open() const {
    return state_ && state_->open;
}

std::string DataChannel::label() const {
    return state_ ? state_->request.label : std::string();
}

Delivery DataChannel::delivery() const {
    const Reliability reliability = state_ ? state_->request.reliability : Reliability{};
    // Both conditions are needed: an ordered channel that may give up on a message counts as
    // unreliable.
    const bool reliable = reliability.ordered && reliability.give_up == GiveUp::never;
    return reliable ? Delivery::reliable : Delivery::unreliable;
}

bool DataChannel::send_text(std::string_view text) {
    return message_send(state_, Payload::text, {text.begin(), text.end()});
}

bool DataChannel::send_binary(std::span<const std::uint8_t> bytes) {
    return message_send(state_, Payload::binary, {bytes.begin(), bytes.end()});
}
