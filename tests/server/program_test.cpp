// The real program, and the server on real sockets.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "server/network.hpp"
#include "sim/state/image.hpp"
#include "support/certificate.hpp"
#include "support/party.hpp"
#include "support/server_process.hpp"
#include "transport/peer_connection.hpp"
#include "transport/webrtc/sdp.hpp"

namespace {

void tick_wait() {
    std::this_thread::sleep_for(std::chrono::microseconds(1'000'000 / ticks_per_second));
}

TEST(ServerProgram, WhatItCannotServeGivesAReasonAndAFailingStatus) {
    const ServerProcess other;
    const std::string url = other.url();
    const std::string taken = url.substr(5, url.find(lobby_server_path) - 5);
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--port", "1"}, "Unknown argument \"--port\""},
        {{"--listen"}, "--listen needs a value"},
        {{"--listen", "8443"}, "ADDRESS:PORT"},
        {{"--listen", "127.0.0.1:65536"}, "ADDRESS:PORT"},
        {{"--listen", "127.0.0.1:80x"}, "ADDRESS:PORT"},
        {{"--listen", "nowhere:0"}, "nowhere"},
        {{"--listen", taken}, "Can't listen on " + taken},
        {{"--cert", "a.pem"}, "--cert and --key go together"},
        {{"--listen", "127.0.0.1:0", "--cert", "/dev/null", "--key", "/dev/null"}, "certificate"},
    };
    for (const auto& [arguments, reason] : cases) {
        ServerProcess server(arguments);
        ASSERT_NE(server.first_line().find(reason), std::string::npos) << server.first_line();
        EXPECT_GT(server.end(), 0) << reason;
    }
}

TEST(ServerProgram, ACertificateMakesItSecureAndSigintEndsIt) {
    const Certificate certificate;
    ASSERT_TRUE(certificate.made);

    ServerProcess server(
        {"--listen", "127.0.0.1:0", "--cert", certificate.file, "--key", certificate.key});
    EXPECT_TRUE(server.url().starts_with("wss://127.0.0.1:")) << server.first_line();
    std::promise<std::string> reply;
    LoopThread thread;
    WebSocket socket;
    WebSocketCallbacks callbacks;
    callbacks.on_open = [&] { socket.send_text(lobby_request_write(ListRequest{})); };
    callbacks.on_text =
        callbacks.on_error = [&](const std::string& text) { reply.set_value(text); };
    thread.loop().call([&] {
        socket = {thread.loop(), server.url(), callbacks, certificate.file};
    });
    EXPECT_EQ(reply.get_future().get(), lobby_reply_write(LobbiesReply{}));

    EXPECT_EQ(server.end(SIGINT), 0);
}

TEST(ServerProgram, PlaysWithAndWithoutChannelsUntilSigtermEndsIt) {
    ServerProcess server;
    Party party{.wait = tick_wait};
    Player& linked = party.add(net_link_create(), server.url());
    Player& socket_only = party.add(net_link_create({.peer_connection = false}), server.url());
    ASSERT_TRUE(party.meet({&linked, &socket_only}));
    ASSERT_TRUE(link_ready(linked.net));

    // The same socket serves a second stay, with a new peer link.
    lobby_leave(linked.net);
    lobby_join(linked.net, linked.profile, socket_only.net.lobby_code, "");
    ASSERT_TRUE(party.until([&] { return member_ping(linked.online, 3) >= 0.0f; }));
    ASSERT_TRUE(party.until([&] { return member_slot(socket_only.online, 3) == 1; }));

    chat_send(socket_only.online, "Hello", false);
    const int until_tick = linked.session.rollback.current_tick + ticks_per_second;
    ASSERT_TRUE(party.until_all({&linked, &socket_only}, [&](const Player& player) {
        return player.session.rollback.confirmed_tick > until_tick &&
               player.chat.log.back().text.ends_with("Hello");
    }));
    EXPECT_FALSE(linked.ever_out_of_sync || socket_only.ever_out_of_sync);

    EXPECT_EQ(server.end(SIGTERM), 0);
    EXPECT_TRUE(party.until([&] { return linked.net.state == NetState::idle; }));
}

TEST(ServerProgram, APeerLinkTakesOneOfTheDocumentedPorts) {
    const ServerProcess server;
    const std::unique_ptr<NetLink> link = net_link_create();
    link->socket_open(server.url());
    LobbyParser parser;
    std::optional<SdpCandidate> offered;
    Party party{.wait = tick_wait};
    ASSERT_TRUE(party.until([&] { return link->socket_is_open(); }));
    link->socket_send_text(lobby_request_write(CreateRequest{}));
    link->peer_open();
    ASSERT_TRUE(party.until([&] {
        for (const LinkEvent& event : link->events_take()) {
            if (const auto* signal = std::get_if<SignalMessage>(&event)) {
                link->socket_send_text(lobby_request_write(*signal));
            } else if (const auto* message = std::get_if<SocketText>(&event)) {
                const LobbyReply reply = parser.reply_read(message->text).value();
                const auto* answer = std::get_if<SignalMessage>(&reply);
                const auto* ice = answer ? std::get_if<IceCandidate>(&answer->payload) : nullptr;
                if (ice) offered = candidate_parse(ice->candidate);
            }
        }
        return offered.has_value();
    }));
    EXPECT_GE(offered->port, 8444);
    EXPECT_LE(offered->port, 8699);
}

TEST(ServerNetwork, PlayGoesOnAfterAStateTooLargeForAChannelAndAfterALinkBreaks) {
    LoopThread thread;
    std::shared_ptr<NetworkServer> network;
    thread.loop().call([&] {
        network.reset(new NetworkServer(thread.loop(), {}),
                      [&](NetworkServer* server) { thread.loop().call([&] { delete server; }); });
    });
    Party party{.wait = tick_wait};
    Player& first = party.add(net_link_create(), network->listener().url());
    Player& second = party.add(net_link_create(), network->listener().url());
    first.goal = second.goal = left_floor;
    ASSERT_TRUE(party.meet({&first, &second}));
    const auto plays_on = [&](const Player& player) {
        const int tick = player.session.rollback.current_tick + 2 * hash_interval;
        return party.until([&] { return player.session.rollback.confirmed_tick > tick; }) &&
               !player.ever_out_of_sync;
    };

    ASSERT_TRUE(link_ready(second.net));
    second.net.link->peer_close();
    ASSERT_TRUE(party.until([&] { return second.shell.worlds_loaded > 1; }));
    EXPECT_TRUE(plays_on(second));

    lobby_leave(second.net);
    ASSERT_TRUE(party.until([&] { return first.world.count == 1; }));
    // Between two ticks whose hashes go out: the state that shows the change must reach the client
    // before a hash of the changed world, which it could not have foreseen.
    for (bool changed = false; !changed;) {
        thread.loop().call([&] {
            Room& sandbox = network->server().lobbies.begin()->second.rooms.sandbox;
            if (sandbox.tick % hash_interval == 0) return;
            Projectile idle;
            idle.non_weapon = true;
            idle.owner = 0;
            sandbox.world.fighters[0].hitstun = 100.0f;  // which keeps its projectiles as they are
            sandbox.world.projectiles.live.resize(channel_max_message / sizeof idle, idle);
            sandbox.viewers[0].state_wanted = true;
            sandbox.viewers[0].next_state_tick = 0;
            changed = true;
        });
        if (!changed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(party.until([&] { return state_write(first.world).size() > channel_max_message; }));
    EXPECT_TRUE(plays_on(first));
}

}  // namespace
