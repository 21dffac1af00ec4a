/*
 * Keeps online members and their fighters in step as setup events arrive. A newcomer takes the
 * slot after the last one in use, and a departure closes the gap, so the used slots stay
 * contiguous from 0. Since slots shift, events name a member, and its slot is looked up afresh
 * each time. A setup is copied in first and mended afterwards, by fixed rules that give the same
 * result on every peer.
 */
#include "sim/match/members.hpp"

#include <algorithm>
#include <span>

#include "base/scalar.hpp"
#include "sim/match/appearance.hpp"
#include "sim/match/pads.hpp"
#include "sim/match/roster.hpp"
#include "world/fighter/placement.hpp"
#include "world/items/loadout.hpp"

namespace {

void levels_sanitise(std::span<std::int32_t> levels) {
    for (std::int32_t& level : levels) level = std::clamp(level, 0, max_item_level);
}

/// A bad setup is mended, never refused: every peer must seat the member in the same tick.
void items_sanitise(Fighter& fighter) {
    for (const ItemKind kind : item_kinds) {
        const ItemSlots items = fighter_items(fighter, kind);
        // Goes through the whole row, not only the slots in use, since a larger count could later
        // bring the others into play.
        for (ItemId& id : items.ids) {
            if (!index_valid(id, item_id_count(kind))) id = no_item;
        }
        levels_sanitise(items.slot_levels);
        levels_sanitise(items.owned_levels);
    }
}

}  // namespace

void fighter_setup_fill(FighterSetup& setup, const Fighter& fighter) {
    setup = {.weapon_count = fighter.weapon_count,
             .trinket_count = fighter.trinket_count,
             .pvp = fighter.pvp};
    // Must follow the assignment above, which resets every item field to its default.
    items_copy(setup, fighter);
}

int match_member_join(World& world, int member, const FighterSetup& setup) {
    if (world.count == max_fighters) return no_slot;
    const int slot = world.count++;

    Fighter& fighter = world.fighters[slot];
    // Wipes whatever an earlier fighter left in this slot.
    fighter = {};
    fighter_reset(fighter, world, slot);
    fighter_set_slot_counts(fighter, setup.weapon_count, setup.trinket_count);
    items_copy(fighter, setup);
    items_sanitise(fighter);
    fighter.pvp = setup.pvp;

    Match& match = world.match;
    match.member_ids[slot] = member;
    match.names[slot] = setup.name;
    // The name comes as raw bytes and may lack a terminator. Overwriting the last byte ensures
    // one, at the cost of the final character of a name that fills the array.
    match.names[slot].back() = '\0';
    // Only the slots before this one are in use, so only their colours count as taken.
    match.colors[slot] = color_choose(std::span(match.colors).first(slot), setup.color);
    match.fashion[slot] = fashion_sanitise(setup.fashion);
    return slot;
}

void match_member_leave(World& world, int member) {
    const int slot = match_member_slot(world, member);
    if (slot == no_slot) return;

    // Scores and votes do not move with their fighters. Peers hash them where they lie.
    Match& match = world.match;
    // These rows must close up while `world.count` still includes the leaver, and all by the same
    // slot, or names and colours would end up with the wrong fighter.
    slots_close_gap(world.bot_brains, slot, world.count);
    slots_close_gap(match.member_ids, slot, world.count);
    slots_close_gap(match.colors, slot, world.count);
    slots_close_gap(match.fashion, slot, world.count);
    slots_close_gap(match.names, slot, world.count);
    pads_remove_slot(match, slot, world.count);
    world_remove_fighter(world, slot);
    // The count has dropped by now, so this is the place just vacated at the end. When slot 1 of 4
    // leaves, slots 2 and 3 move to 1 and 2, and entry 3 is cleared.
    match.member_ids[world.count] = no_member;
}

int match_member_slot(const WorldState& world, int member) {
    for (int slot = 0; slot < world.count; ++slot) {
        if (world.match.member_ids[slot] == member) return slot;
    }
    return no_slot;
}

void world_apply_event(World& world, const SetupEvent& event) {
    // Only the pad events use this slot; a leave looks up its own.
    const int slot = match_member_slot(world, event.member);
    switch (event.kind) {
        case SetupEventKind::join: match_member_join(world, event.member, event.setup); break;
        case SetupEventKind::leave: match_member_leave(world, event.member); break;
        case SetupEventKind::pad_open:
            if (slot != no_slot) pad_open(world, slot, event.rules);
            break;
        case SetupEventKind::pad_close:
            if (slot != no_slot) pad_close(world.match, slot);
            break;
    }
}
