/*
 * Plays bot matches back to back in one world and boils them down to lines of text. balance_run
 * hands the totals from balance_play straight to balance_report and logs the result. For each
 * match, match_play writes the rules and ticks the world, then match_tally reads the outcome from
 * that same world, so it has to run before the next setup. One BalanceTotals travels through it
 * all: the hash, the ticks and the item rows grow from match to match, and the report only reads
 * them.
 */
#include "app/balance.hpp"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cmath>

#include "app/frame_clock.hpp"
#include "base/text.hpp"
#include "sim/match/setup.hpp"
#include "sim/state/hash.hpp"
#include "sim/state/image.hpp"
#include "sim/tick.hpp"
#include "world/items/loadout.hpp"

namespace {

constexpr int stall_seconds = 300;
// A match still running after this many ticks is given up and counted as a stall.
constexpr int stall_ticks = stall_seconds * ticks_per_second;
constexpr int state_test_tick = 601;
constexpr int progress_lines = 10;
constexpr std::uint32_t fnv_prime = 16777619;
constexpr float confidence_95 = 1.96f;  // standard deviations

std::string hex_encode(ByteView bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) text += text_format("%02x", byte);
    return text;
}

// Turns two digits at a time into a byte: "1f" gives 1 * 16 + 15 = 31. The digits must be
// lowercase, as hex_encode writes them. An odd digit at the end is ignored.
Bytes hex_decode(std::string_view text) {
    const auto nibble = [](char digit) { return digit <= '9' ? digit - '0' : digit - 'a' + 10; };
    Bytes bytes;
    for (; text.size() >= 2; text.remove_prefix(2)) {
        bytes.push_back(static_cast<std::uint8_t>(nibble(text[0]) * 16 + nibble(text[1])));
    }
    return bytes;
}

/// Saves the world, wipes it and loads it again. The first match can print its image, or load one
/// that another build printed.
void state_test(World& world, bool first_match) {
    Bytes image = state_write(world);
    const auto imported = environment_text("MOX_STATE_IMPORT_HEX");
    if (first_match && environment_text("MOX_STATE_PRINT")) {
        SDL_Log("State hex: %s", hex_encode(image).c_str());
    }
    // Past this point the image may hold another world, and the match then goes on from that one.
    if (first_match && imported) image = hex_decode(*imported);

    // Emptied first, so that fighters, projectiles or objects which the image fails to bring back
    // show up as a difference below.
    world.fighters.fill({});
    world.projectiles.live.clear();
    world.stage.objects.clear();
    // With an import set, only the loading is checked. Otherwise the loaded world must write the
    // very bytes that it was read from.
    if (!state_read(world, image)) {
        SDL_Log("State test: the saved state didn't load");
    } else if (!imported && state_write(world) != image) {
        SDL_Log("State test: the state saved after loading differs");
    }
}

/// Items are dealt and never level up, so that a win says something about the item alone.
Rules balance_rules(GameMode mode) {
    Rules rules;
    rules_reset(rules, mode);
    for (const ItemKind kind : item_kinds) {
        rules_pick(rules, kind).choice = false;
        rules_pick(rules, kind).level_up = false;
    }
    return rules;
}

void match_play(World& world, BalanceTotals& totals, bool test_state) {
    world.match.rules = balance_rules(totals.mode);
    match_setup(world);
    int ticks = 0;
    while (world.match.phase != MatchPhase::results && ticks < stall_ticks) {
        world_tick(world);
        // The multiplication makes the order of the ticks count. The hash runs on through all the
        // matches, so one differing tick carries over into what follows. Overflow simply wraps, as
        // the numbers are unsigned.
        totals.hash = (totals.hash ^ state_hash(world)) * fnv_prime;
        // The count goes up before the comparison, so the test follows the 601st tick, and a
        // shorter match goes without. match_tally raises totals.matches after the match, so 0
        // still means the first one. This tick's hash is already taken; later ones come from the
        // loaded world.
        if (++ticks == state_test_tick && test_state) state_test(world, totals.matches == 0);
    }
    totals.ticks += ticks;
}

// Wins grow only together with picks, so a win rate stays within 0 and 1. An id that the fighter
// holds twice counts twice.
void items_tally(BalanceTotals& totals, const Fighter& fighter, bool finished, bool won) {
    for (const ItemKind kind : item_kinds) {
        for (const ItemId id : fighter_items(fighter, kind).ids) {
            if (id == no_item) continue;
            // balance_play pushed the rows in order of id, so the id is the index.
            BalanceRow& row = totals.rows[index_of(kind)][id];
            ++(finished ? row.picks : row.stalls);
            if (finished && won) ++row.wins;
        }
    }
}

