// Wrong answers from many addresses of one IPv6 /64 against the real program and real sockets.
// The addresses are put on loopback in a network namespace of the test's own, which the test
// enters by running itself again.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "server/failed_joins.hpp"
#include "support/server_process.hpp"
#include "support/socket_reply.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

/// Set in the namespace, where the addresses are.
constexpr const char* in_namespace_variable = "KRF_TEST_IN_NAMESPACE";
/// What the namespace's set-up exits with when it cannot add the addresses.
constexpr int no_addresses_status = 77;

constexpr std::string_view flood_prefix = "fd6b:7266:0:1::";
constexpr std::string_view neighbour_prefix = "fd6b:7266:0:2::";
constexpr int flood_addresses = 40;
constexpr int sockets_per_address = 2;
constexpr int mapped_sockets = 4;
/// Sockets that the server has closed open again, a few at a time: a burst of connections could
/// overflow the listener's queue, and those that it turns away wait a second to try again.
constexpr auto reopen_period = 20ms;
constexpr std::size_t reopened_at_once = 4;
constexpr auto flood_time = 2s;

constexpr std::string_view no_such_lobby = "There's no lobby with that code";
constexpr std::string_view refusal_start = "Too many wrong codes or passwords";

std::string address_in(std::string_view prefix, int n) {
    return std::string(prefix) + std::to_string(n);
}

