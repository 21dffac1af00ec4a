// Negotiates the connection and stacks its layers: ICE carries DTLS, which carries SCTP, which
// carries the channels. Each layer starts when the one below it is ready.

#include "transport/peer_connection.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "transport/detail/loop_object.hpp"
#include "transport/webrtc/channel_table.hpp"
#include "transport/webrtc/dtls.hpp"
#include "transport/webrtc/farewell.hpp"
#include "transport/webrtc/ice.hpp"
#include "transport/webrtc/sctp.hpp"
#include "transport/webrtc/sdp.hpp"

using namespace std::chrono_literals;

namespace {

// Counted from the moment the local description is signalled until SCTP is open.
constexpr auto open_timeout = 30s;

// Datagrams that may wait to be read: twice a full send window. More are a flood, and are dropped.
constexpr std::size_t max_inbox = 1024;
// A longer datagram is dropped whole, not cut.
constexpr std::size_t max_datagram = 2048;  // bytes

constexpr Reliability send_once = {.ordered = false, .give_up = GiveUp::after_retransmissions};

}  // namespace

// Lives on the loop's thread, where the public methods reach it through `EventLoop::call`. The
// layers report through callbacks that hold a plain `this`. Work that could destroy a layer, or
// call the owner with a channel, goes through `later`, so that it does not run inside the layer
// that caused it.
struct PeerConnection::State : LoopObject {
    using LoopObject::LoopObject;

    PeerCallbacks callbacks;
    // Whichever description is set first decides the role: local first makes this side the
    // offerer, remote first the answerer.
    std::optional<SdpDescription> local;
    std::optional<SdpDescription> remote;
    Alarm deadline;
    bool ice_connected = false;
    /// Datagrams wait here until libnice has returned, and until DTLS has started.
    std::vector<std::vector<std::uint8_t>> inbox;

    // Declared from the bottom layer up, so that they are destroyed from the top down and none
    // outlives the one it sends through.
    std::optional<Ice> ice;
    std::optional<Dtls> dtls;
    std::optional<Sctp> sctp;
    std::optional<ChannelTable> channels;

    // `ice` is set by `layers_make` and cleared by `layers_end`, so it also marks whether the
    // connection is alive.
    bool closed() const { return !ice; }

    void layers_make(const PeerConfig& config) {
        farewell_port = config.farewell_port;
        const auto on_failed = [this](std::string reason) { fail(std::move(reason)); };
        ice.emplace(loop, config,
                    Ice::Events{
                        .on_candidate = [this](const auto& found) { candidate_signal(found); },
                        .on_connected = [this] { later([this] { dtls_start(); }); },
                        .on_datagram = [this](auto datagram) { inbox_add(datagram); },
                        .on_failed = on_failed,
                    });
        // Made long before it starts, because the local description needs its fingerprint.
        dtls.emplace(Dtls::Events{
            .on_outgoing = [this](auto datagram) { ice->send(datagram); },
            .on_open = [this] { sctp_start(); },
            .on_packet = [this](auto packet) { sctp->receive(packet); },
            .on_closed = on_failed,
        });
        channels.emplace(loop, [this](const auto& channel) { channel_hand_over(channel); });
        deadline = Alarm([this] { fail("The connection did not open in time"); });
    }

    void description_signal(DtlsSetup setup) {
        // An answer repeats the media id of the offer; an offer names its own, "0".
        local = SdpDescription{.mid = remote ? remote->mid : "0",
                               .credentials = ice->credentials(),
                               .fingerprint = dtls->fingerprint(),
                               .setup = setup,
                               .max_message = channel_max_message};
        const bool offering = !remote;
        notify(callbacks.on_description, description_write(*local), offering ? "offer" : "answer");
        deadline.set_in(open_timeout);
        // Started after `local` is set, since each candidate found is signalled with its media id.
        ice->start(offering);
    }

    void candidate_signal(const SdpCandidate& candidate) {
        notify(callbacks.on_candidate, candidate_write(candidate), local->mid);
    }

