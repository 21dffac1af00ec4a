// Connections and wrong answers from many addresses of one IPv6 /64, or many /64s of one /48,
// against the real program and real sockets. The addresses are put on loopback in a network
// namespace of the test's own, which the test enters by running itself again.

#include <gtest/gtest.h>
#include <poll.h>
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
#include "server/server.hpp"
#include "support/callers.hpp"
#include "support/namespace_run.hpp"
#include "support/server_process.hpp"
#include "support/socket_reply.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::string_view flood_prefix = "fd6b:7266:0:1::";
constexpr std::string_view neighbour_prefix = "fd6b:7266:0:2::";
constexpr int flood_addresses = 40;
constexpr int sockets_per_address = 2;
constexpr int mapped_sockets = 4;
/// The /64s "fd6b:7266:1:N::" of one /48, and a newcomer from another.
constexpr std::string_view site_prefix = "fd6b:7266:1:";
constexpr int site_groups = 12;
constexpr int guessing_site_groups = 8;
/// Silent callers of each of three /64s: half as many again as the site may have under way.
constexpr int silent_site_groups = 3;
constexpr int silent_callers_per_group = 32;
constexpr int site_handshakes = 64;
constexpr std::string_view other_site_address = "fd6b:7266:2:1::1";
/// 127.0.0.9 as an IPv4 player through a translator would bring it.
constexpr std::string_view translated_address = "64:ff9b::7f00:9";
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

/// The first address of the site's /64 numbered `n`.
std::string site_address(int n) {
    return std::string(site_prefix) + std::to_string(n) + "::1";
}

