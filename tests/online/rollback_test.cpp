// Whole sessions against a model of the server, over a network that is as bad as the test likes.

#include <SDL3/SDL_log.h>
#include <gtest/gtest.h>

#include <map>

#include "sim/state/hash.hpp"
#include "support/scripted_link.hpp"
#include "support/world.hpp"

namespace {

struct Weather {
    const char* name;
    int delay = 0;   ///< steps, each way
    int jitter = 0;  ///< up to this many more, which reorders packets
    int loss = 0;    ///< %
    // Chance in percent of a second copy. It is drawn apart from the loss, so a packet can lose
    // its first copy and still arrive.
    int doubling = 0;
};

/// One direction between a client and the server.
struct Wire {
    void send(const Bytes& bytes, bool reliable, int now) {
        const auto arrival = [&] {
            // Picks from 0 up to and including the jitter: with a delay of 5 and a jitter of 6, a
            // packet sent at step 10 arrives between 15 and 21.
            return now + weather.delay + rng_pick(rng, weather.jitter + 1);
        };
        if (reliable) {
            // A reliable packet never overtakes an earlier one. If the last arrives at step 21 and
            // this one draws 16, it waits until 21 too, and the multimap keeps equal keys in the
            // order they were added.
            last_reliable = std::max(last_reliable, arrival());
            in_flight.emplace(last_reliable, bytes);
            return;
        }
        if (rng_pick(rng, 100) >= weather.loss) in_flight.emplace(arrival(), bytes);
        if (rng_pick(rng, 100) < weather.doubling) in_flight.emplace(arrival(), bytes);
    }

    std::vector<Bytes> arrivals(int now) {
        std::vector<Bytes> due;
        while (!in_flight.empty() && in_flight.begin()->first <= now) {
            due.push_back(std::move(in_flight.extract(in_flight.begin()).mapped()));
        }
        return due;
    }

    Weather weather;
    std::uint32_t rng = 1;
    int last_reliable = 0;
    std::multimap<int, Bytes> in_flight;
};

struct Player {
    ScriptedClient client;
    InputFrame hands;
    Wire up;
    Wire down;

    // What the server knows of it.
    std::map<int, InputFrame> frames;
    // Nothing is acknowledged yet, so the first confirmed inputs sent start at tick 0.
    int ack = -1;
    int lead = 3;
};

/// Two players in a sandbox. The server never waits: a missing frame repeats the last.
class ModelGame {
public:
    // Every wire gets its own generator, seeded from one fixed number, so a failing run can be
    // repeated exactly. The first world travels over the wire like any other packet.
    explicit ModelGame(const Weather& weather) {
        for (int slot = 0; slot < 2; ++slot) {
            Player& player = players[slot];
            player.up = {.weather = weather, .rng = rng_next(rng_)};
            player.down = {.weather = weather, .rng = rng_next(rng_)};
            player.client.enter(members[slot].id, members);
            state_send(player);
        }
    }

    void run(int steps) {
        for (int i = 0; i < steps; ++i) {
            // Both clients step before the server reads, and the tick comes last, so on a network
            // without delay an input can arrive in the step it was made.
            for (Player& player : players) client_step(player);
            for (Player& player : players) server_read(player);
            server_tick();
        }
    }

    // The event carries the tick about to run and is applied at its start. events_ first numbers
    // it and then counts it, so the inputs of that tick already ask for it. There is room for one
    // pending event, so a tick must run between two announcements.
    void announce(SetupEventKind kind, int member) {
        const SetupEvent event{.tick = now(), .kind = kind, .member = member};
        for (Player& player : players) send(player, EventPacket{0, events_, event});
        ++events_;
        due_event_ = event;
    }

    // The next tick to simulate: it moves on when server_tick adds to the history.
    int now() const { return static_cast<int>(history_.size()); }

