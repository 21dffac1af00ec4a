// Many connections from one address against the real program, over "ws" and over TLS: a host that
// opens hundreds takes no place from anyone else, and a household of players behind one router
// plays as any other.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "server/server.hpp"
#include "support/callers.hpp"
#include "support/party.hpp"
#include "support/server_process.hpp"
#include "support/socket_reply.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::string_view too_many_connections = "Too many connections from your address";

/// Well above the server's places, so that a single host would fill it without the limit.
constexpr int crowd_size = 300;
constexpr auto crowd_ping_period = 1s;
/// Fewer than the handshakes that the listener lets one host have under way, so that all open.
constexpr int crowd_dialling = 24;

/// Sockets from one address that open, `dialling` at a time, and then only ping. Lives on the
/// loop's thread.
class IdleCrowd {
public:
    IdleCrowd(EventLoop& loop, const TransportServer& server, std::string address, int dialling)
        : loop_(loop),
          url_(server.url()),
          trust_file_(server.trust_file()),
          address_(std::move(address)) {
        sockets_.resize(crowd_size);
        was_open_.resize(crowd_size);
        for (int i = 0; i < dialling; ++i) dial_next();
        pinger_ = Timer(loop_, crowd_ping_period, [this] {
            for (WebSocket& socket : sockets_) socket.send_text(lobby_request_write(PingRequest{}));
        });
    }

    bool settled() const { return opened + failed == crowd_size && refused + held() == opened; }
    int held() const { return opened - closed; }

    int opened = 0;
    int failed = 0;   ///< could not open
    int refused = 0;  ///< told that there are too many, and closed
    int closed = 0;
    int other_texts = 0;
    std::string first_error;

private:
    void dial_next() {
        if (next_ == crowd_size) return;
        const std::size_t i = next_++;
        WebSocketCallbacks callbacks;
        callbacks.on_open = [this, i] {
            ++opened;
            was_open_[i] = true;
            dial_next();
        };
        callbacks.on_text = [this](const std::string& text) {
            ++(error_is(text, too_many_connections) ? refused : other_texts);
        };
        callbacks.on_error = [this](const std::string& error) {
            if (failed++ == 0) first_error = error;
            dial_next();
        };
        callbacks.on_closed = [this, i] {
            if (was_open_[i]) ++closed;
        };
        sockets_[i] = WebSocket(loop_, url_, std::move(callbacks), trust_file_, address_);
    }

    EventLoop& loop_;
    const std::string url_;
    const std::string trust_file_;
    const std::string address_;
    std::vector<WebSocket> sockets_;
    std::vector<bool> was_open_;  ///< a socket that failed to open is closed too
    std::size_t next_ = 0;
    Timer pinger_;
};

double milliseconds(Clock::duration time) {
    return std::chrono::duration<double, std::milli>(time).count();
}

/// The server makes one address's handshakes within that address's share of its loop, so a crowd
/// of 300 takes it 2-4 s on a busy machine, and 5-9 s under the sanitizers: twice that is room
/// enough. A server that stops taking them runs out of this.
constexpr auto max_settling_time = 20s;

/// Waits until the crowd has opened or failed every socket; false after `max_settling_time`, and
/// then the crowd is gone, on the loop's thread, where its sockets' callbacks run. Says how long
/// it took, or how far the crowd had come.
bool crowd_settle(LoopThread& thread, std::unique_ptr<IdleCrowd>& crowd) {
    const Clock::time_point start = Clock::now();
    bool settled = false;
    for (const Clock::time_point end = start + max_settling_time; !settled && Clock::now() < end;) {
        std::this_thread::sleep_for(50ms);
        thread.loop().call([&] { settled = crowd->settled(); });
    }
    thread.loop().call([&] {
        std::printf(
            "After %.0f ms the crowd had %d opened, %d failed, %d refused, %d closed%s%s%s\n",
            milliseconds(Clock::now() - start), crowd->opened, crowd->failed, crowd->refused,
            crowd->closed, settled ? "" : ": not settled",
            crowd->failed > 0 ? "; the first failure: " : "", crowd->first_error.c_str());
        if (!settled) crowd.reset();
    });
    return settled;
}

void welcome_expect(const SocketReply& welcome) {
    EXPECT_TRUE(reply_is<WelcomeReply>(welcome.text)) << welcome.text;
    EXPECT_LT(welcome.time, 500ms);
}

/// Like `socket_reply`, on a WebSocket that the test opens by hand on its own thread, apart from
/// its loop and from the threads in which that loop's clients make their TLS handshakes, which a
/// crowd fills: the time is the server's alone. The link stays open in `link`.
SocketReply hand_reply(const TransportServer& server, const TlsDialler& dialler,
                       const std::string& address, const LobbyRequest& request,
                       std::optional<HandLink>& link) {
    const Clock::time_point start = Clock::now();
    Descriptor connection = tcp_connect(address, "127.0.0.1", server.port());
    Tls tls(nullptr, SSL_free);
    if (connection && !server.trust_file().empty()) {
        tls = dialler.secure(connection);
        if (!tls) return {};
    }
    link.emplace(std::move(connection), std::move(tls));
    if (!link->upgrade(server.path()) || !link->text_send(lobby_request_write(request))) return {};
    const std::string text = link->frame_receive();
    return {.text = text, .time = Clock::now() - start};
}

class ServerCrowd : public testing::TestWithParam<Transport> {};

