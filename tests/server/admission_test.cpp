// Who gets in over TLS while crowds of addresses call, against the real program and real sockets
// on loopback: a newcomer on a slow line, behind handshakes from hundreds of addresses or a flood
// of silent connects; a caller whose first bytes come slowly, or never whole; and a /48 of many
// /64s against one /64 elsewhere. The tests run in a network namespace of their own, where they may
// put IPv6 addresses on loopback.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "server/server.hpp"
#include "support/callers.hpp"
#include "support/cpu_time.hpp"
#include "support/load_process.hpp"
#include "support/load_turn.hpp"
#include "support/namespace_run.hpp"
#include "support/party.hpp"
#include "support/server_process.hpp"
#include "support/socket_reply.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double milliseconds(Clock::duration time) {
    return std::chrono::duration<double, std::milli>(time).count();
}

/// A server that listens on both families at one port, with a certificate for 127.0.0.1 of the
/// key that is asked for.
class TlsServer {
public:
    explicit TlsServer(const std::string& key_kind = "ec -pkeyopt ec_paramgen_curve:P-256")
        : certificate_("IP:127.0.0.1", key_kind),
          process_({"--listen", "[::]:0", "--cert", certificate_.file, "--key", certificate_.key}) {
    }

    bool started() const {
        return certificate_.made && process_.first_line().starts_with("Listening");
    }
    const std::string& first_line() const { return process_.first_line(); }
    pid_t pid() const { return process_.pid(); }
    std::uint16_t port() const {
        const std::string url = process_.url();
        return static_cast<std::uint16_t>(std::stoi(url.substr(url.find("]:") + 2)));
    }
    std::string path() const {
        const std::string url = process_.url();
        return url.substr(url.find('/', url.find("]:")));
    }
    /// Through IPv4, which the certificate names.
    std::string url(std::uint16_t port) const {
        return "wss://127.0.0.1:" + std::to_string(port) + path();
    }
    std::string url() const { return url(port()); }
    const std::string& trust_file() const { return certificate_.file; }

private:
    Certificate certificate_;
    ServerProcess process_;
};

/// Connections to a server, each from a fresh address, whose every flight of bytes comes late in
/// each direction: a player across the world. On a thread of its own.
class DelayingRelay {
public:
    DelayingRelay(std::uint16_t server_port, std::chrono::milliseconds delay)
        : server_port_(server_port), delay_(delay) {
        listening_ = Descriptor(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const sockaddr_storage local = socket_address("127.0.0.1", 0);
        bind(listening_.get(), reinterpret_cast<const sockaddr*>(&local), sizeof(sockaddr_in));
        listen(listening_.get(), 16);
        sockaddr_in bound{};
        socklen_t size = sizeof bound;
        getsockname(listening_.get(), reinterpret_cast<sockaddr*>(&bound), &size);
        port_ = ntohs(bound.sin_port);
        thread_ = std::jthread([this](const std::stop_token& stop) { run(stop); });
    }

    std::uint16_t port() const { return port_; }

    /// The address that the next connection reaches the server from.
    void next_from(const std::string& address) {
        const std::scoped_lock lock(mutex_);
        next_from_ = address;
    }

private:
    struct Flight {
        Clock::time_point due;
        std::string bytes;  ///< empty: the sender has hung up
    };
    /// One direction of a connection.
    struct Pipe {
        int from = -1;
        int to = -1;
        std::deque<Flight> flights;
        bool ended = false;
    };
    struct Pair {
        Descriptor near;
        Descriptor far;
        Pipe out;
        Pipe back;
    };

    void run(const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            std::vector<pollfd> watched = {{.fd = listening_.get(), .events = POLLIN}};
            for (const Pair& pair : pairs_) {
                for (const Pipe* pipe : {&pair.out, &pair.back}) {
                    if (!pipe->ended) watched.push_back({.fd = pipe->from, .events = POLLIN});
                }
            }
            poll(watched.data(), watched.size(), 1);
            if (watched[0].revents & POLLIN) pair_open();
            for (Pair& pair : pairs_) {
                for (Pipe* pipe : {&pair.out, &pair.back}) pipe_move(*pipe);
            }
            std::erase_if(pairs_, [](const Pair& pair) {
                return pair.out.ended && pair.back.ended && pair.out.flights.empty() &&
                       pair.back.flights.empty();
            });
        }
    }