    // Has to stay above world, whose initializer reads it.
    const std::vector<MemberEntry> members = {{1, "Al"}, {2, "Bo"}};
    World world = lobby_world(members);
    std::vector<std::uint32_t> hashes;  ///< by tick
    std::array<Player, 2> players;

private:
    void send(Player& player, const ServerPacket& packet) {
        // Confirmed inputs may get lost because each tick sends again everything that is not yet
        // acknowledged.
        const bool reliable = !std::holds_alternative<ConfirmedInputsPacket>(packet);
        player.down.send(server_packet_write(packet), reliable, now());
    }

    void state_send(Player& player) { send(player, StatePacket{0, now(), state_write(world)}); }

    void client_step(Player& player) {
        ScriptedLink& link = player.client.link;
        for (const Bytes& bytes : player.down.arrivals(now())) {
            link.events.emplace_back(ChannelPacket{bytes});
        }
        if (rng_pick(rng_, 8) == 0) {
            // Covers the bit of charge and all bits below it: if that bit were 8, the mask would
            // be 15.
            constexpr int fighting_buttons = action_bit(Action::charge) * 2 - 1;
            player.hands.buttons = rng_next(rng_) & fighting_buttons;
            player.hands.aim_x = rng_range(rng_, 0.0f, 1000.0f);
        }
        link.now_ms += 17;
        player.client.step(player.hands);
        for (const SentPacket& packet : std::exchange(link.packets, {})) {
            player.up.send(packet.bytes, packet.channel != ChannelKind::inputs, now());
        }
    }

    void server_read(Player& player) {
        for (const Bytes& bytes : player.up.arrivals(now())) {
            const auto packet = client_packet_read(bytes);
            if (!packet) continue;
            if (std::holds_alternative<ResyncRequestPacket>(*packet)) state_send(player);
            if (const auto* inputs = std::get_if<InputsPacket>(&*packet)) {
                int tick = inputs->first;
                // Leaves tick one past the newest frame. With first at 10 and five frames it ends
                // at 15, and at server tick 12 the lead is 3. Frames for ticks that have already
                // run are stored but change nothing.
                for (const InputFrame& frame : inputs->frames) player.frames[tick++] = frame;
                // Packets can arrive out of order, and an older one must not take the
                // acknowledgement back.
                player.ack = std::max(player.ack, inputs->ack);
                player.lead = tick - now();
            }
        }
    }

    void server_tick() {
        // Taken before the event and the inputs, so hashes[t] describes the world as tick t
        // starts, which is what the client's start_hash is compared with.
        hashes.push_back(state_hash(world));
        if (due_event_) world_apply_event(world, *std::exchange(due_event_, {}));

        TickInputs inputs{.frame_count = world.count, .events_needed = events_};
        for (int slot = 0; slot < world.count; ++slot) {
            InputFrame& input = world.fighters[slot].input;
            // A missing frame repeats the buttons and the aim, but a command must be carried out
            // once, so it is cleared before a real frame may bring a new one.
            input.command = no_command;
            if (slot < 2 && players[slot].frames.contains(now())) {
                input = players[slot].frames[now()];
            }
            inputs.frames[slot] = input;
        }
        world_tick(world);
        history_.push_back(inputs);

        for (Player& player : players) {
            const int first = player.ack + 1;
            // The history has just grown, so the tick whose hash was taken is now() - 1.
            send(player, HashPacket{0, now() - 1, hashes.back()});
            send(player,
                 ConfirmedInputsPacket{.lead = player.lead,
                                       .first = first,
                                       .ticks = {history_.begin() + first, history_.end()}});
        }
    }

    std::uint32_t rng_ = 99;
    std::vector<TickInputs> history_;
    int events_ = 0;
    std::optional<SetupEvent> due_event_;
};

void expect_in_step(const ModelGame& game, const ScriptedClient& client) {
    const Rollback& rollback = client.session.rollback;
    const int tick = rollback.confirmed_tick - 1;
    // A client that stalled could still match on an old tick, so the last confirmed one has to be
    // recent as well.
    ASSERT_GT(tick, game.now() - max_unconfirmed_ticks);
    EXPECT_EQ(rollback.ring[tick % rollback_ring_size].start_hash, game.hashes[tick]);
    EXPECT_FALSE(rollback.out_of_sync);
}

/// Collects SDL's log for as long as it lives.
struct LogCapture {
    LogCapture() {
        // SDL takes a plain function, so the lambda captures nothing and gets the object through
        // the user pointer. The object must therefore stay where it is while it is installed.
        SDL_SetLogOutputFunction(
            [](void* self, int, SDL_LogPriority, const char* line) {
                static_cast<LogCapture*>(self)->lines.emplace_back(line);
            },
            this);
    }
    ~LogCapture() { SDL_SetLogOutputFunction(SDL_GetDefaultLogOutputFunction(), nullptr); }

