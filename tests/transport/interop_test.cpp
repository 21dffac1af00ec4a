// The same conversation with our own peer and with an independent one, whoever makes the offer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <regex>

#include "peers.hpp"

namespace {

/// Runs tests/interop/echo_peer.js, and exchanges signals with it.
class NodePeer {
public:
    NodePeer(EventLoop& loop, bool offers, Signal signal)
        : signal_(std::move(signal)), poll_(loop, 1ms, [this] { lines_read(); }) {
        // One stream socket pair carries both directions, since the child gets the same end as its
        // input and its output. Both ends are close-on-exec, but the copies that dup2 makes in the
        // child are not, so those two are what it keeps.
        int ends[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        const char* arguments[] = {"node", INTEROP_FOLDER "/echo_peer.js",
                                   offers ? "offer" : "answer", nullptr};
        EXPECT_EQ(posix_spawnp(&process_, "node", &actions, nullptr,
                               const_cast<char* const*>(arguments), environ),
                  0);
        posix_spawn_file_actions_destroy(&actions);
        // With this copy closed the child alone holds the far end, so a send after its death fails
        // and is noticed, instead of filling a buffer that nobody reads.
        close(ends[1]);
        pipe_ = ends[0];
    }

    ~NodePeer() {
        // A `process_` of 0 must not reach kill, which would then signal the test's own process
        // group. Waiting afterwards leaves no zombie behind.
        if (process_ > 0 && kill(process_, SIGKILL) == 0) waitpid(process_, nullptr, 0);
        close(pipe_);
    }

    // Each signal travels as one line, its kind, a space and its text. A description has many
    // lines of its own, so their ends become "|": "v=0\r\ns=-" is sent as "v=0|s=-". The function
    // keeps `this`, so it must not be called after the peer is gone.
    Signal listener() const {
        return [this](const std::string& kind, const std::string& text) {
            const auto line = kind + " " + std::regex_replace(text, std::regex("\r\n"), "|") + "\n";
            EXPECT_EQ(send(pipe_, line.data(), line.size(), MSG_NOSIGNAL), std::ssize(line));
        };
    }

private:
    // Takes whatever has arrived, a byte at a time and without waiting, and undoes the encoding of
    // `listener`. A line that is still incomplete stays in `line_` for the next poll. The first
    // space ends the kind; later ones belong to the text.
    void lines_read() {
        for (char c = 0; recv(pipe_, &c, 1, MSG_DONTWAIT) == 1;) {
            if (c != '\n') {
                line_ += c == '|' ? "\r\n" : std::string(1, c);
                continue;
            }
            const std::size_t space = line_.find(' ');
            signal_(line_.substr(0, space), line_.substr(space + 1));
            line_.clear();
        }
    }

    Signal signal_;
    pid_t process_ = 0;
    int pipe_ = -1;
    std::string line_;
    // Declared last, so it is made after the members that its callback uses and destroyed before
    // them.
    Timer poll_;
};

// `independent` chooses the node process over a second `Peer` as the far end, and `we_offer` says
// which end begins. `name` becomes the last part of the test's name.
struct Pairing {
    const char* name;
    bool independent;
    bool we_offer;
};

/// Our peer, connected through the relay to one that echoes.
class Interop : public testing::TestWithParam<Pairing> {
protected:
    void SetUp() override {
        const bool we_offer = GetParam().we_offer;
        // The signals both ways pass through the relay's detour, so that the relay comes to stand
        // between the peers and can harm or count their datagrams.
        const Signal to_us = relay.detour(Relay::far, ours.listener());
        if (GetParam().independent) {
            if (!std::filesystem::exists(INTEROP_FOLDER "/node_modules")) {
                ASSERT_FALSE(std::getenv("CI")) << "the independent peer is not installed";
                GTEST_SKIP() << "scripts/test installs the independent peer";
            }
            // The node peer's lines are read by a timer, which needs the loop to run, so its offer
            // cannot arrive before `ours.signal` is set below.
            node.emplace(loop, !we_offer, to_us);
        } else {
            twin.emplace(loop).signal = to_us;
            twin->game.echoes = twin->inputs.echoes = true;
            if (!we_offer) twin->offer();
        }
        ours.signal = relay.detour(Relay::near, node ? node->listener() : twin->listener());
        if (we_offer) ours.offer();
        ASSERT_TRUE(run_until(loop, [&] { return ours.ready(); }));
    }

    static constexpr int burst_size = 40;

