// Real sessions against the server, on a simulated clock and network.

#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "sim/state/hash.hpp"
#include "support/party.hpp"
#include "support/raw_client.hpp"

namespace {

/// Both directions of a client's connection, each `delay` ticks long.
class MemoryLink final : public NetLink {
public:
    // Keeps a reference to the test's tick counter, not a copy, so it sees the clock move and the
    // counter must outlive it.
    MemoryLink(Server& server, const int& now, int delay, bool channels)
        : raw_(server), now_(now), delay_(delay), channels_(channels) {}

    /// Once in every tick, before the server's.
    void carry() {
        // Each entry gets the same delay, so the queue is in order of due tick and checking the
        // front is enough.
        for (; !up_.empty() && up_.front().first <= now_; up_.pop_front()) up_.front().second();
        // The exchange leaves the mailbox empty, so nothing is carried twice.
        for (std::string& text : std::exchange(raw_.mail->texts, {})) {
            down_.emplace_back(now_ + delay_, SocketText{std::move(text)});
        }
        for (Bytes& bytes : std::exchange(raw_.mail->packets, {})) {
            // A packet starts once the line is free, or now if it is idle. At 1,000 bytes per tick
            // and tick 10, two packets of 1,500 bytes finish at 11.5 and 13.0. With a delay of 1
            // they are due at ticks 12 and 14.
            line_free_at_ = std::max<double>(line_free_at_, now_) +
                            static_cast<double>(bytes.size()) / bytes_per_tick;
            down_.emplace_back(static_cast<int>(line_free_at_) + delay_,
                               SocketPacket{std::move(bytes)});
        }
    }

    /// Loses what is on its way to the client, as a peer link does when it breaks.
    void peer_break() {
        // Socket texts on their way down are lost along with the packets. What is on its way up
        // still arrives.
        down_.clear();
        channels_ = false;
        server_link_lost(*raw_.client);
    }

    // Multiplies before it divides, so the rounding never adds up. At 60 ticks per second, tick 3
    // gives exactly 50,000,000 ns.
    std::uint64_t now_ns() const override { return 1'000'000'000ULL * now_ / ticks_per_second; }

    std::vector<LinkEvent> events_take() override {
        std::vector<LinkEvent> events;
        // Stops at the first entry that isn't due. A text queued behind a packet on a slow line
        // therefore waits for that packet, and order is kept.
        for (; !down_.empty() && down_.front().first <= now_; down_.pop_front()) {
            events.push_back(std::move(down_.front().second));
        }
        return events;
    }

    void socket_open(std::string_view) override {}
    void socket_close() override { raw_.hang_up(); }
    bool socket_is_open() const override { return !raw_.mail->closed; }
    void socket_send_text(std::string_view view) override {
        // Copies the text, since the view need not last until the entry is due.
        up_.emplace_back(now_ + delay_, [this, text = std::string(view)] { raw_.say(text); });
    }
    void socket_send_binary(ByteView view) override { carry_up(view, PacketRoute::socket); }

    void peer_open() override {}
    void peer_close() override {}
    bool peer_is_open() const override { return channels_; }
    void peer_signal(const SignalMessage&) override {}
    void peer_send(ByteView bytes, ChannelKind kind) override {
        // Text for the peer channel is dropped. Other kinds go up as channel packets.
        if (kind != ChannelKind::peer_text) carry_up(bytes, PacketRoute::channel);
    }

    // The default makes sending take next to no time: 1,000 bytes add a millionth of a tick, which
    // the cast to whole ticks cuts off.
    double bytes_per_tick = 1e9;  ///< towards the client

private:
    void carry_up(ByteView view, PacketRoute route) {
        // The route is fixed when the packet is sent, so one sent over a channel still arrives as
        // such if the peer link breaks meanwhile.
        up_.emplace_back(now_ + delay_, [this, route, bytes = Bytes(view.begin(), view.end())] {
            raw_.send_bytes(bytes, route);
        });
    }

    RawClient raw_;
    // The tick, with its fraction, at which the line has sent all packets given to it so far. It
    // falls behind the clock while the line is idle.
    double line_free_at_ = 0.0;
    const int& now_;
    int delay_;
    bool channels_;
    std::deque<std::pair<int, std::function<void()>>> up_;
    std::deque<std::pair<int, LinkEvent>> down_;
};

// Runs the server and the players' links on one clock, and compares each player's confirmed state
// with the server's after every tick.
class Play : public testing::Test, public Party {
protected:
    Play() {
        // One call is one tick. Links go first, so what is due reaches the server within its tick.
        // What the server sends while the clock shows 5 is picked up at 6, and with a delay of 1
        // is due at 7.
        wait = [this] {
            for (Player& player : players) link(player).carry();
            server.run(1);
            ++now;
            hashes_compare();
        };
    }

