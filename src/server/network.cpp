/*
 * Joins the server to real sockets. The listener turns each WebSocket into a connection that its
 * client owns, and whose callbacks feed text and packets to the server. The client's first signal
 * opens a peer link beside the socket; the link's own descriptions and candidates go back as
 * signals, and its channels then carry packets too. Packets going out try the game channel first
 * and fall back to the socket. Timers on the same loop drive the ticks and the log of failed
 * handshakes.
 */
#include "server/network.hpp"

#include <chrono>
#include <utility>

#include "transport/peer_connection.hpp"

namespace {

/// Several times the longest honest message, which is an offer.
constexpr std::size_t max_message_size = std::size_t{32} << 10;

// At 60 ticks a second this is 16,666,666 ns, as the division drops the remainder.
constexpr auto tick_period = std::chrono::nanoseconds(std::chrono::seconds(1)) / ticks_per_second;
/// How often the log of failed handshakes tells the counts of the minutes that have ended.
constexpr auto log_period = std::chrono::seconds(1);

class SocketConnection final : public Connection {
public:
    SocketConnection(EventLoop& loop, WebSocket socket) : loop_(loop), socket_(std::move(socket)) {}

    static void accept(EventLoop& loop, Server& server, WebSocket socket) {
        std::string address = socket.remote_address();
        auto owned = std::make_unique<SocketConnection>(loop, std::move(socket));
        // Taken before `owned` is moved away: the object itself stays where it is on the heap, so
        // the reference remains good.
        SocketConnection& connection = *owned;
        Client& client = server_connect(server, std::move(owned), address);
        connection.client_ = &client;
        // Set once the client exists, because the callbacks use it. They refer to the server and
        // the client themselves, not to locals of this call. Closing only marks the client: it
        // owns the socket whose callback is running, so it must not be destroyed from in there.
        connection.socket_.callbacks_set({
            .on_text =
                [&](const std::string& text) { server_receive_request(server, client, text); },
            .on_binary =
                [&](const Bytes& bytes) {
                    server_receive_packet(client, bytes, PacketRoute::socket);
                },
            .on_closed = [&] { client.closed = true; },
        });
    }

    void text_send(std::string_view text) override { socket_.send_text(text); }

    // Nothing keeps the two routes in order with each other. So once a state has taken the socket,
    // because it was too large or there was no channel, all that follows takes the socket too.
    void packet_send(ByteView bytes) override {
        if (!keep_to_socket_ && game_channel_.send_binary(bytes)) return;
        // The first byte is the packet's type, so `bytes` must not be empty. Another packet that
        // the channel refuses takes the socket for that one time, and the next tries the channel
        // again.
        if (static_cast<PacketType>(bytes.front()) == PacketType::state) keep_to_socket_ = true;
        socket_.send_binary(bytes);
    }

    void player_set(bool player) override { socket_.player_set(player); }

    std::size_t backlog() const override {
        return socket_.buffered_amount() + peer_.buffered_amount();
    }

    void peer_signal(const SignalMessage& signal) override {
        // After giving up, late signals must not open a new link; `peer_close` lifts this.
        if (given_up_) return;
        if (!peer_) peer_open();
        if (const auto* description = std::get_if<SessionDescription>(&signal.payload)) {
            peer_.remote_description_set(description->sdp, description->kind);
        } else {
            peer_.remote_candidate_add(std::get<IceCandidate>(signal.payload).candidate);
        }
    }

    void peer_text_send(std::string_view text) override { game_channel_.send_text(text); }

    // Clears both flags, so that the next signal can open a fresh link and packets try its channel
    // again.
    void peer_close() override {
        link_drop();
        keep_to_socket_ = false;
        given_up_ = false;
    }

    // The connection stays, closed, until the client leaves the lobby: its port tells a client
    // that slept through the close notice of it when it wakes (see `PeerConnection::close`).
    void peer_give_up() override {
        channels_drop();
        peer_.close();
        keep_to_socket_ = true;
        given_up_ = true;
    }

private:
    void channels_drop() {
        game_channel_ = {};
        inputs_channel_ = {};
    }

