// Connections that have finished their handshakes and then send records that carry next to
// nothing, against the real program: a byte in each record, or key updates that ask for one back,
// from one address or from many. They pay for what they cost from their addresses' shares of the
// loop and are dropped as floods, so a lobby plays on at 60 Hz and a newcomer is answered at once.
// Full records and the same bytes over "ws" show what the server does with traffic that is not a
// flood of records.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/callers.hpp"
#include "support/party.hpp"
#include "support/server_process.hpp"
#include "support/socket_reply.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string server_address = "127.0.0.1";

/// How a flooding connection sends its stream of messages.
enum class Flood {
    byte_records,  ///< one byte in each TLS record, or in each send over "ws"
    key_updates,   ///< TLS 1.3 key updates that ask the server for one back, and no data
    full_records,  ///< as much as a record holds
};

struct FloodCase {
    const char* name;
    Transport transport;
    Flood flood;
    int addresses;
};

/// Each address holds as many connections as the server lets it.
constexpr int connections_per_address = 24;
/// Each flooding thread drives this many connections.
constexpr int connections_per_thread = 12;

const FloodCase flood_cases[] = {
    {.name = "tls_byte_records_of_one_address",
     .transport = Transport::tls,
     .flood = Flood::byte_records,
     .addresses = 1},
    {.name = "tls_requested_key_updates_of_one_address",
     .transport = Transport::tls,
     .flood = Flood::key_updates,
     .addresses = 1},
    {.name = "tls_byte_records_of_ten_addresses",
     .transport = Transport::tls,
     .flood = Flood::byte_records,
     .addresses = 10},
    {.name = "tls_full_records_of_one_address",
     .transport = Transport::tls,
     .flood = Flood::full_records,
     .addresses = 1},
    {.name = "ws_byte_sends_of_one_address",
     .transport = Transport::ws,
     .flood = Flood::byte_records,
     .addresses = 1},
};

/// The longest that a lobby member may wait for its next confirmed tick: three frames. The members
/// see confirmations only in their own steps, 60 a second, so a wait of three frames is measured
/// as 50 ms give or take a step that a busy machine started a little late.
constexpr auto max_confirmation_gap = 50ms;
constexpr auto step_lateness_allowance = 4ms;
/// Of the confirmed ticks that 60 Hz would give while the flood goes on.
constexpr double min_confirmation_share = 0.95;
constexpr auto max_first_answer = 500ms;
constexpr auto flood_time = 6s;
constexpr auto newcomer_period = 1s;
/// For each step of a flooder's handshake and of a newcomer's.
constexpr auto step_timeout = 2s;
/// A flooder whose every connection is blocked waits this long before it tries again.
constexpr auto blocked_pause = 5ms;

/// The CPU time of the server's loop, its main thread, user and system, in seconds.
double loop_cpu_seconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), {});
    // The fields after the name, which is in parentheses, start with the third.
    std::istringstream fields(text.substr(text.rfind(')') + 1));
    std::string field;
    for (int skipped = 3; skipped < 14; ++skipped) fields >> field;
    double user = 0;
    double system = 0;
    fields >> user >> system;
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double milliseconds(Clock::duration time) {
    return std::chrono::duration<double, std::milli>(time).count();
}

/// Text messages that a client may send, one after another without end: pings.
std::string message_stream() {
    constexpr std::uint8_t final_text_frame = 0x81;
    std::string stream;
    while (stream.size() < 16'000) {
        stream += client_frame(final_text_frame, lobby_request_write(PingRequest{}));
    }
    return stream;
}

/// One flooding connection, which opens again whenever the server has dropped it.
class FloodLink {
public:
    FloodLink(std::string from, const TransportServer& server, const TlsDialler& dialler)
        : from_(std::move(from)), server_(server), dialler_(dialler) {}

    /// Sends what it can without waiting. False if it could send nothing.
    bool send(Flood flood, const std::string& stream) {
        if (!open_ && !open()) return false;
        drain();
        if (!open_) return false;
        return flood == Flood::key_updates ? key_update_send() : bytes_send(flood, stream);
    }

    int opens = 0;
    int drops = 0;

private:
    bool open() {
        tls_.reset();
        connection_ = tcp_connect(from_, server_address, server_.port(), step_timeout);
        if (!connection_) return false;
        if (!server_.trust_file().empty()) {
            tls_ = dialler_.secure(connection_);
            if (!tls_) return false;
        }
        if (!upgrade()) return false;
        fcntl(connection_.get(), F_SETFL, fcntl(connection_.get(), F_GETFL) | O_NONBLOCK);
        open_ = true;
        at_ = 0;
        key_update_due_ = false;
        ++opens;
        return true;
    }