    /// Sends numbered messages, a datagram each, and gives the numbers that come back.
    std::vector<int> burst_echo(RecordedChannel& channel, std::size_t expected_count) {
        channel.binaries.clear();
        for (int i = 0; i < burst_size; ++i) {
            // Every byte of message i is i, so the first byte of an echo tells its number. With 40
            // messages the numbers fit in a byte.
            EXPECT_TRUE(channel.channel.send_binary(Bytes(Relay::harmed_size, i)));
        }
        EXPECT_TRUE(run_until(loop, [&] { return channel.binaries.size() >= expected_count; }));
        // Time for a retransmission that should not be made.
        run_for(loop, 300ms);
        std::vector<int> numbers;
        for (const Bytes& bytes : channel.binaries) numbers.push_back(bytes.front());
        return numbers;
    }

    // The loop is declared first because everything below is built on it and has to be destroyed
    // before it.
    EventLoop loop;
    Relay relay{loop};
    Peer ours{loop};
    std::optional<Peer> twin;
    std::optional<NodePeer> node;
};

}  // namespace

TEST_P(Interop, TextBinaryAndLargeMessagesArriveWhole) {
    EXPECT_EQ(ours.game.channel.delivery(), Delivery::reliable);
    EXPECT_EQ(ours.inputs.channel.delivery(), Delivery::unreliable);
    EXPECT_EQ(ours.inputs.channel.label(), "inputs");

    for (RecordedChannel* side : {&ours.inputs, &ours.game}) {
        side->channel.send_text("ping:1234");
        side->channel.send_binary(noise(30));
        ASSERT_TRUE(run_until(loop, [&] { return side->texts.size() && side->binaries.size(); }));
        EXPECT_EQ(side->texts.front(), "ping:1234");
        EXPECT_EQ(side->binaries.front(), noise(30));
    }

    const std::vector<Bytes> sent = {noise(200'000), noise(channel_max_message), noise(1)};
    ours.game.binaries.clear();
    // One byte over the limit is refused at once, and the messages that follow show that the
    // refusal did not hurt the channel.
    EXPECT_FALSE(ours.game.channel.send_binary(Bytes(channel_max_message + 1)));
    ours.game.channel.send_text("");
    for (const Bytes& bytes : sent) EXPECT_TRUE(ours.game.channel.send_binary(bytes));
    ASSERT_TRUE(run_until(loop, [&] { return ours.game.binaries.size() == sent.size(); }));
    EXPECT_TRUE(ours.game.binaries == sent);
    // The empty text needs no wait of its own: it was sent before the binaries on an ordered
    // channel, so its echo is here once the last of theirs is.
    EXPECT_EQ(ours.game.texts.back(), "");
}

// Both channels meet the same harm. The reliable one must still return all 40 numbers in order.
// The unreliable one returns 38, out of order: two are lost and never sent again, and those behind
// a late message do not wait for it.
TEST_P(Interop, OnABadNetworkGameStaysInOrderAndInputsWaitForNothing) {
    for (const Relay::Side sender : {Relay::near, Relay::far}) {
        SCOPED_TRACE(sender == Relay::near ? "on the way there" : "on the way back");
        relay.harm(sender);
        const std::vector<int> game = burst_echo(ours.game, burst_size);
        EXPECT_EQ(game.size(), burst_size);
        EXPECT_TRUE(std::ranges::is_sorted(game));

        relay.harm(sender);
        const std::vector<int> inputs = burst_echo(ours.inputs, burst_size - 2);
        EXPECT_EQ(inputs.size(), burst_size - 2);
        EXPECT_FALSE(std::ranges::is_sorted(inputs));
    }
}

TEST_P(Interop, SmallMessagesSentTogetherShareADatagram) {
    // Lets the traffic of the set-up die down, so that it is not counted with the messages.
    run_for(loop, 100ms);
    const int before = relay.count(Relay::near);
    for (int i = 0; i < 20; ++i) ours.game.channel.send_binary(noise(i + 1));
    ASSERT_TRUE(run_until(loop, [&] { return ours.game.binaries.size() == 20; }));
    // The 20 messages hold 1 + 2 + ... + 20 = 210 bytes together. A datagram for each would
    // already make the count 20, before any acknowledgement.
    EXPECT_EQ(ours.game.binaries.back(), noise(20));
    // The others acknowledge the echoes.
    EXPECT_LT(relay.count(Relay::near) - before, 20);
}

TEST_P(Interop, AChannelThatTheFarEndClosesLeavesTheOtherOpen) {
    // The far end takes this text as a request to close the channel it came on.
    ours.inputs.channel.send_text("close");
    ASSERT_TRUE(run_until(loop, [&] { return ours.inputs.closed; }));
    EXPECT_FALSE(ours.inputs.channel.send_text("too late"));
    ours.game.channel.send_text("still here");
    EXPECT_TRUE(run_until(loop, [&] { return !ours.game.texts.empty(); }));
}

INSTANTIATE_TEST_SUITE_P(Transport, Interop,
                         testing::Values(Pairing{"WithOurselves", false, true},
                                         Pairing{"AsOfferer", true, true},
                                         Pairing{"AsAnswerer", true, false}),
                         [](const auto& info) { return info.param.name; });
