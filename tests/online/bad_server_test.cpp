// A client on real sockets, and servers on loopback that let it down.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "online/lobby.hpp"
#include "online/members.hpp"
#include "support/authority.hpp"
#include "support/environment.hpp"
#include "support/scripted_link.hpp"
#include "support/world.hpp"
#include "transport/peer_connection.hpp"
#include "transport/web_socket.hpp"

namespace {

using namespace std::chrono_literals;

// The client under test is welcomed as id 2, so it is the second entry; member 1, the host, has no
// real client behind it.
const std::vector<MemberEntry> members = {{1, "Al"}, {2, "Fighter"}};

Bytes match_state() {
    World world = lobby_world(members);
    match_from_pad(world, world.match, std::array{0, 1}, Rules{}, 3);
    return server_packet_write(StatePacket{.room = 1, .image = state_write(world)});
}

// The welcome goes first because it makes the client a member. The match it is to load follows on
// the same socket, which keeps the order.
void welcome_to_match(WebSocket& socket) {
    socket.send_text(lobby_reply_write(WelcomeReply{.id = 2, .host = 1, .members = members}));
    socket.send_binary(match_state());
}

/// Serves one client at a time. It accepts the peer link and answers pings; what it does about a
/// join is up to the test.
class StandInServer {
public:
    // The listener is the last member to be built, so a client that connects at once finds
    // everything that accept touches ready.
    explicit StandInServer(std::function<void(WebSocket&)> on_join,
                           const ListenerConfig& config = {})
        : on_join_(std::move(on_join)), listener_(thread_.loop(), config, [this](WebSocket socket) {
              accept(std::move(socket));
          }) {}
    ~StandInServer() { die(); }

    const std::string& url() const { return listener_.url(); }

    // Hands the teardown to the loop that the listener and the peer were made on, instead of doing
    // it in the caller's thread. Each is replaced with an empty one, so the destructor's call
    // after a test's own finds nothing left to drop.
    void die() {
        thread_.loop().call([this] {
            listener_ = {};
            socket_ = {};
            peer_ = {};
        });
    }

private:
    void accept(WebSocket socket) {
        socket_ = std::move(socket);
        socket_.callbacks_set({.on_text = [this](std::string text) { request_handle(text); }});
    }

    // Requests that are neither a join nor a signal, such as the client's pings to the lobby, go
    // unanswered.
    void request_handle(const std::string& text) {
        const LobbyRequest request = parser_.request_read(text).value();
        if (std::holds_alternative<JoinRequest>(request)) on_join_(socket_);
        const auto* signal = std::get_if<SignalMessage>(&request);
        if (!signal) return;
        if (const auto* offer = std::get_if<SessionDescription>(&signal->payload)) {
            // The peer has to exist before the offer is applied to it. Candidates that arrive
            // later go to this same peer.
            peer_open();
            peer_.remote_description_set(offer->sdp, offer->kind);
        } else {
            peer_.remote_candidate_add(std::get<IceCandidate>(signal->payload).candidate);
        }
    }

    void peer_open() {
        PeerCallbacks callbacks;
        callbacks.on_description = [this](std::string sdp, std::string kind) {
            socket_.send_text(lobby_reply_write(SignalMessage{SessionDescription{sdp, kind}}));
        };
        callbacks.on_candidate = [this](std::string candidate, std::string mid) {
            socket_.send_text(lobby_reply_write(SignalMessage{IceCandidate{candidate, mid}}));
        };
        callbacks.on_channel = [this](DataChannel channel) {
            // The client opens two channels, told apart by their delivery. Storing the handle
            // keeps the channel beyond this callback.
            DataChannel& kept = channel.delivery() == Delivery::reliable ? game_ : inputs_;
            kept = std::move(channel);
            kept.callbacks_set({.on_text = [this](std::string ping) {
                // Echoes what follows the prefix, so a ping carrying 12345 comes back as
                // "pong:12345". The answer takes the reliable channel, whichever one the ping came
                // in on.
                game_.send_text("pong:" + ping.substr(peer_ping_prefix.size()));
            }});
        };
        peer_ = PeerConnection(thread_.loop(), {}, callbacks);
    }

    std::function<void(WebSocket&)> on_join_;
    LobbyParser parser_;
    // Declared ahead of the sockets, the peer and the listener, which work on its loop: members
    // are destroyed in reverse order, so the thread outlives them.
    LoopThread thread_;
    WebSocket socket_;
    PeerConnection peer_;
    DataChannel game_;
    DataChannel inputs_;
    WebSocketListener listener_;
};

struct BadServer : testing::Test, OnlineClient {
    // Marks the player's own fighter, so that expect_own_sandbox can tell that world from one that
    // a server sent.
    static constexpr WeaponId own_weapon = 3;

    BadServer() { world.fighters[0].weapon_ids[0] = own_weapon; }

    void join(const std::string& url) {
        profile.server_url = url;
        lobby_join(net, profile, "ABCD", "");
    }

    // Real sockets need real time, so this sleeps between steps. The 20 seconds are a ceiling for
    // failures; a condition that holds already returns without a step.
    bool step_until(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            step();
            std::this_thread::sleep_for(1ms);
        }
        return done();
    }

