#include "transport/web_socket.hpp"

#include <netinet/in.h>
#include <netinet/tcp.h>

#include <utility>

#include "transport/detail/web_socket_state.hpp"

using namespace std::chrono_literals;

namespace {

constexpr auto open_timeout = 15s;
// How long the last messages and the closing handshake may take.
constexpr auto close_timeout = 500ms;

using OwnedUri = Owned<GUri, g_uri_unref>;

OwnedUri url_parse(const std::string& url) {
    OwnedUri uri(g_uri_parse(url.c_str(), static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), nullptr));
    if (!uri) return nullptr;
    const std::string_view scheme = g_uri_get_scheme(uri.get());
    const char* host = g_uri_get_host(uri.get());
    if ((scheme != "ws" && scheme != "wss") || !host || !*host) return nullptr;
    return uri;
}

/// A session without a proxy or compression, either of which would only delay game packets.
Ref<SoupSession> session_make() {
    Ref<SoupSession> session(soup_session_new_with_options("proxy-resolver", nullptr, nullptr));
    soup_session_remove_feature_by_type(session.get(), SOUP_TYPE_WEBSOCKET_EXTENSION_MANAGER);
    return session;
}

bool far_end_is_loopback(GSocket* socket) {
    const Ref<GSocketAddress> far_end(g_socket_get_remote_address(socket, nullptr));
    if (!far_end) return false;
    GInetAddress* address = g_inet_socket_address_get_address(G_INET_SOCKET_ADDRESS(far_end.get()));
    // A listener on "::" sees its IPv4 clients in this form.
    const OwnedText text(g_inet_address_to_string(address));
    return g_inet_address_get_is_loopback(address) || g_str_has_prefix(text.get(), "::ffff:127.");
}

bool message_send(const Handle<WebSocket::State>& state, SoupWebsocketDataType type,
                  std::string payload) {
    if (!state || !state->open || payload.size() > web_socket_max_message) return false;
    state->loop.dispatch([state = state.share(), type, payload = std::move(payload)] {
        state->send(type, payload);
    });
    return true;
}

}  // namespace

void WebSocket::State::connect(const std::string& url, const std::string& trust_file) {
    const OwnedUri uri = url_parse(url);
    if (!uri) return fail("The address is not a ws:// or wss:// URL");

    session_ = session_make();
    loop_hold_for(loop, session_.get());
    if (!trust_file.empty()) {
        Failure failure;
        const OwnedText path(g_canonicalize_filename(trust_file.c_str(), nullptr));
        const Ref<GTlsDatabase> trust(g_tls_file_database_new(path.get(), failure.out()));
        if (!trust) return fail(failure.text());
        soup_session_set_tls_database(session_.get(), trust.get());
    }

    deadline_ = Alarm([this] { fail("No answer in time"); });
    deadline_.set_in(open_timeout);
    const Ref<SoupMessage> request(soup_message_new_from_uri(SOUP_METHOD_GET, uri.get()));
    handshake_start(request.get());
}

void WebSocket::State::handshake_start(SoupMessage* request) {
    // A redirect could lead from "wss" to plain text.
    soup_message_add_flags(request, SOUP_MESSAGE_NO_REDIRECT);
    signal_connect(
        request, "network-event",
        [](SoupMessage*, GSocketClientEvent event, GIOStream* stream, State* self) {
            if (event != G_SOCKET_CLIENT_CONNECTED || self->closed_) return;
            self->socket_note(g_socket_connection_get_socket(G_SOCKET_CONNECTION(stream)));
        },
        this);

    // The request and the pending call each keep this object alive for their handler.
    using Share = std::shared_ptr<LoopObject>;
    g_object_set_data_full(G_OBJECT(request), "owner", new Share(shared_from_this()),
                           [](void* share) { delete static_cast<Share*>(share); });
    connecting_.reset(g_cancellable_new());
    soup_session_websocket_connect_async(
        session_.get(), request, nullptr, nullptr, G_PRIORITY_DEFAULT, connecting_.get(),
        [](GObject*, GAsyncResult* result, void* share) {
            const std::unique_ptr<Share> self(static_cast<Share*>(share));
            static_cast<State&>(**self).handshake_finish(result);
        },
        new Share(shared_from_this()));
}

void WebSocket::State::handshake_finish(GAsyncResult* result) {
    Failure failure;
    SoupWebsocketConnection* connection =
        soup_session_websocket_connect_finish(session_.get(), result, failure.out());
    connecting_.reset();
    if (connection) connection_adopt(connection, web_socket_max_message);
    if (closed_) return finish();
    if (!connection) return fail(failure.text());
    deadline_ = {};
    open = true;
    notify(callbacks.on_open);
}

void WebSocket::State::accept(std::shared_ptr<GuardedStream> stream, std::size_t max_message) {
    guard_ = std::move(stream);
    socket_note(guard_->socket());
    // libsoup wants a URL, and only stores it.
    const OwnedUri unused = url_parse("ws://localhost/");
    connection_adopt(
        soup_websocket_connection_new(guard_->wrap().get(), unused.get(),
                                      SOUP_WEBSOCKET_CONNECTION_SERVER, nullptr, nullptr, nullptr),
        max_message);
    open = true;
}

