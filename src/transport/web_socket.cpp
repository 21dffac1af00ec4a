// libsoup frames the messages. The connection under it is opened here, because one that libsoup's
// session opens cannot be given a `GuardedStream`.

#include "transport/web_socket.hpp"

#include <netinet/in.h>
#include <netinet/tcp.h>

#include <utility>

#include "transport/detail/tls_trust.hpp"
#include "transport/detail/upgrade.hpp"
#include "transport/detail/web_socket_state.hpp"

using namespace std::chrono_literals;

namespace {

// One span covers the whole opening: `connect` sets it once, and it runs through the name lookup,
// the dialling, the TLS handshake and the upgrade reply until `reply_read` accepts the reply or
// the socket closes.
constexpr auto open_timeout = 15s;
// How long the last messages and the closing handshake may take.
constexpr auto close_timeout = 500ms;

bool address_is_loopback(const std::string& text) {
    const Ref<GInetAddress> address(g_inet_address_new_from_string(text.c_str()));
    return address && g_inet_address_get_is_loopback(address.get());
}

/// Makes the dialler leave from that address, on a port of the system's choice.
bool local_address_set(GSocketClient* dialler, const std::string& text) {
    // This parser takes numeric addresses only and looks no name up, so a host name gives null
    // here instead of holding up the loop.
    const Ref<GSocketAddress> address(g_inet_socket_address_new_from_string(text.c_str(), 0));
    if (!address) return false;
    g_socket_client_set_local_address(dialler, address.get());
    return true;
}

// GLib's own words name the address and the system's error, and are too long for a line of the
// game's menu, where they are shown.

std::string dial_failure_text(const Failure& failure) {
    if (failure.is_in(G_RESOLVER_ERROR)) return "The server's name can't be looked up";
    if (failure.matches(G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED)) {
        return "The connection was refused";
    }
    if (failure.matches(G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE) ||
        failure.matches(G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE)) {
        return "No route to the server";
    }
    if (failure.matches(G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) return "No answer in time";
    return failure.text();
}

// `faults` is what the "accept-certificate" handler noted, as the error itself does not say which
// check failed. The single TLS codes are tested before the line that takes the whole TLS domain,
// which would otherwise swallow them.
std::string handshake_failure_text(const Failure& failure, GTlsCertificateFlags faults) {
    if (failure.matches(G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE)) {
        return certificate_refusal_text(faults);
    }
    // As from a server that speaks plain "ws", or one that is no WebSocket server at all.
    if (failure.matches(G_TLS_ERROR, G_TLS_ERROR_NOT_TLS))
        return "The server did not answer in TLS";
    // A cancelled handshake lands here too, but `close` has set `closed_` by then, so `fail` drops
    // the text.
    if (failure.matches(G_TLS_ERROR, G_TLS_ERROR_EOF) || failure.is_in(G_IO_ERROR)) {
        return "The server hung up during the TLS handshake";
    }
    if (failure.is_in(G_TLS_ERROR)) return "The TLS handshake failed";
    return failure.text();
}

// True means that the message was taken, not that it went out: `open` is tested now, and `send`
// tests the state again when the loop gets to it.
bool message_send(const Handle<WebSocket::State>& state, SoupWebsocketDataType type,
                  std::string payload) {
    if (!state || !state->open || payload.size() > web_socket_max_message) return false;
    // The lambda owns the payload and a share of the state, so both last until it runs, even if
    // the caller's buffer and the `WebSocket` are gone by then.
    state->loop.dispatch([state = state.share(), type, payload = std::move(payload)] {
        state->send(type, payload);
    });
    return true;
}

}  // namespace

// The first of a chain in which each step starts the next from its callback: `connect`,
// `connected`, `tls_start` for "wss" alone, `request_send`, `reply_read`. A failure in a step goes
// to `fail`, which reports it and closes.
void WebSocket::State::connect(const std::string& url, const std::string& trust_file,
                               const std::string& local_address) {
    const OwnedUri uri = url_parse(url);
    if (!uri) return fail("The address is not a ws:// or wss:// URL");

    const Ref<GSocketClient> dialler(g_socket_client_new());
    loop_hold_for(loop, dialler.get());
    g_socket_client_set_enable_proxy(dialler.get(), false);
    if (!local_address.empty() && !local_address_set(dialler.get(), local_address)) {
        return fail("The local address is not a numeric address");
    }
    secure_ = url_is_secure(uri.get());
    // The trust list is made before anything is dialled, so a bad trust file fails without
    // touching the network.
    if (secure_) {
        std::string error;
        trust_ = tls_trust_create(trust_file, error);
        if (!trust_) return fail(error);
    }

    // If it rings while dialling or in the TLS handshake, `fail` leads to `close`, which cancels
    // `connecting_`; the pending callback then still runs and frees what it holds.
    deadline_ = Alarm([this] { fail("No answer in time"); });
    deadline_.set_in(open_timeout);
    // Kept in the state because it is needed twice: `request_send` writes its text, and
    // `reply_read` checks the reply against it.
    request_ = upgrade_request(uri.get());

    // TLS checks the certificate against this name.
    server_.reset(g_network_address_new(g_uri_get_host(uri.get()), g_uri_get_port(uri.get())));
    using Share = std::shared_ptr<LoopObject>;
    // Set exactly while an asynchronous step is pending, the dialling or the TLS handshake.
    // `close` relies on this to tell whether to cancel or to clean up itself.
    connecting_.reset(g_cancellable_new());
    g_socket_client_connect_async(
        dialler.get(), server_.get(), connecting_.get(),
        [](GObject* source, GAsyncResult* result, void* share) {
            // Takes back the share that was allocated for the C callback, so it is freed on every
            // path, and the state lives at least until `connected` returns.
            const std::unique_ptr<Share> self(static_cast<Share*>(share));
            static_cast<State&>(**self).connected(G_SOCKET_CLIENT(source), result);
        },
        new Share(shared_from_this()));
}

void WebSocket::State::connected(GSocketClient* dialler, GAsyncResult* result) {
    Failure failure;
    Ref<GSocketConnection> dialled(g_socket_client_connect_finish(dialler, result, failure.out()));
    if (!dialled) {
        // Cleared before `fail`: with it still set, `close` would cancel a step that has already
        // ended and wait for a callback that never comes.
        connecting_.reset();
        return fail(dial_failure_text(failure));
    }
    loop_hold_for(loop, dialled.get());
    // A reference of its own, because `dialled` is given away below while the guard needs the
    // socket beside the stream.
    Ref<GSocket> socket(G_SOCKET(g_object_ref(g_socket_connection_get_socket(dialled.get()))));
    // The request follows the handshake's last flight at once, not after the server's
    // acknowledgement of it, which the server may hold back for 40 ms.
    g_socket_set_option(socket.get(), IPPROTO_TCP, TCP_NODELAY, 1, nullptr);
    // For TLS `connecting_` stays set, as the handshake is cancelled through the same object. If
    // the socket was closed while dialling, no handshake begins, and `request_send` only cleans
    // up.
    if (secure_ && !closed_) return tls_start(std::move(socket), std::move(dialled));
    connecting_.reset();
    request_send(std::move(socket), Ref<GIOStream>(G_IO_STREAM(dialled.release())));
}

void WebSocket::State::tls_start(Ref<GSocket> socket, Ref<GSocketConnection> dialled) {
    // A connection made with its certificates: otherwise it reads the system's trust list for
    // itself first, some 10 ms of the loop, although it is to trust only `trust_`.
    Failure failure;
    const GType type = g_tls_backend_get_client_connection_type(g_tls_backend_get_default());
    auto* made =
        g_initable_new(type, nullptr, failure.out(), "base-io-stream", dialled.get(),
                       "server-identity", server_.get(), "database", trust_.get(), nullptr);
    if (!made) {
        connecting_.reset();
        return fail(failure.text());
    }
    Ref<GIOStream> secured(G_IO_STREAM(made));
    loop_hold_for(loop, secured.get());
    GTlsConnection* handshaking = G_TLS_CONNECTION(secured.get());
    // Only a refused certificate is seen here, so that the player can be told why.
    signal_connect(
        handshaking, "accept-certificate",
        [](GTlsConnection*, GTlsCertificate*, GTlsCertificateFlags faults, State* self) {
            // Kept until the handshake's callback puts them into words. Returning FALSE lets the
            // refusal stand.
            self->certificate_faults_ = faults;
            return gboolean{FALSE};
        },
        this);

    // While the handshake goes on, so do the socket and the connection.
    struct Pending {
        std::shared_ptr<LoopObject> self;
        Ref<GSocket> socket;
        Ref<GIOStream> secured;
    };
    g_tls_connection_handshake_async(
        handshaking, G_PRIORITY_DEFAULT, connecting_.get(),
        [](GObject* source, GAsyncResult* result, void* data) {
            const std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
            auto& self = static_cast<State&>(*pending->self);
            Failure failure;
            const bool done =
                g_tls_connection_handshake_finish(G_TLS_CONNECTION(source), result, failure.out());
            // The handler was given a bare pointer to the state, so it must not stay on a stream
            // that is passed on.
            g_signal_handlers_disconnect_by_data(source, &self);
            // Cleared before either way on, for the same reason as in `connected`.
            self.connecting_.reset();
            if (!done) return self.fail(handshake_failure_text(failure, self.certificate_faults_));
            self.request_send(std::move(pending->socket), std::move(pending->secured));
        },
        new Pending{shared_from_this(), std::move(socket), std::move(secured)});
}

// The guard is made even for a socket that was closed meanwhile, because `finish` closes the
// connection through it. `close` returned after cancelling, so that call to `finish` is still owed
// here.
void WebSocket::State::request_send(Ref<GSocket> socket, Ref<GIOStream> stream) {
    guard_ = std::make_shared<GuardedStream>(std::move(socket), gio_stream_end(std::move(stream)),
                                             web_socket_max_message);
    if (closed_) return finish();
    guard_->write(request_.text);
    reply_readable_ = guard_->read_watch([this] { reply_read(); });
}

// May run several times: what has come stays in `reply_head_`, and when the stream has no more for
// now a new watch calls this again to go on from there.
void WebSocket::State::reply_read() {
    // Byte by byte, because what follows the head is libsoup's to read.
    while (!reply_head_.ends_with(head_end)) {
        char byte = 0;
        Failure failure;
        const gssize count = guard_->read(&byte, 1, failure.out());
        if (failure.would_block()) {
            reply_readable_ = guard_->read_watch([this] { reply_read(); });
            return;
        }
        if (count <= 0) return fail("The server hung up");
        // Tested before the byte is added, so the head never grows beyond `max_head_size`. A
        // longer one is judged as far as it was read.
        if (reply_head_.size() == max_head_size) break;
        reply_head_ += byte;
    }
    const std::string fault = upgrade_reply_fault(reply_head_, request_);
    if (!fault.empty()) return fail(fault);

    // The watch must go before libsoup starts to read the same stream, and the deadline with it,
    // since the socket now counts as opened.
    reply_readable_.reset();
    deadline_ = {};
    // Before `on_open`, because this sets `open`, without which a message sent from that callback
    // would be refused.
    framing_start(SOUP_WEBSOCKET_CONNECTION_CLIENT, web_socket_max_message);
    notify(callbacks.on_open);
}

// The listener has read the request and written the reply already, so only the framing is left.
// `closing` is the count that the listener's sockets share; null leaves this one uncounted.
void WebSocket::State::accept(std::shared_ptr<GuardedStream> stream, std::size_t max_message,
                              std::shared_ptr<std::size_t> closing) {
    guard_ = std::move(stream);
    closing_ = std::move(closing);
    framing_start(SOUP_WEBSOCKET_CONNECTION_SERVER, max_message);
}

void WebSocket::State::framing_start(SoupWebsocketConnectionType side, std::size_t max_message) {
    // Small messages go out at once instead of waiting for earlier ones to be acknowledged. A
    // client's socket has this from `connected`; an accepted one gets it here.
    g_socket_set_option(guard_->socket(), IPPROTO_TCP, TCP_NODELAY, 1, nullptr);
    far_address = far_end_address(guard_->socket());
    loopback = address_is_loopback(far_address);

    // libsoup wants a URL, and only stores it.
    const OwnedUri unused = url_parse("ws://localhost/");
    connection_adopt(soup_websocket_connection_new(guard_->wrap().get(), unused.get(), side,
                                                   nullptr, nullptr, nullptr),
                     max_message);
    // Set last, as `remote_address` reads `far_address` once this is true.
    open = true;
}

// Takes over the caller's reference. The handlers get a bare pointer to the state, which is why
// `finish` disconnects them before it lets the connection go.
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
            // Posted, because `finish` drops the connection that is still emitting this signal. If
            // `close` has run before, it does nothing now, and `finish` ends the wait before
            // `close_timeout` does.
            self->loop.post([self, share = self->shared_from_this()] {
                self->close();
                self->finish();
            });
        },
        this);
}