    bool description_take(std::string_view sdp, std::string_view kind) {
        // Only one remote description is taken: an answer if an offer went out, otherwise an
        // offer.
        if (closed() || remote || kind != (local ? "answer" : "offer")) return false;
        auto description = description_parse(sdp);
        // An offer may leave the DTLS role open, but an answer has to settle it.
        if (!description || (local && description->setup == DtlsSetup::either)) return false;

        // Stored before answering, as `description_signal` and `dtls_active` both read it.
        remote = std::move(description);
        if (!local) description_signal(dtls_active() ? DtlsSetup::active : DtlsSetup::passive);
        ice->remote_credentials_set(remote->credentials);
        for (const SdpCandidate& candidate : std::exchange(remote->candidates, {})) {
            ice->remote_candidate_add(candidate);
        }
        // ICE and the remote description may come in either order; the later of the two starts
        // DTLS.
        if (ice_connected) dtls_start();
        return true;
    }

    // The two ends come out opposite. An offer that says `either` makes the answerer active; the
    // offerer then reads `active` in the answer and gets false here.
    bool dtls_active() const { return remote->setup != DtlsSetup::active; }

    /// Starting any sooner would lose the first message, and cost a retransmission.
    void dtls_start() {
        // Noted even if the remote description is still missing, so that `description_take` knows
        // to start DTLS.
        ice_connected = true;
        if (closed() || !remote) return;
        dtls->start(dtls_active(), remote->fingerprint);
        inbox_read();
    }

    void inbox_add(std::span<const std::uint8_t> datagram) {
        if (inbox.size() == max_inbox || datagram.size() > max_datagram) return;
        // Only the first datagram posts a read, which takes those that follow it too. If DTLS has
        // not started by then, they stay until `dtls_start` reads them.
        if (inbox.empty()) later([this] { inbox_read(); });
        inbox.emplace_back(datagram.begin(), datagram.end());
    }

    void inbox_read() {
        if (closed() || !dtls->started()) return;
        // Emptied before reading, so that a datagram added meanwhile does not grow the vector
        // being walked, and posts a read of its own.
        for (const auto& datagram : std::exchange(inbox, {})) dtls->receive(datagram);
    }

    void sctp_start() {
        // Made only now, as it needs the port from the remote description.
        sctp.emplace(
            local->sctp_port, remote->sctp_port,
            Sctp::Events{
                .on_outgoing = [this](auto packet) { dtls->send(packet); },
                .on_flush_wanted = [this] { later([this] { sctp_flush(); }); },
                .on_open = [this] { channels_start(); },
                .on_message =
                    [this](SctpMessage message) { channels->receive(std::move(message)); },
                .on_stream_reset = [this](std::uint16_t stream) { channels->stream_close(stream); },
                .on_closed = [this](std::string reason) { fail(std::move(reason)); },
            });
    }

    void sctp_flush() {
        // The flush was put off, and the connection may have closed since.
        if (sctp) sctp->flush();
    }

    void channels_start() {
        deadline.cancel();
        // A far-end limit of 0 counts as unset and gives way to ours. Otherwise the smaller of the
        // two holds.
        const std::size_t theirs = remote->max_message ? remote->max_message : channel_max_message;
        channels->sctp_opened(*sctp, dtls_active(), std::min(theirs, channel_max_message));
    }

    DataChannel channel_create(ChannelRequest request, ChannelCallbacks channel_callbacks) {
        const auto channel = closed() ? nullptr : channels->create(std::move(request));
        if (!channel) return {};
        channel->callbacks = std::move(channel_callbacks);
        // The first channel is what sends the offer. Later ones, and those made after answering,
        // need no new description.
        if (!local) description_signal(DtlsSetup::either);
        return DataChannel(channel);
    }

