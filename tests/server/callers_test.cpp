// Callers that never become WebSockets, against the real program: bare TCP connections that say
// nothing, in bursts and in a steady stream, and TLS handshakes that are hung up as soon as they
// finish. However many of them one address or a few send, the lobbies play on undisturbed and a
// newcomer from elsewhere is answered at once. And however a connection ends, before or after it
// is a WebSocket, the server lets go of it and its address has all its places again.

#include "support/callers.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <list>
#include <sstream>
#include <thread>
#include <vector>

#include "server/server.hpp"
#include "support/cpu_time.hpp"
#include "support/party.hpp"
#include "support/sanitized.hpp"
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

constexpr auto frame_time = std::chrono::nanoseconds(1s) / ticks_per_second;
/// The longest that a lobby member may wait for its next confirmed tick. It is looked for once a
/// frame, so a wait is a whole number of frames and the lateness of the frame that ends it: three
/// frames, and room for that frame to come 12 ms late, but not a fourth frame. Under the sanitizers
/// a busy machine keeps the server from its tick for up to a frame more while it makes handshakes.
constexpr auto max_confirmation_gap = (sanitized ? 4 : 3) * frame_time + 12ms;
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

/// The processors that the calling thread may run on.
cpu_set_t processors_allowed() {
    cpu_set_t set;
    CPU_ZERO(&set);
    pthread_getaffinity_np(pthread_self(), sizeof set, &set);
    return set;
}

/// Keeps the thread that runs the members' frames and the threads that make the callers' handshakes
/// on processors of their own, so that the test's own handshakes do not hold up the members. Each
/// thread is given its part, and then hands it on to the threads that it starts. With a single
/// processor there is nothing to split. The thread that made it has all its processors again once
/// it is gone.
class ProcessorSplit {
public:
    ProcessorSplit() : all_(processors_allowed()) {
        CPU_ZERO(&watching_);
        callers_ = all_;
        if (CPU_COUNT(&all_) < 2) return;
        int first = 0;
        while (!CPU_ISSET(first, &all_)) ++first;
        CPU_SET(first, &watching_);
        CPU_CLR(first, &callers_);
        pthread_setaffinity_np(pthread_self(), sizeof watching_, &watching_);
    }
    ProcessorSplit(const ProcessorSplit&) = delete;
    ~ProcessorSplit() { pthread_setaffinity_np(pthread_self(), sizeof all_, &all_); }

    /// For the thread that starts the callers.
    void callers_take() const {
        pthread_setaffinity_np(pthread_self(), sizeof callers_, &callers_);
    }

private:
    cpu_set_t all_;
    cpu_set_t watching_;
    cpu_set_t callers_;
};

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
    Party party{.wait = real_time_ticks()};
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
    const ProcessorSplit processors;
    std::future<void> callers = std::async(std::launch::async, [&] {
        processors.callers_take();
        callers_send(server, load);
    });
    while (callers.wait_for(0s) != std::future_status::ready) {
        party.run(1);
        watch.look(load.phase);
    }
    for (int frame = 0; frame < ticks_per_second / 2; ++frame) {
        party.run(1);
        watch.look(Phase::after);
    }
    watch.finish(Phase::after);

    std::printf("Longest wait for a confirmation, of %.1f ms at most:",
                milliseconds(max_confirmation_gap));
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

/// Key updates from one connection in a row: megabytes of records that carry no data.
constexpr int key_update_flood = 100'000;
/// Half of a record, which promises 256 bytes and brings 16: the rest may come much later.
const std::string half_record = std::string("\x17\x03\x03\x01\x00", 5) + std::string(16, 'x');
constexpr auto half_record_wait = 1s;
/// Of the server's loop while a record is half there. An idle server takes a few milliseconds; one
/// that polls the socket takes the whole core, or, on a machine busy enough to starve it, still
/// several times this.
constexpr auto max_time_for_half_record = 200ms;
/// A newcomer's answer, from dialling to the upgrade's reply. It takes 30 ms on an idle machine,
/// up to 450 ms on a busy one and 950 ms under the sanitizers there; a server that takes the
/// records one after another while they come holds it up for 1.2-2.7 s, even without them.
constexpr auto max_answer_time = sanitized ? 1600ms : 800ms;
/// The server takes the flooding link's records within its share of the loop, so those that wait
/// in the socket when the flood ends may take it seconds more, and more than 10 s under the
/// sanitizers on a busy machine.
constexpr auto max_backlog_time = 60s;

/// Asks on `link` for the lobbies and waits for the answer: the server reads a link's records in
/// order, so by then it has taken everything that was sent before. Whether it answered.
bool round_trip(const HandLink& link) {
    return link.text_send(lobby_request_write(ListRequest{})) &&
           reply_is<LobbiesReply>(link.frame_receive());
}