void match_tally(BalanceTotals& totals, const World& world) {
    const Match& match = world.match;
    const bool finished = match.phase == MatchPhase::results;
    ++totals.matches;
    if (!finished) ++totals.stalls;
    totals.fighters += world.count;
    for (int slot = 0; slot < world.count; ++slot) {
        items_tally(totals, world.fighters[slot], finished, slot == match.winner);
        // A race that runs out of time has a winner who did not finish.
        if (match.finish_times[slot] < 0.0f) continue;
        ++totals.finishers;
        if (slot != match.winner) continue;
        // Counted apart from the matches, because the average winning time may only divide by
        // winners who have a time.
        ++totals.winning_finishers;
        totals.winning_time += match.finish_times[slot];
    }
}

float win_rate(const BalanceRow& row) {
    return row.picks > 0 ? to_float(row.wins) / to_float(row.picks) : 0.0f;
}

// Takes the rows by value, so that sorting leaves the totals in order of id. Equal rates keep that
// order, and items without picks sort in at 0%.
void rows_report(std::vector<std::string>& lines, std::vector<BalanceRow> rows) {
    std::ranges::stable_sort(rows, std::greater{}, win_rate);
    for (const BalanceRow& row : rows) {
        const float rate = win_rate(row);
        // The variance of a share: 50 wins in 100 picks give 0.5 * 0.5 / 100 = 0.0025, whose root
        // is 0.05, so the margin printed is 1.96 * 5 = 9.8. At a rate of 0% or 100% the margin is
        // 0, however few the picks.
        const float variance = row.picks > 0 ? rate * (1.0f - rate) / to_float(row.picks) : 0.0f;
        lines.push_back(text_format("  %-16s %5.1f%% +-%4.1f  (%d wins / %d picks, %d stalls)",
                                    std::string(row.name).c_str(), 100.0f * rate,
                                    confidence_95 * std::sqrt(variance) * 100.0f, row.wins,
                                    row.picks, row.stalls));
    }
}

}  // namespace

BalanceTotals balance_play(World& world, int matches, GameMode mode) {
    BalanceTotals totals{.mode = mode};
    for (const ItemKind kind : item_kinds) {
        for (ItemId id = 0; id < item_id_count(kind); ++id) {
            totals.rows[index_of(kind)].push_back({.name = item_name(kind, id)});
        }
    }
    // Set once for the whole run and not again for each match.
    for (Fighter& fighter : world.fighters) fighter.is_bot = true;

    const bool test_state = environment_text("MOX_STATE_TEST").has_value();
    Stopwatch stopwatch;
    // 250 matches log a line after every 25. Fewer than 10 give a step of 0, which the loop must
    // test before it takes the remainder.
    const int progress_step = matches / progress_lines;
    while (totals.matches < matches) {
        match_play(world, totals, test_state);
        match_tally(totals, world);
        if (progress_step > 0 && totals.matches % progress_step == 0) {
            SDL_Log("%d / %d matches", totals.matches, matches);
        }
    }
    totals.seconds = stopwatch.lap();
    return totals;
}

// Divides by the matches and by the seconds, so it expects the totals of at least one played
// match.
std::vector<std::string> balance_report(const BalanceTotals& totals) {
    const double game_seconds = totals.ticks * tick_seconds;
    std::vector<std::string> lines = {text_format(
        "%d matches in %.1fs (%.0fx real time). Average match %.1fs of game time, %d hit the %.0fs "
        "limit.",
        totals.matches, totals.seconds, game_seconds / totals.seconds,
        game_seconds / totals.matches, totals.stalls, double{stall_seconds})};
    if (totals.mode == GameMode::race) {
        lines.push_back(text_format("%d / %d racers finished. Average winning time %.1fs.",
                                    totals.finishers, totals.fighters,
                                    totals.winning_time / std::max(1, totals.winning_finishers)));
    }
    lines.push_back(text_format(
        "Determinism hash: %08x (same seed, same hash on every build and platform)", totals.hash));
    lines.emplace_back("Weapons (win rate of whoever carried it):");
    rows_report(lines, totals.rows[index_of(ItemKind::weapon)]);
    lines.emplace_back("Trinkets:");
    rows_report(lines, totals.rows[index_of(ItemKind::trinket)]);
    return lines;
}

void balance_run(World& world, int matches, GameMode mode) {
    for (const std::string& line : balance_report(balance_play(world, matches, mode))) {
        SDL_Log("%s", line.c_str());
    }
}