    // The cast holds only for players added through connect, which gives each a MemoryLink.
    static MemoryLink& link(Player& player) { return static_cast<MemoryLink&>(*player.net.link); }

    Player& connect(int delay = 1, bool channels = true) {
        return add(std::make_unique<MemoryLink>(server, now, delay, channels));
    }

    // Needs a lobby to exist: with none, this would dereference the end of the map.
    Lobby& lobby() { return server.lobbies.begin()->second; }

    /// Stricter than the sessions, which see the hashes of only some ticks.
    void hashes_compare() {
        if (server.lobbies.empty()) return;
        const auto record = [&](const Room& room) {
            // Every tick's hash is kept, because a client confirms a tick some time after the
            // server has run it.
            server_hashes[{room.id, room.tick}] = state_hash(room.world);
        };
        record(lobby().rooms.sandbox);
        for (const Room& game : lobby().rooms.games) record(game);

        for (const Player& player : players) {
            const int tick = player.session.rollback.confirmed_tick - 1;
            if (!player.session.started || tick < 0) continue;
            const RollbackSlot& slot = player.session.rollback.ring[tick % rollback_ring_size];
            // Ticks a whole ring apart share a slot, so the slot's own tick tells whether it still
            // holds the one wanted.
            if (slot.slot_tick != tick) continue;
            // Counts comparisons, not distinct ticks: a client whose confirmed tick stands still
            // is counted again. A tick that the server never recorded makes at() throw.
            ++(slot.start_hash == server_hashes.at({player.room(), tick}) ? agreed : differed);
        }
    }

