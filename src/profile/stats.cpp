/*
 * Gathers lifetime totals by comparing the local fighter's running tallies with those remembered
 * from the tick before, and turns the totals into settings lines and back. `stats_update` adds the
 * differences only when the same fighter was there at the last tick, but remembers the new tallies
 * either way, so that the next call has a valid starting point. Times of use do not depend on
 * those tallies: they grow by one tick's length per call during play.
 */
#include "profile/stats.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/text.hpp"
#include "world/items/loadout.hpp"

namespace {

constexpr std::size_t top_item_count = 3;

// Beyond any lifetime of play, and within the whole numbers that a double holds exactly, so that
// the file's whole number of damage can always be written.
constexpr double max_total = 1e15;

/// Leaves the total as it is when the value is not a finite number.
void total_set(double& total, double value) {
    // NaN has to be stopped here: `std::clamp` would let it through, and every later sum would be
    // NaN as well.
    if (std::isfinite(value)) total = std::clamp(value, -max_total, max_total);
}

/// Kept within an int, where a long run of play or an edited file could overflow it.
void count_add_difference(int& count, int now, int before) {
    using Limits = std::numeric_limits<int>;
    // Summed in 64 bits, where three ints cannot overflow, and only then clamped. A count of
    // 2147483647 stays there after one more kill.
    const std::int64_t sum = std::int64_t{count} + now - before;
    count = static_cast<int>(std::clamp<std::int64_t>(sum, Limits::min(), Limits::max()));
}

/// A difference may be negative: a rollback takes back a hit that was only predicted.
void tallies_add(Stats& stats, const Fighter& fighter, int column) {
    // All tallies at zero mean that the fighter was reset. Without this test, going from 7 kills
    // to 0 would take 7 off the lifetime count. The caller still remembers the zeros, so the next
    // hit counts from there.
    const bool started_over =
        fighter.damage_dealt == 0.0f && fighter.kills == 0 && fighter.match_wins == 0;
    if (started_over) return;
    total_set(stats.damage,
              stats.damage + static_cast<double>(fighter.damage_dealt - stats.last_damage));
    count_add_difference(stats.kills[column], fighter.kills, stats.last_kills);
    count_add_difference(stats.wins[column], fighter.match_wins, stats.last_wins);
}

void play_time_add(Stats& stats, const Fighter& fighter) {
    constexpr auto tick_seconds = static_cast<double>(tick_time);
    const WeaponId weapon = fighter_current_weapon(fighter);
    // Adds the fixed length of a tick and not measured time, so it must run once per tick. Empty
    // hands add nothing.
    if (weapon != no_item) stats.weapon_time[weapon] += tick_seconds;
    // Once for each trinket worn in a slot in use, however many slots hold it.
    for (TrinketId trinket = 0; trinket < trinket_id_count; ++trinket) {
        if (fighter_trinket_count(fighter, trinket) > 0) {
            stats.trinket_time[trinket] += tick_seconds;
        }
    }
}

void columns_read(std::array<int, 2>& columns, std::string_view value) {
    const auto pair = text_cut(value, ',');
    if (!pair) return;
    // In the order that `columns_text` writes: "12,30" is 12 offline and 30 online. A value
    // without a comma leaves both as they were.
    columns = {text_to_int(pair->before), text_to_int(pair->after)};
}

// Each entry is "name:seconds". An entry without a colon or with an unknown name is skipped and
// the rest still counts. Since the file holds names, ids can be renumbered without mixing up the
// saved times.
void times_read(std::span<double> times, ItemKind kind, std::string_view value) {
    for (const std::string_view entry : text_split(value, ',')) {
        const auto pair = text_cut(entry, ':');
        const ItemId id = pair ? item_find(kind, pair->before) : no_item;
        if (id != no_item) total_set(times[id], text_to_double(pair->after));
    }
}

std::string columns_text(const std::array<int, 2>& columns) {
    return text_format("%d,%d", columns[stats_offline], columns[stats_online]);
}

std::string times_text(const Stats& stats, ItemKind kind) {
    const std::span<const double> times = stats_times(stats, kind);
    std::string text;
    for (ItemId id = 0; id < item_id_count(kind); ++id) {
        if (times[id] <= 0.0) continue;
        if (!text.empty()) text += ',';
        text += item_name(kind, id);
        // Saved to a tenth of a second: 12.34 becomes 12.3, and 0.04 becomes 0.0, which reads back
        // as never used.
        text += text_format(":%.1f", times[id]);
    }
    return text;
}

}  // namespace

