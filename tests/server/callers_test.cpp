// Callers that never become WebSockets, against the real program: bare TCP connections that say
// nothing, in bursts and in a steady stream, and TLS handshakes that are hung up as soon as they
// finish. However many of them one address or a few send, the lobbies play on undisturbed and a
// newcomer from elsewhere is answered at once.

#include "support/callers.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "support/party.hpp"
#include "support/server_process.hpp"
#include "support/socket_reply.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string server_address = "127.0.0.1";
const std::string caller_address = "127.0.0.2";

/// Twice the handshakes that one address group may have under way, so that every burst cuts
/// some of its own short.
constexpr int burst_size = 64;
constexpr int bursts = 3;
constexpr auto burst_hold = 500ms;
/// One a frame, held until the stream ends: far more than the group may have under way.
constexpr int stream_rate = 60;  // connections/s
constexpr int stream_seconds = 4;
constexpr int handshake_rate = 100;  // handshakes/s
constexpr int handshake_seconds = 3;
/// Dialled side by side, so that one slow handshake does not hold up those due after it.
constexpr int handshake_threads = 16;
/// For each step of a handshake; one that the server leaves waiting longer is given up.
constexpr auto handshake_timeout = 1s;

/// The longest that a lobby member may wait for its next confirmed tick: three frames.
constexpr auto max_confirmation_gap = 50ms;
/// Played before the callers come, so that the members' links have settled: a second.
constexpr int settling_ticks = ticks_per_second;

/// A newcomer's first answer, its TLS and WebSocket handshakes included.
constexpr auto max_first_answer = 500ms;
constexpr int silent_crowd = 300;
/// Addresses that each have as many silent callers under way as the server lets a group have.
constexpr int silent_groups = 8;
constexpr int silent_per_group = 32;

double milliseconds(Clock::duration time) {
    return std::chrono::duration<double, std::milli>(time).count();
}

/// Calls `call(k)` for k from 0 to `count` - 1, the k-th at `k * period` from now, on `threads`
/// threads. One that falls behind calls at once.
void paced(int count, Clock::duration period, int threads, const std::function<void(int)>& call) {
    const Clock::time_point start = Clock::now();
    std::vector<std::jthread> pacers;
    for (int first = 0; first < threads; ++first) {
        pacers.emplace_back([=, &call] {
            for (int k = first; k < count; k += threads) {
                std::this_thread::sleep_until(start + k * period);
                call(k);
            }
        });
    }
}

/// What one address throws at the server, one kind after another.
enum class Phase { bursts, stream, handshakes, after };
constexpr int phase_count = 4;
constexpr const char* phase_names[phase_count] = {"bursts", "stream", "handshakes", "after"};

struct CallerLoad {
    std::atomic<Phase> phase = Phase::bursts;
    std::atomic<int> unconnected = 0;  ///< bare connections that the system did not complete
    std::atomic<int> handshakes_finished = 0;
};

/// Bursts of bare connections, each held for a while and then closed; a stream of bare connections
/// held until it ends; and a stream of TLS handshakes, each hung up as soon as it has finished.
void callers_send(const TransportServer& server, CallerLoad& load) {
    const auto connect = [&] {
        Descriptor connection = tcp_connect(caller_address, server_address, server.port());
        if (!connection) ++load.unconnected;
        return connection;
    };

    for (int burst = 0; burst < bursts; ++burst) {
        std::vector<Descriptor> held;
        for (int i = 0; i < burst_size; ++i) held.push_back(connect());
        std::this_thread::sleep_for(burst_hold);
        held.clear();
        std::this_thread::sleep_for(burst_hold);
    }

    load.phase = Phase::stream;
    std::vector<Descriptor> held;
    paced(stream_rate * stream_seconds, std::chrono::nanoseconds(1s) / stream_rate, 1,
          [&](int) { held.push_back(connect()); });
    held.clear();

    load.phase = Phase::handshakes;
    const TlsDialler dialler(server.trust_file());
    paced(handshake_rate * handshake_seconds, std::chrono::nanoseconds(1s) / handshake_rate,
          handshake_threads, [&](int) {
              if (dialler.handshake(caller_address, server_address, server.port(),
                                    handshake_timeout)) {
                  ++load.handshakes_finished;
              }
          });
    load.phase = Phase::after;
}

/// The longest wait of each member for a newer confirmed tick, by the phase in which it ended.
class ConfirmationWatch {
public:
    explicit ConfirmationWatch(const Players& members) : members_(members) {
        for (const Player* member : members_) {
            last_.push_back({.tick = member->session.rollback.confirmed_tick, .at = Clock::now()});
        }
    }

