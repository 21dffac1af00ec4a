// libsoup's own server neither limits nor times the connections that have not finished their
// handshake, and cannot be given a `GuardedStream`. So they are accepted here, and handed to
// libsoup once they are WebSockets.

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <array>
#include <list>
#include <utility>

#include "transport/address_group.hpp"
#include "transport/detail/upgrade.hpp"
#include "transport/detail/web_socket_state.hpp"
#include "transport/web_socket.hpp"

using namespace std::chrono_literals;

namespace {

constexpr auto handshake_timeout = 10s;
// Unfinished handshakes. Beyond `max_callers_per_group` of one address group the group's own oldest
// is dropped, so that a host that dials in bursts or never finishes holds up nobody else; beyond
// `max_callers` in all, the oldest of all.
constexpr std::size_t max_callers = listener_max_handshakes;
constexpr std::size_t max_callers_per_group = 32;
// Connections that the system holds until they are accepted. It turns away those of a larger
// burst, and their callers try again only a second or more later.
constexpr int listen_backlog = 1024;
// Accepted in one turn of the loop: a burst goes in quickly, and the rest of the work goes on.
constexpr int max_accepts_per_turn = 64;
// The rest after a failed accept, such as when file descriptors have run out.
constexpr auto accept_pause = 100ms;

/// A connection that is not a WebSocket yet.
struct Caller {
    std::string group;  ///< of its address
    std::shared_ptr<GuardedStream> stream;
    std::string request_head;
    Source readable;
    Alarm deadline;

    ~Caller() {
        if (stream) stream->close();
    }
};

/// GLib would take any key, and then fail every handshake.
bool key_fits_certificate(const ListenerConfig& config) {
    const Owned<SSL_CTX, SSL_CTX_free> context(SSL_CTX_new(TLS_server_method()));
    const bool fits =
        SSL_CTX_use_certificate_chain_file(context.get(), config.certificate_file.c_str()) &&
        SSL_CTX_use_PrivateKey_file(context.get(), config.key_file.c_str(), SSL_FILETYPE_PEM) &&
        SSL_CTX_check_private_key(context.get());
    ERR_clear_error();
    return fits;
}

std::string host_and_port(const std::string& address, std::uint16_t port) {
    const bool ipv6 = address.find(':') != std::string::npos;
    return (ipv6 ? "[" + address + "]" : address) + ":" + std::to_string(port);
}

}  // namespace

struct WebSocketListener::State : LoopObject {
    using LoopObject::LoopObject;

    ListenerConfig config;
    std::function<void(WebSocket)> on_accept;
    Ref<GTlsCertificate> certificate;
    Ref<GSocket> socket;
    Source acceptable;
    Alarm pause;
    std::list<std::shared_ptr<Caller>> callers;

    /// This and `socket_open` return what went wrong, or nothing.
    std::string certificate_load() {
        if (config.certificate_file.empty() && config.key_file.empty()) return {};
        if (config.certificate_file.empty() || config.key_file.empty()) {
            return "A certificate and its key must be given together";
        }
        const std::string prefix = "Can't use the certificate " + config.certificate_file +
                                   " with the key " + config.key_file + ": ";
        Failure failure;
        certificate.reset(g_tls_certificate_new_from_files(config.certificate_file.c_str(),
                                                           config.key_file.c_str(), failure.out()));
        if (!certificate) return prefix + failure.text();
        if (!key_fits_certificate(config)) return prefix + "they do not belong together";
        return {};
    }

    std::string socket_open() {
        const std::string prefix =
            "Can't listen on " + host_and_port(config.address, config.port) + ": ";
        const Ref<GSocketAddress> address(
            g_inet_socket_address_new_from_string(config.address.c_str(), config.port));
        if (!address) return prefix + "not a numeric address";

        Failure failure;
        socket.reset(g_socket_new(g_socket_address_get_family(address.get()), G_SOCKET_TYPE_STREAM,
                                  G_SOCKET_PROTOCOL_TCP, failure.out()));
        if (!socket) return prefix + failure.text();
        g_socket_set_blocking(socket.get(), false);
        g_socket_set_listen_backlog(socket.get(), listen_backlog);
        if (!g_socket_bind(socket.get(), address.get(), true, failure.out()) ||
            !g_socket_listen(socket.get(), failure.out())) {
            return prefix + failure.text();
        }
        pause = Alarm([this] { accepting_start(); });
        accepting_start();
        return {};
    }