// What a connection that has finished TLS sends below the WebSocket costs the loop no more than
// the work that it brings: many records that carry nothing are taken a few at a time, between
// others work, and half a record is waited for.
TEST(ServerTlsCallers, RecordsThatCarryNothingAndHalfRecordsHoldUpNobody) {
    // A link that the server has ended answers writes with an error, not with a signal.
    signal(SIGPIPE, SIG_IGN);
    const TransportServer server(Transport::tls, server_address);
    ASSERT_TRUE(server.started()) << server.process().first_line();
    const TlsDialler dialler(server.trust_file());
    const auto secured = [&](const std::string& from,
                             std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        Descriptor connection = tcp_connect(from, server_address, server.port(), timeout);
        Tls tls = dialler.secure(connection);
        EXPECT_TRUE(tls) << from;
        return HandLink(std::move(connection), std::move(tls));
    };

    const HandLink flooding = secured("127.0.0.7", max_backlog_time);
    ASSERT_TRUE(flooding.upgrade(server.path()));
    std::atomic<bool> flood_done = false;
    std::future<bool> flood = std::async(std::launch::async, [&] {
        const bool sent = flooding.key_updates_send(key_update_flood);
        flood_done = true;
        return sent;
    });
    Clock::duration slowest{};
    int newcomers = 0;
    while (!flood_done) {
        const Clock::time_point dialled = Clock::now();
        const HandLink newcomer = secured("127.0.0.8");
        EXPECT_TRUE(newcomer.upgrade(server.path()));
        slowest = std::max(slowest, Clock::now() - dialled);
        ++newcomers;
    }
    EXPECT_FALSE(flood.get()) << "a connection that sends key update after key update is dropped";
    // The socket may still hold records of the flood: once the link has heard its end, the server
    // has done with them.
    const Clock::time_point asked = Clock::now();
    EXPECT_FALSE(round_trip(flooding)) << "the flooding link was ended";
    std::printf(
        "While %d key updates came: %d newcomers, the slowest answered after %.1f ms; the "
        "flooding link heard its end %.1f ms after its last key update\n",
        key_update_flood, newcomers, milliseconds(slowest), milliseconds(Clock::now() - asked));
    EXPECT_LT(slowest, max_answer_time);

    const HandLink halving = secured("127.0.0.9");
    ASSERT_TRUE(halving.upgrade(server.path()));
    ASSERT_TRUE(halving.raw_send(half_record));
    const auto before = process_time(server.pid());
    std::this_thread::sleep_for(half_record_wait);
    const Clock::duration spent = process_time(server.pid()) - before;
    std::printf("With half a record waiting for %.0f ms, the server took %.0f ms\n",
                milliseconds(half_record_wait), milliseconds(spent));
    EXPECT_LT(spent, max_time_for_half_record);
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

/// Each way of ending is taken this often from one address: more than the handshakes that the
/// listener lets a group have under way, and than the places that the server gives it.
constexpr int endings_each = 40;
const std::string ending_address = "127.0.0.6";
/// For the server to let go of every connection that has ended.
constexpr auto letting_go_time = 3s;

std::size_t open_descriptors(pid_t pid) {
    const std::filesystem::path folder = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code error;
    return static_cast<std::size_t>(std::distance(
        std::filesystem::directory_iterator(folder, error), std::filesystem::directory_iterator()));
}

/// Connections from `ending_address` that end in one way or another.
class Endings {
public:
    explicit Endings(const TransportServer& server)
        : server_(server),
          tls_(!server.trust_file().empty()),
          path_(server.path()),
          dialler_(server.trust_file()),
          stranger_(stranger_certificate_.file) {}

    Descriptor bare() const { return tcp_connect(ending_address, server_address, server_.port()); }

    /// A connection whose TLS handshake, if the server speaks TLS, is done.
    HandLink secured() const {
        Descriptor connection = bare();
        if (!tls_) return HandLink(std::move(connection));
        Tls tls = dialler_.secure(connection);
        EXPECT_TRUE(tls);
        return HandLink(std::move(connection), std::move(tls));
    }

    HandLink opened() const {
        HandLink link = secured();
        EXPECT_TRUE(link.upgrade(path_));
        return link;
    }

    /// A link that only the server may end.
    void keep(HandLink link) { kept_.push_back(std::move(link)); }

    bool tls() const { return tls_; }
    const std::string& path() const { return path_; }
    /// Trusts another certificate than the server's.
    const TlsDialler& stranger() const { return stranger_; }

private:
    const TransportServer& server_;
    const bool tls_;
    const std::string path_;
    const TlsDialler dialler_;
    const Certificate stranger_certificate_;
    const TlsDialler stranger_;
    std::list<HandLink> kept_;
};

struct Ending {
    const char* name;
    bool tls_only;
    void (*end)(Endings& endings);
};

/// A TLS record header that promises 512 bytes of handshake, or the start of an HTTP request.
std::string unfinished_start(const Endings& endings) {
    return endings.tls() ? std::string("\x16\x03\x01\x02\x00\x01", 6) : "GET / HTTP/1.1\r\n";
}

constexpr std::uint8_t close_frame = 0x88;
constexpr std::uint8_t text_frame = 0x81;

const Ending endings_table[] = {
    {.name = "hangs up at once", .end = [](Endings& e) { e.bare(); }},
    {.name = "resets at once", .end = [](Endings& e) { HandLink(e.bare()).reset(); }},
    {.name = "goes quiet half open",
     .end =
         [](Endings& e) {
             HandLink link(e.bare());
             link.half_close();
             e.keep(std::move(link));
         }},
    {.name = "speaks neither TLS nor HTTP",
     .end = [](Endings& e) { HandLink(e.bare()).send("\x16\x03\x01\x00\x05hello\r\n\r\n"); }},
    {.name = "hangs up in the middle of its first message",
     .end = [](Endings& e) { HandLink(e.bare()).send(unfinished_start(e)); }},
    {.name = "resets in the middle of its first message",
     .end =
         [](Endings& e) {
             HandLink link(e.bare());
             link.send(unfinished_start(e));
             link.reset();
         }},
    {.name = "refuses the certificate",
     .tls_only = true,
     .end = [](Endings& e) { EXPECT_FALSE(e.stranger().secure(e.bare())); }},
    {.name = "finishes TLS and hangs up", .tls_only = true, .end = [](Endings& e) { e.secured(); }},
    {.name = "goes quiet half open after TLS",
     .tls_only = true,
     .end =
         [](Endings& e) {
             HandLink link = e.secured();
             link.half_close();
             e.keep(std::move(link));
         }},
    {.name = "asks for another path",
     .end = [](Endings& e) { EXPECT_FALSE(e.secured().upgrade(e.path() + "elsewhere")); }},
    {.name = "sends a close frame",
     .end =
         [](Endings& e) {
             HandLink link = e.opened();
             link.send(client_frame(close_frame, "\x03\xe8"));
             e.keep(std::move(link));
         }},
    {.name = "resets its WebSocket", .end = [](Endings& e) { e.opened().reset(); }},
    {.name = "hangs up its WebSocket", .end = [](Endings& e) { e.opened(); }},
    {.name = "leaves its WebSocket half open",
     .end =
         [](Endings& e) {
             HandLink link = e.opened();
             link.half_close();
             e.keep(std::move(link));
         }},
    {.name = "sends an unmasked frame",
     .end =
         [](Endings& e) {
             HandLink link = e.opened();
             link.send(client_frame(text_frame, "x", false));
             e.keep(std::move(link));
         }},
    {.name = "sends a frame that never ends",
     .end =
         [](Endings& e) {
             HandLink link = e.opened();
             link.send(client_frame(text_frame, "x").substr(0, 3));
             link.half_close();
             e.keep(std::move(link));
         }},
};

class ServerEndings : public testing::TestWithParam<Transport> {};

TEST_P(ServerEndings, HoweverAConnectionEndsTheServerLetsGoAndItsAddressHasItsPlacesAgain) {
    const TransportServer server(GetParam(), server_address);
    ASSERT_TRUE(server.started()) << server.process().first_line();
    Endings endings(server);
    const std::size_t descriptors_before = open_descriptors(server.pid());

    for (const Ending& ending : endings_table) {
        if (ending.tls_only && !endings.tls()) continue;
        SCOPED_TRACE(ending.name);
        for (int i = 0; i < endings_each; ++i) ending.end(endings);
    }
    const Clock::time_point end = Clock::now() + letting_go_time;
    while (open_descriptors(server.pid()) > descriptors_before && Clock::now() < end) {
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(open_descriptors(server.pid()), descriptors_before);
    std::printf("Let go of all within %.0f ms of the last ending\n",
                milliseconds(Clock::now() - (end - letting_go_time)));

    // All its places, and no more.
    LoopThread thread;
    std::vector<WebSocket> sockets(max_connections_per_group + 1);
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        const SocketReply answer = socket_reply(thread.loop(), server.url(), ending_address,
                                                ListRequest{}, sockets[i], server.trust_file());
        if (i < max_connections_per_group) {
            EXPECT_TRUE(reply_is<LobbiesReply>(answer.text)) << i << ": " << answer.text;
        } else {
            EXPECT_TRUE(error_is(answer.text, "Too many connections from your address"))
                << answer.text;
        }
    }
    thread.loop().call([&] { sockets.clear(); });
}

INSTANTIATE_TEST_SUITE_P(Over, ServerEndings, testing::Values(Transport::ws, Transport::tls),
                         [](const testing::TestParamInfo<Transport>& info) {
                             return std::string(transport_name(info.param));
                         });

}  // namespace
