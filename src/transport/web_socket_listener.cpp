// libsoup's own server neither limits nor times the connections that have not finished their
// handshake, and cannot be given a `GuardedStream`. So they are accepted here, and handed to
// libsoup once they are WebSockets. Until then a connection costs the loop next to nothing: a TLS
// caller gets its OpenSSL connection only when its whole ClientHello has come, each step of its
// handshake and the reading of its request wait for their turn in the handshake budget
// (tls_admission.hpp), all that it costs the loop from its accept to its close is charged there,
// and everything is driven by the loop, without threads.

#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <list>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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
// Unfinished handshakes. Beyond `max_callers_per_group` of one address group the group's own are
// cut, so that a host that dials in bursts or never finishes holds up nobody else; beyond
// `max_callers_per_site` of one IPv6 /48, over all its /64s, the site's own; and once the table is
// full (`listener_max_handshakes`, or as many as the open files allow), those of the site and the
// group in it that hold the most: of equally large sites one that holds a caller that has sent
// nothing, then the one that holds the oldest, and of equally large groups the one that holds the
// oldest. Of a group, one that has sent nothing goes first, then the oldest.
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
    /// Once its whole ClientHello has come, when its deadline moves from the first record's to the
    /// whole handshake's.
    bool hello_come = false;
    /// Once it has sent a byte: a caller that has sent nothing is cut first.
    bool spoken = false;
    /// Of its first bytes, as many as were there at the last look.
    std::size_t peeked = 0;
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

using Callers = std::list<std::shared_ptr<Caller>>;

/// The site whose callers are counted together: the /48, or for IPv4 the group itself.
const std::string& site_of(const BudgetAccount& account) {
    return account.site.empty() ? account.group : account.site;
}

/// Looks at the caller's first bytes without reading them. Nothing while none have come; a
/// hang-up or an error is not TLS.
std::optional<HelloLook> hello_look(GSocket* socket, std::span<std::uint8_t> buffer,
                                    std::size_t& count) {
    const ssize_t received =
        recv(g_socket_get_fd(socket), buffer.data(), buffer.size(), MSG_PEEK | MSG_DONTWAIT);
    if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        return std::nullopt;
    }
    if (received <= 0) return HelloLook{.progress = HelloProgress::other};
    count = static_cast<std::size_t>(received);
    return client_hello_look(buffer.first(count));
}