void WebSocket::State::socket_note(GSocket* socket) {
    socket_.reset(G_SOCKET(g_object_ref(socket)));
    g_socket_set_option(socket, IPPROTO_TCP, TCP_NODELAY, 1, nullptr);
    loopback = far_end_is_loopback(socket);
}

void WebSocket::State::connection_adopt(SoupWebsocketConnection* connection,
                                        std::size_t max_message) {
    using Connection = SoupWebsocketConnection;
    connection_.reset(connection);
    loop_hold_for(loop, connection);
    max_message_ = max_message;
    // This stops a huge frame early. Versions differ on whether the limit itself may pass.
    soup_websocket_connection_set_max_incoming_payload_size(connection, max_message + 1);
    signal_connect(
        connection, "message",
        [](Connection*, int type, GBytes* payload, State* self) {
            self->message_receive(static_cast<SoupWebsocketDataType>(type), payload);
        },
        this);
    signal_connect(
        connection, "error", [](Connection*, GError*, State* self) { self->close_soon(); }, this);
    signal_connect(
        connection, "closing", [](Connection*, State* self) { self->close_soon(); }, this);
    signal_connect(
        connection, "closed",
        [](Connection*, State* self) {
            self->open = false;
            self->loop.post([self, share = self->shared_from_this()] {
                self->close();
                self->finish();
            });
        },
        this);
}

void WebSocket::State::message_receive(SoupWebsocketDataType type, GBytes* payload) {
    if (!open) return;
    if (guard_) guard_->message_completed();
    gsize size = 0;
    const auto* bytes = static_cast<const std::uint8_t*>(g_bytes_get_data(payload, &size));
    if (size > max_message_) {
        close_soon();
    } else if (type == SOUP_WEBSOCKET_DATA_TEXT) {
        notify(callbacks.on_text, std::string(bytes, bytes + size));
    } else {
        notify(callbacks.on_binary, std::vector<std::uint8_t>(bytes, bytes + size));
    }
}

void WebSocket::State::send(SoupWebsocketDataType type, const std::string& payload) {
    if (closed_) return;
    if (soup_websocket_connection_get_state(connection_.get()) != SOUP_WEBSOCKET_STATE_OPEN) return;
    const Owned<GBytes, g_bytes_unref> bytes(g_bytes_new_static(payload.data(), payload.size()));
    soup_websocket_connection_send_message(connection_.get(), type, bytes.get());
}

void WebSocket::State::fail(std::string reason) {
    notify(callbacks.on_error, std::move(reason));
    close();
}

void WebSocket::State::close_soon() {
    open = false;
    later([this] { close(); });
}

void WebSocket::State::close() {
    if (std::exchange(closed_, true)) return;
    open = false;
    deadline_ = {};
    notify(callbacks.on_closed);
    if (connecting_) return g_cancellable_cancel(connecting_.get());
    if (!connection_) return finish();

    deadline_ = Alarm([this, share = shared_from_this()] { finish(); });
    deadline_.set_in(close_timeout);
    if (soup_websocket_connection_get_state(connection_.get()) == SOUP_WEBSOCKET_STATE_OPEN) {
        soup_websocket_connection_close(connection_.get(), SOUP_WEBSOCKET_CLOSE_NORMAL, nullptr);
    }
}

void WebSocket::State::finish() {
    deadline_ = {};
    if (connection_) g_signal_handlers_disconnect_by_data(connection_.get(), this);
    if (socket_) g_socket_shutdown(socket_.get(), true, true, nullptr);
    if (guard_) guard_->close();
    connection_.reset();
    socket_.reset();
    guard_.reset();
    session_.reset();
}

WebSocket::WebSocket(std::shared_ptr<State> state) : state_(std::move(state)) {}

WebSocket::WebSocket(EventLoop& loop, std::string_view url, WebSocketCallbacks callbacks,
                     const std::string& trust_file)
    : state_(std::make_shared<State>(loop)) {
    state_->callbacks = std::move(callbacks);
    // The first connection loads the TLS library, which is too slow for the caller to wait for.
    state_->later([state = state_.share().get(), url = std::string(url), trust_file] {
        state->connect(url, trust_file);
    });
}

void WebSocket::callbacks_set(WebSocketCallbacks callbacks) {
    if (state_) state_->loop.call([&] { state_->callbacks = std::move(callbacks); });
}

bool WebSocket::is_open() const {
    return state_ && state_->open;
}

bool WebSocket::is_loopback() const {
    return state_ && state_->loopback;
}

bool WebSocket::send_text(std::string_view text) {
    const OwnedText valid(g_utf8_make_valid(text.empty() ? "" : text.data(), std::ssize(text)));
    return message_send(state_, SOUP_WEBSOCKET_DATA_TEXT, valid.get());
}

bool WebSocket::send_binary(std::span<const std::uint8_t> bytes) {
    return message_send(state_, SOUP_WEBSOCKET_DATA_BINARY, {bytes.begin(), bytes.end()});
}

std::size_t WebSocket::buffered_amount() const {
    std::size_t amount = 0;
    if (state_) state_->loop.call([&] { amount = state_->buffered_amount(); });
    return amount;
}