    void expect_own_sandbox() {
        ASSERT_TRUE(step_until([&] { return net.state == NetState::idle && !session.active; }));
        EXPECT_EQ(world.match.phase, MatchPhase::sandbox);
        EXPECT_EQ(world.count, 1);
        Fighter& fighter = world.fighters[0];
        EXPECT_EQ(fighter.weapon_ids[0], own_weapon);

        // Five ticks of holding right must move the fighter, which shows that the world still runs
        // and obeys input.
        const float x = fighter.x;
        hold(fighter, {Action::right});
        tick(world, 5);
        EXPECT_GT(fighter.x, x);
    }
};

TEST_F(BadServer, AnAbsentOneOrABadAddressIsReported) {
    // The temporary server is gone by the end of this statement, while its address has been
    // copied, so nobody listens there any more.
    const std::string gone = StandInServer(welcome_to_match).url();
    for (const std::string& url : {gone, std::string(), std::string("ws://"), std::string("a b")}) {
        join(url);
        expect_own_sandbox();
        // The cause in the parentheses differs between the four addresses, so just the text before
        // it is compared.
        EXPECT_TRUE(net.status_text.starts_with("Couldn't reach the server (")) << url;
    }
}

TEST_F(BadServer, TheCauseOfARefusedCertificateIsShownAndATrustedOneIsJoined) {
    const Authority authority;
    ASSERT_TRUE(authority.made);
    const auto serving = [&](const ServerCertificate& wanted) {
        const ServerFiles files = authority.server_files(wanted);
        return ListenerConfig{.certificate_file = files.certificate, .key_file = files.key};
    };
    // OpenSSL reads its trusted roots from the file this variable names. It covers both servers,
    // so the first one fails for its date and not for an unknown issuer.
    const ScopedVariable trusted("SSL_CERT_FILE", authority.root_file.c_str());

    const StandInServer expired(welcome_to_match, serving({.valid_until = -std::chrono::hours(1)}));
    join(expired.url());
    expect_own_sandbox();
    EXPECT_EQ(net.status_text, "Couldn't reach the server (The certificate has expired)");

    // Asks for no changes to the certificate. The client that has just failed is used again, so
    // the earlier error must not stand in the way of a new join.
    const StandInServer good(welcome_to_match, serving({}));
    join(good.url());
    EXPECT_TRUE(step_until([&] { return local_playing(online); }));
}

TEST_F(BadServer, ARefusalIsShownInItsOwnWords) {
    StandInServer server([](WebSocket& socket) {
        socket.send_text(lobby_reply_write(ErrorReply{std::string(password_needed_message)}));
    });
    join(server.url());
    expect_own_sandbox();
    EXPECT_EQ(net.status_text, "That lobby needs a password");
}

TEST_F(BadServer, OneThatDiesInMidMatchLeavesTheOwnSandbox) {
    StandInServer server(welcome_to_match);
    join(server.url());
    // Waits until a ping has been measured over the peer link, so that the server's death cuts a
    // link that was in full use.
    ASSERT_TRUE(step_until([&] { return link_ready(net) && member_ping(online, 2) >= 0.0f; }));
    EXPECT_TRUE(local_playing(online));

    server.die();
    expect_own_sandbox();
    EXPECT_EQ(net.status_text, "Lost the connection to the server");
}

TEST_F(BadServer, RubbishIsSurvivedAndAGameThatWillNotLoadIsReported) {
    StandInServer server([](WebSocket& socket) {
        socket.send_text("<html>");
        socket.send_text(R"({"type":"welcome"})");
        socket.send_text(lobby_reply_write(SignalMessage{SessionDescription{"junk", "answer"}}));
        socket.send_text(lobby_reply_write(SignalMessage{IceCandidate{"junk", "junk"}}));
        // Sends sixteen packets, each 600 copies of one value from 15 down to 0, so that many
        // different leading bytes reach the packet reader.
        for (int type = 15; type >= 0; --type) socket.send_binary(Bytes(600, type));
    });
    join(server.url());
    ASSERT_TRUE(step_until([&] { return !net.status_text.empty(); }));
    // The player leaves by hand once the error is up, and the text has to outlast that.
    lobby_leave(net);
    expect_own_sandbox();
    EXPECT_EQ(net.status_text, "Couldn't load the lobby's game (different versions?)");
}

// The sanitizers are the judges of this one.
TEST_F(BadServer, LeavingAndQuittingAtAnyMomentIsClean) {
    // One server takes all 24 clients in turn; each is destroyed at the end of its round, whatever
    // its connection was doing.
    StandInServer server(welcome_to_match);
    for (int moment = 0; moment < 24; ++moment) {
        OnlineClient client;
        client.profile.server_url = server.url();
        lobby_join(client.net, client.profile, "ABCD", "");
        for (int i = 0; i < moment; ++i) {
            client.step();
            std::this_thread::sleep_for(1ms);
        }
        // The remainder picks the ending: 0 leaves the lobby, 1 closes the connections, 2 does
        // neither and lets the destructor cope. Round 5, for example, takes five steps and is then
        // simply dropped.
        if (moment % 3 == 0) lobby_leave(client.net);
        if (moment % 3 == 1) connections_close(client.net);
        client.step();
    }
}

}  // namespace