/// The shell commands that put the flood's /64, the neighbour's and the site's addresses on the
/// namespace's loopback.
std::string addresses_setup() {
    std::string setup = "true";
    for (int n = 1; n <= flood_addresses; ++n) {
        setup += " && ip -6 addr add " + address_in(flood_prefix, n) + "/64 dev lo nodad";
    }
    for (int n = 1; n <= 3; ++n) {
        setup += " && ip -6 addr add " + address_in(neighbour_prefix, n) + "/64 dev lo nodad";
    }
    std::vector<std::string> others = {std::string(other_site_address),
                                       std::string(translated_address)};
    for (int n = 1; n <= site_groups; ++n) others.push_back(site_address(n));
    for (const std::string& address : others) {
        setup += " && ip -6 addr add " + address + "/128 dev lo nodad";
    }
    return setup;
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

/// Runs the current test again in its namespace, or skips it where there can be none.
void in_namespace_test() {
    const int status = in_namespace_run(addresses_setup());
    if (status == namespace_unavailable) {
        GTEST_SKIP() << "Needs a network namespace (unshare -rn), for test addresses on its "
                        "loopback";
    }
    if (status == namespace_setup_failed) {
        GTEST_SKIP() << "Could not put IPv6 addresses on the namespace's loopback (ip, of "
                        "iproute2, and IPv6 are needed)";
    }
    EXPECT_EQ(status, 0) << "in the namespace";
}

/// The URL of a server that listens on both families at one port, for IPv6 and for IPv4, which
/// arrives mapped into IPv6.
std::pair<std::string, std::string> both_urls(const ServerProcess& server) {
    const std::string url = server.url();
    const std::string path = url.substr(url.find("]:") + 1);
    return {"ws://[::1]" + path, "ws://127.0.0.1" + path};
}

/// Waits until every address of the floods has had an answer, and the floods have gone on for a
/// while, or until 10 s have passed.
void floods_wait(LoopThread& thread, const std::vector<const Flood*>& floods) {
    const Clock::time_point start = Clock::now();
    bool answered = false;
    while (Clock::now() < start + 10s && !(answered && Clock::now() > start + flood_time)) {
        std::this_thread::sleep_for(50ms);
        thread.loop().call([&] {
            answered =
                std::ranges::all_of(floods, [](const Flood* each) { return each->all_answered(); });
        });
    }
}

void expect_wrong_answers_then_refusals(const Flood& flood, int wrong_answers,
                                        std::string_view who) {
    EXPECT_EQ(flood.wrong_answers, wrong_answers) << who;
    EXPECT_GT(flood.refusals, 0) << who;
    EXPECT_EQ(flood.other_replies, 0) << who;
    EXPECT_TRUE(flood.all_answered()) << who;
}

TEST(ServerPrefix, FortyAddressesOfOneSlash64AndBothRoadsOfAnIpv4AddressGetAHundredWrongAnswers) {
    if (!in_namespace()) return in_namespace_test();

    const ServerProcess server({"--listen", "[::]:0"});
    // Plain names rather than a structured binding, which a lambda of C++20 may take but not
    // every compiler lets it.
    const std::pair<std::string, std::string> urls = both_urls(server);
    const std::string& ipv6_url = urls.first;
    const std::string& ipv4_url = urls.second;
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
    std::unique_ptr<Flood> translated_flood;
    thread.loop().call([&] {
        prefix_flood = std::make_unique<Flood>(thread.loop(), ipv6_url, prefix_addresses,
                                               sockets_per_address, code);
        mapped_flood = std::make_unique<Flood>(
            thread.loop(), ipv4_url, std::vector<std::string>{"127.0.0.9"}, mapped_sockets, code);
        translated_flood = std::make_unique<Flood>(
            thread.loop(), ipv6_url, std::vector<std::string>{std::string(translated_address)},
            mapped_sockets, code);
    });
    floods_wait(thread, {prefix_flood.get(), mapped_flood.get(), translated_flood.get()});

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
            "answers, %d refusals, and through the translator %d and %d\n",
            flood_addresses, prefix_flood->wrong_answers, prefix_flood->refusals,
            mapped_flood->wrong_answers, mapped_flood->refusals, translated_flood->wrong_answers,
            translated_flood->refusals);
        expect_wrong_answers_then_refusals(*prefix_flood, max_failed_joins, flood_prefix);
        // One budget for both roads of 127.0.0.9.
        EXPECT_EQ(mapped_flood->wrong_answers + translated_flood->wrong_answers, max_failed_joins);
        EXPECT_GT(mapped_flood->refusals, 0);
        EXPECT_GT(translated_flood->refusals, 0);
        EXPECT_TRUE(mapped_flood->all_answered() && translated_flood->all_answered());
        EXPECT_EQ(mapped_flood->other_replies + translated_flood->other_replies, 0);
        prefix_flood.reset();
        mapped_flood.reset();
        translated_flood.reset();
    });
}

TEST(ServerPrefix, TwelveSlash64sOfOneSlash48HoldSixtyFourConnectionsAndANewcomerCreatesALobby) {
    if (!in_namespace()) return in_namespace_test();

    const ServerProcess server({"--listen", "[::]:0"});
    const std::string ipv6_url = both_urls(server).first;
    LoopThread thread;
    std::list<WebSocket> sockets;
    int held = 0;
    int refused = 0;
    for (int group = 1; group <= site_groups; ++group) {
        for (std::size_t i = 0; i < max_connections_per_group; ++i) {
            const SocketReply listed = socket_reply(thread.loop(), ipv6_url, site_address(group),
                                                    ListRequest{}, sockets.emplace_back());
            if (reply_is<LobbiesReply>(listed.text)) ++held;
            if (error_is(listed.text, "Too many connections from your address")) ++refused;
        }
    }
    std::printf("%d /64s of one /48: %d connections held, %d refused\n", site_groups, held,
                refused);
    EXPECT_EQ(held, static_cast<int>(max_connections_per_site));
    EXPECT_EQ(held + refused, site_groups * static_cast<int>(max_connections_per_group));

    WebSocket newcomer;
    const SocketReply created =
        socket_reply(thread.loop(), ipv6_url, std::string(other_site_address),
                     CreateRequest{.name = "Newcomer"}, newcomer);
    EXPECT_TRUE(reply_is<WelcomeReply>(created.text)) << created.text;
    thread.loop().call([&] { sockets.clear(); });
}

