/*
 * Runs one client session against a scripted server and checks how it joins, predicts, rewinds,
 * stalls and leaves. Tests hand in packets with receive or confirm, move the game on with step,
 * and then compare the world, the rollback counters and the packets sent. The order of these calls
 * is what many tests are about, since a packet that comes before or after a tick has run takes a
 * different path. Time moves only where a test adds to the link's clock or takes a step. Several
 * tests loop over cases on one fixture, so each round has to enter or play again.
 */
#include <gtest/gtest.h>

#include <climits>

#include "online/lobby.hpp"
#include "online/members.hpp"
#include "online/services.hpp"
#include "sim/state/hash.hpp"
#include "support/scripted_link.hpp"
#include "support/world.hpp"

namespace {

const std::vector<MemberEntry> al_and_bo = {{1, "Al"}, {2, "Bo"}};
constexpr CommandWord forfeit = command_pack({.op = CommandOp::forfeit});

World match_world(const Rules& rules = {}) {
    World world = lobby_world(al_and_bo);
    match_from_pad(world, world.match, std::array{0, 1}, rules, 3);
    return world;
}

/// The client is Bo, in the second slot.
struct OnlineSession : testing::Test, ScriptedClient {
    void steps(int count) {
        for (int i = 0; i < count; ++i) step();
    }

    /// The server ran `count` ticks from `first` with these frames.
    void confirm(int first, int count, InputFrame al = {}, int lead = 3, int events_needed = 0) {
        // Only Al's frame is filled in. Bo's stays at its default, so a tick confirmed this way
        // says that the server saw no input from the client.
        const TickInputs inputs{.frames = {al}, .frame_count = 2, .events_needed = events_needed};
        receive(ConfirmedInputsPacket{.room = rollback.room,
                                      .lead = lead,
                                      .first = first,
                                      .ticks = std::vector<TickInputs>(count, inputs)});
    }

