#include "transport/detail/reading_turns.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "helpers.hpp"
#include "transport/detail/guarded_stream.hpp"

namespace {

/// A stream on one end of a pair of connected sockets, whose other end the test writes.
struct StreamPair {
    int far_end = -1;
    std::shared_ptr<GuardedStream> stream;

    StreamPair(const std::shared_ptr<ReadingTurns>& turns, const std::string& group) {
        int ends[2] = {-1, -1};
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        far_end = ends[1];
        Ref<GSocket> socket(g_socket_new_from_fd(ends[0], nullptr));
        Ref<GIOStream> connection(
            G_IO_STREAM(g_socket_connection_factory_create_connection(socket.get())));
        stream = std::make_shared<GuardedStream>(std::move(socket),
                                                 gio_stream_end(std::move(connection)), 1 << 20,
                                                 turns, BudgetAccount{.group = group});
    }
    StreamPair(const StreamPair&) = delete;
    ~StreamPair() {
        if (stream) stream->close();
        close(far_end);
    }

    /// What a read gives now: the bytes, or nothing when it would wait.
    std::string read() const {
        char buffer[64];
        Failure failure;
        const gssize count = stream->read(buffer, sizeof buffer, failure.out());
        return count > 0 ? std::string(buffer, static_cast<std::size_t>(count)) : std::string();
    }
};

/// Handshakes without end from many groups, their steps taken as the listener takes them: each
/// costs `step_cost` of the strangers' share, and its caller has its next step waiting at once.
class StepFlood {
public:
    static constexpr auto step_cost = 500us;

    StepFlood(HandshakeBudget& budget, ReadingTurns& turns, int groups)
        : budget_(budget), turns_(turns), admitting_([this] { admit(); }) {
        for (int group = 1; group <= groups; ++group) {
            budget_.wait(static_cast<HandshakeBudget::Ticket>(group), account(group), clock_now());
        }
        admitting_.set_in(0us);
    }

    int steps = 0;

private:
    static BudgetAccount account(HandshakeBudget::Ticket ticket) {
        return {.group = "crowd " + std::to_string(ticket)};
    }

    void admit() {
        if (turns_.steps_give_way(clock_now())) return admitting_.set_in(giving_way_time);
        while (const auto ticket = budget_.admit(clock_now())) {
            turns_.steps_taken();
            budget_.charge(account(*ticket), step_cost, clock_now());
            budget_.wait(*ticket, account(*ticket), clock_now());
            ++steps;
        }
        admitting_.set_at(*budget_.next_admission(clock_now()));
    }

    HandshakeBudget& budget_;
    ReadingTurns& turns_;
    Alarm admitting_;
};

constexpr LoopShare unbounded{.per_second = 1e9, .burst = 1e9};

}  // namespace

TEST(ReadingTurns, AGroupOverItsShareWaitsWhileAPlayerOfItAndAnotherGroupRead) {
    EventLoop loop;
    // A thousandth of the loop for each group, and already spent many times over by group "a".
    const auto budget = std::make_shared<HandshakeBudget>(
        LoopShare{.per_second = 1'000, .burst = 1'000}, unbounded, unbounded);
    budget->charge({.group = "a"}, 10s, clock_now());
    const auto turns = std::make_shared<ReadingTurns>(budget);

    const StreamPair stranger(turns, "a");
    const StreamPair player(turns, "a");
    const StreamPair elsewhere(turns, "b");
    player.stream->player_set(true);
    for (const StreamPair* pair : {&stranger, &player, &elsewhere}) {
        ASSERT_EQ(write(pair->far_end, "hello", 5), 5);
    }

    // A player reads at once; a stranger only in its turn, which its group's debt puts off.
    EXPECT_EQ(player.read(), "hello");
    EXPECT_EQ(stranger.read(), "");
    EXPECT_EQ(elsewhere.read(), "");
    std::string from_elsewhere;
    ASSERT_TRUE(run_until(
        loop, [&] { return !(from_elsewhere = elsewhere.read()).empty(); }, 1s));
    EXPECT_EQ(from_elsewhere, "hello");
    run_for(loop, 100ms);
    EXPECT_EQ(stranger.read(), "");

    // Once it is a player's, it no longer waits.
    stranger.stream->player_set(true);
    EXPECT_EQ(stranger.read(), "hello");
}

TEST(ReadingTurns, AGroupOverItsShareReadsOnceItHasCreditAgainAndAStreamThatGoesLeavesItsTurn) {
    EventLoop loop;
    // A thousandth of the loop for each group; group "a" owes 100 ms of the loop's time.
    const LoopShare thousandth{.per_second = 1'000, .burst = 1'000};
    const auto budget = std::make_shared<HandshakeBudget>(thousandth, unbounded, unbounded);
    budget->charge({.group = "a"}, 1100us, clock_now());
    const auto turns = std::make_shared<ReadingTurns>(budget);

    auto closed = std::make_unique<StreamPair>(turns, "a");
    auto destroyed = std::make_unique<StreamPair>(turns, "a");
    const StreamPair last(turns, "a");
    for (const StreamPair* pair :
         std::initializer_list<const StreamPair*>{closed.get(), destroyed.get(), &last}) {
        ASSERT_EQ(write(pair->far_end, "hello", 5), 5);
        EXPECT_EQ(pair->read(), "");
    }
    // Gone while they wait: the turns are theirs no more.
    closed->stream->close();
    destroyed->stream.reset();
    run_for(loop, 20ms);
    EXPECT_EQ(last.read(), "");

    std::string read;
    ASSERT_TRUE(run_until(
        loop, [&] { return !(read = last.read()).empty(); }, 2s));
    EXPECT_EQ(read, "hello");
}

// Handshake steps and reads draw on the same share of all strangers, and a crowd of groups always
// has a step that may go. Neither may keep the other out.
TEST(ReadingTurns, AStrangersReadsTakeTurnsWithTheStepsOfACrowdOfHandshakes) {
    EventLoop loop;
    // All strangers together: a fifth of the loop, 1 ms at once.
    const auto budget = std::make_shared<HandshakeBudget>(
        unbounded, unbounded, LoopShare{.per_second = 200'000, .burst = 1'000});
    const auto turns = std::make_shared<ReadingTurns>(budget);
    const StepFlood crowd(*budget, *turns, 16);
    run_for(loop, 50ms);

    const StreamPair stranger(turns, "stranger");
    for (const std::string message : {"list", "join", "list again"}) {
        const int steps_before = crowd.steps;
        ASSERT_EQ(write(stranger.far_end, message.data(), message.size()),
                  static_cast<ssize_t>(message.size()));
        std::string read;
        ASSERT_TRUE(run_until(
            loop, [&] { return !(read = stranger.read()).empty(); }, 1s))
            << message;
        EXPECT_EQ(read, message);
        // And the crowd's steps went on meanwhile.
        run_for(loop, 20ms);
        EXPECT_GT(crowd.steps, steps_before) << message;
    }
}