TEST_P(ServerCrowd, HundredsOfSocketsFromOneAddressTakeNoPlaceFromANewcomer) {
    const TransportServer server(GetParam());
    ASSERT_TRUE(server.started()) << server.process().first_line();
    LoopThread thread;
    std::unique_ptr<IdleCrowd> crowd;
    thread.loop().call([&] {
        crowd = std::make_unique<IdleCrowd>(thread.loop(), server, "127.0.0.2", crowd_dialling);
    });
    ASSERT_TRUE(crowd_settle(thread, crowd));
    WebSocket newcomer;
    const SocketReply welcome =
        socket_reply(thread.loop(), server.url(), "127.0.0.3", CreateRequest{.name = "Newcomer"},
                     newcomer, server.trust_file());
    welcome_expect(welcome);
    std::this_thread::sleep_for(crowd_ping_period);
    thread.loop().call([&] {
        std::printf(
            "%d sockets from one address: %d held, %d refused; a newcomer's welcome came "
            "%.1f ms after its socket began to connect\n",
            crowd_size, crowd->held(), crowd->refused, milliseconds(welcome.time));
        EXPECT_EQ(crowd->failed, 0);
        EXPECT_EQ(crowd->held(), static_cast<int>(max_connections_per_group));
        EXPECT_EQ(crowd->refused, crowd_size - static_cast<int>(max_connections_per_group));
        EXPECT_EQ(crowd->other_texts, 0);
        crowd.reset();
    });

    // All at once, with another newcomer in the middle of the burst. The listener cuts short the
    // handshakes of one host beyond a few dozen, before they cost the server anything.
    const TlsDialler dialler(server.trust_file());
    std::optional<HandLink> caller;
    thread.loop().call([&] {
        crowd = std::make_unique<IdleCrowd>(thread.loop(), server, "127.0.0.4", crowd_size);
    });
    // Once the server has begun to cut the burst short.
    bool begun = false;
    for (const Clock::time_point end = Clock::now() + 10s; !begun && Clock::now() < end;) {
        std::this_thread::sleep_for(1ms);
        thread.loop().call([&] { begun = crowd->opened + crowd->failed > 0; });
    }
    const SocketReply burst_welcome =
        hand_reply(server, dialler, "127.0.0.5", CreateRequest{.name = "Caller"}, caller);
    welcome_expect(burst_welcome);
    ASSERT_TRUE(crowd_settle(thread, crowd));
    std::this_thread::sleep_for(crowd_ping_period);
    thread.loop().call([&] {
        std::printf(
            "%d sockets from one address at once: %d held, %d refused, %d cut short; a "
            "welcome in the burst came %.1f ms after its socket began to connect\n",
            crowd_size, crowd->held(), crowd->refused, crowd->failed,
            milliseconds(burst_welcome.time));
        EXPECT_EQ(crowd->held(), static_cast<int>(max_connections_per_group));
        EXPECT_EQ(crowd->refused + crowd->failed,
                  crowd_size - static_cast<int>(max_connections_per_group));
        EXPECT_EQ(crowd->other_texts, 0);
        crowd.reset();
    });
}

TEST_P(ServerCrowd, AHouseholdFillsALobbyWatchesAMatchAndItsOthersStillBrowse) {
    const TransportServer server(GetParam());
    ASSERT_TRUE(server.started()) << server.process().first_line();
    Party party{.wait = real_time_ticks()};
    Players members;
    Players browsers;
    const auto household_link = [&] {
        return net_link_create({.local_address = "127.0.0.4", .trust_file = server.trust_file()});
    };
    for (int i = 0; i < max_fighters; ++i) {
        members.push_back(&party.add(household_link(), server.url()));
    }
    for (int i = 0; i < 2; ++i) browsers.push_back(&party.add(household_link(), server.url()));
    ASSERT_TRUE(party.meet(members));

    // A lobby holds 16, so the household's watchers are among its players: two start a match and
    // two watch it, while the other twelve fight in the sandbox, having kept clear of the pad.
    const Players fighters(members.begin(), members.begin() + 2);
    const Players watchers(members.begin() + 2, members.begin() + 4);
    const Players brawlers(members.begin() + 4, members.end());
    Party::send_to(Players(members.begin() + 2, members.end()), {416.0f, 320.0f});
    ASSERT_TRUE(party.start_match(fighters, left_floor, {.players = 2}));
    for (Player* brawler : brawlers) brawler->goal.reset();
    const int game_room = fighters[0]->room();
    for (Player* watcher : watchers) room_join(watcher->online, game_room);
    for (Player* browser : browsers) lobby_list(browser->net, browser->profile);
    ASSERT_TRUE(party.until_all(
        watchers, [](const Player& watcher) { return local_spectating(watcher.online); }));
    ASSERT_TRUE(party.until_all(browsers, [](const Player& browser) {
        return !browser.net.lobbies.empty() || !browser.net.list_error.empty();
    }));
    party.run(ticks_per_second);

    const std::string& code = members[0]->net.lobby_code;
    for (const Player* browser : browsers) {
        EXPECT_EQ(browser->net.list_error, "");
        EXPECT_TRUE(browser->net.link->socket_is_open());
        ASSERT_EQ(browser->net.lobbies.size(), 1U);
        EXPECT_EQ(browser->net.lobbies[0].code, code);
        EXPECT_EQ(browser->net.lobbies[0].players.size(), members.size());
    }
    for (const Player* member : members) {
        EXPECT_EQ(member->net.lobby_code, code);
        EXPECT_FALSE(member->ever_out_of_sync) << member->profile.name;
    }
    for (const Player* watcher : watchers) EXPECT_EQ(watcher->room(), game_room);
    EXPECT_EQ(fighters[1]->room(), game_room);
}

INSTANTIATE_TEST_SUITE_P(Over, ServerCrowd, testing::Values(Transport::ws, Transport::tls),
                         [](const testing::TestParamInfo<Transport>& info) {
                             return std::string(transport_name(info.param));
                         });

}  // namespace