    // Base classes are built before members, so session already exists when this reference is
    // bound.
    const Rollback& rollback = session.rollback;
};

TEST_F(OnlineSession, TheHelloWaitsThreeSecondsForThePeerLink) {
    profile.color = 5;
    world.fighters[0].weapon_ids[0] = 3;
    link.socket_up = true;
    receive(WelcomeReply{.id = 1, .code = "ABCD"});
    // This step sees the welcome and starts the wait, which then ends at 3000 ms: nothing is sent
    // at 2999.
    step();
    EXPECT_EQ(chat.log.at(0).text, "Created lobby ABCD. Type /help in chat for commands.");
    link.now_ms += 2999;
    step();
    EXPECT_TRUE(link.packets.empty());

    link.now_ms += 1;
    // Two steps but one packet below: the hello goes out once and is not repeated.
    steps(2);
    ASSERT_EQ(link.packets.size(), 1U);
    const FighterSetup setup = sent<HelloPacket>().at(0).setup;
    EXPECT_EQ(text_stored(setup.name), "Fighter");
    EXPECT_EQ(setup.color, 5);
    EXPECT_EQ(setup.weapon_ids[0], 3);
}

TEST_F(OnlineSession, LeavingGivesThePlayerTheirOwnSandboxBack) {
    // The player leaves from a lobby with a fighter of their own, from one where only Al has a
    // fighter, and from a running match.
    for (const World& state : {lobby_world(al_and_bo), lobby_world({{1, "Al"}}), match_world()}) {
        // These three are the player's own choices. Loading the lobby's state replaces the bot
        // difficulty, and leaving must bring all of them back.
        world.match.rules.best_of = 7;
        world.bot_difficulty = BotSkill::hard;
        world.fighters[0].weapon_ids[0] = 3;
        enter(2, al_and_bo);
        load(state);
        EXPECT_EQ(world.bot_difficulty, BotSkill::normal);
        world.fighters[1].kills = 42;
        world.match.pads[0].active = true;

        lobby_leave(net);
        step();
        EXPECT_FALSE(session_online(online));
        EXPECT_EQ(world.count, 1);
        EXPECT_EQ(world.match.phase, MatchPhase::sandbox);
        EXPECT_FALSE(world.match.online || world.match.pads[0].active);
        EXPECT_EQ(world.match.rules.best_of, 7);
        EXPECT_EQ(world.bot_difficulty, BotSkill::hard);
        EXPECT_EQ(world.fighters[0].weapon_ids[0], 3);
        // With two fighters Bo's is in slot 1, and its 42 kills move with it to slot 0. With one
        // fighter Bo had none to bring home, so the count is 0.
        EXPECT_EQ(world.fighters[0].kills, state.count == 2 ? 42 : 0);
        EXPECT_EQ(local_device(seats), keyboard_device);
    }
}

TEST_F(OnlineSession, ANewLobbyBetweenTwoStepsStartsAfresh) {
    play(2, al_and_bo);
    // No step is called between leaving and entering, so the session cannot rely on a step taken
    // offline to reset itself.
    lobby_leave(net);
    enter(5, {{5, "Bo"}});
    EXPECT_FALSE(session.started);
    EXPECT_EQ(sent<HelloPacket>().size(), 1U);
}

TEST_F(OnlineSession, ABadStateIsReportedAndChangesNothing) {
    enter(2, al_and_bo);
    const Bytes image = state_write(match_world());
    const std::uint32_t before = state_hash(world);
    // The first image is too short to be a state. The other two carry a proper image, so there the
    // number before it is the reason to refuse: one is negative, one almost at the end of int.
    for (const StatePacket& state : {StatePacket{.image = {1, 2, 3}}, StatePacket{0, -1, image},
                                     StatePacket{0, INT_MAX - 5, image}}) {
        // Otherwise the message of the previous round would pass for this one's.
        net.status_text.clear();
        receive(state);
        step();
        EXPECT_EQ(net.status_text, "Couldn't load the lobby's game (different versions?)");
        EXPECT_FALSE(session.started);
        EXPECT_EQ(state_hash(world), before);
    }
}

TEST_F(OnlineSession, ALateJoinerWatchesAndKeepsOnlyTheEventsStillNeeded) {
    enter(3, {{3, "Al"}});
    // The state loaded next is for room 5, so the event for room 4 is outdated, while those for 5
    // and 6 are kept: two in all, the first under key 5.
    for (const int room : {4, 5, 6}) receive(EventPacket{.room = room, .event = {.tick = -1}});
    load(match_world(), 5, 1000);
    EXPECT_TRUE(local_spectating(online));
    EXPECT_FALSE(local_playing(online));
    EXPECT_EQ(local_device(seats), no_device);
    // The member list given on entering has only the joiner, so Bo's name comes with the state.
    // The joiner shares the name Al with member 1 and gets a number.
    EXPECT_EQ(member_display_name(online, 2), "Bo");
    EXPECT_EQ(member_display_name(online, 3), "Al (2)");
    EXPECT_EQ(rollback.room_events.begin()->first, 5);
    EXPECT_EQ(rollback.room_events.size(), 2U);
    EXPECT_EQ(shell.worlds_loaded, 1);
}

TEST_F(OnlineSession, OnlyAWrongGuessRewindsAndTheReplayIsSilent) {
    struct JumpCount : Cues {
        // A reference, so each cue sees the flag as it is at that moment, and replayed ticks can
        // be told from live ones.
        const bool& muted;
        int heard = 0;
        int silenced = 0;
        explicit JumpCount(const bool& flag) : muted(flag) {}
        void sound_trigger(SoundId id) override {
            if (id == SoundId::jump) ++(muted ? silenced : heard);
        }
    } jumps(shell.muted);

    enter(2, al_and_bo);
    World server = lobby_world(al_and_bo);
    tick(server, 60);  // onto the floor
    load(server);
    world.cues = &jumps;
    steps(9);
    // No keys is also what the client had guessed, so three ticks are confirmed without a rewind.
    confirm(0, 3);
    step();
    EXPECT_EQ(rollback.confirmed_tick, 3);
    EXPECT_EQ(rollback.rollbacks, 0);

    // Ticks 3 and 4 were predicted without the jump. The client goes back and plays them again,
    // and the jump sounds only while muted.
    confirm(3, 2, {.buttons = action_bit(Action::jump)});
    step();
    EXPECT_EQ(rollback.rollbacks, 1);
    EXPECT_EQ(jumps.silenced, 1);
    EXPECT_EQ(jumps.heard, 0);

    // The server's copy takes the same path: ticks 0 to 2 without keys, then the jump held up to
    // the client's current tick.
    tick(server, 3);
    hold(server.fighters[0], {Action::jump});  // and predicted to stay held
    tick(server, rollback.current_tick - 3);
    EXPECT_EQ(state_hash(world), state_hash(server));
}

TEST_F(OnlineSession, ATickWaitsForItsEventsAndALateOneRewinds) {
    play(2, al_and_bo);
    steps(5);
    confirm(0, 2);
    // Ticks 2 and 3 need two events. Sequence 1 alone leaves a gap, so confirmation stops at 2
    // until sequence 0 is there.
    confirm(2, 2, {}, 3, 2);
    receive(EventPacket{.sequence = 1, .event = {.tick = 2, .member = 4}});
    step();
    EXPECT_EQ(rollback.confirmed_tick, 2);

    receive(EventPacket{.sequence = 0, .event = {.tick = 2, .member = 3}});
    step();
    EXPECT_EQ(rollback.confirmed_tick, 4);
    // Slots follow the sequence and not the arrival: member 3 comes first, although its packet
    // came last.
    EXPECT_EQ(member_slot(online, 3), 2);
    EXPECT_EQ(member_slot(online, 4), 3);
}

TEST_F(OnlineSession, TheLeadSetsThePaceEveryThirtyTicks) {
    // Pairs of the lead and the ticks run by the step at tick 30: a large lead skips the tick, a
    // lead of 0 or less runs extra ones.
    for (const auto& [lead, ticks] : {std::pair{6, 0}, {5, 1}, {1, 1}, {0, 4}, {-3, 5}}) {
        play(2, al_and_bo);
        confirm(0, 25, {}, lead);
        steps(29);
        ASSERT_EQ(rollback.current_tick, 30);
        step({.weapon_slot = 0});
        EXPECT_EQ(rollback.current_tick, 30 + ticks) << lead;

        const auto frames = sent<InputsPacket>().back().frames;
        // The press belongs to one tick, even when the step runs four or five. When it runs none,
        // no frame carries it yet.
        EXPECT_EQ(std::ranges::count(frames, 0, &InputFrame::weapon_slot), ticks > 0 ? 1 : 0);
        step();
        EXPECT_EQ(rollback.current_tick, 31 + ticks) << lead;
    }
}

TEST_F(OnlineSession, AStallKeepsTheForfeitAndTheReadyPress) {
    play(2, al_and_bo);
    // With the tick that play has run, this makes 30 unconfirmed ticks, the point at which the
    // client stops and waits.
    steps(29);
    forfeit_queue(online);
    command_push(input, keyboard_device, 7);
    input.device_slots[keyboard_device].ready_latch = true;
    steps(10);
    EXPECT_EQ(rollback.stalls, 10);
    EXPECT_EQ(sent<InputsPacket>().back().frames.size(), 30U);

    confirm(0, 30);
    steps(2);
    const InputsPacket packet = sent<InputsPacket>().back();
    EXPECT_EQ(packet.ack, 29);
    EXPECT_EQ(packet.first, 30);
    ASSERT_EQ(packet.frames.size(), 2U);
    // A frame holds one command, so the forfeit takes the first and the 7 waits for the second.
    // The latched ready press goes out once.
    EXPECT_EQ(packet.frames[0].command, forfeit);
    EXPECT_EQ(packet.frames[0].buttons, action_bit(Action::ready));
    EXPECT_EQ(packet.frames[1].command, 7);
    EXPECT_EQ(packet.frames[1].buttons, 0);
}

TEST_F(OnlineSession, ACommandThatMissedItsTickIsGivenAgain) {
    for (const bool confirmed_before_it_ran : {false, true}) {
        play(2, al_and_bo);
        forfeit_queue(online);
        // Here the tick is confirmed without the command before the client has run it. The same
        // confirmation below is then a duplicate, and must not add a second forfeit.
        if (confirmed_before_it_ran) confirm(0, 2);
        step();
        confirm(0, 2);
        steps(3);
        const auto frames = sent<InputsPacket>().back().frames;
        EXPECT_EQ(std::ranges::count(frames, forfeit, &InputFrame::command), 1);
    }
}

TEST_F(OnlineSession, AFloodOfKeysFillsNoMap) {
    enter(2, al_and_bo);
    // No state has been loaded yet, so there is no tick to which inputs or hashes could belong.
    confirm(0, 5);
    receive(HashPacket{});
    step();
    EXPECT_TRUE(rollback.tick_inputs.empty() && rollback.server_hashes.empty());

    load(lobby_world(al_and_bo));
    // Five ticks from here would run past the largest int, so none may be stored.
    confirm(INT_MAX - 1, 5);
    receive(HashPacket{.tick = INT_MAX});
    for (int i = 0; i < 33000; ++i) {
        receive(EventPacket{.room = i, .event = {.tick = -1}});
        receive(TypingRelay{.member = i});
    }
    step();
    EXPECT_TRUE(rollback.tick_inputs.empty() && rollback.server_hashes.empty());
    EXPECT_EQ(rollback.room_events.size(), max_stored_events);
    EXPECT_LE(chat.typing.size(), max_known_members);
}

}  // namespace