    /// Asks for the WebSocket, still waiting for each step.
    bool upgrade() {
        const std::string request = "GET " + server_.path() +
                                    " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                                    "Connection: Upgrade\r\nSec-WebSocket-Key: "
                                    "dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
        const int fd = connection_.get();
        const bool sent =
            tls_ ? SSL_write(tls_.get(), request.data(), static_cast<int>(request.size())) > 0
                 : ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                       static_cast<ssize_t>(request.size());
        std::string head;
        while (sent && !head.ends_with("\r\n\r\n")) {
            char byte = 0;
            const long count = tls_ ? SSL_read(tls_.get(), &byte, 1) : ::recv(fd, &byte, 1, 0);
            if (count != 1) break;
            head += byte;
        }
        ERR_clear_error();
        return head.starts_with("HTTP/1.1 101");
    }

    /// Reads and drops whatever the server sends, past TLS, so that its writes never wait.
    void drain() {
        std::array<char, 1 << 16> buffer{};
        for (;;) {
            const ssize_t count = recv(connection_.get(), buffer.data(), buffer.size(), 0);
            if (count > 0) continue;
            if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) broken();
            return;
        }
    }

    bool bytes_send(Flood flood, const std::string& stream) {
        const std::size_t size = flood == Flood::byte_records ? 1 : stream.size() - at_;
        long sent = 0;
        if (tls_) {
            sent = SSL_write(tls_.get(), stream.data() + at_, static_cast<int>(size));
            if (sent <= 0 && SSL_get_error(tls_.get(), static_cast<int>(sent)) != SSL_ERROR_WANT_WRITE) {
                broken();
            }
        } else {
            sent = ::send(connection_.get(), stream.data() + at_, size, MSG_NOSIGNAL);
            if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) broken();
        }
        ERR_clear_error();
        if (sent <= 0) return false;
        at_ = (at_ + static_cast<std::size_t>(sent)) % stream.size();
        return true;
    }

    bool key_update_send() {
        if (!key_update_due_ && SSL_key_update(tls_.get(), SSL_KEY_UPDATE_REQUESTED) != 1) {
            broken();
            return false;
        }
        const int result = SSL_do_handshake(tls_.get());
        key_update_due_ = result != 1;
        if (result != 1 && SSL_get_error(tls_.get(), result) != SSL_ERROR_WANT_WRITE) broken();
        ERR_clear_error();
        return result == 1;
    }

    void broken() {
        if (open_) ++drops;
        open_ = false;
        ERR_clear_error();
    }

    const std::string from_;
    const TransportServer& server_;
    const TlsDialler& dialler_;
    Descriptor connection_;
    Tls tls_{nullptr, SSL_free};
    bool open_ = false;
    std::size_t at_ = 0;
    bool key_update_due_ = false;
};

/// Connections of `addresses` addresses that flood until `stop`, on threads of their own.
class Flooders {
public:
    Flooders(const TransportServer& server, const FloodCase& flood)
        : dialler_(server.trust_file()), stream_(message_stream()) {
        for (int address = 0; address < flood.addresses; ++address) {
            for (int i = 0; i < connections_per_address; ++i) {
                links_.emplace_back("127.0.0." + std::to_string(10 + address), server, dialler_);
            }
        }
        for (std::size_t first = 0; first < links_.size(); first += connections_per_thread) {
            threads_.emplace_back([this, first, kind = flood.flood] { drive(first, kind); });
        }
    }
    ~Flooders() { stop(); }

    void stop() {
        stopping_ = true;
        threads_.clear();
    }

    int opens() const {
        int count = 0;
        for (const FloodLink& link : links_) count += link.opens;
        return count;
    }
    int drops() const {
        int count = 0;
        for (const FloodLink& link : links_) count += link.drops;
        return count;
    }

private:
    void drive(std::size_t first, Flood flood) {
        const std::size_t end = std::min(links_.size(), first + connections_per_thread);
        while (!stopping_) {
            bool any_sent = false;
            for (std::size_t i = first; i < end && !stopping_; ++i) {
                any_sent = links_[i].send(flood, stream_) || any_sent;
            }
            if (!any_sent) std::this_thread::sleep_for(blocked_pause);
        }
    }

    const TlsDialler dialler_;
    const std::string stream_;
    std::vector<FloodLink> links_;
    std::atomic<bool> stopping_ = false;
    std::vector<std::jthread> threads_;
};

/// A newcomer from a fresh address each second: the time from dialling to its first answer, or
/// nothing if none came.
class Newcomers {
public:
    explicit Newcomers(const TransportServer& server)
        : server_(server), dialler_(server.trust_file()), thread_([this] { come(); }) {}
    ~Newcomers() { stop(); }

    /// Once the last newcomer has been answered or given up.
    void stop() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
    }

    /// Written by the newcomers' thread until `stop`.
    std::vector<std::optional<Clock::duration>> answers;