    void pair_open() {
        Descriptor near(accept4(listening_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        std::string from;
        {
            const std::scoped_lock lock(mutex_);
            from = next_from_;
        }
        Descriptor far = tcp_connect(from, "127.0.0.1", server_port_);
        if (!near || !far) return;
        Pair& pair = pairs_.emplace_back();
        pair.out = {.from = near.get(), .to = far.get()};
        pair.back = {.from = far.get(), .to = near.get()};
        pair.near = std::move(near);
        pair.far = std::move(far);
    }

    void pipe_move(Pipe& pipe) {
        if (!pipe.ended) {
            std::string bytes(64 << 10, '\0');
            const ssize_t count = recv(pipe.from, bytes.data(), bytes.size(), MSG_DONTWAIT);
            if (count > 0) {
                bytes.resize(static_cast<std::size_t>(count));
                pipe.flights.push_back({.due = Clock::now() + delay_, .bytes = std::move(bytes)});
            } else if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                pipe.ended = true;
                pipe.flights.push_back({.due = Clock::now() + delay_});
            }
        }
        while (!pipe.flights.empty() && pipe.flights.front().due <= Clock::now()) {
            const std::string& bytes = pipe.flights.front().bytes;
            if (bytes.empty()) {
                shutdown(pipe.to, SHUT_WR);
            } else {
                ::send(pipe.to, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            }
            pipe.flights.pop_front();
        }
    }

    const std::uint16_t server_port_;
    const std::chrono::milliseconds delay_;
    Descriptor listening_;
    std::uint16_t port_ = 0;
    std::mutex mutex_;
    std::string next_from_ = "127.0.0.1";
    std::list<Pair> pairs_;
    std::jthread thread_;  ///< last, so that it stops first
};

/// Full handshakes from each address, one after another on each of its lanes, until it is
/// stopped, counted in `finished`. Each hangs up as soon as its handshake is done.
class HandshakeCrowd {
public:
    HandshakeCrowd(const TlsServer& server, const std::vector<std::string>& addresses,
                   int lanes_each, std::atomic<int>& finished,
                   std::chrono::milliseconds step_timeout = 10s)
        : dialler_(server.trust_file()) {
        const std::string to = "::1";
        for (const std::string& from : addresses) {
            const std::string server_address =
                from.find(':') == std::string::npos ? "127.0.0.1" : to;
            for (int lane = 0; lane < lanes_each; ++lane) {
                lanes_.emplace_back(
                    [=, this, &finished, port = server.port()](const std::stop_token& stop) {
                        while (!stop.stop_requested()) {
                            if (dialler_.handshake(from, server_address, port, step_timeout)) {
                                ++finished;
                            }
                        }
                    });
            }
        }
    }

    HandshakeCrowd(const HandshakeCrowd&) = delete;
    HandshakeCrowd& operator=(const HandshakeCrowd&) = delete;
    /// All lanes are told to stop before any is waited for: one by one, each would wait for its
    /// last handshake behind all the others' that go on meanwhile, a minute in all.
    ~HandshakeCrowd() {
        for (std::jthread& lane : lanes_) lane.request_stop();
    }

private:
    const TlsDialler dialler_;
    std::vector<std::jthread> lanes_;  ///< last, so that they stop first
};

/// Bare connections that say nothing, at a steady rate from each of some addresses in turn, each
/// held for a while and then closed, counted in `connected`.
class SilentCrowd {
public:
    SilentCrowd(const TlsServer& server, const std::vector<std::string>& addresses, int rate,
                Clock::duration hold, std::atomic<int>& connected) {
        thread_ = std::jthread([=, &connected, port = server.port()](const std::stop_token& stop) {
            std::deque<std::pair<Clock::time_point, Descriptor>> held;
            const auto period = std::chrono::nanoseconds(1s) / rate;
            Clock::time_point next = Clock::now();
            for (std::size_t k = 0; !stop.stop_requested(); ++k) {
                std::this_thread::sleep_until(next);
                next += period;
                Descriptor connection =
                    tcp_connect(addresses[k % addresses.size()], "127.0.0.1", port, 1s);
                if (connection) ++connected;
                held.emplace_back(Clock::now() + hold, std::move(connection));
                while (!held.empty() && held.front().first < Clock::now()) held.pop_front();
            }
        });
    }

private:
    std::jthread thread_;
};

/// Handshakes from a crowd, in a process of its own, from `start` on; its count 0 is how many
/// have finished.
LoadProcess handshake_crowd(const TlsServer& server, const std::vector<std::string>& addresses,
                            int lanes_each) {
    return LoadProcess([&](LoadChild& child) {
        const HandshakeCrowd crowd(server, addresses, lanes_each, child.count(0));
        child.until_stopped();
    });
}

/// A lobby member's confirmations, seen once a frame: the longest wait for the next, and how
/// many came.
class ConfirmationWatch {
public:
    explicit ConfirmationWatch(const Player& member)
        : member_(member),
          first_tick_(member.session.rollback.confirmed_tick),
          last_tick_(first_tick_),
          start_(Clock::now()),
          last_at_(start_) {}

    void look() {
        const int tick = member_.session.rollback.confirmed_tick;
        if (tick == last_tick_) return;
        longest = std::max(longest, Clock::now() - last_at_);
        last_tick_ = tick;
        last_at_ = Clock::now();
    }

    /// Confirmed ticks a second since the watch began.
    double rate() const {
        return (last_tick_ - first_tick_) /
               std::chrono::duration<double>(last_at_ - start_).count();
    }

    Clock::duration longest{};

private:
    const Player& member_;
    const int first_tick_;
    int last_tick_;
    const Clock::time_point start_;
    Clock::time_point last_at_;
};

/// Runs a lobby member of its own (from 127.0.0.3) frame by frame while `work` goes on, and then
/// checks that its room kept its pace.
void while_a_room_plays(const TlsServer& server, const std::function<void()>& work) {
    Party party{.wait = real_time_ticks()};
    Player& member = party.add(
        net_link_create({.local_address = "127.0.0.3", .trust_file = server.trust_file()}),
        server.url());
    ASSERT_TRUE(party.meet({&member}));
    party.run(ticks_per_second);

    ConfirmationWatch watch(member);
    std::future<void> done = std::async(std::launch::async, work);
    Clock::duration longest_step{};
    while (done.wait_for(0s) != std::future_status::ready) {
        const auto step_start = Clock::now();
        party.run(1);
        longest_step = std::max(longest_step, Clock::now() - step_start);
        watch.look();
    }
    done.get();
    // The rooms' pace. The rate is the pace; a server held by the crowd falls far below it and its
    // newcomers are cut. A busy machine keeps the server from a core now and then, the more so
    // under the sanitizers: some 9 frames are room for that. The member sees confirmations only in
    // its own steps, so the waits come near whole frames, and the limit on the longest has half a
    // frame more.
    constexpr auto frame = std::chrono::nanoseconds(1s) / ticks_per_second;
    constexpr auto max_confirmation_gap = 9 * frame + frame / 2;
    constexpr double min_rate = 0.95 * ticks_per_second;
    std::printf(
        "The member's confirmations: %.1f a second, the longest wait %.1f ms; its longest step, "
        "a frame's wait included, %.1f ms\n",
        watch.rate(), milliseconds(watch.longest), milliseconds(longest_step));
    EXPECT_GE(watch.rate(), min_rate);
    EXPECT_LT(watch.longest, max_confirmation_gap);
    EXPECT_FALSE(member.ever_out_of_sync);
}

/// Asks the server for its lobbies again and again through the relay, each time from a fresh
/// address, and expects every answer within `limit`.
void newcomers_answered(const TlsServer& server, int count, Clock::duration limit) {
    constexpr auto flight_delay = 50ms;
    DelayingRelay relay(server.port(), flight_delay);
    LoopThread thread;
    Clock::duration slowest{};
    int answered = 0;
    for (int newcomer = 0; newcomer < count; ++newcomer) {
        relay.next_from("127.0.4." + std::to_string(newcomer + 1));
        WebSocket socket;
        const SocketReply answer =
            socket_reply(thread.loop(), server.url(relay.port()), "127.0.0.1", ListRequest{},
                         socket, server.trust_file());
        const bool listed = reply_is<LobbiesReply>(answer.text);
        if (listed) {
            ++answered;
            slowest = std::max(slowest, answer.time);
        }
        EXPECT_TRUE(listed) << newcomer << ": " << answer.text;
        EXPECT_LT(answer.time, limit) << newcomer;
        thread.loop().call([&] { socket = {}; });
    }
    std::printf("Newcomers 100 ms away: %d of %d answered, the slowest after %.0f ms\n", answered,
                count, milliseconds(slowest));
}

std::vector<std::string> ipv4_addresses(std::string_view prefix, int count) {
    std::vector<std::string> addresses;
    for (int n = 1; n <= count; ++n) addresses.push_back(std::string(prefix) + std::to_string(n));
    return addresses;
}

/// The /64s "fd6b:7267:S:G::" of the /48s numbered S, each one address.
std::vector<std::string> site_addresses(int site_first, int sites, int groups_each) {
    std::vector<std::string> addresses;
    for (int site = site_first; site < site_first + sites; ++site) {
        for (int group = 1; group <= groups_each; ++group) {
            addresses.push_back("fd6b:7267:" + std::to_string(site) + ":" + std::to_string(group) +
                                "::1");
        }
    }
    return addresses;
}

/// Shell commands that put the addresses on loopback, in one run of `ip`.
std::string addresses_setup(const std::vector<std::string>& addresses) {
    if (addresses.empty()) return "true";
    std::string setup = "printf '%s\\n'";
    for (const std::string& address : addresses) {
        setup += " 'addr add " + address + "/128 dev lo nodad'";
    }
    return setup + " | ip -6 -batch -";
}

/// Runs the current test again in a namespace with `addresses` on its loopback, or skips it where
/// there can be none. True when this is the run in the namespace.
bool in_namespace_with(const std::vector<std::string>& addresses) {
    if (in_namespace()) return true;
    const int status = in_namespace_run(addresses_setup(addresses));
    if (status == namespace_unavailable) {
        ADD_FAILURE() << "Needs a network namespace (unshare -rn)";
    } else if (status == namespace_setup_failed) {
        ADD_FAILURE() << "Could not put IPv6 addresses on the namespace's loopback";
    } else {
        EXPECT_EQ(status, 0) << "in the namespace";
    }
    return false;
}

/// The test's own sockets: thousands of silent connections at once.
void open_files_raise_own() {
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
}

constexpr int newcomers = 10;
constexpr auto max_newcomer_answer = 1s;

enum class Crowd { ipv4_handshakes, site_handshakes, silent_connects };

struct CrowdCase {
    const char* name;
    Crowd crowd;
};

class ServerAdmission : public testing::TestWithParam<CrowdCase> {};

// Every flight of the newcomer's comes 50 ms late, so its handshake takes a few round trips of
// 100 ms, during which the crowd's callers come and go by the hundred.
TEST_P(ServerAdmission, ANewcomerOnASlowLineIsAnsweredWithinASecondAndTheRoomsKeepTheirPace) {
    const Crowd crowd = GetParam().crowd;
    // 256 /64s of four /48s.
    const std::vector<std::string> sites = site_addresses(1, 4, 64);
    if (!in_namespace_with(crowd == Crowd::site_handshakes ? sites : std::vector<std::string>{})) {
        return;
    }
    const LoadTurn turn;
    open_files_raise_own();
    signal(SIGPIPE, SIG_IGN);
    const TlsServer server;
    ASSERT_TRUE(server.started()) << server.first_line();

    // Forked before the room's players start their threads.
    LoadProcess load = [&] {
        switch (crowd) {
            case Crowd::ipv4_handshakes:
                // 128 IPv4 addresses, two handshakes under way at each.
                return handshake_crowd(server, ipv4_addresses("127.0.1.", 128), 2);
            case Crowd::site_handshakes: return handshake_crowd(server, sites, 1);
            case Crowd::silent_connects: break;
        }
        return LoadProcess([&](LoadChild& child) {
            constexpr int silent_rate = 2000;  // connections/s
            const SilentCrowd silent(server, ipv4_addresses("127.0.2.", 64), silent_rate, 1s,
                                     child.count(0));
            child.until_stopped();
        });
    }();

    while_a_room_plays(server, [&] {
        load.start();
        // Under way before the first newcomer dials.
        std::this_thread::sleep_for(1s);
        const Clock::time_point start = Clock::now();
        const int count_before = load.count(0);
        const auto cpu_before = process_time(server.pid());
        newcomers_answered(server, newcomers, max_newcomer_answer);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::printf(
            "The server took %.1f%% of a core\n",
            100 * std::chrono::duration<double>(process_time(server.pid()) - cpu_before).count() /
                seconds);
        const bool silent = crowd == Crowd::silent_connects;
        std::printf("The crowd %s %.0f %s a second\n", silent ? "made" : "finished",
                    (load.count(0) - count_before) / seconds,
                    silent ? "connections" : "handshakes");
        load.stop();
    });
}

INSTANTIATE_TEST_SUITE_P(Behind, ServerAdmission,
                         testing::Values(CrowdCase{"ipv4_handshakes", Crowd::ipv4_handshakes},
                                         CrowdCase{"site_handshakes", Crowd::site_handshakes},
                                         CrowdCase{"silent_connects", Crowd::silent_connects}),
                         [](const testing::TestParamInfo<CrowdCase>& info) {
                             return std::string(info.param.name);
                         });

/// TLS over a pair of memory buffers, which the test carries to and from the socket itself, so
/// that it can send the hello in pieces.
class SlowHello {
public:
    SlowHello(const std::string& trust_file, Descriptor connection)
        : context_(SSL_CTX_new(TLS_client_method()), SSL_CTX_free),
          tls_(nullptr, SSL_free),
          connection_(std::move(connection)) {
        SSL_CTX_set_verify(context_.get(), SSL_VERIFY_PEER, nullptr);
        SSL_CTX_load_verify_locations(context_.get(), trust_file.c_str(), nullptr);
        tls_.reset(SSL_new(context_.get()));
        SSL_set_bio(tls_.get(), BIO_new(BIO_s_mem()), BIO_new(BIO_s_mem()));
        SSL_set_connect_state(tls_.get());
    }

    /// Sends the hello in two pieces `gap` apart, and goes on until the handshake is done.
    /// Whether it was.
    bool handshake(Clock::duration gap) {
        SSL_do_handshake(tls_.get());
        const std::string hello = outgoing();
        const std::size_t half = hello.size() / 2;
        if (!sent(hello.substr(0, half))) return false;
        std::this_thread::sleep_for(gap);
        if (!sent(hello.substr(half))) return false;
        while (true) {
            std::string bytes(16 << 10, '\0');
            const ssize_t count = recv(connection_.get(), bytes.data(), bytes.size(), 0);
            if (count <= 0) return false;
            BIO_write(SSL_get_rbio(tls_.get()), bytes.data(), static_cast<int>(count));
            const int result = SSL_do_handshake(tls_.get());
            if (!sent(outgoing())) return false;
            if (result == 1) return true;
            if (SSL_get_error(tls_.get(), result) != SSL_ERROR_WANT_READ) return false;
        }
    }

private:
    std::string outgoing() {
        std::string bytes(static_cast<std::size_t>(BIO_pending(SSL_get_wbio(tls_.get()))), '\0');
        BIO_read(SSL_get_wbio(tls_.get()), bytes.data(), static_cast<int>(bytes.size()));
        return bytes;
    }

    bool sent(const std::string& bytes) const {
        return bytes.empty() || ::send(connection_.get(), bytes.data(), bytes.size(),
                                       MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context_;
    Tls tls_;
    Descriptor connection_;
};

/// How long the server keeps a connection that sends `bytes` and then waits: until it ends the
/// connection.
Clock::duration kept_for(const TlsServer& server, const std::string& from, std::string_view bytes) {
    const Clock::time_point start = Clock::now();
    const Descriptor connection = tcp_connect(from, "127.0.0.1", server.port(), 15s);
    if (!bytes.empty()) ::send(connection.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    char byte = 0;
    while (recv(connection.get(), &byte, 1, 0) > 0) {
    }
    return Clock::now() - start;
}

// The 3 s that a caller has for its first record cover its own bytes: part of a hello, however
// it is cut, buys it no more time than silence, while a hello that has come whole may wait for
// its turn as long as the handshake may take. Behind a busy queue: 48 addresses handshake without
// end with a server whose key is RSA-4096, the costliest step that a host is likely to have.
TEST(ServerAdmission, ACallerIsKeptForItsFirstRecordOnlyUntilItsWholeHelloHasCome) {
    const LoadTurn turn;
    signal(SIGPIPE, SIG_IGN);
    const TlsServer server("rsa:4096");
    ASSERT_TRUE(server.started()) << server.first_line();
    LoadProcess crowd = handshake_crowd(server, ipv4_addresses("127.0.5.", 48), 1);
    crowd.start();
    std::this_thread::sleep_for(1s);

    struct Row {
        const char* sends;
        std::string bytes;
    };
    const Row silent_rows[] = {
        {"nothing", ""},
        {"three bytes", std::string("\x16\x03\x01", 3)},
        {"a whole record with only a hello's header",
         std::string("\x16\x03\x01\x00\x04\x01\x00\x01\x00", 9)},
        {"an empty record", std::string("\x16\x03\x01\x00\x00", 5)},
        {"a hello's header in a record that promises more",
         std::string("\x16\x03\x01\x03\xe8\x01\x00\x00\x00", 9)},
    };
    constexpr auto first_record_time = 3s;
    // Beyond the 3 s, a turn of the server's loop on a busy machine.
    constexpr auto late_end = 500ms;
    std::vector<std::future<Clock::duration>> kept;
    for (std::size_t row = 0; row < std::size(silent_rows); ++row) {
        kept.push_back(std::async(std::launch::async, [&, row] {
            return kept_for(server, "127.0.6." + std::to_string(row + 1), silent_rows[row].bytes);
        }));
    }
    const Clock::time_point dialled = Clock::now();
    SlowHello slow(server.trust_file(), tcp_connect("127.0.6.9", "127.0.0.1", server.port(), 15s));
    const bool in = slow.handshake(50ms);
    const Clock::duration slow_time = Clock::now() - dialled;

    for (std::size_t row = 0; row < std::size(silent_rows); ++row) {
        const Clock::duration time = kept[row].get();
        std::printf("Sends %s: kept %.0f ms\n", silent_rows[row].sends, milliseconds(time));
        EXPECT_GE(time, first_record_time - 50ms) << silent_rows[row].sends;
        EXPECT_LT(time, first_record_time + late_end) << silent_rows[row].sends;
    }
    std::printf("A hello in two pieces 50 ms apart: %s after %.0f ms; the crowd finished %d\n",
                in ? "in" : "cut", milliseconds(slow_time), crowd.count(0));
    EXPECT_TRUE(in);
}

/// The /64s of one /48, and one /64 of another.
const std::vector<std::string> crowded_site = site_addresses(1, 1, 64);
const std::string other_site_address = "fd6b:7267:2:1::1";

// One /48 spread over 64 /64s has the share of one site, however many /64s it uses, and a caller
// from another /48 waits at most for the step that the site's turn took.
TEST(ServerAdmission, ASlash48OfManySlash64sHasOneSitesShareAndAnotherSiteWaitsOneTurnAtMost) {
    std::vector<std::string> addresses = crowded_site;
    addresses.push_back(other_site_address);
    if (!in_namespace_with(addresses)) return;
    const LoadTurn turn;
    signal(SIGPIPE, SIG_IGN);
    const TlsServer server;
    ASSERT_TRUE(server.started()) << server.first_line();

    LoadProcess crowd = handshake_crowd(server, crowded_site, 1);
    crowd.start();
    std::this_thread::sleep_for(1s);
    const TlsDialler dialler(server.trust_file());
    constexpr int other_tries = 10;
    constexpr auto try_period = 300ms;
    // A site's share is 15% of the loop, which pays for all of its callers' work; room beside it
    // for the loop's own wake-ups over their sockets (some 3%), which no caller is charged. With
    // no share of the site's own it would take the 20% of all callers, and some 25% in all.
    constexpr double max_site_share = 0.20;
    // A handshake of the other's own and the step that the site's turn took, on a busy machine.
    // Were the site's /64s to take turns with the other as 64 sites, some 450 ms.
    constexpr auto max_other_handshake = 250ms;

    const auto cpu_before = process_time(server.pid());
    const int finished_before = crowd.count(0);
    const Clock::time_point start = Clock::now();
    Clock::duration slowest{};
    for (int attempt = 0; attempt < other_tries; ++attempt) {
        const Clock::time_point dialled = Clock::now();
        EXPECT_TRUE(dialler.handshake(other_site_address, "::1", server.port(), 5s)) << attempt;
        const Clock::duration time = Clock::now() - dialled;
        slowest = std::max(slowest, time);
        EXPECT_LT(time, max_other_handshake) << attempt;
        std::this_thread::sleep_until(dialled + try_period);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double share =
        std::chrono::duration<double>(process_time(server.pid()) - cpu_before).count() / seconds;
    std::printf(
        "64 /64s of one /48: %.0f handshakes a second, %.1f%% of a core; another /48's "
        "slowest handshake %.1f ms\n",
        (crowd.count(0) - finished_before) / seconds, 100 * share, milliseconds(slowest));
    EXPECT_LT(share, max_site_share);
}

}  // namespace
