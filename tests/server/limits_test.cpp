// What one host may take of the server: its connections, its time outside a lobby and its wrong
// answers, whatever the number of addresses in its IPv6 /64.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/raw_client.hpp"

namespace {

using Clients = std::vector<std::unique_ptr<RawClient>>;

/// The address numbered `n` of the group that `prefix` starts.
std::string address_in(const std::string& prefix, int n) {
    return prefix + std::to_string(n);
}

/// Whether the server has closed the client, and with that message.
bool refused_with(const RawClient& client, std::string_view message) {
    const std::vector<ErrorReply> errors = client.replies<ErrorReply>();
    const bool closed = client.mail->closed || client.client->closed;
    return closed && !errors.empty() && errors.back().message == message;
}

TEST(ConnectionLimits, OneGroupHoldsItsShareAndTheRestGoOnAsBefore) {
    SeededServer server;
    Clients household;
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

    const auto run_and_ping = [&](int ticks) {
        for (int tick = 0; tick < ticks; ++tick) {
            for (const RawClient* each : {&pinger, &browser, &leaver, &member}) {
                each->request(PingRequest{});
            }
            if (tick % (3 * ticks_per_second) == 0) browser.request(ListRequest{});
            server.run(1);
        }
    };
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
    EXPECT_EQ(refusals, 200 - max_failed_joins);

    const RawClient next_prefix(server, "2001:db8:5:7::1");
    next_prefix.request(wrong);
    EXPECT_EQ(next_prefix.replies<ErrorReply>().at(0).message, "There's no lobby with that code");
}

}  // namespace
