// libsoup's own server neither limits nor times the connections that have not finished their
// handshake, and cannot be given a `GuardedStream`. So they are accepted here, and handed to
// libsoup once they are WebSockets. Until then a connection costs the loop next to nothing: a TLS
// caller gets its OpenSSL connection only when its first byte has come, each step of its
// handshake waits for its turn in the handshake budget (tls_admission.hpp), and everything is
// driven by the loop, without threads.

#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <list>
#include <optional>
#include <utility>

#include "transport/address_group.hpp"
#include "transport/detail/reading_turns.hpp"
#include "transport/detail/tls_admission.hpp"
#include "transport/detail/tls_failures.hpp"
#include "transport/detail/tls_server.hpp"
#include "transport/detail/upgrade.hpp"
#include "transport/detail/web_socket_state.hpp"
#include "transport/web_socket.hpp"

using namespace std::chrono_literals;

namespace {

/// For the whole of the TLS and the WebSocket handshakes.
constexpr auto handshake_timeout = 10s;
// Unfinished handshakes. Beyond `max_callers_per_group` of one address group the group's own oldest
// is dropped, so that a host that dials in bursts or never finishes holds up nobody else; beyond
// `max_callers_per_site` of one IPv6 /48, over all its /64s, the site's own oldest; beyond
// `max_callers` in all, the oldest of all.
constexpr std::size_t max_callers = listener_max_handshakes;
constexpr std::size_t max_callers_per_group = 32;
constexpr std::size_t max_callers_per_site = 64;
// Connections that the system holds until they are accepted. It turns away those of a larger
// burst, and their callers try again only a second or more later.
constexpr int listen_backlog = 1024;
// Accepted in one turn of the loop: a burst goes in quickly, and the rest of the work goes on.
constexpr int max_accepts_per_turn = 64;
// The rest after a failed accept, such as when file descriptors have run out.
constexpr auto accept_pause = 100ms;

/// A connection that is not a WebSocket yet.
struct Caller {
    HandshakeBudget::Ticket ticket = 0;
    BudgetAccount account;  ///< of its address
    std::chrono::microseconds accepted_at{};
    /// Until `stream` holds it.
    Ref<GSocket> socket;
    /// While the TLS handshake goes on.
    std::unique_ptr<TlsServerEnd> tls;
    /// Once its first record has come whole, or its hello has been read, when its deadline moves
    /// from the first record's to the whole handshake's.
    bool hello_read = false;
    /// Once the request can be read.
    std::shared_ptr<GuardedStream> stream;
    std::string request_head;
    Source readable;
    Alarm deadline;
    /// Set while the caller waits for its turn there.
    HandshakeBudget* budget = nullptr;

    Caller() = default;
    Caller(const Caller&) = delete;
    Caller& operator=(const Caller&) = delete;
    ~Caller() {
        if (budget) budget->leave(ticket);
        readable.reset();
        tls.reset();
        if (stream) stream->close();
        if (socket) g_socket_close(socket.get(), nullptr);
    }
};

/// A TLS connection opens with a handshake record.
constexpr std::uint8_t tls_handshake_record = 0x16;

/// A record's header: its type, its version and the length of what follows, in two bytes.
constexpr std::size_t tls_record_header_size = 5;
constexpr std::size_t tls_record_length_at = 3;

enum class FirstRecord { none_yet, begun, whole, other };

/// Looks without reading, and so without a cost worth a turn of the budget.
FirstRecord first_record(GSocket* socket) {
    const int descriptor = g_socket_get_fd(socket);
    std::array<std::uint8_t, tls_record_header_size> header{};
    const ssize_t count = recv(descriptor, header.data(), header.size(), MSG_PEEK | MSG_DONTWAIT);
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        return FirstRecord::none_yet;
    }
    if (count <= 0 || header[0] != tls_handshake_record) return FirstRecord::other;
    if (static_cast<std::size_t>(count) < header.size()) return FirstRecord::begun;
    const std::size_t length = header[tls_record_length_at] << 8 | header[tls_record_length_at + 1];
    int available = 0;
    if (ioctl(descriptor, FIONREAD, &available) != 0) return FirstRecord::begun;
    return static_cast<std::size_t>(available) >= header.size() + length ? FirstRecord::whole
                                                                         : FirstRecord::begun;
}