private:
    void come() {
        for (int k = 1; !stopping_; ++k) {
            const Clock::time_point next = Clock::now() + newcomer_period;
            answers.push_back(answer("127.0.1." + std::to_string(k)));
            while (!stopping_ && Clock::now() < next) std::this_thread::sleep_for(10ms);
        }
    }

    std::optional<Clock::duration> answer(const std::string& from) const {
        const Clock::time_point start = Clock::now();
        Descriptor connection = tcp_connect(from, server_address, server_.port(), step_timeout);
        if (!connection) return std::nullopt;
        Tls tls(nullptr, SSL_free);
        if (!server_.trust_file().empty()) {
            tls = dialler_.secure(connection);
            if (!tls) return std::nullopt;
        }
        const HandLink link(std::move(connection), std::move(tls));
        if (!link.upgrade(server_.path()) || !link.text_send(lobby_request_write(ListRequest{}))) {
            return std::nullopt;
        }
        if (!reply_is<LobbiesReply>(link.frame_receive())) return std::nullopt;
        return Clock::now() - start;
    }

    const TransportServer& server_;
    const TlsDialler dialler_;
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

/// The members' longest wait for a newer confirmed tick, and the share of 60 Hz that they got.
struct Confirmations {
    Clock::duration longest_gap{};
    double least_share = 1.0;
};

Confirmations play_while(Party& party, const Players& members, Clock::duration time) {
    struct Seen {
        int first_tick;
        int tick;
        Clock::time_point at;
    };
    std::vector<Seen> seen;
    const Clock::time_point start = Clock::now();
    for (const Player* member : members) {
        const int tick = member->session.rollback.confirmed_tick;
        seen.push_back({.first_tick = tick, .tick = tick, .at = start});
    }
    Confirmations result;
    while (Clock::now() - start < time) {
        party.run(1);
        const Clock::time_point now = Clock::now();
        for (std::size_t i = 0; i < members.size(); ++i) {
            const int tick = members[i]->session.rollback.confirmed_tick;
            if (tick == seen[i].tick) continue;
            result.longest_gap = std::max(result.longest_gap, now - seen[i].at);
            seen[i].tick = tick;
            seen[i].at = now;
        }
    }
    const Clock::time_point end = Clock::now();
    const double seconds = std::chrono::duration<double>(end - start).count();
    for (const Seen& member : seen) {
        result.longest_gap = std::max(result.longest_gap, end - member.at);
        const double share = (member.tick - member.first_tick) / (seconds * ticks_per_second);
        result.least_share = std::min(result.least_share, share);
    }
    return result;
}

class ServerRecordFloods : public testing::TestWithParam<FloodCase> {};

TEST_P(ServerRecordFloods, ALobbyPlaysAtFullRateAndANewcomerIsAnsweredAtOnce) {
    // A link that the server has ended answers writes with an error, not with a signal.
    signal(SIGPIPE, SIG_IGN);
    const FloodCase& flood = GetParam();
    const TransportServer server(flood.transport, server_address);
    ASSERT_TRUE(server.started()) << server.process().first_line();
    Party party{.wait = [next = Clock::now()]() mutable {
        next += std::chrono::nanoseconds(1s) / ticks_per_second;
        std::this_thread::sleep_until(next);
    }};
    Players members;
    for (const char* address : {"127.0.0.3", "127.0.0.4"}) {
        members.push_back(&party.add(
            net_link_create({.local_address = address, .trust_file = server.trust_file()}),
            server.url()));
    }
    ASSERT_TRUE(party.meet(members));
    party.run(ticks_per_second);

    const double cpu_before = loop_cpu_seconds(server.pid());
    Flooders flooders(server, flood);
    Newcomers newcomers(server);
    const Confirmations confirmations = play_while(party, members, flood_time);
    newcomers.stop();
    flooders.stop();
    const double loop_share =
        (loop_cpu_seconds(server.pid()) - cpu_before) / std::chrono::duration<double>(flood_time).count();

    Clock::duration slowest{};
    int unanswered = 0;
    for (const auto& answer : newcomers.answers) {
        if (answer) slowest = std::max(slowest, *answer);
        unanswered += answer ? 0 : 1;
    }
    std::printf("%s: longest wait for a confirmation %.1f ms, %.1f%% of 60 Hz; %zu newcomers, the "
                "slowest answered in %.1f ms, %d not at all; %d flooding connections opened, %d "
                "dropped; the server's loop busy %.0f%% of the time\n",
                flood.name, milliseconds(confirmations.longest_gap),
                100.0 * confirmations.least_share, newcomers.answers.size(), milliseconds(slowest),
                unanswered, flooders.opens(), flooders.drops(), 100.0 * loop_share);
    EXPECT_EQ(unanswered, 0);
    EXPECT_LT(slowest, max_first_answer);
    EXPECT_LE(confirmations.longest_gap, max_confirmation_gap + step_lateness_allowance);
    EXPECT_GE(confirmations.least_share, min_confirmation_share);
    for (const Player* member : members) {
        EXPECT_FALSE(member->ever_out_of_sync) << member->profile.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Over, ServerRecordFloods, testing::ValuesIn(flood_cases),
                         [](const testing::TestParamInfo<FloodCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
