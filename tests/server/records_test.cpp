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
#include "support/cpu_time.hpp"
#include "support/load_process.hpp"
#include "support/load_turn.hpp"
#include "support/party.hpp"
#include "support/record_floods.hpp"
#include "support/sanitized.hpp"
#include "support/server_process.hpp"
#include "support/socket_reply.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string server_address = "127.0.0.1";

struct FloodCase {
    const char* name;
    Transport transport;
    Flood flood;
    int addresses;
    /// From the first member's own address, whose members play over the WebSocket alone.
    bool beside_members = false;
    /// Messages in full records, no flood of records, for comparison. Each record holds hundreds
    /// of them, and the server's own handling of a stranger's messages is no share's cost: under
    /// the sanitizers, where that code runs several times slower, the room's pace beside them is
    /// printed, not held to the limits.
    bool control = false;
};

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
     .addresses = 1,
     .control = true},
    // A household whose members play over the WebSocket, while its other connections flood.
    {.name = "tls_byte_records_beside_members",
     .transport = Transport::tls,
     .flood = Flood::byte_records,
     .addresses = 1,
     .beside_members = true},
    // The same messages over "ws", where records are not: they come as fast as TCP brings them.
    {.name = "ws_same_messages_of_one_address",
     .transport = Transport::ws,
     .flood = Flood::full_records,
     .addresses = 1,
     .control = true},
};

/// The longest that a lobby member may wait for its next confirmed tick: 50 ms, and room for one
/// of its steps that a busy machine starts a frame late. The members see confirmations only in
/// their own steps, 60 a second, so the waits come near whole frames (50 ms is three), and a limit
/// of whole frames would be met by a wait of just that: it has half a frame more.
constexpr auto max_confirmation_gap = 50ms;
constexpr auto step_lateness_allowance = std::chrono::nanoseconds(1s) / ticks_per_second + 8ms;
/// Of the confirmed ticks that 60 Hz would give while the flood goes on.
constexpr double min_confirmation_share = 0.95;
constexpr auto max_first_answer = 500ms;
/// The members' inputs, held back by nothing, reach the server before their ticks are run, over
/// their data channels or over the WebSocket beside a flood of their own address: there this shows
/// that the flood's limits never hold up a player.
constexpr int min_lead = 1;
constexpr auto flood_time = 6s;
constexpr auto newcomer_period = 1s;
/// For each step of a newcomer's handshake.
constexpr auto step_timeout = 2s;

double milliseconds(Clock::duration time) {
    return std::chrono::duration<double, std::milli>(time).count();
}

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
    /// How many ticks early the members' inputs came at the latest, as the server told them.
    int least_lead = 1 << 30;
    /// The test's own longest step of the players, the wait for its frame included: what it has
    /// beyond a frame is how late the test itself, rather than the server, was.
    Clock::duration longest_step{};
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
        const auto step_start = Clock::now();
        party.run(1);
        const Clock::time_point now = Clock::now();
        result.longest_step = std::max(result.longest_step, now - step_start);
        for (std::size_t i = 0; i < members.size(); ++i) {
            result.least_lead = std::min(result.least_lead, members[i]->session.rollback.lead);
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
    const LoadTurn turn;
    // A link that the server has ended answers writes with an error, not with a signal.
    signal(SIGPIPE, SIG_IGN);
    const FloodCase& flood = GetParam();
    const TransportServer server(flood.transport, server_address);
    ASSERT_TRUE(server.started()) << server.process().first_line();
    // Forked before the players start their threads. Counts: the flooders' opens and drops.
    LoadProcess flood_load(
        [&](LoadChild& child) {
            // Beside the members, the connections that their address has left.
            Flooders flooders =
                flood.beside_members
                    ? Flooders(server, flood.flood, 1, 3, connections_per_address - 1)
                    : Flooders(server, flood.flood, flood.addresses);
            child.until_stopped();
            flooders.stop();
            child.count(0) = flooders.opens();
            child.count(1) = flooders.drops();
        },
        flooder_niceness);
    Party party{.wait = real_time_ticks()};
    Players members;
    for (const char* address : {"127.0.0.3", "127.0.0.4"}) {
        members.push_back(&party.add(net_link_create({.peer_connection = !flood.beside_members,
                                                      .local_address = address,
                                                      .trust_file = server.trust_file()}),
                                     server.url()));
    }
    ASSERT_TRUE(party.meet(members));
    party.run(ticks_per_second);

    const double cpu_before = std::chrono::duration<double>(loop_time(server.pid())).count();
    flood_load.start();
    Newcomers newcomers(server);
    const Confirmations confirmations = play_while(party, members, flood_time);
    newcomers.stop();
    flood_load.stop();
    const double loop_share =
        (std::chrono::duration<double>(loop_time(server.pid())).count() - cpu_before) /
        std::chrono::duration<double>(flood_time).count();

    Clock::duration slowest{};
    int unanswered = 0;
    for (const auto& answer : newcomers.answers) {
        if (answer) slowest = std::max(slowest, *answer);
        unanswered += answer ? 0 : 1;
    }
    std::printf(
        "%s: longest wait for a confirmation %.1f ms, %.1f%% of 60 Hz, inputs at least %d "
        "ticks early, the players' longest step %.1f ms; %zu newcomers, the "
        "slowest answered in %.1f ms, %d not at all; %d flooding connections opened, %d "
        "dropped; the server's loop busy %.0f%% of the time\n",
        flood.name, milliseconds(confirmations.longest_gap), 100.0 * confirmations.least_share,
        confirmations.least_lead, milliseconds(confirmations.longest_step),
        newcomers.answers.size(), milliseconds(slowest), unanswered, flood_load.count(0),
        flood_load.count(1), 100.0 * loop_share);
    EXPECT_EQ(unanswered, 0);
    EXPECT_LT(slowest, max_first_answer);
    for (const Player* member : members) {
        EXPECT_FALSE(member->ever_out_of_sync) << member->profile.name;
    }
    if (flood.control && sanitized) return;
    EXPECT_GE(confirmations.least_share, min_confirmation_share);
    // Over "ws" what a stranger's connection costs is no share of the loop's: its messages, as fast
    // as it can reconnect, are limited only by the server's count of them. So a busy machine can
    // see a late step there, and its figures are for comparison.
    if (flood.transport == Transport::ws) return;
    EXPECT_LE(confirmations.longest_gap, max_confirmation_gap + step_lateness_allowance);
    EXPECT_GE(confirmations.least_lead, min_lead);
}

INSTANTIATE_TEST_SUITE_P(Over, ServerRecordFloods, testing::ValuesIn(flood_cases),
                         [](const testing::TestParamInfo<FloodCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