/// Why a caller whose first bytes begin no TLS record goes.
const char* not_tls_reason(GSocket* socket) {
    char byte = 0;
    const ssize_t count = recv(g_socket_get_fd(socket), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return count > 0 ? tls_failure_not_tls : tls_failure_hung_up_silent;
}

/// Why a caller whose time ran out goes: `handshake_timeout` or `tls_first_record_timeout`.
const char* deadline_reason(const Caller& caller) {
    if (caller.stream) return "no WebSocket request within 10 s";
    return caller.hello_read ? tls_failure_unfinished : tls_failure_no_hello;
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
    std::shared_ptr<TlsServerContext> tls;
    std::vector<std::string> warnings;  ///< about the certificate first read
    Ref<GSocket> socket;
    Source acceptable;
    Alarm pause;
    // Before the callers, which leave it as they go.
    std::shared_ptr<HandshakeBudget> budget =
        std::make_shared<HandshakeBudget>(tls_group_share, tls_all_share);
    /// Where TLS connections that are not players' wait to read, paid from the same budget.
    std::shared_ptr<ReadingTurns> reading_turns = std::make_shared<ReadingTurns>(budget);
    /// How many of the sockets handed out are closing.
    std::shared_ptr<std::size_t> closing = std::make_shared<std::size_t>(0);
    std::list<std::shared_ptr<Caller>> callers;
    Alarm admitting;
    /// When `admitting` rings, if it is set.
    std::optional<std::chrono::microseconds> admitting_at;
    HandshakeBudget::Ticket last_ticket = 0;

    /// This and `socket_open` return what went wrong, or nothing.
    std::string certificate_load() {
        if (config.certificate_file.empty() && config.key_file.empty()) return {};
        if (config.certificate_file.empty() || config.key_file.empty()) {
            return "A certificate and its key must be given together";
        }
        TlsContextMade made = TlsServerContext::make(config.certificate_file, config.key_file);
        tls = std::move(made.context);
        warnings = std::move(made.warnings);
        return made.error;
    }

    /// Callers from now on get the new context; those before keep theirs.
    CertificateLoad certificate_reload() {
        if (!tls) return {.error = "The server has no certificate to read again: it serves ws://"};
        TlsContextMade made =
            TlsServerContext::make(config.certificate_file, config.key_file, tls.get());
        if (made.context) tls = std::move(made.context);
        return {.error = std::move(made.error), .warnings = std::move(made.warnings)};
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
        admitting = Alarm([this] { handshakes_admit(); });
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

        const std::string address = far_end_address(accepted.get());
        BudgetAccount account{.group = address_group(address), .site = address_site(address)};
        callers_make_room(account);
        Caller& caller = *callers.emplace_back(std::make_shared<Caller>());
        caller.ticket = ++last_ticket;
        caller.account = std::move(account);
        caller.accepted_at = clock_now();
        caller.deadline = Alarm([this, &caller] { caller_fail(caller, deadline_reason(caller)); });
        if (tls) {
            caller.socket = std::move(accepted);
            caller.deadline.set_in(tls_first_record_timeout);
            caller.readable =
                socket_watch(caller.socket.get(), [this, &caller] { first_record_come(caller); });
        } else {
            caller.deadline.set_in(handshake_timeout);
            Ref<GIOStream> connection(
                G_IO_STREAM(g_socket_connection_factory_create_connection(accepted.get())));
            loop_hold_for(loop, connection.get());
            caller.stream = std::make_shared<GuardedStream>(std::move(accepted),
                                                            gio_stream_end(std::move(connection)),
                                                            config.max_incoming_message);
            request_await(caller);
        }
        return true;
    }

    void callers_make_room(const BudgetAccount& account) {
        const auto of_group = [&](const auto& caller) {
            return caller->account.group == account.group;
        };
        const auto of_site = [&](const auto& caller) {
            return !account.site.empty() && caller->account.site == account.site;
        };
        if (static_cast<std::size_t>(std::ranges::count_if(callers, of_group)) >=
            max_callers_per_group) {
            callers.erase(std::ranges::find_if(callers, of_group));
        } else if (static_cast<std::size_t>(std::ranges::count_if(callers, of_site)) >=
                   max_callers_per_site) {
            callers.erase(std::ranges::find_if(callers, of_site));
        } else if (callers.size() >= max_callers) {
            callers.pop_front();
        }
    }

    /// The caller has begun to speak TLS, so its handshake may begin; each of its steps waits
    /// for its turn. A hang-up or a caller that speaks no TLS is dropped at once.
    void first_record_come(Caller& caller) {
        const FirstRecord record = first_record(caller.socket.get());
        if (record == FirstRecord::none_yet) return;
        if (record == FirstRecord::other) {
            return caller_fail(caller, not_tls_reason(caller.socket.get()));
        }
        // Its turn in the budget may take a while: that is the server's time, not the caller's.
        if (record == FirstRecord::whole) hello_come(caller);
        step_await(caller);
    }

    /// The rest of the handshake may take its time. Until then, a byte or two buy a caller no
    /// more than saying nothing.
    void hello_come(Caller& caller) {
        if (caller.hello_read) return;
        caller.hello_read = true;
        caller.deadline.set_at(caller.accepted_at + handshake_timeout);
    }

    void step_await(Caller& caller) {
        caller.readable.reset();
        caller.budget = budget.get();
        const auto now = clock_now();
        budget->wait(caller.ticket, caller.account, now);
        admitting_schedule(*budget->next_admission(now));
    }

    /// Rings the alarm at `time`, unless it rings sooner already.
    void admitting_schedule(std::chrono::microseconds time) {
        if (admitting_at && *admitting_at <= time) return;
        admitting_at = time;
        admitting.set_at(time);
    }

    void handshakes_admit() {
        admitting_at.reset();
        const auto start = clock_now();
        while (clock_now() - start < tls_admission_slice) {
            const auto ticket = budget->admit(clock_now());
            if (!ticket) break;
            const auto admitted = std::ranges::find_if(
                callers, [&](const auto& caller) { return caller->ticket == *ticket; });
            if (admitted != callers.end()) handshake_step(**admitted);
        }
        if (const auto next = budget->next_admission(clock_now())) admitting_schedule(*next);
    }

    /// Takes the handshake as far as it goes without waiting, and charges the group for it.
    void handshake_step(Caller& caller) {
        caller.budget = nullptr;
        const auto start = clock_now();
        if (!caller.tls) {
            caller.tls = std::make_unique<TlsServerEnd>(
                tls, Ref<GSocket>(G_SOCKET(g_object_ref(caller.socket.get()))));
        }
        const TlsStep step = caller.tls->handshake();
        budget->charge(caller.account, clock_now() - start, clock_now());
        if (caller.tls->hello_read()) hello_come(caller);

        const auto await = [&](GIOCondition condition) {
            caller.readable = socket_watch(
                caller.socket.get(), [this, &caller] { step_await(caller); }, condition);
        };
        switch (step) {
            case TlsStep::wants_read: return await(G_IO_IN);
            case TlsStep::wants_write: return await(G_IO_OUT);
            case TlsStep::failed: return caller_fail(caller, caller.tls->failure());
            case TlsStep::done:
                caller.stream = std::make_shared<GuardedStream>(
                    std::move(caller.socket), std::move(caller.tls), config.max_incoming_message,
                    reading_turns, caller.account);
                return request_await(caller);
        }
    }

    void request_await(Caller& caller) {
        caller.readable = caller.stream->read_watch([this, &caller] { request_read(caller); });
    }

    void request_read(Caller& caller) {
        std::array<char, max_head_size> buffer{};
        Failure failure;
        const gssize count = caller.stream->read(buffer.data(), buffer.size(), failure.out());
        if (failure.would_block()) return request_await(caller);
        if (count <= 0) return caller_drop(caller);
        // A game that dials "wss" here hears at once that it may not, not after the deadline.
        if (!tls && caller.request_head.empty() && buffer[0] == tls_handshake_record) {
            return caller_fail(caller, tls_failure_plain_server);
        }
        caller.request_head.append(buffer.data(), count);
        if (caller.request_head.size() > max_head_size) return caller_drop(caller);
        if (!caller.request_head.ends_with(head_end)) return request_await(caller);

        const UpgradeReply reply = upgrade_reply(caller.request_head, config.path);
        if (caller.stream->write(reply.text) && reply.accepted) hand_over(std::move(caller.stream));
        caller_drop(caller);
    }

    void hand_over(std::shared_ptr<GuardedStream> stream) {
        const auto state = std::make_shared<WebSocket::State>(loop);
        state->accept(std::move(stream), config.max_incoming_message, closing);
        later([this, accepted = std::make_shared<WebSocket>(state)] {
            if (on_accept) on_accept(std::move(*accepted));
        });
    }

    /// Drops a caller, and tells why.
    void caller_fail(Caller& caller, const std::string& reason) {
        if (config.on_handshake_failure) config.on_handshake_failure(caller.account.group, reason);
        caller_drop(caller);
    }

    void caller_drop(Caller& caller) {
        callers.remove_if([gone = &caller](const auto& other) { return other.get() == gone; });
    }

    void close() override {
        callers.clear();
        acceptable.reset();
        pause = {};
        admitting = {};
        admitting_at.reset();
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
        warnings_ = state_->warnings;
        port_ = state_->port();
        url_ =
            (state_->tls ? "wss://" : "ws://") + host_and_port(config.address, port_) + config.path;
    });
}

CertificateLoad WebSocketListener::certificate_reload() {
    CertificateLoad load;
    if (state_) state_->loop.call([&] { load = state_->certificate_reload(); });
    return load;
}
