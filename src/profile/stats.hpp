// Lifetime statistics, gathered tick by tick from the local fighter's own tallies.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/seats.hpp"
#include "profile/profile.hpp"
#include "world/items/items.hpp"
#include "world/world.hpp"

/// The columns of `Stats::kills` and `Stats::wins`.
enum : int { stats_offline, stats_online };

struct Stats {
    double damage = 0.0;  ///< always fits a long long
    std::array<int, 2> kills{};
    std::array<int, 2> wins{};
    std::array<double, trinket_id_count> trinket_time{};  ///< s worn
    std::array<double, weapon_id_count> weapon_time{};    ///< s held

    // The local fighter at the last tick.
    float last_damage = 0.0f;
    int last_kills = 0;
    int last_wins = 0;
    bool last_online = false;
    bool fighter_replaced = false;  ///< the tallies above are another fighter's
};

/// Call it after every tick. A win marks the profile dirty.
void stats_update(Stats& stats, Profile& profile, const World& world, const Seats& seats,
                  bool menu_open);

/// Call it when a server's state was loaded: what the new fighter has done so far is not counted.
inline void stats_fighter_replaced(Stats& stats) {
    stats.fighter_replaced = true;
}

/// Seconds of use, by item id.
std::span<const double> stats_times(const Stats& stats, ItemKind kind);

/// Up to three of the items that were ever used: the most used, or the least when `ascending`.
std::vector<ItemId> stats_top_items(const Stats& stats, ItemKind kind, bool ascending);

/// Takes a line of the settings file, if it is one of the statistics.
void stats_read(Stats& stats, std::string_view key, std::string_view value);

/// Their lines in the settings file.
std::string stats_write(const Stats& stats);