    SeededServer server;
    int now = 0;
    std::map<std::pair<int, int>, std::uint32_t> server_hashes;
    int agreed = 0;
    int differed = 0;
};

bool in_phase(const Player& player, MatchPhase phase) {
    return player.world.match.phase == phase;
}

TEST_F(Play, SixteenMembersStayInStepThroughAnEvening) {
    Players all;
    for (int i = 0; i < 16; ++i) all.push_back(&connect(i % 3, /*channels=*/i != 1));
    all[2]->net.conditions = {.lag_ms = 100, .loss_percent = 20};
    ASSERT_TRUE(meet(all));
    Player& host = *all[0];

    Player& latecomer = connect();
    lobby_join(latecomer.net, latecomer.profile, host.net.lobby_code, "");
    ASSERT_TRUE(until([&] { return latecomer.net.status_text == "That lobby is full"; }));

    // Two games at once, one of them with bots. Who fights in the sandbox keeps clear of the pads.
    const Players first(all.begin(), all.begin() + 5);
    const Players second(all.begin() + 5, all.begin() + 8);
    const Players rest(all.begin() + 8, all.end());
    send_to(rest, {416.0f, 320.0f});
    send_to(second, right_floor);
    ASSERT_TRUE(start_match(first, left_floor, {.health = 10000.0f, .players = 5}));
    ASSERT_TRUE(start_match(second, right_floor, {.players = 6, .bot_fill = true}));
    for (Player* player : rest) player->goal.reset();
    const int first_room = host.room();
    const int second_room = second[0]->room();
    EXPECT_GT(second_room, first_room);
    // Three members, and three bots to fill the six places.
    EXPECT_EQ(second[0]->world.count, 6);
    ASSERT_TRUE(until([&] { return rest[0]->world.count == 8; }));
    ASSERT_EQ(rest[0]->session.rooms.size(), 3U);
    EXPECT_EQ(rest[0]->session.rooms[2].room_members.size(), 3U);

    // Two come to watch in mid-fight.
    ASSERT_TRUE(until([&] { return in_phase(*second[0], MatchPhase::fight); }));
    run(60);
    room_join(rest[0]->online, first_room);
    room_join(rest[1]->online, second_room);
    ASSERT_TRUE(until(
        [&] { return local_spectating(rest[0]->online) && local_spectating(rest[1]->online); }));

    // One forfeits, one drops and one is kicked, and the two who remain fight on.
    const int dropped_slot = first[3]->slot();
    const WeaponId sandbox_weapon = 3;
    forfeit_queue(first[2]->online);
    link(*first[3]).socket_close();
    member_kick(host.online, "P5", "Too good");
    ASSERT_TRUE(until_in_room({first[2]}, sandbox_room));
    EXPECT_EQ(first[2]->world.fighters[first[2]->slot()].weapon_ids[0], sandbox_weapon);
    EXPECT_EQ(first[4]->net.status_text, "You were kicked by the host. Reason: Too good");
    EXPECT_TRUE(host.world.match.forfeited[dropped_slot]);
    // Those who left keep their places among the fighters, so the count stays at five while the
    // room's members fall to two.
    EXPECT_EQ(host.world.count, 5);
    EXPECT_TRUE(in_phase(host, MatchPhase::fight));
    EXPECT_EQ(host.session.rooms[1].room_members.size(), 2U);

    // There is room now. The newcomer learns a name that changed after its owner joined.
    rest[2]->profile.name = "Renamed";
    lobby_leave(rest[3]->net);
    host_hand_over(host.online, "P2");
    run(10);
    lobby_join(latecomer.net, latecomer.profile, host.net.lobby_code, "");
    ASSERT_TRUE(until_in_room({&latecomer}, sandbox_room));
    // The next number after the first sixteen: the refused attempt used none up, and those of
    // members who left aren't given out again.
    EXPECT_EQ(latecomer.net.own_id, 17);
    EXPECT_EQ(latecomer.net.host_id, all[1]->net.own_id);
    EXPECT_EQ(member_name(latecomer.online, rest[2]->net.own_id), "Renamed");

    // The second game comes down to one member, whose vote takes its watcher into a rematch.
    second[0]->wants_rematch = true;
    forfeit_queue(second[1]->online);
    room_join(second[2]->online, sandbox_room);
    ASSERT_TRUE(until_in_room({second[0], rest[1]}, second_room + 1));
    EXPECT_EQ(second[0]->world.count, 6);
    EXPECT_TRUE(local_spectating(rest[1]->online));

    // A game without players closes, and sends its watcher home.
    lobby_leave(host.net);
    forfeit_queue(all[1]->online);
    ASSERT_TRUE(until_in_room({all[1], rest[0]}, sandbox_room));
    run(60);
    EXPECT_EQ(rest[0]->session.rooms.size(), 2U);
    // Of seventeen who were ever in, four have left the lobby and two are in the rematch, as
    // player and watcher, which leaves eleven.
    EXPECT_EQ(rest[0]->world.count, 11);

    // Without this, no differences could simply mean that nothing was compared.
    EXPECT_GT(agreed, 10000);
    EXPECT_EQ(differed, 0);
    for (const Player& player : players) EXPECT_FALSE(player.ever_out_of_sync);
}

TEST_F(Play, AMatchRunsToItsResultsAndOnlyAUnanimousVoteReplaysIt) {
    const Players pair = {&connect(), &connect(4)};
    pair[1]->net.conditions = {.loss_percent = 20};
    ASSERT_TRUE(meet(pair));
    ASSERT_TRUE(start_match(pair, left_floor, {.health = 10.0f, .best_of = 1, .timer = 1}));
    pair[0]->wants_rematch = true;
    const auto over = [&] { return in_phase(*pair[0], MatchPhase::results); };
    // One call of until may give up before the match is over, so it gets up to twenty tries.
    for (int half_minute = 0; half_minute < 20 && !over(); ++half_minute) until(over);
    ASSERT_TRUE(over());

    // One vote of two must not start a rematch, however many voting periods pass.
    run(3 * rematch_vote_ticks);
    EXPECT_EQ(pair[0]->room(), 1);
    pair[1]->wants_rematch = true;
    ASSERT_TRUE(until_in_room(pair, 2));
    EXPECT_TRUE(in_phase(*pair[0], MatchPhase::picks));

    run(5 * ticks_per_second);
    for (const Player* player : pair) {
        EXPECT_TRUE(lead_in_step.contains(player->session.rollback.lead));
        // The sandbox, the match and its rematch, each loaded once.
        EXPECT_EQ(player->shell.worlds_loaded, 3);
    }
    EXPECT_EQ(differed, 0);
}

TEST_F(Play, AClientThatLostTheThreadGetsAFreshState) {
    Player& player = connect(3);
    ASSERT_TRUE(meet({&player}));
    const std::function<void()> mishaps[] = {
        [&] {  // Its world goes wrong.
            // The snapshots are changed as well as the live world, or a rollback would bring back
            // the right state.
            for (RollbackSlot& slot : player.session.rollback.ring) slot.snapshot.rng ^= 1;
            player.world.rng ^= 1;
        },
        [&] {  // It freezes for five seconds.
            // Calling wait directly moves the server and the links on without running the player.
            for (int tick = 0; tick < 5 * ticks_per_second; ++tick) wait();
        },
        [&] {  // Its link breaks with an event on the way.
            lobby().rooms.sandbox.upcoming.push_back({.kind = SetupEventKind::pad_close});
            // Two ticks are fewer than the link's delay of three, so the event is still under way
            // when the link breaks.
            run(2);
            link(player).peer_break();
        },
    };
    for (const auto& mishap : mishaps) {
        run(2 * ticks_per_second);
        const int loads = player.shell.worlds_loaded;
        mishap();
        run(4 * ticks_per_second);
        EXPECT_EQ(player.shell.worlds_loaded, loads + 1);
        EXPECT_TRUE(lead_in_step.contains(player.session.rollback.lead));
        // Hashes may differ during the mishap itself. Only those after the fresh state count.
        differed = 0;
        run(10);
        EXPECT_EQ(differed, 0);
    }
}

TEST_F(Play, ASandboxOutlivesItsEventNumbers) {
    const Players pair = {&connect(), &connect(3)};
    ASSERT_TRUE(meet(pair));
    // Faster than any client may ask for them.
    for (std::size_t i = 0; i < 2 * event_numbers + 100; ++i) {
        const auto kind = i % 16 == 0 ? SetupEventKind::pad_open : SetupEventKind::pad_close;
        lobby().rooms.sandbox.upcoming.push_back({.kind = kind, .member = 1});
        // Runs a tick after every eighth event, so the events come about eight to a tick.
        if (i % 8 == 0) run(1);
    }
    Player& latecomer = connect();
    lobby_join(latecomer.net, latecomer.profile, lobby().code, "");
    ASSERT_TRUE(until_in_room({&latecomer}, sandbox_room));
    run(30);

    EXPECT_EQ(differed, 0);
    for (const Player& player : players) {
        // More than twice event_numbers were sent, so a client that kept them all would fail here.
        EXPECT_LT(player.session.rollback.event_count, event_numbers + 8);
        EXPECT_GT(player.session.rollback.confirmed_tick, lobby().rooms.sandbox.tick - 10);
    }
}

TEST_F(Play, ASlowLineCatchesUpWithAnOldSandbox) {
    ASSERT_TRUE(meet({&connect()}));
    lobby().rooms.sandbox.upcoming.resize(event_numbers - 10, {.kind = SetupEventKind::pad_close});
    run(1);

    Player& latecomer = connect();
    // Set before the join, so that the state sent to the newcomer is already slowed. This is
    // 250,000 bytes a second.
    link(latecomer).bytes_per_tick = 2e6 / 8 / ticks_per_second;  // 2 Mbit/s
    lobby_join(latecomer.net, latecomer.profile, lobby().code, "");
    run(8 * ticks_per_second);
    EXPECT_GT(latecomer.session.rollback.confirmed_tick, lobby().rooms.sandbox.tick - 10);
    EXPECT_EQ(differed, 0);
}

}  // namespace