/// Lets the socket be seen as readable only once `count` bytes have come, or it has ended.
void readable_from(GSocket* socket, std::size_t count) {
    const int bytes = static_cast<int>(count);
    setsockopt(g_socket_get_fd(socket), SOL_SOCKET, SO_RCVLOWAT, &bytes, sizeof bytes);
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
    return caller.hello_come ? tls_failure_unfinished : tls_failure_no_hello;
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
        std::make_shared<HandshakeBudget>(tls_group_share, tls_site_share, tls_all_share);
    /// Where TLS connections that are not players' wait to read, paid from the same budget.
    std::shared_ptr<ReadingTurns> reading_turns = std::make_shared<ReadingTurns>(budget);
    /// How many of the sockets handed out are closing.
    std::shared_ptr<std::size_t> closing = std::make_shared<std::size_t>(0);
    std::size_t max_callers = listener_max_handshakes;
    Callers callers;
    /// The callers of each group, and of each site (see `site_of`).
    std::unordered_map<std::string, std::size_t> held_by_group;
    std::unordered_map<std::string, std::size_t> held_by_site;
    Alarm admitting;
    /// When `admitting` rings, if it is set.
    std::optional<std::chrono::microseconds> admitting_at;
    HandshakeBudget::Ticket last_ticket = 0;
    std::vector<std::uint8_t> look_buffer = std::vector<std::uint8_t>(hello_look_limit);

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

    /// The loop's time that `work` takes is charged to `account`. For TLS callers only: ws://
    /// keeps its own limits.
    template <typename Work>
    void charged(const BudgetAccount& account, Work work) {
        if (!tls) return work();
        const auto start = thread_cpu_now();
        work();
        budget->charge(account, thread_cpu_now() - start, clock_now());
    }

    /// For the work that a caller's callback does, its end included.
    template <typename Work>
    auto charged_to(Caller& caller, Work work) {
        return [this, &caller, work] {
            // A copy: the caller may be gone when the work is done.
            const BudgetAccount account = caller.account;
            charged(account, work);
        };
    }

    void accepting_start() {
        acceptable = socket_watch(socket.get(), [this] { callers_accept(); });
    }

    void callers_accept() {
        for (int accepted = 0;
             accepted < max_accepts_per_turn && strangers_have_credit() && caller_accept();
             ++accepted) {
        }
    }

    /// While all callers together owe more than their burst, newcomers wait in the system's
    /// queue.
    bool strangers_have_credit() {
        if (!tls) return true;
        const auto credit = budget->overdraft_wait(clock_now());
        if (!credit) return true;
        acceptable.reset();
        pause.set_at(*credit);
        return false;
    }

    /// False once there is none left to accept for now.
    bool caller_accept() {
        const auto start = thread_cpu_now();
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
        auto spent = thread_cpu_now() - start;
        callers_make_room(account);
        const auto admitted = thread_cpu_now();
        Caller& caller = caller_add(std::move(account));
        if (tls) {
            caller.socket = std::move(accepted);
            caller.deadline.set_in(tls_first_record_timeout);
            caller.readable = socket_watch(
                caller.socket.get(), charged_to(caller, [this, &caller] { hello_await(caller); }));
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
        spent += thread_cpu_now() - admitted;
        if (tls) budget->charge(caller.account, spent, clock_now());
        return true;
    }

    Caller& caller_add(BudgetAccount account) {
        ++held_by_group[account.group];
        ++held_by_site[site_of(account)];
        Caller& caller = *callers.emplace_back(std::make_shared<Caller>());
        caller.ticket = ++last_ticket;
        caller.account = std::move(account);
        caller.accepted_at = clock_now();
        caller.deadline = Alarm(charged_to(caller, [this, &caller] { deadline_reach(caller); }));
        return caller;
    }

    void caller_remove(Callers::iterator gone) {
        const BudgetAccount& account = (*gone)->account;
        if (--held_by_group[account.group] == 0) held_by_group.erase(account.group);
        if (--held_by_site[site_of(account)] == 0) held_by_site.erase(site_of(account));
        callers.erase(gone);
    }

    void caller_drop(Caller& caller) {
        const auto gone = std::ranges::find_if(
            callers, [&](const auto& other) { return other.get() == &caller; });
        if (gone != callers.end()) caller_remove(gone);
    }

    // Room for a newcomer. Beyond its group's places its group's own are cut, and beyond its
    // site's the site's; in a full table, those of the site that holds the most, and of the group
    // in it that holds the most, so that no crowd of addresses cuts one who came alone. Of equally
    // large sites, one that holds a caller that has sent nothing goes first, then the one that
    // holds the oldest.
    void callers_make_room(const BudgetAccount& account) {
        if (held(held_by_group, account.group) >= max_callers_per_group) {
            return group_cut(account.group);
        }
        if (!account.site.empty() && held(held_by_site, account.site) >= max_callers_per_site) {
            return group_cut(largest_group_of(account.site));
        }
        if (callers.size() < max_callers) return;
        const Caller* const of_largest_site = first_to_cut(
            [&](const Caller& caller) { return held(held_by_site, site_of(caller.account)); });
        if (of_largest_site) group_cut(largest_group_of(site_of(of_largest_site->account)));
    }

    static std::size_t held(const std::unordered_map<std::string, std::size_t>& table,
                            const std::string& name) {
        const auto found = table.find(name);
        return found == table.end() ? 0 : found->second;
    }

    /// Of the callers whose `size` is largest and more than nothing, the oldest that has sent
    /// nothing, or else the oldest; in two looks through the callers, who are held oldest first.
    template <typename Size>
    const Caller* first_to_cut(Size size) const {
        std::size_t largest = 0;
        for (const auto& caller : callers) largest = std::max(largest, size(*caller));
        const Caller* oldest = nullptr;
        for (const auto& caller : callers) {
            if (largest == 0 || size(*caller) != largest) continue;
            if (!caller->spoken) return caller.get();
            if (!oldest) oldest = caller.get();
        }
        return oldest;
    }

    /// Of the site's groups, the one that holds the most, of equals the one that holds the
    /// oldest. Not the one of a caller that has sent nothing: callers wait for their first look
    /// while the site is over its share, and cutting the next to be looked at would let none of
    /// the site's get in.
    std::string largest_group_of(const std::string& site) const {
        std::string largest;
        std::size_t most = 0;
        for (const auto& caller : callers) {
            if (site_of(caller->account) != site) continue;
            const std::size_t count = held(held_by_group, caller->account.group);
            if (count > most) {
                most = count;
                largest = caller->account.group;
            }
        }
        return largest;
    }

    /// Of the group, the oldest that has sent nothing, or else the oldest; charged to the group.
    void group_cut(const std::string& group) {
        const auto of_group = [&](const auto& caller) { return caller->account.group == group; };
        auto cut = std::ranges::find_if(
            callers, [&](const auto& caller) { return of_group(caller) && !caller->spoken; });
        if (cut == callers.end()) cut = std::ranges::find_if(callers, of_group);
        if (cut == callers.end()) return;
        const BudgetAccount account = (*cut)->account;
        charged(account, [&] { caller_remove(cut); });
    }

    /// The caller has begun to speak TLS. Once its whole hello has come, its handshake may begin,
    /// and each of its steps waits for its turn. A hang-up or a caller that speaks no TLS is
    /// dropped at once.
    void hello_await(Caller& caller) {
        std::size_t count = 0;
        const std::optional<HelloLook> look = hello_look(caller.socket.get(), look_buffer, count);
        if (!look) return;
        if (look->progress == HelloProgress::other) {
            return caller_fail(caller, not_tls_reason(caller.socket.get()));
        }
        caller.spoken = true;
        if (look->progress == HelloProgress::whole) return hello_come(caller);
        // Woken with nothing new: the caller has hung up halfway.
        if (count <= caller.peeked) return caller_fail(caller, tls_failure_hung_up_silent);
        caller.peeked = count;
        readable_from(caller.socket.get(), look->bytes_needed);
    }

    /// The rest of the handshake may take its time, its wait for its turn included. Until then,
    /// part of a hello buys a caller no more than saying nothing.
    void hello_come(Caller& caller) {
        caller.hello_come = true;
        if (caller.peeked > 0) readable_from(caller.socket.get(), 1);
        caller.deadline.set_at(caller.accepted_at + handshake_timeout);
        step_await(caller);
    }

    /// Its own bytes have had their time; a hello that came whole in the meantime still counts.
    void deadline_reach(Caller& caller) {
        if (tls && !caller.hello_come) {
            std::size_t count = 0;
            const auto look = hello_look(caller.socket.get(), look_buffer, count);
            if (look && look->progress == HelloProgress::whole) return hello_come(caller);
        }
        caller_fail(caller, deadline_reason(caller));
    }

    void step_await(Caller& caller) {
        caller.readable.reset();
        caller.budget = budget.get();
        // Once its hello has been answered, a caller's steps are cheap, and bring its handshake to
        // an end. Until then, such as after a request for another key share, or while a hello too
        // large for one read comes in, its next step may be the costly one.
        const bool follow_up = caller.stream || (caller.tls && caller.tls->hello_answered());
        const auto now = clock_now();
        budget->wait(caller.ticket, caller.account, now,
                     follow_up ? StepKind::follow_up : StepKind::first);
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
        // Strangers' reads take turns with the steps at the strangers' share.
        if (reading_turns->steps_give_way(clock_now())) {
            return admitting_schedule(clock_now() + giving_way_time);
        }
        const auto start = clock_now();
        while (clock_now() - start < tls_admission_slice) {
            const auto ticket = budget->admit(clock_now());
            if (!ticket) break;
            const auto admitted = std::ranges::find_if(
                callers, [&](const auto& caller) { return caller->ticket == *ticket; });
            if (admitted == callers.end()) continue;
            Caller& caller = **admitted;
            caller.budget = nullptr;
            reading_turns->steps_taken();
            charged_to(caller, [this, &caller] {
                if (caller.stream) return request_read(caller);
                handshake_step(caller);
            })();
        }
        if (const auto next = budget->next_admission(clock_now())) admitting_schedule(*next);
    }

    /// Takes the handshake as far as it goes without waiting.
    void handshake_step(Caller& caller) {
        if (!caller.tls) {
            caller.tls = std::make_unique<TlsServerEnd>(
                tls, Ref<GSocket>(G_SOCKET(g_object_ref(caller.socket.get()))));
        }
        const TlsStep step = caller.tls->handshake();
        const auto await = [&](GIOCondition condition) {
            caller.readable = socket_watch(
                caller.socket.get(), charged_to(caller, [this, &caller] { step_await(caller); }),
                condition);
        };
        switch (step) {
            case TlsStep::wants_read: return await(G_IO_IN);
            case TlsStep::wants_write: return await(G_IO_OUT);
            case TlsStep::failed: return caller_fail(caller, caller.tls->failure());
            case TlsStep::done:
                // Its request is read in the handshake's turns, a step of its own, and only the
                // WebSocket reads in the strangers' reading turns.
                caller.stream = std::make_shared<GuardedStream>(
                    std::move(caller.socket), std::move(caller.tls), config.max_incoming_message,
                    nullptr, caller.account);
                return request_await(caller);
        }
    }

    /// Over TLS, reading the request waits for its turn as a handshake's step does.
    void request_await(Caller& caller) {
        caller.readable = caller.stream->read_watch(charged_to(caller, [this, &caller] {
            if (tls) return step_await(caller);
            request_read(caller);
        }));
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
        if (tls) stream->turns_join(reading_turns);
        const auto state = std::make_shared<WebSocket::State>(loop);
        // A plain server's closing WebSockets are not counted: each has its half second.
        state->accept(std::move(stream), config.max_incoming_message, tls ? closing : nullptr);
        later([this, accepted = std::make_shared<WebSocket>(state)] {
            if (on_accept) on_accept(std::move(*accepted));
        });
    }

    /// Drops a caller, and tells why.
    void caller_fail(Caller& caller, const std::string& reason) {
        if (config.on_handshake_failure) config.on_handshake_failure(caller.account.group, reason);
        caller_drop(caller);
    }

    void close() override {
        callers.clear();
        held_by_group.clear();
        held_by_site.clear();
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

void WebSocketListener::handshakes_allow(std::size_t count) {
    state_->loop.call([&] {
        state_->max_callers = std::clamp(count, listener_max_handshakes, listener_most_handshakes);
    });
}