void WebSocket::State::message_receive(SoupWebsocketDataType type, GBytes* payload) {
    // After `close_soon` messages may still arrive; they are dropped, so that none is reported
    // once closing has begun.
    if (!open) return;
    guard_->message_completed();
    gsize size = 0;
    const auto* bytes = static_cast<const std::uint8_t*>(g_bytes_get_data(payload, &size));
    // The exact limit, as libsoup was given one byte more. With 4 MiB, a message of 4,194,304
    // bytes passes, and one of 4,194,305 that libsoup lets through ends the connection here.
    if (size > max_message_) {
        close_soon();
    } else if (type == SOUP_WEBSOCKET_DATA_TEXT) {
        notify(callbacks.on_text, std::string(bytes, bytes + size));
    } else {
        notify(callbacks.on_binary, std::vector<std::uint8_t>(bytes, bytes + size));
    }
}

void WebSocket::State::send(SoupWebsocketDataType type, const std::string& payload) {
    // The message may have waited in the loop while the socket closed. This test comes first
    // because `finish` leaves `connection_` null, and libsoup takes messages only in its open
    // state.
    if (closed_) return;
    if (soup_websocket_connection_get_state(connection_.get()) != SOUP_WEBSOCKET_STATE_OPEN) return;
    const Owned<GBytes, g_bytes_unref> bytes(g_bytes_new_static(payload.data(), payload.size()));
    soup_websocket_connection_send_message(connection_.get(), type, bytes.get());
}