/// Whether the server has ended the connection, which said nothing: then it reads the end.
bool ended_by_server(const Descriptor& connection) {
    pollfd watched{.fd = connection.get(), .events = POLLIN};
    return poll(&watched, 1, 0) == 1;
}

TEST(ServerPrefix, ThreeSlash64sOfOneSlash48HaveSixtyFourHandshakesUnderWayAndTheLargestAreCut) {
    if (!in_namespace()) return in_namespace_test();

    const ServerProcess server({"--listen", "[::]:0"});
    const std::string url = server.url();
    const auto port = static_cast<std::uint16_t>(std::stoi(url.substr(url.find("]:") + 2)));
    std::vector<Descriptor> silent;
    for (int group = 1; group <= silent_site_groups; ++group) {
        for (int i = 0; i < silent_callers_per_group; ++i) {
            silent.push_back(tcp_connect(site_address(group), "::1", port));
            ASSERT_TRUE(silent.back()) << "could not connect from " << site_address(group);
        }
    }
    // A newcomer of another site is answered; by then the server has taken in all before it.
    LoopThread thread;
    WebSocket newcomer;
    const SocketReply listed =
        socket_reply(thread.loop(), both_urls(server).first, std::string(other_site_address),
                     ListRequest{}, newcomer);
    EXPECT_TRUE(reply_is<LobbiesReply>(listed.text)) << listed.text;

    std::vector<int> cut_of_group(silent_site_groups + 1, 0);
    for (std::size_t i = 0; i < silent.size(); ++i) {
        if (ended_by_server(silent[i])) ++cut_of_group[1 + i / silent_callers_per_group];
    }
    std::printf("Silent callers cut, of each /64: %d, %d, %d\n", cut_of_group[1], cut_of_group[2],
                cut_of_group[3]);
    // Those of the /64 that holds the most, so that the three are left with a third each.
    EXPECT_EQ(cut_of_group[1] + cut_of_group[2] + cut_of_group[3],
              silent_site_groups * silent_callers_per_group - site_handshakes);
    const auto [fewest, most] = std::minmax_element(cut_of_group.begin() + 1, cut_of_group.end());
    EXPECT_LE(*most - *fewest, 1);
    thread.loop().call([&] { newcomer = {}; });
}

TEST(ServerPrefix, EightSlash64sOfOneSlash48GetThreeHundredWrongAnswersAMinuteTogether) {
    if (!in_namespace()) return in_namespace_test();

    const ServerProcess server({"--listen", "[::]:0"});
    const std::string ipv6_url = both_urls(server).first;
    LoopThread thread;
    std::vector<std::string> addresses;
    for (int group = 1; group <= guessing_site_groups; ++group) {
        addresses.push_back(site_address(group));
    }
    std::unique_ptr<Flood> flood;
    thread.loop().call([&] {
        flood = std::make_unique<Flood>(thread.loop(), ipv6_url, addresses, sockets_per_address,
                                        "BBBB");
    });
    floods_wait(thread, {flood.get()});

    WebSocket other_site;
    const SocketReply guessed =
        socket_reply(thread.loop(), ipv6_url, std::string(other_site_address),
                     JoinRequest{.code = "CCCC", .name = "Elsewhere"}, other_site);
    EXPECT_TRUE(error_is(guessed.text, no_such_lobby)) << guessed.text;
    thread.loop().call([&] {
        std::printf("%d /64s of one /48: %d wrong answers, %d refusals\n", guessing_site_groups,
                    flood->wrong_answers, flood->refusals);
        expect_wrong_answers_then_refusals(*flood, max_failed_joins_per_site, site_prefix);
        flood.reset();
    });
}

}  // namespace