void stats_update(Stats& stats, Profile& profile, const World& world, const Seats& seats,
                  bool menu_open) {
    // Without a fighter of their own, the player's slot holds a stranger's.
    if (local_device(seats) == no_device) {
        // The remembered tallies are not touched here; the flag makes the next tick with a local
        // fighter replace them without counting.
        stats.fighter_replaced = true;
        return;
    }

    const Fighter& fighter = local_fighter(seats, world);
    const bool online = world.match.online;
    // After a change of fighter, or between offline and online, the old tallies say nothing about
    // the new ones. A fighter that arrives with 5 kills adds none, and its sixth adds one.
    if (!stats.fighter_replaced && online == stats.last_online) {
        tallies_add(stats, fighter, online ? stats_online : stats_offline);
    }
    // Must come before `last_wins` is overwritten. Any change marks the profile, a drop back to
    // zero included; kills, damage and time alone do not.
    if (fighter.match_wins != stats.last_wins) profile.dirty = true;
    stats.last_damage = fighter.damage_dealt;
    stats.last_kills = fighter.kills;
    stats.last_wins = fighter.match_wins;
    stats.last_online = online;
    stats.fighter_replaced = false;

    const MatchPhase phase = world.match.phase;
    const bool playing = phase == MatchPhase::sandbox || phase == MatchPhase::fight;
    if (playing && !menu_open && fighter.in_play) play_time_add(stats, fighter);
}

std::span<const double> stats_times(const Stats& stats, ItemKind kind) {
    if (kind == ItemKind::weapon) return stats.weapon_time;
    return stats.trinket_time;
}

std::vector<ItemId> stats_top_items(const Stats& stats, ItemKind kind, bool ascending) {
    const std::span<const double> times = stats_times(stats, kind);
    std::vector<ItemId> used;
    for (ItemId id = 0; id < item_id_count(kind); ++id) {
        if (times[id] > 0.0) used.push_back(id);
    }
    // A stable sort, so items with equal times stay in the order of their ids.
    std::ranges::stable_sort(used, [&](ItemId a, ItemId b) {
        return ascending ? times[a] < times[b] : times[a] > times[b];
    });
    // The smaller of the two sizes, because growing the list would fill it with items of id 0 that
    // were never used.
    used.resize(std::min(used.size(), top_item_count));
    return used;
}

void stats_read(Stats& stats, std::string_view key, std::string_view value) {
    if (key == "stats_damage") total_set(stats.damage, text_to_double(value));
    if (key == "stats_kills") columns_read(stats.kills, value);
    if (key == "stats_wins") columns_read(stats.wins, value);
    if (key == "stats_weapon_times") times_read(stats.weapon_time, ItemKind::weapon, value);
    if (key == "stats_trinket_times") times_read(stats.trinket_time, ItemKind::trinket, value);
}

std::string stats_write(const Stats& stats) {
    // The cast drops the fraction, so 1234.9 is saved as 1234. It is well defined because
    // `total_set` keeps the total finite and within `max_total`.
    std::string lines = text_format("stats_damage=%lld\n", static_cast<long long>(stats.damage));
    lines += "stats_kills=" + columns_text(stats.kills) + '\n';
    lines += "stats_wins=" + columns_text(stats.wins) + '\n';
    lines += "stats_weapon_times=" + times_text(stats, ItemKind::weapon) + '\n';
    lines += "stats_trinket_times=" + times_text(stats, ItemKind::trinket) + '\n';
    return lines;
}
