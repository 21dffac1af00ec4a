/*
 * Carries online play between two threads. Callbacks from the transport's thread put events in one
 * locked queue, and the game thread empties it with `events_take`, while sends and opens go from
 * the game thread straight to the handles. The socket has to come first: opening it starts the
 * loop thread that the peer connection runs on too, and `peer_open` does nothing until it is open.
 * Closing the peer connection also clears its events from the queue, so that none is taken for the
 * next connection's.
 */
#include "online/net_link.hpp"

#include <SDL3/SDL_timer.h>

#include <mutex>
#include <optional>
#include <utility>

#include "protocol/packet.hpp"
#include "transport/peer_connection.hpp"
#include "transport/web_socket.hpp"

namespace {

constexpr const char* stun_url = "stun:stun.l.google.com:19302";

// A signal in the queue is the local peer connection's own, since only `peer_callbacks` posts that
// type. A leftover one would describe a connection that is gone.
bool comes_from_peer(const LinkEvent& event) {
    return std::holds_alternative<ChannelPacket>(event) ||
           std::holds_alternative<ChannelText>(event) ||
           std::holds_alternative<SignalMessage>(event);
}

/// The transport's callbacks run on its own thread, and do nothing but `post`.
class TransportLink final : public NetLink {
public:
    explicit TransportLink(NetLinkOptions options) : options_(std::move(options)) {}

    // The same clock that stamps `ChannelText` on the transport's thread, so the two times can be
    // subtracted.
    std::uint64_t now_ns() const override { return SDL_GetTicksNS(); }

    std::vector<LinkEvent> events_take() override {
        const std::lock_guard lock(events_mutex_);
        // Leaves an empty queue behind, and the lock is held only for the exchange. The game
        // thread then works through the events without holding up the callbacks.
        return std::exchange(events_, {});
    }

    void socket_open(std::string_view url) override {
        if (socket_) return;
        // Started once and kept: later sockets and peer connections share this loop, and
        // `socket_close` does not end it.
        if (!thread_) thread_.emplace();
        socket_ = WebSocket(thread_->loop(), url, socket_callbacks(), options_.trust_file,
                            options_.local_address);
    }

    // Unlike `peer_close`, this leaves the queue alone, so events that the old socket had already
    // posted can still be taken afterwards.
    void socket_close() override { socket_ = {}; }
    bool socket_is_open() const override { return socket_.is_open(); }
    void socket_send_text(std::string_view text) override { socket_.send_text(text); }
    void socket_send_binary(ByteView bytes) override { socket_.send_binary(bytes); }

    void peer_open() override {
        peer_close();
        // The open socket is needed for more than its signals: it also means that `thread_` has
        // been filled, which is dereferenced below.
        if (!options_.peer_connection || !socket_.is_open()) return;

        // Playing against a server on this machine sends nothing off it.
        const bool loopback = socket_.is_loopback();
        const PeerConfig config{.loopback_only = loopback, .stun_url = loopback ? "" : stun_url};
        peer_ = PeerConnection(thread_->loop(), config, peer_callbacks());
        game_channel_ =
            peer_.channel_create(game_channel_label, Delivery::reliable, channel_callbacks());
        inputs_channel_ =
            peer_.channel_create(inputs_channel_label, Delivery::unreliable, channel_callbacks());
    }

    void peer_close() override {
        // The handles go before the queue is cleared, or a last callback could post behind the
        // clearing. The lock is taken only afterwards, because a callback that is still running
        // may need it in `post`.
        peer_ = {};
        game_channel_ = {};
        inputs_channel_ = {};
        const std::lock_guard lock(events_mutex_);
        std::erase_if(events_, comes_from_peer);
    }

    bool peer_is_open() const override {
        return game_channel_.is_open() && inputs_channel_.is_open();
    }

    void peer_signal(const SignalMessage& signal) override {
        if (const auto* description = std::get_if<SessionDescription>(&signal.payload)) {
            peer_.remote_description_set(description->sdp, description->kind);
        } else {
            peer_.remote_candidate_add(std::get<IceCandidate>(signal.payload).candidate);
        }
    }

    void peer_send(ByteView bytes, ChannelKind kind) override {
        switch (kind) {
            // Shares the reliable channel with the game packets, but as a text message, which the
            // receiving side can tell from a binary one.
            case ChannelKind::peer_text: game_channel_.send_text(bytes_text(bytes)); break;
            case ChannelKind::game: game_channel_.send_binary(bytes); break;
            case ChannelKind::inputs: inputs_channel_.send_binary(bytes); break;
        }
    }

private:
    void post(LinkEvent event) {
        const std::lock_guard lock(events_mutex_);
        events_.push_back(std::move(event));
    }

    WebSocketCallbacks socket_callbacks() {
        WebSocketCallbacks callbacks;
        // These callbacks hold a bare `this`, so the link must stay at one address and outlive its
        // handles.
        callbacks.on_open = [this] { post(SocketOpened{}); };
        callbacks.on_text = [this](std::string text) { post(SocketText{std::move(text)}); };
        callbacks.on_binary = [this](Bytes bytes) { post(SocketPacket{std::move(bytes)}); };
        callbacks.on_error = [this](std::string reason) { post(SocketFailed{std::move(reason)}); };
        callbacks.on_closed = [this] { post(SocketClosed{}); };
        return callbacks;
    }

    PeerCallbacks peer_callbacks() {
        PeerCallbacks callbacks;
        callbacks.on_description = [this](std::string sdp, std::string kind) {
            post(SignalMessage{SessionDescription{std::move(sdp), std::move(kind)}});
        };
        callbacks.on_candidate = [this](std::string candidate, std::string mid) {
            post(SignalMessage{IceCandidate{std::move(candidate), std::move(mid)}});
        };
        return callbacks;
    }

    ChannelCallbacks channel_callbacks() {
        ChannelCallbacks callbacks;
        callbacks.on_text = [this](std::string text) {
            // Stamped here, on arrival, because the event may lie in the queue until the next
            // frame.
            post(ChannelText{std::move(text), SDL_GetTicksNS()});
        };
        callbacks.on_binary = [this](Bytes bytes) { post(ChannelPacket{std::move(bytes)}); };
        return callbacks;
    }

    NetLinkOptions options_;
    // Declared ahead of the handles, and so destroyed after them: a last callback still finds the
    // mutex and the queue alive.
    std::mutex events_mutex_;
    std::vector<LinkEvent> events_;

    // The handles are destroyed first, which ends their callbacks, and then the loop.
    std::optional<LoopThread> thread_;
    WebSocket socket_;
    PeerConnection peer_;
    DataChannel game_channel_;
    DataChannel inputs_channel_;
};

}  // namespace

std::unique_ptr<NetLink> net_link_create(NetLinkOptions options) {
    return std::make_unique<TransportLink>(std::move(options));
}