    std::vector<std::string> lines;
};

TEST(Rollback, BadNetworksStillGiveTheServersHashAndDeliverCommands) {
    // The numbers are delay, jitter, loss and doubling, in that order.
    for (const Weather& weather : {
             Weather{"perfect"},
             Weather{"delayed", 8},
             Weather{"lossy", 2, 0, 40},
             Weather{"doubled", 2, 0, 0, 50},
             Weather{"reordered", 1, 8},
             Weather{"all at once", 5, 6, 25, 25},
         }) {
        SCOPED_TRACE(weather.name);
        const LogCapture log;
        ModelGame game(weather);
        game.run(20);  // before the clients have got ahead of the server
        for (Player& player : game.players) {
            command_push(player.client.input, keyboard_device,
                         Command{.op = CommandOp::pvp, .value = 1});
        }
        game.run(130);
        game.announce(SetupEventKind::join, 3);
        game.run(100);
        game.announce(SetupEventKind::leave, 3);
        game.run(100);

        EXPECT_TRUE(game.world.fighters[0].pvp && game.world.fighters[1].pvp);
        EXPECT_TRUE(log.lines.empty());
        for (const Player& player : game.players) {
            expect_in_step(game, player.client);
            // Even the perfect network needs rollbacks, since a client runs ahead of the other
            // player's inputs.
            EXPECT_GT(player.client.session.rollback.rollbacks, 0);
            // The one load is the world received on entering; a resync would have made it two.
            EXPECT_EQ(player.client.shell.worlds_loaded, 1);
        }
    }
}

TEST(Rollback, APlantedDesyncIsLoggedOnceAndHealed) {
    const LogCapture log;
    ModelGame game({"rough", 4, 3, 10, 10});
    game.run(100);

    ScriptedClient& victim = game.players[0].client;
    victim.lines_take();
    victim.world.rng ^= 1;
    // The snapshots have to be spoiled along with the world, or the next rollback would bring back
    // the right value and undo the damage.
    for (RollbackSlot& slot : victim.session.rollback.ring) slot.snapshot.rng ^= 1;
    game.run(150);

    ASSERT_EQ(log.lines.size(), 1U);
    EXPECT_TRUE(log.lines[0].starts_with("Session: out of sync with the server at tick "));
    EXPECT_EQ(victim.lines_take(),
              std::vector<std::string>{"Out of step with the server. Resyncing..."});
    // One load for entering and one for the resync that heals the client.
    EXPECT_EQ(victim.shell.worlds_loaded, 2);
    for (const Player& player : game.players) expect_in_step(game, player.client);
}

TEST(Rollback, AnUnansweredResyncIsAskedForEveryTwoSeconds) {
    ScriptedClient client;
    client.play(1, {{1, "Al"}});
    client.receive(HashPacket{.tick = 0, .hash = 1});
    client.step();
    EXPECT_FALSE(client.session.rollback.out_of_sync) << "the tick is not confirmed yet";

    // Confirms tick 0, so the hash that came earlier can now be compared and found wrong.
    client.receive(ConfirmedInputsPacket{.lead = 3, .ticks = {{.frame_count = 1}}});
    // The steps fall at 0, 1000, 2000, 3000 and 4000 ms from here. With no reply coming, requests
    // go out at 0, 2000 and 4000.
    for (int i = 0; i < 5; ++i) {
        client.step();
        client.link.now_ms += 1000;
    }
    EXPECT_EQ(client.sent<ResyncRequestPacket>().size(), 3U);
}

}  // namespace