    void channel_hand_over(const ChannelTable::Channel& channel) {
        later([this, channel] {
            // Made even if nobody listens: the unused handle then closes the channel as it goes.
            DataChannel handle(channel);
            if (callbacks.on_channel) callbacks.on_channel(std::move(handle));
        });
    }

    /// The layer that reports the failure is still running, so the closing has to wait.
    void fail(std::string reason) {
        later([this, reason = std::move(reason)] {
            // Several layers may report the same breakdown. The first report ends the layers and
            // the rest stop here, so `on_closed` is told once, and not at all after the owner
            // closed the connection.
            if (closed()) return;
            layers_end(Farewells::kept);
            notify(callbacks.on_closed, reason);
        });
    }

    enum class Farewells { kept, dropped };

    /// DTLS tells the far end last. A far end that was stopped has answered nothing for a while,
    /// and has to hear of it all the same; one that missed it hears it again when it next sends,
    /// for as long as `farewells` keeps the port.
    void layers_end(Farewells farewells) {
        deadline = {};
        channels.reset();
        sctp.reset();
        // A second call ends here, and leaves a farewell from the first one in place.
        if (!ice) return;
        ice->farewell_begin();
        // DTLS sends its last datagram through `ice`, which therefore has to outlive it. The
        // notice is read afterwards, and copied because `ice` goes next.
        dtls.reset();
        const std::vector<std::uint8_t> notice(ice->farewell_notice().begin(),
                                               ice->farewell_notice().end());
        std::optional<FarewellPath> path;
        if (farewell_port && farewells == Farewells::kept && !notice.empty()) {
            path = ice->farewell_path();
        }
        // The link's socket closes with its agent, and the port is free to bind again.
        ice.reset();
        if (path) farewell.emplace(*path, notice);
    }

    void close() override {
        // The handle is going away, so nothing would be left to own a farewell. One kept by an
        // earlier close or failure is dropped as well, which `layers_end` would not do.
        layers_end(Farewells::dropped);
        farewell.reset();
    }

    bool farewell_port = false;
    std::optional<Farewell> farewell;
};

PeerConnection::PeerConnection(EventLoop& loop, const PeerConfig& config, PeerCallbacks callbacks)
    : state_(std::make_shared<State>(loop)) {
    // Set before the layers exist, so none of them can report to an empty set of callbacks.
    state_->callbacks = std::move(callbacks);
    loop.call([&] { state_->layers_make(config); });
}

DataChannel PeerConnection::channel_create(std::string_view label, Delivery delivery,
                                           ChannelCallbacks callbacks) {
    DataChannel channel;
    if (!state_) return channel;
    const ChannelRequest request = {
        .label = std::string(label),
        .reliability = delivery == Delivery::reliable ? Reliability{} : send_once};
    state_->loop.call([&] { channel = state_->channel_create(request, std::move(callbacks)); });
    return channel;
}

bool PeerConnection::remote_description_set(std::string_view sdp, std::string_view kind) {
    bool taken = false;
    if (state_) state_->loop.call([&] { taken = state_->description_take(sdp, kind); });
    return taken;
}

bool PeerConnection::remote_candidate_add(std::string_view candidate) {
    const auto parsed = candidate_parse(candidate);
    if (!state_ || !parsed) return false;
    bool taken = false;
    // Whether the connection is closed is asked on the loop, as it may close while this call waits
    // its turn.
    state_->loop.call(
        [&] { taken = !state_->closed() && state_->ice->remote_candidate_add(*parsed); });
    return taken;
}

void PeerConnection::close() {
    // The farewell is kept because the handle lives on. `on_closed` is not called on this path.
    if (state_) state_->loop.call([&] { state_->layers_end(State::Farewells::kept); });
}

std::size_t PeerConnection::buffered_amount() const {
    std::size_t amount = 0;
    if (!state_) return amount;
    // There is no SCTP before DTLS opens or after closing, and the amount is then 0.
    state_->loop.call([&] { amount = state_->sctp ? state_->sctp->buffered_amount() : 0; });
    return amount;
}
