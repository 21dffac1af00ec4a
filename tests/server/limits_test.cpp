// What one host may take of the server: its connections, its time outside a lobby and its wrong
// answers, whatever the number of addresses in its IPv6 /64, or of /64s in its site.

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

#include "support/raw_client.hpp"

namespace {

using Clients = std::vector<std::unique_ptr<RawClient>>;

/// The address numbered `n` of the group that `prefix` starts.
std::string address_in(const std::string& prefix, int n) {
    // The decimal digits of `n` are put at the end as they are, and in an IPv6 address they are
    // read as hex: 12 gives "::12", which is 0x12. Different numbers still give different
    // addresses, but `n` must stay below 10000 to fit the last group of four digits.
    return prefix + std::to_string(n);
}

/// Whether the server has closed the client, and with that message.
bool refused_with(const RawClient& client, std::string_view message) {
    // The last error is the one compared, so errors that came before the refusal do not matter. A
    // client that was closed without any error counts as not refused, and an open one does too,
    // whatever it was told.
    const std::vector<ErrorReply> errors = client.replies<ErrorReply>();
    const bool closed = client.mail->closed || client.client->closed;
    return closed && !errors.empty() && errors.back().message == message;
}

constexpr std::string_view no_such_lobby = "There's no lobby with that code";

/// The answer to one wrong code from a connection of its own, which then hangs up.
std::string wrong_code_answer(SeededServer& server, const std::string& address) {
    const RawClient guesser(server, address);
    guesser.request(JoinRequest{.code = "ZZZZ"});
    const std::vector<ErrorReply> errors = guesser.replies<ErrorReply>();
    guesser.hang_up();
    // The tick lets the server take in the hang-up. Callers guess hundreds of times in a row, and
    // connections left in place would run into the connection limits before the limit on wrong
    // codes.
    server.run(1);
    // An empty answer means that no error came. It matches neither the unknown code nor the
    // refusal, so the callers' counts come out short and their tests fail.
    return errors.empty() ? "" : errors.back().message;
}

TEST(ConnectionLimits, OneGroupHoldsItsShareAndTheRestGoOnAsBefore) {
    SeededServer server;
    Clients household;
    // One connection more than the share, each from its own address of a single /64, so only a
    // count kept for the whole /64 can refuse the last.
    for (int i = 1; i <= static_cast<int>(max_connections_per_group) + 1; ++i) {
        household.push_back(std::make_unique<RawClient>(server, address_in("2001:db8:0:1::", i)));
    }
    const RawClient& extra = *household.back();
    EXPECT_TRUE(refused_with(extra, "Too many connections from your address"));
    for (std::size_t i = 0; i + 1 < household.size(); ++i) {
        EXPECT_FALSE(household[i]->client->closed) << i;
    }

    // Another prefix, and the same one once a place is free again.
    const RawClient neighbour(server, "2001:db8:0:2::1");
    neighbour.request(CreateRequest{.name = "Ned"});
    EXPECT_EQ(neighbour.replies<WelcomeReply>().size(), 1U);
    household.front()->hang_up();
    server.run(1);
    // The address is new, but its /64 is the one that was full, so it gets in only because the
    // hang-up gave a place back to the group.
    const RawClient back(server, "2001:db8:0:1::99");
    EXPECT_FALSE(back.client->closed);
}

TEST(ConnectionLimits, ThreeHundredIdleConnectionsOfOneAddressLeaveRoomForANewcomer) {
    SeededServer server;
    Clients idle;
    for (int i = 0; i < 300; ++i) {
        idle.push_back(std::make_unique<RawClient>(server, "198.51.100.7"));
        idle.back()->request(PingRequest{});
    }
    const RawClient newcomer(server, "198.51.100.8");
    newcomer.request(CreateRequest{.name = "New"});
    EXPECT_EQ(newcomer.replies<WelcomeReply>().size(), 1U);

    // The server's own limit counts only the connections that it keeps.
    Clients crowd;
    for (int i = 0; static_cast<int>(crowd.size()) < 300; ++i) {
        crowd.push_back(std::make_unique<RawClient>(server, "192.0.2." + std::to_string(i / 8)));
    }
    // Of the 300 idle connections only one group's share still holds places, and the newcomer
    // holds one more. The crowd gets what is left, in order of arrival, so its refusals start at
    // index `kept`.
    const std::size_t kept = max_clients - max_connections_per_group - 1;
    for (std::size_t i = 0; i < crowd.size(); ++i) {
        EXPECT_EQ(refused_with(*crowd[i], "The server is full"), i >= kept) << i;
    }
}

TEST(ConnectionLimits, AConnectionOutsideALobbyThatOnlyPingsIsDroppedAfterHalfAMinute) {
    SeededServer server;
    const RawClient pinger(server);
    const RawClient browser(server);
    const RawClient leaver(server);
    const RawClient member(server);
    member.request(CreateRequest{.name = "Mo"});
    leaver.request(JoinRequest{.code = member.replies<WelcomeReply>().at(0).code, .name = "Lea"});

    // All four ping on every tick, so what sets them apart is only the lobby and the list
    // requests. `tick` starts again at 0 in each call, so the browser lists at once and then every
    // 3 s.
    const auto run_and_ping = [&](int ticks) {
        for (int tick = 0; tick < ticks; ++tick) {
            for (const RawClient* each : {&pinger, &browser, &leaver, &member}) {
                each->request(PingRequest{});
            }
            if (tick % (3 * ticks_per_second) == 0) browser.request(ListRequest{});
            server.run(1);
        }
    };
    // With a limit of 2h ticks, the pinger has been outside a lobby for 2h + 1 ticks after the
    // second run, and the leaver for h + 1. The third run brings the leaver to 2h + 1.
    run_and_ping(max_lobbyless_ticks / 2);
    leaver.request(LeaveRequest{});
    run_and_ping(max_lobbyless_ticks / 2 + 1);
    EXPECT_TRUE(refused_with(pinger, "Disconnected for idling outside a lobby"));
    EXPECT_FALSE(leaver.client->closed);  // its half minute runs from leaving
    run_and_ping(max_lobbyless_ticks / 2);
    EXPECT_TRUE(refused_with(leaver, "Disconnected for idling outside a lobby"));
    EXPECT_FALSE(browser.client->closed);
    EXPECT_FALSE(member.client->closed);
}

TEST(ConnectionLimits, FortyAddressesOfOneSlash64ShareAHundredWrongAnswers) {
    SeededServer server;
    const JoinRequest wrong{.code = "ZZZZ"};
    int wrong_answers = 0;
    int refusals = 0;
    for (int round = 0; round < 5; ++round) {
        for (int i = 1; i <= 40; ++i) {
            // No address comes twice: the last of the 200 is "::4040", from round 4 and `i` 40. A
            // count kept by single address would never reach its limit here.
            const RawClient guesser(server, address_in("2001:db8:5:6::", 1000 * round + i));
            guesser.request(wrong);
            const std::string message = guesser.replies<ErrorReply>().at(0).message;
            if (message == "There's no lobby with that code") ++wrong_answers;
            if (message.starts_with("Too many wrong codes")) ++refusals;
            guesser.hang_up();
            server.run(1);
        }
    }
    EXPECT_EQ(wrong_answers, max_failed_joins);
    // Together with the count above this adds up to all 200 guesses, so no guess got a third kind
    // of answer.
    EXPECT_EQ(refusals, 200 - max_failed_joins);

    const RawClient next_prefix(server, "2001:db8:5:7::1");
    next_prefix.request(wrong);
    EXPECT_EQ(next_prefix.replies<ErrorReply>().at(0).message, "There's no lobby with that code");
}

TEST(ConnectionLimits, TwelveSlash64sOfOneSlash48HoldSixtyFourAndANewcomerElsewhereGetsIn) {
    SeededServer server;
    Clients site;
    for (int prefix = 1; prefix <= 12; ++prefix) {
        // Each /64 asks for exactly its own share and no more, so a refusal here can come only
        // from the limit on the /48.
        for (int i = 1; i <= static_cast<int>(max_connections_per_group); ++i) {
            const std::string group = "2001:db8:7:" + std::to_string(prefix) + "::";
            site.push_back(std::make_unique<RawClient>(server, address_in(group, i)));
        }
    }
    std::size_t held = 0;
    for (const auto& each : site) {
        if (!each->client->closed) {
            ++held;
        } else {
            EXPECT_TRUE(refused_with(*each, "Too many connections from your address"));
        }
    }
    EXPECT_EQ(held, max_connections_per_site);

    const RawClient newcomer(server, "2001:db8:8:1::1");
    newcomer.request(CreateRequest{.name = "New"});
    EXPECT_EQ(newcomer.replies<WelcomeReply>().size(), 1U);
    const RawClient ipv4(server, "198.51.100.7");
    EXPECT_FALSE(ipv4.client->closed);
}

TEST(ConnectionLimits, EightSlash64sOfOneSlash48ShareThreeHundredWrongAnswersAMinute) {
    SeededServer server;
    int wrong_answers = 0;
    int refusals = 0;
    for (int round = 0; round < 60; ++round) {
        // The prefixes take turns, so the eight /64s spend at the same pace, 60 guesses each and
        // 480 in all, and it is the site's count that runs out.
        for (int prefix = 1; prefix <= 8; ++prefix) {
            const std::string group = "2001:db8:9:" + std::to_string(prefix) + "::";
            const std::string answer = wrong_code_answer(server, address_in(group, round + 1));
            if (answer == no_such_lobby) ++wrong_answers;
            if (answer.starts_with("Too many wrong codes")) ++refusals;
        }
    }
    EXPECT_EQ(wrong_answers, max_failed_joins_per_site);
    EXPECT_EQ(refusals, 8 * 60 - max_failed_joins_per_site);
    // The site's share does not widen a /64's own, and another site has its own.
    EXPECT_EQ(wrong_code_answer(server, "2001:db8:a:1::1"), no_such_lobby);
    for (int i = 0; i < max_failed_joins; ++i) wrong_code_answer(server, "2001:db8:b:1::1");
    EXPECT_TRUE(wrong_code_answer(server, "2001:db8:b:1::1").starts_with("Too many wrong codes"));
    EXPECT_EQ(wrong_code_answer(server, "2001:db8:b:2::1"), no_such_lobby);

    // The window is counted in server ticks, so the test need not wait in real time. The next
    // guess comes from a /64 of the site that was being refused.
    server.run(static_cast<int>(failed_join_window_ticks));
    EXPECT_EQ(wrong_code_answer(server, "2001:db8:9:1::99"), no_such_lobby);
}

TEST(ConnectionLimits, ATranslatedAddressSharesTheIpv4OnesBudgetAndLinkLocalHostsKeepTheirOwn) {
    struct Pair {
        std::string_view first;
        std::string_view second;
        bool shared;
    };
    const Pair cases[] = {
        {"64:ff9b::7f00:9", "127.0.0.9", true},        {"127.0.0.9", "::ffff:127.0.0.9", true},
        {"64:ff9b::7f00:9", "64:ff9b::7f00:a", false}, {"fe80::1%eth0", "fe80::2%eth0", false},
        {"fe80::1%eth0", "fe80::1%eth1", true},  // the zone is left out
    };
    for (const auto& [first, second, shared] : cases) {
        // Each pair has a server of its own, so that wrong answers and connections from one pair
        // do not count against the next.
        SeededServer server;
        for (int i = 0; i < max_failed_joins; ++i) wrong_code_answer(server, std::string(first));
        const std::string answer = wrong_code_answer(server, std::string(second));
        EXPECT_EQ(answer.starts_with("Too many wrong codes"), shared) << first << ", " << second;

        // The same pair again, now for connections. The guessers above have all hung up, so the
        // first address can fill the whole share before the second one tries.
        Clients held;
        for (std::size_t i = 0; i < max_connections_per_group; ++i) {
            held.push_back(std::make_unique<RawClient>(server, std::string(first)));
        }
        const RawClient next(server, std::string(second));
        EXPECT_EQ(refused_with(next, "Too many connections from your address"), shared)
            << first << ", " << second;
    }
}

TEST(ConnectionLimits, AServerWithFewerPlacesRefusesBeyondThemAndGivesAFreedOneAgain) {
    SeededServer server;
    // Set before anyone connects. Each client has its own address, so the share of one address
    // plays no part in the refusal.
    server.capacity = 3;
    Clients held;
    for (int i = 1; i <= 3; ++i) {
        held.push_back(std::make_unique<RawClient>(server, "192.0.2." + std::to_string(i)));
    }
    const RawClient fourth(server, "192.0.2.4");
    EXPECT_TRUE(refused_with(fourth, "The server is full"));
    for (const auto& each : held) EXPECT_FALSE(each->client->closed);

    held.front()->hang_up();
    server.run(1);
    const RawClient fifth(server, "192.0.2.5");
    // A welcome shows that the server serves the fifth client, which says more than a connection
    // that is merely still open.
    fifth.request(CreateRequest{.name = "Fifth"});
    EXPECT_EQ(fifth.replies<WelcomeReply>().size(), 1U);
}

}  // namespace
