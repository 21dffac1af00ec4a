// What the server answers, and what it will not do for a client.

#include <gtest/gtest.h>

#include <limits>

#include "sim/state/image.hpp"
#include "support/raw_client.hpp"

namespace {

/// A public lobby with the password "sesame", in whose sandbox Al (1, the host) and Bo (2) stand.
class Requests : public testing::Test {
protected:
    Requests() {
        al.request(CreateRequest{
            .name = "Al", .lobby = " Den\x01", .password = "sesame", .is_public = true});
        code = al.replies<WelcomeReply>().at(0).code;
        al.send(HelloPacket{{.color = 5, .fashion = 7}});
        enter(bo, "Bo");
        server.run(1);
    }

    void enter(const RawClient& client, const std::string& name, const FighterSetup& setup = {}) {
        client.request(JoinRequest{.code = code, .password = "sesame", .name = name});
        client.send(HelloPacket{setup});
    }

    Room& sandbox() { return server.lobbies.at(code).rooms.sandbox; }

    /// Al's frame in the next tick, as Bo is told it.
    InputFrame tick_frame() {
        server.run(1);
        return bo.packets<ConfirmedInputsPacket>().back().ticks.at(0).frames[0];
    }

    void al_sends(const InputFrame& frame, int ticks_ahead = 0) {
        const int tick = sandbox().tick;
        al.send(InputsPacket{.ack = tick - 1, .first = tick + ticks_ahead, .frames = {frame}});
    }

