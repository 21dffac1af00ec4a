/*
 * Checks the client's side of the lobby by scripting its link: a test queues socket events and
 * replies, steps, and looks at net, at the chat and at what the link was given to send. A join
 * moves the state to connecting, goes out once the socket has opened, and then waits in joining.
 * Tests about life in a lobby begin with enter or play, which make the client a member. Lobby
 * texts collect in link.requests, while game packets collect in link.packets along with the
 * channel they took.
 */
#include "online/lobby.hpp"

#include <gtest/gtest.h>

#include "support/scripted_link.hpp"

namespace {

using Texts = std::vector<std::string>;

struct LobbyClient : testing::Test, ScriptedClient {
    // Sets both the state of the socket and the news of it: the flag holds from now on, but the
    // event is handled in the next step.
    void socket_opens() {
        link.socket_up = true;
        link.events.emplace_back(SocketOpened{});
    }

    void join() { lobby_join(net, profile, "ABCD", "pw"); }

    const std::string join_text = lobby_request_write(JoinRequest{"ABCD", "pw", "Fighter"});
};

TEST_F(LobbyClient, AJoinWaitsForTheSocketAndOutranksAList) {
    lobby_list(net, profile);
    EXPECT_EQ(link.url, "wss://localhost:8443/kerfuffle/ws");
    EXPECT_EQ(net.state, NetState::idle);
    join();
    // Asking for the list again must not push out the join that is waiting, so the join is the one
    // request sent.
    lobby_list(net, profile);
    EXPECT_EQ(net.state, NetState::connecting);

    socket_opens();
    step();
    EXPECT_EQ(link.requests, Texts{join_text});
    EXPECT_EQ(net.state, NetState::joining);
}

TEST_F(LobbyClient, AJoinInTheFrameThatTheSocketOpensIsNotUndoneByTheWaitingList) {
    lobby_list(net, profile);
    socket_opens();
    // The socket is up here, but its opening has not been handled yet. When the step gets to it,
    // neither the list nor a second join may go out.
    join();
    step();
    EXPECT_EQ(link.requests, Texts{join_text});
    EXPECT_EQ(net.state, NetState::joining);
}

TEST_F(LobbyClient, AnErrorIsShownWhereThePlayerIsLooking) {
    socket_opens();
    lobby_list(net, profile);
    receive(ErrorReply{"Busy"});
    step();
    EXPECT_EQ(net.list_error, "Busy");
    EXPECT_EQ(net.status_text, "");

    receive(LobbiesReply{{{.code = "ABCD", .name = " D\ten\xc3\xa9 "}}});
    step();
    EXPECT_EQ(net.list_error, "");
    // The spaces around the name, the tab and both bytes of the accented letter are removed, which
    // leaves Den.
    EXPECT_EQ(net.lobbies.at(0).name, "Den");

    join();
    // Once the player is joining, an error goes to the status text and ends the attempt. Inside a
    // lobby, as further down, it does not end the stay.
    receive(ErrorReply{"Full"});
    step();
    EXPECT_EQ(net.status_text, "Full");
    EXPECT_EQ(net.state, NetState::idle);

    enter(1, {{1, "Al"}});
    receive(ErrorReply{"No"});
    step();
    EXPECT_EQ(net.state, NetState::in_lobby);
}

TEST_F(LobbyClient, ComingsAndGoingsReachTheChatWithCleanNames) {
    enter(2, {{1, "Al"}, {2, "Bo"}, {3, "Cy"}});
    const std::string long_name(24, 'x');
    // The line break is dropped and the rest cut to 24 characters, so the y and the z are lost.
    receive(MemberJoinReply{{4, "\n" + long_name + "yz"}});
    receive(MemberLeaveReply{.id = 1, .host = 4});
    // Adds no line to the chat: a kicked member is not reported as having left, and the host is
    // still 4. The unknown host 99 below goes unmentioned as well.
    receive(MemberLeaveReply{.id = 3, .kicked = true, .host = 4});
    receive(HostChangeReply{99});
    receive(HostChangeReply{2});
    step();
    EXPECT_EQ(lines_take(), (Texts{"Joined lobby ABCD. Type /help in chat for commands.",
                                   long_name + " joined the lobby.", "Al left the lobby.",
                                   long_name + " is now the host.", "You're now the host."}));
    EXPECT_EQ(net.members.size(), 2U);
}

TEST_F(LobbyClient, AKickEndsTheStayWithItsReasonAndNoRequest) {
    play(2, {{1, "Al"}, {2, "Bo"}});
    receive(KickedReply{std::string(80, 'r')});
    step();
    EXPECT_EQ(net.status_text, "You were kicked by the host. Reason: " + std::string(60, 'r'));
    EXPECT_EQ(chat.log.at(0).text, net.status_text);
    EXPECT_EQ(chat.log.at(0).sender, system_sender);
    EXPECT_FALSE(session_online(online));
    // The server has ended the stay itself, so no leave request follows.
    EXPECT_TRUE(link.requests.empty());
}

TEST_F(LobbyClient, ALostServerIsToldInTheChatOnlyToAPlayerInALobby) {
    play(2, {{1, "Al"}, {2, "Bo"}});
    link.socket_up = false;
    link.events.emplace_back(SocketClosed{});
    step();
    EXPECT_FALSE(session_online(online));
    EXPECT_EQ(net.status_text, "Lost the connection to the server");
    ASSERT_EQ(chat.log.size(), 1U);
    EXPECT_EQ(chat.log.at(0).text, net.status_text);
    EXPECT_EQ(chat.log.at(0).sender, system_sender);

    // An older message on the lobby's page is not what the chat repeats.
    play(2, {{1, "Al"}, {2, "Bo"}});
    receive(ErrorReply{.message = "Slow down"});
    link.events.emplace_back(SocketClosed{});
    // The error and the loss are handled in the same step. The status text keeps the first, and
    // the chat tells of the loss.
    step();
    EXPECT_EQ(net.status_text, "Slow down");
    ASSERT_EQ(chat.log.size(), 1U);
    EXPECT_EQ(chat.log.at(0).text, "Lost the connection to the server");

    // In the lobby browser the error shows where the player is looking already.
    lobby_list(net, profile);
    link.events.emplace_back(SocketClosed{});
    step();
    EXPECT_EQ(net.list_error, "Lost the connection to the server");
    EXPECT_EQ(chat.log.size(), 1U);
}

TEST_F(LobbyClient, PacketsOfTheLastLobbyDoNotReachTheNext) {
    enter(1, {{1, "Al"}});
    lobby_leave(net);
    EXPECT_EQ(link.requests, Texts{R"({"type":"leave"})"});
    // A world from the lobby just left arrives late. It has to be thrown away, or the next lobby's
    // session would start from it.
    load(lobby_world({{1, "Al"}}));
    EXPECT_TRUE(net.inbox.empty());
    enter(1, {{1, "Al"}});
    EXPECT_FALSE(session.started);
}

TEST_F(LobbyClient, PacketsTakeTheirChannelOrElseTheSocket) {
    enter(1, {{1, "Al"}});
    link.packets.clear();
    for (const bool channels_up : {true, false}) {
        link.channels_up = channels_up;
        packet_send(net, TypingPacket{});
        packet_send(net, InputsPacket{});
    }
    lobby_leave(net);
    // Sent outside a lobby, this goes nowhere, so five sends give four routes. An empty route
    // stands for the socket.
    packet_send(net, TypingPacket{});

    std::vector<std::optional<ChannelKind>> routes;
    for (const SentPacket& packet : link.packets) routes.push_back(packet.channel);
    EXPECT_EQ(routes, (decltype(routes){ChannelKind::game, ChannelKind::inputs, {}, {}}));
}

TEST_F(LobbyClient, SimulatedLossTakesOnlyInputsAndLagHoldsAll) {
    link.channels_up = true;
    // A draw below the percentage loses the packet: 38 is not below 38, so both arrive, but it is
    // below 39. The typing packet gets through even at 100.
    for (const auto& [percent, arrive] : {std::pair{38, 2U}, {39, 1U}, {100, 1U}}) {
        net.conditions = {.loss_percent = percent};  // its first draw is 38
        packet_send(net, InputsPacket{});
        packet_send(net, TypingPacket{});
        EXPECT_EQ(std::exchange(link.packets, {}).size(), arrive) << percent;
    }

    net.conditions = {.lag_ms = 200};
    packet_send(net, TypingPacket{});
    // At 199 ms the packet is still held; the 200th lets it go.
    link.now_ms += 199;
    step();
    EXPECT_TRUE(link.packets.empty());
    link.now_ms += 1;
    step();
    EXPECT_EQ(link.packets.size(), 1U);
}

TEST_F(LobbyClient, ThePingIsMeasuredAndPassedOn) {
    play(1, {{1, "Al"}, {2, "Bo"}});
    link.now_ms = 21000;
    step();
    // The ping carries the time of sending in nanoseconds: 21000 ms is 21000000000.
    EXPECT_EQ(bytes_text(link.packets.at(0).bytes), "ping:21000000000");
    EXPECT_EQ(link.requests, Texts{R"({"type":"ping"})"});

    // Sent at 12345 ns and back at 2012345 ns, the trip took 2000000 ns, which is 2 ms. The relay
    // about member 1 itself does not replace that measurement.
    link.events.emplace_back(ChannelText{"pong:12345", 2'012'345});
    receive(PingRelay{1, 500});
    receive(PingRelay{2, 40});
    step();
    EXPECT_EQ(net.members[0].ping_ms, 2.0f);
    EXPECT_EQ(net.members[1].ping_ms, 40.0f);

    net.members[0].ping_ms = 70000.0f;
    // Too soon after the last report, so nothing goes out until 2000 ms later. The value is then
    // capped at 65535, the most that 16 bits hold.
    step();
    link.now_ms += 2000;
    step();
    const auto reports = sent<PingPacket>();
    ASSERT_EQ(reports.size(), 2U);
    EXPECT_EQ(reports[0].ping_ms, 2);
    EXPECT_EQ(reports[1].ping_ms, 65535);
}

}  // namespace