    std::uint16_t port() const {
        const Ref<GSocketAddress> address(g_socket_get_local_address(socket.get(), nullptr));
        return g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(address.get()));
    }

    void accepting_start() {
        acceptable = socket_watch(socket.get(), [this] { callers_accept(); });
    }

    void callers_accept() {
        for (int accepted = 0; accepted < max_accepts_per_turn && caller_accept(); ++accepted) {
        }
    }

    /// False once there is none left to accept for now.
    bool caller_accept() {
        Failure failure;
        Ref<GSocket> accepted(g_socket_accept(socket.get(), nullptr, failure.out()));
        if (failure.would_block()) return false;
        if (!accepted) {
            acceptable.reset();
            pause.set_in(accept_pause);
            return false;
        }

        std::string group = address_group(far_end_address(accepted.get()));
        Ref<GIOStream> stream(
            G_IO_STREAM(g_socket_connection_factory_create_connection(accepted.get())));
        if (certificate) {
            stream.reset(g_tls_server_connection_new(stream.get(), certificate.get(), nullptr));
            if (!stream) return true;
        }
        GIOStream* base = stream.get();
        loop_hold_for(loop, base);

        callers_make_room(group);
        const auto& caller = callers.emplace_back(std::make_shared<Caller>());
        caller->group = std::move(group);
        caller->stream = std::make_shared<GuardedStream>(std::move(accepted), std::move(stream),
                                                         config.max_incoming_message);
        caller->deadline = Alarm([this, late = caller.get()] { caller_drop(*late); });
        caller->deadline.set_in(handshake_timeout);
        if (certificate) {
            tls_start(G_TLS_CONNECTION(base), caller);
        } else {
            request_await(*caller);
        }
        return true;
    }

    void callers_make_room(const std::string& group) {
        const auto of_group = [&](const auto& caller) { return caller->group == group; };
        if (static_cast<std::size_t>(std::ranges::count_if(callers, of_group)) >=
            max_callers_per_group) {
            callers.erase(std::ranges::find_if(callers, of_group));
        } else if (callers.size() >= max_callers) {
            callers.pop_front();
        }
    }

    void tls_start(GTlsConnection* tls, const std::shared_ptr<Caller>& caller) {
        // While a caller lives, so does its listener.
        struct Pending {
            State* listener;
            std::weak_ptr<Caller> caller;
        };
        const auto on_done = [](GObject* source, GAsyncResult* result, void* data) {
            const std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
            const bool secured =
                g_tls_connection_handshake_finish(G_TLS_CONNECTION(source), result, nullptr);
            const auto waiting = pending->caller.lock();
            if (!waiting) return;
            if (!secured) return pending->listener->caller_drop(*waiting);
            pending->listener->request_await(*waiting);
        };
        g_tls_connection_handshake_async(tls, G_PRIORITY_DEFAULT, nullptr, on_done,
                                         new Pending{this, caller});
    }

    void request_await(Caller& caller) {
        caller.readable =
            source_watch(caller.stream->read_source(), [this, &caller] { request_read(caller); });
    }

    void request_read(Caller& caller) {
        std::array<char, max_head_size> buffer{};
        Failure failure;
        const gssize count = caller.stream->read(buffer.data(), buffer.size(), failure.out());
        if (failure.would_block()) return;
        if (count <= 0) return caller_drop(caller);
        caller.request_head.append(buffer.data(), count);
        if (caller.request_head.size() > max_head_size) return caller_drop(caller);
        if (!caller.request_head.ends_with(head_end)) return;

        const UpgradeReply reply = upgrade_reply(caller.request_head, config.path);
        if (caller.stream->write(reply.text) && reply.accepted) hand_over(std::move(caller.stream));
        caller_drop(caller);
    }

    void hand_over(std::shared_ptr<GuardedStream> stream) {
        const auto state = std::make_shared<WebSocket::State>(loop);
        state->accept(std::move(stream), config.max_incoming_message);
        later([this, accepted = std::make_shared<WebSocket>(state)] {
            if (on_accept) on_accept(std::move(*accepted));
        });
    }

    void caller_drop(Caller& caller) {
        callers.remove_if([gone = &caller](const auto& other) { return other.get() == gone; });
    }

    void close() override {
        callers.clear();
        acceptable.reset();
        pause = {};
        if (socket) g_socket_close(socket.get(), nullptr);
        socket.reset();
    }
};

WebSocketListener::WebSocketListener(EventLoop& loop, const ListenerConfig& config,
                                     std::function<void(WebSocket)> on_accept)
    : state_(std::make_shared<State>(loop)) {
    loop.call([&] {
        state_->config = config;
        state_->on_accept = std::move(on_accept);
        error_ = state_->certificate_load();
        if (error_.empty()) error_ = state_->socket_open();
        if (!error_.empty()) return;
        port_ = state_->port();
        url_ = (state_->certificate ? "wss://" : "ws://") + host_and_port(config.address, port_) +
               config.path;
    });
}
