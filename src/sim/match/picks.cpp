/*
 * Runs the pick phase from dealing to the start of the fight. `match_start_picks` sets levels,
 * renews items and opens the timer, `match_update_picks` takes commands and marks who is ready,
 * and `match_end_picks` fills what is left empty. `pick_now` holds the kinds that are open to
 * choice, and `readied` those who are done. Under a mirror rule the first fighter's items are the
 * source, and the others get copies.
 */
#include "sim/match/picks.hpp"

#include <algorithm>

#include "base/array.hpp"
#include "sim/match/commands.hpp"
#include "world/items/loadout.hpp"

namespace {

constexpr float base_pick_time = 15.0f;      // s
constexpr float pick_time_per_slot = 5.0f;   // s for each slot after the first
constexpr float all_ready_countdown = 1.0f;  // s

/// Whether a round after the first hands out new items of that rule's kind.
bool pick_due(const PickRule& rule, int round) {
    // A period of 2 is due in rounds 2, 4 and so on. The lower bound of 1 prevents a division by
    // zero.
    return rule.timing == PickTiming::every_round ||
           (rule.timing == PickTiming::periodic && round % std::max(1, rule.period) == 0);
}

int pick_level(const PickRule& rule, int round) {
    // Rules count levels from 1, items from 0: start level 2 with `level_up` gives 1 in round 0
    // and 4 in round 3, if the maximum allows it.
    return std::clamp(rule.start_level - 1 + (rule.level_up ? round : 0), 0, max_item_level);
}

float pick_extra_time(const Match& match, ItemKind kind) {
    // Reads `pick_now`, which must be set for this round before the time is worked out.
    if (!match.pick_now[index_of(kind)]) return 0.0f;
    return pick_time_per_slot * to_float(rules_pick(match.rules, kind).slots - 1);
}

/// Gives everyone the first fighter's items of one kind.
void items_mirror(World& world, ItemKind kind) {
    const ItemSlots first = fighter_items(world.fighters[0], kind);
    for (int slot = 1; slot < world.count; ++slot) {
        // Relies on the others having room for as many ids. `match_seat_fighters` gives everyone
        // the same slot counts.
        std::ranges::copy(first.ids, fighter_items(world.fighters[slot], kind).ids.begin());
    }
}

/// Takes away a fighter's items of one kind, and deals new ones unless somebody is to pick them.
void items_renew(World& world, Fighter& fighter, ItemKind kind) {
    const PickRule& rule = rules_pick(world.match.rules, kind);
    const ItemSlots items = fighter_items(fighter, kind);
    std::fill_n(items.ids.begin(), items.count, no_item);
    // Under a mirror rule nobody but the first fighter is dealt to, and with a choice not even a
    // bot in that place. It gets its items when `match_update_picks` marks it ready.
    const bool dealt =
        rule.mirror ? fighter.slot == 0 && !rule.choice : fighter.is_bot || !rule.choice;
    if (dealt) fighter_random_fill(world.rng, fighter, kind, rule);
}

/// Fills a fighter's empty slots. True when there were any.
bool items_deal_rest(World& world, Fighter& fighter) {
    bool dealt = false;
    for (const ItemKind kind : item_kinds) {
        const PickRule& rule = rules_pick(world.match.rules, kind);
        if (rule.mirror && fighter.slot != 0) continue;
        if (fighter_random_fill(world.rng, fighter, kind, rule)) dealt = true;
        // Copies even when nothing was dealt, so that items the first fighter picked reach the
        // others too.
        if (rule.mirror) items_mirror(world, kind);
    }
    return dealt;
}

}  // namespace

void match_start_picks(World& world, bool next) {
    Match& match = world.match;
    const Rules& rules = match.rules;
    const auto handed_out = [&](ItemKind kind) {
        return !next || pick_due(rules_pick(rules, kind), match.round);
    };

    for (Fighter& fighter : world_fighters(world)) {
        fighter_set_levels(fighter, pick_level(rules.weapons, match.round),
                           pick_level(rules.trinkets, match.round));
        for (const ItemKind kind : item_kinds) {
            if (handed_out(kind)) items_renew(world, fighter, kind);
        }
    }
    // Mirroring waits until all fighters are renewed. Within the loop above, a later fighter's
    // renewal would wipe its copy again.
    for (const ItemKind kind : item_kinds) {
        const PickRule& rule = rules_pick(rules, kind);
        if (handed_out(kind) && rule.mirror) items_mirror(world, kind);
        match.pick_now[index_of(kind)] = handed_out(kind) && rule.choice;
    }

    match.phase = MatchPhase::picks;
    match.readied = {};
    // With three weapon slots and two trinket slots open to choice, this is 10 + 15 + 5 = 30 s.
    match.pick_time = pick_extra_time(match, ItemKind::weapon) + base_pick_time +
                      pick_extra_time(match, ItemKind::trinket);
    match.phase_timer = match.pick_time;
}

void match_update_picks(World& world) {
    Match& match = world.match;
    bool all_ready = true;
    for (Fighter& fighter : world_fighters(world)) {
        match_apply_command(world, fighter);
        Flag& readied = match.readied[fighter.slot];
        // Bots are ready on the first tick. Readiness is never taken back during the picks, so the
        // dealing happens once for each fighter.
        if (!readied && (fighter.is_bot || fighter_button_held(fighter, Action::ready))) {
            readied = true;
            if (items_deal_rest(world, fighter)) world.cues->loadout_deal(fighter.slot);
        }
        all_ready = all_ready && readied;
    }
    // Taking the smaller value lets the countdown run on. Setting it to one second each tick would
    // keep it from ending.
    if (all_ready) match.phase_timer = std::min(all_ready_countdown, match.phase_timer);
    if (match.phase_timer <= 0.0f) match_end_picks(world);
}

void match_end_picks(World& world) {
    // Covers those who never pressed Ready before the time was up.
    for (Fighter& fighter : world_fighters(world)) items_deal_rest(world, fighter);
    world.match.pick_now = {};
    world.match.phase = MatchPhase::fight;
    world.match.round_timer = 0.0f;
}
