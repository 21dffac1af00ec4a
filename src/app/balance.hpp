// The balance run: whole matches between bots, with no window and no waiting. It shows which items
// win too often, which matches never end, and whether two builds play alike to the last bit.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "world/world.hpp"

/// How the fighters who carried one item fared.
struct BalanceRow {
    std::string_view name;
    int picks = 0;   ///< in matches that ended
    int stalls = 0;  ///< in matches that did not
    int wins = 0;
};

struct BalanceTotals {
    GameMode mode = GameMode::deathmatch;
    int matches = 0;
    int stalls = 0;
    double ticks = 0.0;
    int fighters = 0;
    int finishers = 0;
    int winning_finishers = 0;
    double winning_time = 0.0;                                    ///< s, summed over them
    std::uint32_t hash = 0;                                       ///< of the state after every tick
    std::array<std::vector<BalanceRow>, item_kinds.size()> rows;  ///< by `ItemKind`, then by id
    double seconds = 0.0;  ///< of wall-clock time that the matches took
};

/// Plays the matches in a seeded world, times them and logs its progress. With MOX_STATE_TEST set,
/// it also saves and loads the world in the middle of each.
BalanceTotals balance_play(World& world, int matches, GameMode mode);

std::vector<std::string> balance_report(const BalanceTotals& totals);

/// Plays the matches and logs the report.
void balance_run(World& world, int matches, GameMode mode);