    void look(Phase phase) {
        const Clock::time_point now = Clock::now();
        for (std::size_t i = 0; i < members_.size(); ++i) {
            const int tick = members_[i]->session.rollback.confirmed_tick;
            if (tick == last_[i].tick) continue;
            gap_count(phase, now - last_[i].at);
            last_[i] = {.tick = tick, .at = now};
        }
    }

    /// Counts the waits still going on, so that confirmations that stopped for good count too.
    void finish(Phase phase) {
        for (const Seen& seen : last_) gap_count(phase, Clock::now() - seen.at);
    }

    Clock::duration longest[phase_count]{};

private:
    void gap_count(Phase phase, Clock::duration gap) {
        Clock::duration& worst = longest[static_cast<int>(phase)];
        worst = std::max(worst, gap);
    }

    struct Seen {
        int tick;
        Clock::time_point at;
    };
    const Players& members_;
    std::vector<Seen> last_;
};

TEST(ServerTlsCallers, BareConnectionsAndHungUpHandshakesFromOneAddressNeverStopALobbysPlay) {
    const TransportServer server(Transport::tls, server_address);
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
    party.run(settling_ticks);

    ConfirmationWatch watch(members);
    CallerLoad load;
    std::future<void> callers = std::async(std::launch::async, [&] { callers_send(server, load); });
    while (callers.wait_for(0s) != std::future_status::ready) {
        party.run(1);
        watch.look(load.phase);
    }
    for (int frame = 0; frame < ticks_per_second / 2; ++frame) {
        party.run(1);
        watch.look(Phase::after);
    }
    watch.finish(Phase::after);

    std::printf("Longest wait for a confirmation:");
    for (int phase = 0; phase < phase_count; ++phase) {
        std::printf(" %s %.1f ms;", phase_names[phase], milliseconds(watch.longest[phase]));
    }
    std::printf(" %d of %d handshakes finished\n", load.handshakes_finished.load(),
                handshake_rate * handshake_seconds);
    for (int phase = 0; phase < phase_count; ++phase) {
        EXPECT_LT(watch.longest[phase], max_confirmation_gap) << phase_names[phase];
    }
    EXPECT_EQ(load.unconnected.load(), 0);
    EXPECT_EQ(load.handshakes_finished.load(), handshake_rate * handshake_seconds);
    for (const Player* member : members) {
        EXPECT_FALSE(member->ever_out_of_sync) << member->profile.name;
    }
}

class ServerSilentCallers : public testing::TestWithParam<Transport> {};

/// Asks from `address` for the lobbies, and expects the answer in time.
void answered_at_once(LoopThread& thread, const TransportServer& server, const std::string& address,
                      std::string_view behind) {
    WebSocket newcomer;
    const SocketReply answer = socket_reply(thread.loop(), server.url(), address, ListRequest{},
                                            newcomer, server.trust_file());
    if (answer.text.empty()) {
        std::printf("Behind %s: no answer in 10 s\n", std::string(behind).c_str());
    } else {
        std::printf("Behind %s: the first answer came %.1f ms after dialling\n",
                    std::string(behind).c_str(), milliseconds(answer.time));
    }
    EXPECT_TRUE(reply_is<LobbiesReply>(answer.text)) << behind << ": " << answer.text;
    EXPECT_LT(answer.time, max_first_answer) << behind;
    thread.loop().call([&] { newcomer = {}; });
}

TEST_P(ServerSilentCallers, ANewcomerFromElsewhereIsAnsweredAtOnce) {
    const TransportServer server(GetParam(), server_address);
    ASSERT_TRUE(server.started()) << server.process().first_line();
    LoopThread thread;

    std::vector<Descriptor> silent;
    for (int i = 0; i < silent_crowd; ++i) {
        silent.push_back(tcp_connect(caller_address, server_address, server.port()));
        ASSERT_TRUE(silent.back()) << i;
    }
    answered_at_once(thread, server, "127.0.0.3", "300 silent callers of one address");
    silent.clear();

    for (int group = 0; group < silent_groups; ++group) {
        const std::string address = "127.0.0." + std::to_string(10 + group);
        for (int i = 0; i < silent_per_group; ++i) {
            silent.push_back(tcp_connect(address, server_address, server.port()));
            ASSERT_TRUE(silent.back()) << address;
        }
    }
    answered_at_once(thread, server, "127.0.0.4", "32 silent callers of each of 8 addresses");
}

INSTANTIATE_TEST_SUITE_P(Over, ServerSilentCallers, testing::Values(Transport::ws, Transport::tls),
                         [](const testing::TestParamInfo<Transport>& info) {
                             return std::string(transport_name(info.param));
                         });

}  // namespace