// Gives `on_error` and then, through `close`, `on_closed`. Once closed it is silent, so a
// cancelled step or a late failure reports nothing.
void WebSocket::State::fail(std::string reason) {
    if (closed_) return;
    notify(callbacks.on_error, std::move(reason));
    close();
}

// For use inside libsoup's signals, where `close` could release the connection under its caller.
// `open` falls at once, so nothing more is sent or received until then.
void WebSocket::State::close_soon() {
    open = false;
    later([this] { close(); });
}

void WebSocket::State::close() {
    // Only the first call gets past this, which keeps `on_closed` to one call however many ways
    // the end is reached.
    if (std::exchange(closed_, true)) return;
    open = false;
    deadline_ = {};
    notify(callbacks.on_closed);
    // The pending step's callback does the rest.
    if (connecting_) return g_cancellable_cancel(connecting_.get());
    // Nothing is framed yet, so there is no closing handshake to wait for.
    if (!connection_) return finish();
    // Each closing socket keeps a file open, and a flood of refused ones would take them all.
    if (closing_) {
        // With 64 sockets closing already, the next is cut at once and never enters the count.
        if (*closing_ >= listener_max_closing) return finish();
        ++*closing_;
        counted_closing_ = true;
    }

    // The share keeps the state alive for its last messages after the `WebSocket` is gone. The
    // state thus holds itself, until `finish` clears the alarm.
    deadline_ = Alarm([this, share = shared_from_this()] { finish(); });
    deadline_.set_in(close_timeout);
    // If the far end began the close, libsoup is past its open state, and only the "closed" signal
    // or the alarm is awaited.
    if (soup_websocket_connection_get_state(connection_.get()) == SOUP_WEBSOCKET_STATE_OPEN) {
        soup_websocket_connection_close(connection_.get(), SOUP_WEBSOCKET_CLOSE_NORMAL, nullptr);
    }
}

