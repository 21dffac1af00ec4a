/*
 * Checks how a fighter's tallies within a match become a player's lasting stats. Each call of the
 * helper sets the match's totals so far and runs one update, which adds only what has grown since
 * the update before. The order of the calls therefore matters, as one call's totals are the next
 * one's baseline.
 */
#include <gtest/gtest.h>

#include "support/profile.hpp"

namespace {

/// One tick at the end of which the local slot's fighter has these tallies.
void tally(ProfileRig& game, float damage, int kills, int wins) {
    game.fighter().damage_dealt = damage;
    game.fighter().kills = kills;
    game.fighter().match_wins = wins;
    stats_update(game.stats, game.profile, game.world, game.seats, false);
}

TEST(Stats, TalliesAddUpAcrossMatchesAndAWinAsksForASave) {
    // The kills start at the largest int, so the kill below must leave them there and not wrap.
    // Damage goes 100 + 20 + 15.5, the fall to 0 starts a new match, and 10 more make 145.5.
    ProfileRig game("stats_damage=100\nstats_kills=2147483647,0");
    tally(game, 20.0f, 0, 0);
    tally(game, 35.5f, 1, 0);
    EXPECT_FALSE(game.profile.dirty);
    tally(game, 35.5f, 1, 1);
    EXPECT_TRUE(game.profile.dirty);
    tally(game, 0.0f, 0, 0);
    tally(game, 10.0f, 0, 1);

    EXPECT_EQ(game.stats.damage, 145.5);
    EXPECT_EQ(game.stats.kills, (std::array{2147483647, 0}));
    EXPECT_EQ(game.stats.wins, (std::array{2, 0}));
}

TEST(Stats, AnotherFightersTalliesAreNeverThePlayers) {
    ProfileRig game;
    tally(game, 10.0f, 1, 0);

    game.world.match.online = true;
    game.seats = seats_for_one_player(no_slot);
    const double held = game.stats.weapon_time[weapon_sword];
    tally(game, 900.0f, 9, 4);
    EXPECT_EQ(game.stats.weapon_time[weapon_sword], held);

    game.seats = seats_for_one_player(0);
    // The first update of a fighter not followed until now only sets the baseline: 500 adds
    // nothing, then 503 adds 3. The replacement and the return to offline play do the same to 40
    // and 700.
    tally(game, 500.0f, 5, 2);
    tally(game, 503.0f, 6, 2);
    stats_fighter_replaced(game.stats);
    tally(game, 40.0f, 0, 1);
    game.world.match.online = false;
    tally(game, 700.0f, 7, 3);

    EXPECT_EQ(game.stats.damage, 13.0);
    // Index 0 counts offline play and index 1 online play.
    EXPECT_EQ(game.stats.kills, (std::array{1, 1}));
    EXPECT_EQ(game.stats.wins, (std::array{0, 0}));
}

TEST(Stats, ItemsGainTimeOnlyInPlay) {
    ProfileRig game("sandbox_weapons=Whip:1,Bow:1\nsandbox_trinkets=Boots:1,Boots:1");
    game.fighter().trinket_ids[max_item_slots - 1] = trinket_gloves;  // beyond the slots in use
    for (int tick = 0; tick < ticks_per_second; ++tick) game.step();

    stats_update(game.stats, game.profile, game.world, game.seats, true);
    game.world.match.phase = MatchPhase::picks;
    tally(game, 0.0f, 0, 0);
    game.world.match.phase = MatchPhase::fight;
    game.fighter().in_play = false;
    tally(game, 0.0f, 0, 0);

    // Boots worn twice gain time once. One tick wrongly counted by the three updates above would
    // exceed the tolerance.
    EXPECT_NEAR(game.stats.weapon_time[weapon_whip], 1.0, 1e-6);
    EXPECT_NEAR(game.stats.trinket_time[trinket_boots], 1.0, 1e-6);
    EXPECT_EQ(game.stats.weapon_time[weapon_bow], 0.0);
    EXPECT_EQ(game.stats.trinket_time[trinket_gloves], 0.0);
}

TEST(Stats, TopAndBottomItemsLeaveOutTheUnused) {
    const Stats stats = ProfileRig("stats_weapon_times=Sword:5,Bow:9,Whip:1,Fist:7").stats;
    using Ids = std::vector<ItemId>;
    EXPECT_EQ(stats_top_items(stats, ItemKind::weapon, false),
              (Ids{weapon_bow, weapon_fist, weapon_sword}));
    // Weapons without any time would otherwise come first here.
    EXPECT_EQ(stats_top_items(stats, ItemKind::weapon, true),
              (Ids{weapon_whip, weapon_sword, weapon_fist}));
    EXPECT_EQ(stats_top_items(stats, ItemKind::trinket, true), Ids{});
}

}  // namespace