    SeededServer server;
    RawClient al{server};
    RawClient bo{server};
    std::string code;
};

TEST_F(Requests, ABadRequestIsRefusedWithItsReason) {
    const std::string other_version = "This server is for another version of the game";
    const std::pair<LobbyRequest, std::string> cases[] = {
        {JoinRequest{.code = code}, "That lobby needs a password"},
        {JoinRequest{.code = code, .password = "Sesame"}, "That lobby needs a password"},
        {JoinRequest{.code = "AAAA"}, "There's no lobby with that code"},
        {JoinRequest{.code = code, .password = "sesame", .version = 11}, other_version},
        {CreateRequest{.version = 13}, other_version},
        {ListRequest{.version = 0}, other_version},
        {CreateRequest{.password = std::string(33, 'x')}, "That password is too long"},
    };
    for (const auto& [request, message] : cases) {
        const RawClient stranger(server);
        stranger.request(request);
        ASSERT_EQ(stranger.mail->texts.size(), 1U) << message;
        EXPECT_EQ(stranger.replies<ErrorReply>().at(0).message, message);
    }
    bo.request(CreateRequest{});
    EXPECT_EQ(bo.replies<ErrorReply>().size(), 1U);
    EXPECT_EQ(server.lobbies.size(), 1U);
}

TEST_F(Requests, TheListShowsPublicLobbiesUntilTheyEmpty) {
    const RawClient hermit(server);
    hermit.request(CreateRequest{.is_public = false});
    const RawClient browser(server);
    browser.request(ListRequest{});
    const std::vector<LobbyInfo> list = browser.replies<LobbiesReply>().at(0).lobbies;
    ASSERT_EQ(list.size(), 1U);
    EXPECT_EQ(list[0].code, code);
    EXPECT_EQ(code.size(), 4U);
    EXPECT_EQ(list[0].name, "Den");
    EXPECT_TRUE(list[0].locked);
    ASSERT_EQ(list[0].players.size(), 2U);
    EXPECT_EQ(list[0].players[0].color, 5);
    EXPECT_EQ(list[0].players[0].fashion, 7);

    al.hang_up();
    server.run(1);
    EXPECT_EQ(bo.replies<MemberLeaveReply>().at(0).host, 2);
    bo.request(LeaveRequest{});
    browser.request(ListRequest{});
    EXPECT_TRUE(browser.replies<LobbiesReply>().at(1).lobbies.empty());
}

TEST_F(Requests, OnlyTheHostKicksAndHandsOver) {
    bo.request(KickRequest{.id = 1});
    bo.request(HostRequest{.id = 2});
    al.request(KickRequest{.id = 1});
    al.request(HostRequest{.id = 3});
    EXPECT_EQ(bo.mail->texts.size(), 1U);

    al.request(HostRequest{.id = 2});
    al.request(KickRequest{.id = 2});
    bo.request(KickRequest{.id = 1, .reason = "Bye\n"});
    EXPECT_TRUE(bo.replies<KickedReply>().empty());
    EXPECT_EQ(al.replies<KickedReply>().at(0).reason, "Bye");
    EXPECT_TRUE(bo.replies<MemberLeaveReply>().at(0).kicked);

    al.send(ChatPacket{.text = "Still here"});
    EXPECT_TRUE(bo.packets<ChatRelay>().empty());
}

TEST_F(Requests, RelaysReachThoseTheyAreFor) {
    const RawClient cy(server);
    enter(cy, "Cy");
    server.run(1);
    Match& match = sandbox().world.match;
    match.pads[2] = {.rules = {.bot_fill = true}, .ready_ticks = 100, .active = true};
    match.pad_joined[2] = 2;
    match.pad_readied[2] = true;
    server.run(1);
    ASSERT_EQ(cy.packets<StatePacket>().back().room, 1);

    al.send(ChatPacket{.to_all = false, .text = "here"});
    al.send(ChatPacket{.to_all = true, .text = "everywhere"});
    al.send(RenamePacket{.name = "Alf"});
    al.send(TypingPacket{.typing = true});
    al.send(PingPacket{.ping_ms = 40});
    server_receive_peer_text(*al.client, "ping:123");

    EXPECT_EQ(al.packets<ChatRelay>().size(), 2U);
    EXPECT_EQ(bo.packets<ChatRelay>().size(), 2U);
    EXPECT_EQ(cy.packets<ChatRelay>().at(0).text, "everywhere");
    EXPECT_EQ(al.packets<RenameRelay>().at(0).name, "Alf");
    EXPECT_TRUE(al.packets<TypingRelay>().empty());
    EXPECT_TRUE(al.packets<PingRelay>().empty());
    EXPECT_EQ(cy.packets<TypingRelay>().at(0).member, 1);
    EXPECT_EQ(cy.packets<PingRelay>().at(0).ping_ms, 40);
    EXPECT_EQ(al.mail->peer_texts, std::vector<std::string>{"pong:123"});
}

TEST_F(Requests, AMissingFrameRepeatsOnlyTheAimAndTheButtons) {
    const CommandWord command = command_pack({.op = CommandOp::pvp, .value = 1});
    al_sends({.aim_x = 3.0f, .buttons = 2, .command = command, .weapon_slot = 1});
    EXPECT_EQ(tick_frame().command, command);  // as it was before the tick consumed it

    InputFrame frame = tick_frame();
    EXPECT_EQ(frame.aim_x, 3.0f);
    EXPECT_EQ(frame.buttons, 2);
    EXPECT_EQ(frame.command, no_command);
    EXPECT_EQ(frame.weapon_slot, no_slot);
    EXPECT_EQ(al.packets<ConfirmedInputsPacket>().back().lead, -1);

    al_sends({.buttons = 1, .command = command}, -1);
    al_sends({.buttons = 4}, 3);
    al_sends({.buttons = 8}, 1000);
    frame = tick_frame();
    EXPECT_EQ(frame.buttons, 1);
    EXPECT_EQ(frame.command, no_command);
    EXPECT_EQ(al.packets<ConfirmedInputsPacket>().back().lead, 3);
}

TEST_F(Requests, WildFramesSetupsAndRulesAreTamed) {
    using Limits = std::numeric_limits<float>;
    al_sends({.aim_x = Limits::max(), .aim_y = -1e30f, .command = 1 << 20, .weapon_slot = 99});
    InputFrame frame = tick_frame();
    EXPECT_EQ(frame.aim_x, max_aim_coordinate);
    EXPECT_EQ(frame.aim_y, -max_aim_coordinate);
    EXPECT_EQ(frame.command, no_command);
    EXPECT_EQ(frame.weapon_slot, no_slot);
    for (const float wild : {Limits::quiet_NaN(), Limits::infinity()}) {
        al_sends({.aim_x = 1.0f, .aim_y = wild});
        EXPECT_EQ(tick_frame().aim_y, -max_aim_coordinate);
    }

    FighterSetup setup{.color = 99, .fashion = -4, .weapon_count = 1000};
    setup.weapon_ids.fill(1 << 20);
    setup.trinket_levels.fill(-7);
    const RawClient cy(server);
    enter(cy, "\x7f", setup);
    cy.send(HelloPacket{});
    cy.send(QueuePacket{.queue = true, .rules = {.health = Limits::quiet_NaN(), .players = 999}});
    server.run(1);
    World world;
    ASSERT_TRUE(state_read(world, cy.packets<StatePacket>().at(0).image));
    EXPECT_EQ(world.count, 3);
    EXPECT_STREQ(world.match.names[2].data(), "Player");
    EXPECT_EQ(world.match.pads[2].rules.players, rule_players_range.max);
}

TEST_F(Requests, AskingForStatesWithoutPauseGetsOneASecond) {
    for (int tick = 0; tick < 3 * ticks_per_second; tick += 10) {
        al.send(ResyncRequestPacket{});
        server.run(10);
    }
    EXPECT_EQ(al.packets<StatePacket>().size(), 4U);
}

TEST_F(Requests, AClientThatFloodsOrDoesNotReadOrFallsSilentIsDropped) {
    const RawClient flooder(server);
    const RawClient deaf(server);
    enter(flooder, "Flo");
    enter(deaf, "Def");
    for (int i = 0; i < 10000; ++i) flooder.send(ChatPacket{.text = "spam"});
    deaf.mail->backlog = max_backlog + 1;
    server.run(1);
    EXPECT_TRUE(flooder.mail->closed);
    EXPECT_TRUE(deaf.mail->closed);
    EXPECT_LT(al.packets<ChatRelay>().size(), 200U);
    EXPECT_EQ(al.replies<MemberLeaveReply>().size(), 2U);

    // What a blocked network has held back for 20 s is no flood.
    for (int i = 0; i < 3; ++i) {
        server.run(20 * ticks_per_second);
        for (int tick = 0; tick < 20 * ticks_per_second; ++tick) al_sends({});
    }
    EXPECT_FALSE(al.client->closed);
    EXPECT_TRUE(bo.mail->closed);
}

TEST_F(Requests, WrongCodesAndPasswordsRunOutForTheAddressAloneUntilAMinuteHasPassed) {
    const std::string guesser = "127.0.0.2";
    const JoinRequest wrong_code{.code = code == "BBBB" ? "CCCC" : "BBBB"};
    const JoinRequest wrong_password{.code = code, .password = "sesame "};
    const JoinRequest right{.code = code, .password = "sesame", .name = "Cy"};
    const std::size_t al_mail = al.mail->texts.size();

    // New connections start with the address's budget, not a fresh one.
    for (int i = 0; i < max_failed_joins; ++i) {
        const RawClient each(server, guesser);
        each.request(i % 2 == 0 ? wrong_code : wrong_password);
        ASSERT_NE(each.replies<ErrorReply>().at(0).message.find("lobby"), std::string::npos);
        each.hang_up();
        server.run(1);
    }
    const RawClient late(server, guesser);
    late.request(wrong_code);
    late.request(right);
    const std::vector<ErrorReply> refusals = late.replies<ErrorReply>();
    ASSERT_EQ(refusals.size(), 2U);
    EXPECT_EQ(refusals[0].message,
              "Too many wrong codes or passwords from your address. Try again in 59 seconds");
    EXPECT_EQ(refusals[1].message, refusals[0].message);

    const RawClient friend_elsewhere(server, "127.0.0.3");
    friend_elsewhere.request(right);
    EXPECT_EQ(friend_elsewhere.replies<WelcomeReply>().size(), 1U);
    EXPECT_EQ(al.mail->texts.size(), al_mail + 1);  // the friend's arrival alone
    EXPECT_EQ(server.lobbies.size(), 1U);

    server.run(failed_join_window_ticks - ticks_per_second);
    const RawClient later(server, guesser);
    later.request(right);
    EXPECT_EQ(later.replies<WelcomeReply>().size(), 1U);
}

TEST(Passwords, OnlyTheSameBytesOfTheSameLengthMatch) {
    SeededServer server;
    const RawClient host(server);
    const std::string password(max_lobby_password_length, 'k');
    host.request(CreateRequest{.password = password});
    const std::string code = host.replies<WelcomeReply>().at(0).code;
    const std::pair<std::string, bool> cases[] = {
        {password, true},
        {password.substr(1), false},
        {password + "k", false},
        {password + std::string(1, '\0'), false},
        {"", false},
        {std::string(max_lobby_password_length - 1, 'k') + "K", false},
    };
    for (const auto& [given, matches] : cases) {
        const RawClient guest(server, "127.0.0.4");
        guest.request(JoinRequest{.code = code, .password = given});
        EXPECT_EQ(guest.replies<WelcomeReply>().size(), matches ? 1U : 0U) << given;
    }
}

TEST_F(Requests, GamePacketsOverTheSocketAfterTheLinkMeanThatItClosed) {
    /// Whether Bo is sent a fresh state and the rooms table in the tick after that packet.
    const auto refreshed_by = [&](const ClientPacket& packet, PacketRoute route) {
        const std::size_t states = bo.packets<StatePacket>().size();
        const std::size_t tables = bo.packets<RoomsPacket>().size();
        bo.send(packet, route);
        server.run(1);
        return bo.packets<StatePacket>().size() > states &&
               bo.packets<RoomsPacket>().size() > tables;
    };
    const auto inputs = [&] {
        return InputsPacket{.ack = sandbox().tick - 1, .first = sandbox().tick, .frames = {{}}};
    };
    server.run(ticks_per_second);

    // While the link opens, and for a moment after its first packet, the socket carries some too.
    bo.send(inputs());
    bo.send(inputs(), PacketRoute::channel);
    server.run(link_settle_ticks - 1);
    EXPECT_FALSE(refreshed_by(inputs(), PacketRoute::socket));
    EXPECT_EQ(bo.mail->links_given_up, 0);

    // Even a state sent a moment ago may have been lost on the link.
    bo.send(ResyncRequestPacket{}, PacketRoute::channel);
    server.run(1);
    EXPECT_TRUE(refreshed_by(inputs(), PacketRoute::socket));
    EXPECT_EQ(bo.mail->links_given_up, 1);
    EXPECT_FALSE(refreshed_by(inputs(), PacketRoute::socket));
    EXPECT_EQ(bo.mail->links_given_up, 1);

    // A new stay in a lobby has a new link.
    bo.request(LeaveRequest{});
    enter(bo, "Bo");
    bo.send(inputs(), PacketRoute::channel);
    server.run(link_settle_ticks);
    bo.send(inputs());
    EXPECT_EQ(bo.mail->links_given_up, 2);
}

TEST_F(Requests, PacketsOverTheLinkAfterALongPauseCloseIt) {
    /// The states and the rooms tables that Bo is sent in the tick after its inputs come over the
    /// link `pause` ticks after its last packet.
    const auto sent_after = [&](int pause) {
        server.run(pause - 1);
        const std::size_t states = bo.packets<StatePacket>().size();
        const std::size_t tables = bo.packets<RoomsPacket>().size();
        bo.send(InputsPacket{.ack = sandbox().tick - 1, .first = sandbox().tick, .frames = {{}}},
                PacketRoute::channel);
        server.run(1);
        return std::pair{bo.packets<StatePacket>().size() - states,
                         bo.packets<RoomsPacket>().size() - tables};
    };
    // However late the link carries its first packet, that is no pause of a link.
    sent_after(max_link_pause_ticks);
    EXPECT_EQ(bo.mail->links_given_up, 0);

    EXPECT_EQ(sent_after(max_link_pause_ticks - 1), std::pair(std::size_t{0}, std::size_t{0}));
    EXPECT_EQ(bo.mail->links_given_up, 0);
    // What the link still owes would hold up a fresh state: everything takes the socket.
    const auto [states, tables] = sent_after(max_link_pause_ticks);
    EXPECT_EQ(states, 1U);
    EXPECT_EQ(tables, 1U);
    EXPECT_EQ(bo.mail->links_given_up, 1);
}

TEST_F(Requests, InputsThatComeAgainLateAfterAPauseGetAFreshStateAtOnce) {
    /// The states that Al gets for inputs `late` ticks late after `quiet` ticks without any, when
    /// it had been sent one just before the pause, as a client may be while it is stopped.
    const auto states_after = [&](int quiet, int late) {
        server.run(ticks_per_second);
        al.send(ResyncRequestPacket{});
        server.run(1);
        const std::size_t before = al.packets<StatePacket>().size();
        al_sends({});
        server.run(quiet);
        const int tick = sandbox().tick;
        al.send(InputsPacket{.ack = tick - 1, .first = tick - late, .frames = {{}}});
        server.run(1);
        return al.packets<StatePacket>().size() - before;
    };
    EXPECT_EQ(states_after(max_quiet_ticks, max_ticks_late + 1), 1U);  // it was stopped
    EXPECT_EQ(states_after(max_quiet_ticks, -2), 0U);  // only its network was, and it ran on
    EXPECT_EQ(states_after(max_quiet_ticks - 1, max_ticks_late + 1), 0U);  // a hiccup
    EXPECT_EQ(states_after(max_quiet_ticks, max_ticks_late - 1), 0U);
}

TEST_F(Requests, ALateClientOnALossyLineIsNotSentAStateForEveryGap) {
    // Its inputs are always half a second late, and only every 16th reaches the server: each comes
    // again after a pause, and late, though the client never stopped.
    constexpr int late = ticks_per_second / 2;
    constexpr int arrival_interval = max_quiet_ticks + 1;
    const auto arrive = [&] {
        const int tick = sandbox().tick;
        al.send(InputsPacket{.ack = tick - late - 1, .first = tick - late, .frames = {{}}});
        server.run(arrival_interval);
    };
    server.run(ticks_per_second);
    arrive();
    const std::size_t before = al.packets<StatePacket>().size();
    for (int tick = 0; tick < 5 * ticks_per_second; tick += arrival_interval) arrive();
    EXPECT_EQ(al.packets<StatePacket>().size(), before);

    // Once it does stop, for half a second, its inputs come again that much later still.
    constexpr int stop = ticks_per_second / 2;
    server.run(stop);
    const int tick = sandbox().tick;
    al.send(
        InputsPacket{.ack = tick - stop - late - 1, .first = tick - stop - late, .frames = {{}}});
    server.run(1);
    EXPECT_EQ(al.packets<StatePacket>().size(), before + 1);
}

TEST_F(Requests, AFirstStateThatBringsNoInputsIsSentAgainLessAndLessOften) {
    const RawClient cy(server);
    enter(cy, "Cy");
    std::vector<int> gaps;  // between the states that Cy is sent
    int last_state_tick = 0;
    const auto watch = [&](int ticks) {
        for (; ticks > 0; --ticks) {
            const std::size_t states = cy.packets<StatePacket>().size();
            server.run(1);
            if (cy.packets<StatePacket>().size() == states) continue;
            if (states > 0) gaps.push_back(sandbox().tick - last_state_tick);
            last_state_tick = sandbox().tick;
        }
    };
    watch(24 * ticks_per_second);
    const int second = unanswered_state_ticks;
    EXPECT_EQ(gaps, (std::vector<int>{second, 2 * second, 4 * second, 8 * second, 8 * second}));

    // Once its inputs have come, it asks for what it lacks, as one that has stopped cannot.
    gaps.clear();
    const int tick = sandbox().tick;
    cy.send(InputsPacket{.ack = tick - 1, .first = tick, .frames = {{}}});
    cy.send(ResyncRequestPacket{});
    watch(10 * ticks_per_second);
    EXPECT_EQ(gaps.size(), 1U);
}

}  // namespace
