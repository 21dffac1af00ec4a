/*
 * Turns a world into a running match and starts its rounds. `match_setup` clears the old result,
 * builds the stage, seats the fighters and goes on to `match_start_round`, which later rounds call
 * directly. `match_from_pad` first replaces the world's state by one with the chosen members, then
 * takes the same way. Seating comes before dressing the bots, which needs the final count and the
 * bot flags.
 */
#include "sim/match/setup.hpp"

#include <algorithm>

#include "combat/bots/nav.hpp"
#include "sim/match/appearance.hpp"
#include "sim/match/cheers.hpp"
#include "sim/match/picks.hpp"
#include "world/fighter/placement.hpp"
#include "world/items/loadout.hpp"
#include "world/stage/build.hpp"

namespace {

constexpr float bot_fashion_chance = 0.5f;
// Below zero, where the round timer never gets, as it starts at 0 and grows.
constexpr float not_finished = -1.0f;

void match_build_stage(World& world) {
    if (world.match.rules.mode == GameMode::race) {
        stage_build_race(world.stage, world.rng);
    } else {
        stage_build_arena(world.stage);
    }
    nav_build(world);
}

/// Fills the match up to its number of players. Bots take the slots that nobody plays.
void match_seat_fighters(World& world) {
    const Match& match = world.match;
    const int seated = world.count;
    world.count = match.rules.players;
    for (int slot = 0; slot < world.count; ++slot) {
        Fighter& fighter = world.fighters[slot];
        fighter.slot = slot;  // a slot that a peer's world never used may not know its number
        // Online the member id decides for each slot. Offline, slots in use keep their flag and
        // new ones become bots: two local fighters in a match for four get bots in slots 2 and 3.
        if (match.online) {
            fighter.is_bot = match.member_ids[slot] < 0;
        } else if (slot >= seated) {
            fighter.is_bot = true;
        }
        fighter_set_slot_counts(fighter, match.rules.weapons.slots, match.rules.trinkets.slots);
    }
}

void bots_dress(World& world) {
    for (const Fighter& fighter : world_fighters(world)) {
        if (!fighter.is_bot) continue;
        const bool dressed = rng_unit(world.rng) < bot_fashion_chance;
        // Drawn even if the bot stays undressed, so each bot makes the same calls to the
        // generator. Items count from 1, as 0 means none.
        const int item = std::min(max_fashion_item, rng_pick(world.rng, max_fashion_item) + 1);
        world.match.fashion[fighter.slot] = dressed ? item : 0;
    }
}

/// A match that knows only who its members are.
Match match_of_members(const Match& source, std::span<const int> member_slots) {
    Match match;
    int slot = 0;
    // Packs the members in the order given: slots 3 and 1 of the source become 0 and 1.
    for (const int from : member_slots) {
        match.member_ids[slot] = source.member_ids[from];
        match.colors[slot] = source.colors[from];
        match.fashion[slot] = source.fashion[from];
        match.names[slot] = source.names[from];
        ++slot;
    }
    return match;
}

}  // namespace

void match_setup(World& world) {
    Match& match = world.match;
    // A rematch starts from the results, where saving would overwrite the sandbox loadout with the
    // one from the match.
    if (match.phase == MatchPhase::sandbox) match.saved_fighter = world.fighters[0];
    match.winner = no_slot;
    match.round = 0;
    match.scores = {};
    match.forfeited = match.forfeited_in_play = {};
    match_clear_cheers(match);

    match_build_stage(world);
    match_seat_fighters(world);
    // Online the colours come from `match_from_pad`, which keeps those the members had.
    if (!match.online) match_assign_colours(match);
    bots_dress(world);
    world.cues->match_start();
    match_start_round(world, false);
}

void match_start_round(World& world, bool next) {
    Match& match = world.match;
    world.projectiles.live.clear();
    match_start_picks(world, next);

    const float health = match_round_health(match);
    for (Fighter& fighter : world_fighters(world)) {
        fighter_respawn(fighter, world, health);
        // Respawning includes those who forfeited, so they are taken out of play again afterwards.
        if (match.forfeited[fighter.slot]) fighter.in_play = false;
    }
    match.round_timer = 0.0f;
    match.finish_times.fill(not_finished);
}

void match_from_pad(World& world, const Match& source, std::span<const int> member_slots,
                    const Rules& rules, std::uint32_t seed) {
    const int members = static_cast<int>(member_slots.size());
    // Two members under rules for four make four players with bots, else two. More members than
    // the rules ask for are all kept.
    const int players = rules.bot_fill ? std::max(members, rules.players) : members;

    // The arguments may lie inside the world, so they are read before it is reset.
    Match match = match_of_members(source, member_slots);
    match.rules = rules;
    match.rules.players = players;
    match.online = true;
    for (int slot = members; slot < players; ++slot) {
        // Looks at the slots before this one, including bots coloured earlier in the loop, so the
        // order matters.
        match.colors[slot] = color_choose(std::span(match.colors).first(slot));
    }

    // Replaces just the `WorldState` part, so what `World` adds to it stays. A seed of 0 gives way
    // to the default state.
    static_cast<WorldState&>(world) = {
        .match = match, .rng = seed != 0 ? seed : default_rng_state, .count = players};
    for (int slot = 0; slot < players; ++slot) fighter_reset(world.fighters[slot], world, slot);
    match_setup(world);
}
