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
        stream->close();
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

}  // namespace

TEST(ReadingTurns, AGroupOverItsShareWaitsWhileAPlayerOfItAndAnotherGroupRead) {
    EventLoop loop;
    // A thousandth of the loop for each group, and already spent many times over by group "a".
    const LoopShare unbounded{.per_second = 1e9, .burst = 1e9};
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