// Reached from the alarm, from "closed" or straight from `close`, and perhaps more than once: each
// step leaves its member empty or tests it, so a second run changes nothing.
void WebSocket::State::finish() {
    deadline_ = {};
    // The flag gives back this socket's place in the shared count once, and only if it took one.
    if (std::exchange(counted_closing_, false)) --*closing_;
    if (connection_) g_signal_handlers_disconnect_by_data(connection_.get(), this);
    reply_readable_.reset();
    if (guard_) guard_->close();
    connection_.reset();
    guard_.reset();
}

WebSocket::WebSocket(std::shared_ptr<State> state) : state_(std::move(state)) {}

WebSocket::WebSocket(EventLoop& loop, std::string_view url, WebSocketCallbacks callbacks,
                     const std::string& trust_file, const std::string& local_address)
    : state_(std::make_shared<State>(loop)) {
    // Set before the opening is queued, so that even a malformed URL finds `on_error` in place.
    state_->callbacks = std::move(callbacks);
    // The first connection loads the TLS library, which is too slow for the caller to wait for.
    state_->later([state = state_.share().get(), url = std::string(url), trust_file,
                   local_address] { state->connect(url, trust_file, local_address); });
}

void WebSocket::callbacks_set(WebSocketCallbacks callbacks) {
    // The lambda borrows the argument, so this must be `call`, which is done when it returns, and
    // not `dispatch`.
    if (state_) state_->loop.call([&] { state_->callbacks = std::move(callbacks); });
}

