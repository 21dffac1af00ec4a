/*
 * Plays whole matches without a player and compares the hash of the result, with fixed values or
 * with a second run under different environment variables. Each run begins in a new sandbox world,
 * so hashes can differ only through the mode, the number of matches and the environment. The last
 * test plays nothing and checks the report's arithmetic and layout on made-up totals.
 */
#include "app/balance.hpp"

#include <gtest/gtest.h>

#include "sim/state/hash.hpp"
#include "support/environment.hpp"
#include "support/log.hpp"
#include "support/world.hpp"

namespace {

std::uint32_t balance_hash(int matches, GameMode mode) {
    World world = sandbox_world();
    return balance_play(world, matches, mode).hash;
}

}  // namespace

// These are what `MOX_SEED=0 kerfuffle --balance 30` and `--balance 5 race` print. If they change,
// this build cannot play online with the last one: see docs/architecture.md before renewing them.
TEST(Balance, EveryBuildPlaysTheSameMatchesToTheLastBit) {
    const LogCapture quiet;
    EXPECT_EQ(balance_hash(30, GameMode::deathmatch), 0x692b2af1U);
    EXPECT_EQ(balance_hash(5, GameMode::race), 0x79d990ecU);
}

TEST(Balance, SavingAndLoadingInMidMatchChangesNothing) {
    // The plain run has to come before the variable is set, since the variable then holds until
    // the test ends.
    const std::uint32_t undisturbed = balance_hash(2, GameMode::race);
    LogCapture log;
    const ScopedVariable state_test("MOX_STATE_TEST", "");
    EXPECT_EQ(balance_hash(2, GameMode::race), undisturbed);
    EXPECT_EQ(log.take(), "");
}

TEST(Balance, APrintedStateCanBeImportedAndRubbishIsReported) {
    LogCapture log;
    const ScopedVariable state_test("MOX_STATE_TEST", "");
    const ScopedVariable print("MOX_STATE_PRINT", "");
    const std::uint32_t hash = balance_hash(1, GameMode::deathmatch);
    const std::string printed = log.take();
    {
        // Only the label is cut off; the rest of the log goes into the import as it was printed.
        const std::string hex = printed.substr(std::string_view("State hex: ").size());
        const ScopedVariable import_hex("MOX_STATE_IMPORT_HEX", hex.c_str());
        EXPECT_EQ(balance_hash(1, GameMode::deathmatch), hash);
        // The print variable is still set here, so the run with the import must print the very
        // same state again.
        EXPECT_EQ(log.take(), printed);
    }
    // Two bytes cannot hold a state. The run still prints its own state as before, and the
    // complaint follows it.
    const ScopedVariable import_hex("MOX_STATE_IMPORT_HEX", "5346");
    balance_hash(1, GameMode::deathmatch);
    EXPECT_EQ(log.take(), printed + "State test: the saved state didn't load\n");
}

TEST(Balance, TheReportRanksByWinRateWithUnpickedItemsLast) {
    // 7200 ticks at 60 a second are 120 s of game time: 240 times the 0.5 s spent, and 60 s for
    // each of the two matches. The numbers in a row are picks, stalls and wins, in that order. The
    // margin is 1.96 * sqrt(p * (1 - p) / picks), so for the Bow 1.96 * sqrt(0.25 / 2) = 69.3%.
    // The Whip has no picks, so its rate and margin print as zero instead of dividing by zero.
    const BalanceTotals totals{
        .mode = GameMode::race,
        .matches = 2,
        .stalls = 1,
        .ticks = 7200,
        .fighters = 8,
        .finishers = 3,
        .winning_finishers = 1,
        .winning_time = 41.0,
        .hash = 0xabc,
        .rows = {{{{"Fist", 4, 1, 1}, {"Whip", 0, 2, 0}, {"Bow", 2, 0, 1}}, {}}},
        .seconds = 0.5};
    const std::vector<std::string> expected = {
        "2 matches in 0.5s (240x real time). Average match 60.0s of game time, 1 hit the 300s "
        "limit.",
        "3 / 8 racers finished. Average winning time 41.0s.",
        "Determinism hash: 00000abc (same seed, same hash on every build and platform)",
        "Weapons (win rate of whoever carried it):",
        "  Bow               50.0% +-69.3  (1 wins / 2 picks, 0 stalls)",
        "  Fist              25.0% +-42.4  (1 wins / 4 picks, 1 stalls)",
        "  Whip               0.0% +- 0.0  (0 wins / 0 picks, 2 stalls)",
        "Trinkets:",
    };
    EXPECT_EQ(balance_report(totals), expected);
}
