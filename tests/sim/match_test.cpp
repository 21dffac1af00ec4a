/*
 * Plays matches through the simulation and checks the phase, winner, timers and items that come
 * out, from mended rules through picks and rounds to forfeits and rematch votes. A test builds a
 * World in the wanted phase, writes health, clocks, requests or command words straight into it and
 * lets a tick judge them, so the checks have to come after that tick. Slot numbers tie it
 * together: the same index finds a fighter, its score, its finish time and its member id. Each
 * test owns its World by value and leaves nothing behind for the next.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "sim/match/phases.hpp"
#include "support/world.hpp"
#include "world/fighter/damage.hpp"

namespace {

constexpr CommandWord forfeit = command_pack({.op = CommandOp::forfeit});

// Gives up after 30 seconds of simulated time, so a phase that never comes fails the test instead
// of hanging it. ASSERT_EQ returns only from this helper; the calling test goes on after a
// failure.
void tick_until(World& world, MatchPhase phase) {
    for (int i = 0; i < 30 * ticks_per_second && world.match.phase != phase; ++i) tick(world);
    ASSERT_EQ(world.match.phase, phase);
}

// All the listed fighters die before the one tick that judges the round. That is how {0, 1} makes
// a draw: with a tick between the deaths, the first to die would simply lose.
void knock_out(World& world, std::initializer_list<int> slots) {
    tick_until(world, MatchPhase::fight);
    for (const int slot : slots) fighter_die(world.fighters[slot], world);
    tick(world);
}

World online_fight(int players) {
    World world = fight_world({.players = players});
    world.match.online = true;
    for (int slot = 0; slot < players; ++slot) world.match.member_ids[slot] = 100 + slot;
    return world;
}

void pick(World& world, int fighter, int slot, WeaponId weapon) {
    // No op is given, so the default one applies, which puts the item `value` into `slot`.
    world.fighters[fighter].input.command = command_pack({.slot = slot, .value = weapon});
    tick(world);
}

// Only the slots in use are copied, so comparing two results compares the slot counts as well as
// the ids.
std::vector<WeaponId> weapons_of(const Fighter& fighter) {
    return {fighter.weapon_ids.begin(), fighter.weapon_ids.begin() + fighter.weapon_count};
}

}  // namespace

TEST(Rules, APeersRulesBecomePlayable) {
    // NaN compares false with everything, so a limit check made of plain comparisons can let it
    // through. Both health fields must come back as ordinary numbers.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const Rules safe = rules_sanitise({.weapons = {.period = 0, .slots = 99, .start_level = -4},
                                       .health = nan,
                                       .health_multiplier = nan,
                                       .mode = GameMode::race,
                                       .players = 99});
    EXPECT_EQ(safe.weapons.period, 2);
    EXPECT_EQ(safe.weapons.slots, 9);
    EXPECT_EQ(safe.weapons.start_level, 1);
    EXPECT_EQ(safe.health, 250.0f);
    EXPECT_EQ(safe.health_multiplier, 1.0f);
    EXPECT_EQ(safe.mode, GameMode::deathmatch);
    EXPECT_EQ(safe.players, 8);
    // The result is odd and lies in 1 to 9. An even count goes up by one, 2 to 3 and 8 to 9, while
    // -5 and 100 land on the nearest end.
    for (const auto& [given, kept] : {std::pair{-5, 1}, {0, 1}, {2, 3}, {8, 9}, {100, 9}}) {
        EXPECT_EQ(rules_sanitise({.best_of = given}).best_of, kept);
    }
}

TEST(Deathmatch, BestOfThreeWithADrawRunsToItsResults) {
    World world = fight_world();
    const Match& match = world.match;
    knock_out(world, {1});
    EXPECT_EQ(match.phase, MatchPhase::round_over);
    EXPECT_EQ(match.winner, 0);
    EXPECT_FALSE(match_final_round(world));

    // A draw scores for nobody and does not use up a round: after one win and one draw the round
    // counter is still 1.
    knock_out(world, {0, 1});
    EXPECT_EQ(match.winner, no_slot);
    tick_until(world, MatchPhase::picks);
    EXPECT_EQ(match.round, 1);
    EXPECT_EQ(match.pick_time, 15.0f);
    // Fighter 1 died in both rounds so far, so full health here shows that the new round has
    // revived it.
    EXPECT_EQ(world.fighters[1].health, 500.0f);
    EXPECT_EQ(world.fighters[1].weapon_slot_levels[0], 1);

    // Slot 1 levels the match at one win each, which makes the next round the final one. Its
    // second win then ends the match 2 to 1.
    knock_out(world, {0});
    EXPECT_TRUE(match_final_round(world));
    knock_out(world, {0});
    tick_until(world, MatchPhase::results);
    EXPECT_EQ(match.winner, 1);
    EXPECT_EQ(world.fighters[1].match_wins, 1);
}

TEST(Deathmatch, AtTheTimeLimitHealthDecides) {
    for (const float second_health : {100.0f, 101.0f}) {
        World world = fight_world({.players = 3, .timer = 1});
        world.fighters[0].health = 100.0f;
        world.fighters[1].health = second_health;
        world.fighters[2].health = 50.0f;
        // The limit is in minutes and the clock in seconds, so 60 against a timer of 1 makes the
        // next tick the last of the round.
        world.match.round_timer = 60.0f;
        tick(world);
        const bool draw = second_health == 100.0f;
        EXPECT_EQ(world.match.winner, draw ? no_slot : 1);
        EXPECT_EQ(world.match.scores[1], draw ? 0 : 1);
        // With 100 against 100 the two leaders both stay in play and only the fighter with 50
        // drops out. With 101 in slot 1, slot 0 drops out too.
        EXPECT_EQ(world.fighters[0].in_play, draw);
        EXPECT_FALSE(world.fighters[2].in_play);
    }
}

TEST(Deathmatch, OnlyLosersCheerAndNotTooOften) {
    World world = fight_world({.players = 3});
    knock_out(world, {1, 2});
    // Slot 0 won and slot 2 lost, and both press equally often. Of these twenty presses only two
    // cheers remain, and since serials count from 0 the second has serial 1.
    for (int i = 0; i < 10; ++i) {
        press(world, world.fighters[0], Action::attack);
        press(world, world.fighters[2], Action::attack);
    }
    EXPECT_EQ(world.match.cheer_count, 2);
    EXPECT_EQ(world.match.cheers[1].fighter, 2);
    EXPECT_EQ(world.match.cheers[1].serial, 1);
}

TEST(Race, FirstFinisherWinsAndTheRestHaveFifteenSeconds) {
    World world = fight_world({.mode = GameMode::race, .players = 3});
    const float finish_x = to_float(world.stage.columns - 10) * tile_size;
    world.fighters[1].x = finish_x;
    tick(world);
    EXPECT_FALSE(world.fighters[1].in_play);
    // Moved only after a tick has passed, so that slot 0 gets a later finish time than slot 1.
    // Slot 2 stays behind and keeps -1, the mark for not finished.
    world.fighters[0].x = finish_x;
    tick_until(world, MatchPhase::results);
    EXPECT_EQ(world.match.winner, 1);
    // The first finish came at the very start of the clock, so the results are due at about 15
    // seconds. The tolerance leaves room for a few ticks.
    EXPECT_NEAR(world.match.round_timer, 15.0f, 0.1f);
    EXPECT_GT(world.match.finish_times[0], world.match.finish_times[1]);
    EXPECT_EQ(world.match.finish_times[2], -1.0f);
}

TEST(Race, WithNoFinisherTheFarthestWins) {
    World world = fight_world({.mode = GameMode::race, .players = 3, .timer = 1});
    world.fighters[1].x += 100.0f;
    world.match.round_timer = 60.0f;
    tick(world);
    EXPECT_EQ(world.match.phase, MatchPhase::results);
    EXPECT_EQ(world.match.winner, 1);
}

TEST(Forfeit, OnlineTheLastMemberWins) {
    World world = online_fight(3);
    world.fighters[2].input.command = forfeit;
    tick(world);
    // Two members are left, so the fight goes on. The second forfeit leaves one, who wins without
    // a knock-out.
    EXPECT_EQ(world.match.phase, MatchPhase::fight);
    world.fighters[0].input.command = forfeit;
    tick(world);
    EXPECT_EQ(world.match.phase, MatchPhase::results);
    EXPECT_EQ(world.match.winner, 1);
}

TEST(Forfeit, OfflineEndsThisMatchAndNotTheNext) {
    // A new match can start straight from the results or after a stop in the sandbox. On both ways
    // the forfeit must be forgotten, or slot 0 would sit out the next match.
    for (const bool by_way_of_sandbox : {false, true}) {
        World world = fight_world();
        world.fighters[0].input.command = forfeit;
        tick(world);
        EXPECT_EQ(world.match.phase, MatchPhase::results);
        EXPECT_EQ(world.match.winner, no_slot);
        if (by_way_of_sandbox) {
            world.match.leave_request = true;
            tick(world);
            EXPECT_EQ(world.match.phase, MatchPhase::sandbox);
            EXPECT_FALSE(world.match.forfeited[0]);
        }
        world.match.play_request = true;
        tick(world);
        EXPECT_EQ(world.match.phase, MatchPhase::picks);
        EXPECT_TRUE(world.fighters[0].in_play);
    }
}

TEST(Results, OnlineARematchTakesEveryVoteAndNoHostRequest) {
    World world = online_fight(2);
    world.match.phase = MatchPhase::results;
    // Set to show that it does nothing online: the match stays in its results and waits for the
    // votes.
    world.match.play_request = true;
    press(world, world.fighters[0], Action::ready);
    EXPECT_EQ(world.match.results_ready_ticks, 0);
    press(world, world.fighters[1], Action::ready);
    tick(world, 4);
    // The tick of the second vote counts as the first, and four more make 5.
    EXPECT_EQ(world.match.results_ready_ticks, 5);

    world.fighters[1].input.command = forfeit;
    tick(world);
    // A member who leaves takes the count back to 0. One voter is then too few, until bot_fill
    // lets a bot take the empty place and the count starts again at 1.
    EXPECT_EQ(world.match.results_ready_ticks, 0);
    world.match.rules.bot_fill = true;
    tick(world);
    EXPECT_EQ(world.match.results_ready_ticks, 1);
}

TEST(Picks, AHumanPicksUntilReadyAndIsDealtTheRest) {
    World world = picks_world({}, 1);
    RecordingCues cues;
    world.cues = &cues;
    Fighter& human = world.fighters[0];
    EXPECT_EQ(world.match.pick_time, 25.0f);
    EXPECT_TRUE(world.fighters[1].is_bot);
    EXPECT_NE(world.fighters[1].weapon_ids[1], no_item);

    pick(world, 0, 0, weapon_bow);
    // Picking the bow a second time moves it: slot 0 is empty again, so the human does not hold
    // two.
    pick(world, 0, 1, weapon_bow);
    EXPECT_EQ(weapons_of(human), (std::vector<WeaponId>{no_item, weapon_bow}));

    press(world, human, Action::ready);
    // Being ready deals an item into the slot left empty, reported once, for fighter 0. It also
    // closes the loadout, so the uzi picked below must not replace the bow.
    EXPECT_EQ(cues.deals, std::vector{0});
    EXPECT_NE(human.weapon_ids[0], no_item);
    EXPECT_EQ(world.match.phase_timer, 1.0f);
    pick(world, 0, 1, weapon_uzi);
    EXPECT_EQ(human.weapon_ids[1], weapon_bow);
}

TEST(Picks, MirrorGivesEveryoneTheSameItems) {
    for (const bool choice : {false, true}) {
        World world = picks_world({.weapons = {.choice = choice, .mirror = true}, .players = 3}, 2);
        // Fighter 1 picks, not fighter 0, so the item has to reach the others from whoever chose
        // it. The third fighter is a bot and must match as well.
        if (choice) pick(world, 1, 1, weapon_whip);
        tick_until(world, MatchPhase::fight);
        const std::vector<WeaponId> weapons = weapons_of(world.fighters[0]);
        EXPECT_NE(weapons[0], no_item);
        EXPECT_TRUE(!choice || weapons[1] == weapon_whip);
        EXPECT_EQ(weapons_of(world.fighters[1]), weapons);
        EXPECT_EQ(weapons_of(world.fighters[2]), weapons);
    }
}

TEST(Picks, LaterRoundsHandOutItemsByTheirTiming) {
    const struct {
        PickTiming timing;
        int period;
        int round;
        bool picked;
    } cases[] = {{PickTiming::once, 2, 2, false},
                 {PickTiming::every_round, 2, 1, true},
                 {PickTiming::periodic, 3, 2, false},
                 {PickTiming::periodic, 3, 3, true},
                 {PickTiming::periodic, 0, 1, true}};
    for (const auto& c : cases) {
        World world = picks_world({.weapons = {.period = c.period, .timing = c.timing}}, 2);
        // Fills the slots first. An empty slot 0 after the new round starts can then only mean
        // that the items were taken back for a fresh pick.
        match_end_picks(world);
        world.match.round = c.round;
        match_start_round(world, true);
        EXPECT_EQ(world.fighters[0].weapon_ids[0] == no_item, c.picked);
        EXPECT_EQ(world.match.pick_time, c.picked ? 20.0f : 15.0f);
    }
}