    void link_drop() {
        channels_drop();
        peer_ = {};
    }

    void peer_open() {
        PeerCallbacks callbacks;
        callbacks.on_description = [this](std::string sdp, std::string kind) {
            send(SignalMessage{SessionDescription{std::move(sdp), std::move(kind)}});
        };
        callbacks.on_candidate = [this](std::string candidate, std::string mid) {
            send(SignalMessage{IceCandidate{std::move(candidate), std::move(mid)}});
        };
        callbacks.on_channel = [this](DataChannel channel) { channel_accept(std::move(channel)); };
        const PeerConfig config{.loopback_only = socket_.is_loopback(),
                                .port_min = first_peer_port,
                                .port_max = last_peer_port,
                                .farewell_port = true};
        peer_ = PeerConnection(loop_, config, std::move(callbacks));
    }

    // The first channel with each label is kept. A second one, or one with an unknown label, gets
    // no callbacks and is let go when this returns. `channels_drop` empties both places, so that a
    // later link can fill them.
    void channel_accept(DataChannel channel) {
        ChannelCallbacks callbacks;
        callbacks.on_text = [this](const std::string& text) {
            server_receive_peer_text(*client_, text);
        };
        callbacks.on_binary = [this](const Bytes& bytes) {
            server_receive_packet(*client_, bytes, PacketRoute::channel);
        };

        if (channel.label() == game_channel_label && !game_channel_) {
            // Only the game channel's end counts as losing the link; the inputs channel may close
            // without notice to the server.
            callbacks.on_closed = [this] { server_link_lost(*client_); };
            game_channel_ = std::move(channel);
            game_channel_.callbacks_set(std::move(callbacks));
        } else if (channel.label() == inputs_channel_label && !inputs_channel_) {
            inputs_channel_ = std::move(channel);
            inputs_channel_.callbacks_set(std::move(callbacks));
        }
    }

    EventLoop& loop_;
    Client* client_ = nullptr;  ///< which owns this connection
    // Members are destroyed in reverse order, so the channels go before the peer connection, and
    // that before the socket. Their callbacks hold `this`, so none of them may outlive the
    // connection.
    WebSocket socket_;
    PeerConnection peer_;
    DataChannel game_channel_;
    DataChannel inputs_channel_;
    bool keep_to_socket_ = false;
    bool given_up_ = false;  ///< on the link of this stay in a lobby
};

}  // namespace

NetworkServer::NetworkServer(EventLoop& loop, ListenerConfig config,
                             std::function<void(const std::string& line)> log) {
    server_.random = [this] { return entropy_(); };
    // The path and the size limit are set here, whatever the caller put in `config`.
    config.path = lobby_server_path;
    config.max_incoming_message = max_message_size;
    handshake_log_.write = std::move(log);
    // With no log there is neither callback nor timer, as calling an empty function would throw.
    if (handshake_log_.write) {
        config.on_handshake_failure = [this](const std::string& group, const std::string& reason) {
            handshake_log_failure(handshake_log_, group, reason, LogClock::now());
        };
        log_timer_ = Timer(loop, log_period,
                           [this] { handshake_log_expire(handshake_log_, LogClock::now()); });
    }
    // Made after the log and the random source are set up, since new clients and failures may need
    // them. The loop is held by reference and has to outlive this object.
    listener_ = WebSocketListener(loop, config, [this, &loop](WebSocket socket) {
        SocketConnection::accept(loop, server_, std::move(socket));
    });
    timer_ = Timer(loop, tick_period, [this] { server_tick(server_); });
}

NetworkServer::~NetworkServer() {
    // Runs before any member is destroyed, so `write` can still be called. After it the timers and
    // the listener go first, and then the log and the server that their callbacks use.
    if (handshake_log_.write) handshake_log_flush(handshake_log_);
}