/// Runs the program with the arguments, its output going where ours goes. Its exit status, or -1.
int program_run(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// Runs this test again, in a new network namespace whose loopback holds the flood's /64 and the
/// neighbour's. Its exit status.
int in_namespace_run() {
    std::string setup = "ip link set lo up";
    for (int n = 1; n <= flood_addresses; ++n) {
        setup += " && ip -6 addr add " + address_in(flood_prefix, n) + "/64 dev lo nodad";
    }
    for (int n = 1; n <= 3; ++n) {
        setup += " && ip -6 addr add " + address_in(neighbour_prefix, n) + "/64 dev lo nodad";
    }
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    const std::string script = "{ " + setup + "; } || exit " + std::to_string(no_addresses_status) +
                               "; export " + in_namespace_variable +
                               "=1; exec \"$0\" --gtest_filter=" + test.test_suite_name() + "." +
                               test.name();
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return -1;
    return program_run({"unshare", "-rn", "sh", "-c", script, self});
}

/// Sockets from some addresses, each of which sends a wrong join as soon as the last is answered.
/// Every other one is a wrong password for a lobby that exists. Those that the server closes open
/// again a little later. Lives on the loop's thread.
class Flood {
public:
    Flood(EventLoop& loop, std::string url, const std::vector<std::string>& addresses,
          int sockets_each, std::string code)
        : loop_(loop), url_(std::move(url)), code_(std::move(code)) {
        for (const std::string& address : addresses) {
            answers[address] = 0;
            for (int i = 0; i < sockets_each; ++i) lanes_.push_back({.address = address});
        }
        for (Lane& lane : lanes_) open(lane);
        reopener_ = Timer(loop_, reopen_period, [this] { reopen(); });
    }

    bool all_answered() const {
        return std::ranges::all_of(answers, [](const auto& entry) { return entry.second > 0; });
    }

    int wrong_answers = 0;  ///< no such lobby, or a wrong password
    int refusals = 0;       ///< too many wrong answers
    int other_replies = 0;  ///< neither, nor a connection closed for the group's or its own excess
    std::map<std::string, int> answers;  ///< wrong answers and refusals, by address

private:
    struct Lane {
        std::string address;
        WebSocket socket;
    };

    void open(Lane& lane) {
        WebSocketCallbacks callbacks;
        callbacks.on_open = [this, &lane] { guess(lane); };
        callbacks.on_text = [this, &lane](const std::string& text) {
            if (answer_count(lane, text)) guess(lane);
        };
        callbacks.on_closed = [this, &lane] { closed_.push_back(&lane); };
        lane.socket = WebSocket(loop_, url_, std::move(callbacks), {}, lane.address);
    }

    /// Those that were closed, in the order in which they were, so that every address gets its
    /// turn at the group's places.
    void reopen() {
        for (std::size_t i = 0; i < reopened_at_once && !closed_.empty(); ++i) {
            open(*closed_.front());
            closed_.pop_front();
        }
    }

    void guess(Lane& lane) {
        const bool password_guess = ++guesses_ % 2 == 0;
        lane.socket.send_text(lobby_request_write(JoinRequest{
            .code = password_guess ? code_ : "BBBB", .password = "open sesame", .name = "Guess"}));
    }

    /// Whether it was an answer to a guess.
    bool answer_count(const Lane& lane, const std::string& text) {
        const std::optional<LobbyReply> reply = parser_.reply_read(text);
        const auto* error = reply ? std::get_if<ErrorReply>(&*reply) : nullptr;
        const std::string message = error ? error->message : "";
        if (message == no_such_lobby || message == password_needed_message) {
            ++wrong_answers;
        } else if (message.starts_with(refusal_start)) {
            ++refusals;
        } else {
            const bool dropped = message == "Too many connections from your address" ||
                                 message == "Disconnected for sending too much";
            if (!dropped) ++other_replies;
            return false;
        }
        ++answers[lane.address];
        return true;
    }

    EventLoop& loop_;
    const std::string url_;
    const std::string code_;
    LobbyParser parser_;
    int guesses_ = 0;
    std::deque<Lane*> closed_;  ///< oldest first
    std::list<Lane> lanes_;     ///< the callbacks hold on to them
    Timer reopener_;
};

void expect_hundred_then_refusals(const Flood& flood, std::string_view who) {
    EXPECT_EQ(flood.wrong_answers, max_failed_joins) << who;
    EXPECT_GT(flood.refusals, 0) << who;
    EXPECT_EQ(flood.other_replies, 0) << who;
    EXPECT_TRUE(flood.all_answered()) << who;
}

TEST(ServerPrefix, FortyAddressesOfOneSlash64GetAHundredWrongAnswersAMinuteTogether) {
    if (!std::getenv(in_namespace_variable)) {
        if (program_run({"unshare", "-rn", "true"}) != 0) {
            GTEST_SKIP() << "Needs a network namespace (unshare -rn), for test addresses on "
                            "its loopback";
        }
        const int status = in_namespace_run();
        if (status == no_addresses_status) {
            GTEST_SKIP() << "Could not put IPv6 addresses on the namespace's loopback (ip, of "
                            "iproute2, and IPv6 are needed)";
        }
        EXPECT_EQ(status, 0) << "in the namespace";
        return;
    }

    // Both families at one port: IPv4 arrives mapped into IPv6.
    const ServerProcess server({"--listen", "[::]:0"});
    const std::string url = server.url();
    const std::string path = url.substr(url.find("]:") + 1);
    const std::string ipv6_url = "ws://[::1]" + path;
    const std::string ipv4_url = "ws://127.0.0.1" + path;
    LoopThread thread;

    WebSocket host;
    const SocketReply created = socket_reply(
        thread.loop(), ipv6_url, address_in(neighbour_prefix, 1),
        CreateRequest{.name = "Host", .password = "swordfish", .is_public = false}, host);
    std::string code;
    ASSERT_TRUE(reply_is<WelcomeReply>(created.text, [&](const WelcomeReply& welcome) {
        code = welcome.code;
        return true;
    })) << created.text;

    std::vector<std::string> prefix_addresses;
    for (int n = 1; n <= flood_addresses; ++n) {
        prefix_addresses.push_back(address_in(flood_prefix, n));
    }
    std::unique_ptr<Flood> prefix_flood;
    std::unique_ptr<Flood> mapped_flood;
    thread.loop().call([&] {
        prefix_flood = std::make_unique<Flood>(thread.loop(), ipv6_url, prefix_addresses,
                                               sockets_per_address, code);
        mapped_flood = std::make_unique<Flood>(
            thread.loop(), ipv4_url, std::vector<std::string>{"127.0.0.9"}, mapped_sockets, code);
    });
    const Clock::time_point start = Clock::now();
    bool answered = false;
    while (Clock::now() < start + 10s && !(answered && Clock::now() > start + flood_time)) {
        std::this_thread::sleep_for(50ms);
        thread.loop().call([&] { answered = prefix_flood->all_answered(); });
    }

    // While the flood goes on, the neighbouring /64 and another IPv4 address have their own.
    WebSocket neighbour;
    const SocketReply guessed =
        socket_reply(thread.loop(), ipv6_url, address_in(neighbour_prefix, 2),
                     JoinRequest{.code = "BBBB", .name = "Neighbour"}, neighbour);
    EXPECT_TRUE(error_is(guessed.text, no_such_lobby)) << guessed.text;
    const SocketReply joined = socket_reply(
        thread.loop(), ipv6_url, address_in(neighbour_prefix, 3),
        JoinRequest{.code = code, .password = "swordfish", .name = "Friend"}, neighbour);
    EXPECT_TRUE(reply_is<WelcomeReply>(joined.text)) << joined.text;
    WebSocket other_ipv4;
    const SocketReply other_guessed =
        socket_reply(thread.loop(), ipv4_url, "127.0.0.10",
                     JoinRequest{.code = "BBBB", .name = "Elsewhere"}, other_ipv4);
    EXPECT_TRUE(error_is(other_guessed.text, no_such_lobby)) << other_guessed.text;

    thread.loop().call([&] {
        std::printf(
            "%d addresses of one /64: %d wrong answers, %d refusals; 127.0.0.9: %d wrong "
            "answers, %d refusals\n",
            flood_addresses, prefix_flood->wrong_answers, prefix_flood->refusals,
            mapped_flood->wrong_answers, mapped_flood->refusals);
        expect_hundred_then_refusals(*prefix_flood, flood_prefix);
        expect_hundred_then_refusals(*mapped_flood, "127.0.0.9");
        prefix_flood.reset();
        mapped_flood.reset();
    });
}

}  // namespace