bool WebSocket::is_open() const {
    return state_ && state_->open;
}

bool WebSocket::is_loopback() const {
    return state_ && state_->loopback;
}

std::string WebSocket::remote_address() const {
    // Empty again after the close, as `open` is false then, whereas `is_loopback` keeps its
    // answer.
    return state_ && state_->open ? state_->far_address : std::string();
}

bool WebSocket::send_text(std::string_view text) {
    // An empty view may hold a null pointer, which GLib does not take. A bad byte becomes the
    // three bytes of U+FFFD, so the size limit applies to the repaired text. A nul byte counts as
    // bad too, so the result is whole when read as a C string.
    const OwnedText valid(g_utf8_make_valid(text.empty() ? "" : text.data(), std::ssize(text)));
    return message_send(state_, SOUP_WEBSOCKET_DATA_TEXT, valid.get());
}

bool WebSocket::send_binary(std::span<const std::uint8_t> bytes) {
    return message_send(state_, SOUP_WEBSOCKET_DATA_BINARY, {bytes.begin(), bytes.end()});
}

void WebSocket::player_set(bool player) {
    if (!state_) return;
    state_->loop.dispatch([state = state_.share(), player] { state->player_set(player); });
}

std::size_t WebSocket::buffered_amount() const {
    std::size_t amount = 0;
    if (state_) state_->loop.call([&] { amount = state_->buffered_amount(); });
    return amount;
}
