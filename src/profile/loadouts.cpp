/*
 * Puts a saved loadout on by comparing it with the fighter and queueing the differences as
 * commands, over as many frames as that takes. A selection only records the index in
 * `pending_loadout`; `loadout_equip` then waits for the device's queue to empty, works out what
 * still differs and queues that. It stops when nothing differs, when the phase allows no equipping
 * or when the attempts run out. Progress is judged from the fighter alone, so refused commands
 * need no bookkeeping.
 */
#include "profile/loadouts.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "world/items/loadout.hpp"

namespace {

// The queue holds fewer commands than a full loadout needs, and the world may refuse some for good.
constexpr int max_equip_attempts = 6;

using Commands = std::vector<Command>;

// Slots past `count` are copied as well, which lets a caller raise `count` and still find their
// contents.
SavedSlots slots_of(const Fighter& fighter, ItemKind kind) {
    const ConstItemSlots items = fighter_items(fighter, kind);
    SavedSlots slots{.count = items.count};
    std::ranges::copy(items.ids, slots.ids.begin());
    std::ranges::copy(items.slot_levels, slots.levels.begin());
    return slots;
}

/// In the sandbox a loadout is put on exactly: slot counts, empty slots and levels.
Commands sandbox_commands(const Loadout& loadout, const Fighter& fighter) {
    Commands commands;
    // The counts go ahead of the rest, because the equips below may name slots that the fighter
    // gains only through them.
    if (fighter.weapon_count != loadout.weapons.count ||
        fighter.trinket_count != loadout.trinkets.count) {
        commands.push_back({.op = CommandOp::slot_counts,
                            .slot = loadout.weapons.count,
                            .value = loadout.trinkets.count});
    }
    for (const ItemKind kind : item_kinds) {
        const SavedSlots& wanted = saved_slots(loadout, kind);
        const ConstItemSlots items = fighter_items(fighter, kind);
        for (int slot = 0; slot < wanted.count; ++slot) {
            // A saved gap differs from a filled slot as well, and then `no_item` is equipped to
            // empty it.
            if (items.ids[slot] != wanted.ids[slot]) {
                commands.push_back({CommandOp::equip, kind, slot, wanted.ids[slot]});
            }
            if (wanted.ids[slot] != no_item && items.slot_levels[slot] != wanted.levels[slot]) {
                commands.push_back({CommandOp::slot_level, kind, slot, wanted.levels[slot]});
            }
        }
    }
    return commands;
}

/// As many of the saved items as the match's slots and rule allow, without gaps.
std::vector<ItemId> picks_wanted(const SavedSlots& saved, int slot_count, const PickRule& rule) {
    std::vector<ItemId> wanted;
    // Saved 3, none, 3, 5 with two slots and no duplicates gives 3, 5; with duplicates it gives 3,
    // 3 and stops before the 5.
    for (int slot = 0; slot < saved.count && std::ssize(wanted) < slot_count; ++slot) {
        const ItemId id = saved.ids[slot];
        const bool repeated = std::ranges::find(wanted, id) != wanted.end();
        if (id != no_item && (rule.duplicates || !repeated)) wanted.push_back(id);
    }
    return wanted;
}

Commands picks_commands(const Loadout& loadout, const Fighter& fighter, const Match& match) {
    Commands commands;
    for (const ItemKind kind : item_kinds) {
        if (!match.pick_now[index_of(kind)]) continue;
        const ConstItemSlots items = fighter_items(fighter, kind);
        const std::vector<ItemId> wanted =
            picks_wanted(saved_slots(loadout, kind), items.count, rules_pick(match.rules, kind));
        for (int slot = 0; slot < std::ssize(wanted); ++slot) {
            if (items.ids[slot] == wanted[slot]) continue;
            commands.push_back({CommandOp::equip, kind, slot, wanted[slot]});
        }
    }
    return commands;
}

// In other phases nothing is needed, so the caller drops the pending loadout and it does not wait
// for the next picks.
Commands commands_needed(const Loadout& loadout, const Fighter& fighter, const Match& match) {
    if (match.phase == MatchPhase::sandbox) return sandbox_commands(loadout, fighter);
    if (match.phase == MatchPhase::picks) return picks_commands(loadout, fighter, match);
    return {};
}

void hotkey_take(Profile& profile, Input& input, const Match& match, const Seats& seats) {
    // Cleared even when the press is then ignored, or it would take effect once the typing or the
    // picks are over.
    const int index = std::exchange(input.digit_loadout, no_slot);
    const bool done_picking = match.phase == MatchPhase::picks && match.readied[seats.local_slot];
    const bool spectating = local_device(seats) == no_device;
    if (index == no_slot || input.typing || done_picking || spectating) return;
    loadout_select(profile, match, index);
}

}  // namespace

Loadout loadout_of(const Fighter& fighter) {
    return {.weapons = slots_of(fighter, ItemKind::weapon),
            .trinkets = slots_of(fighter, ItemKind::trinket)};
}

void loadout_store(Profile& profile, const Fighter& fighter, int index) {
    profile.loadouts[index] = loadout_of(fighter);
    profile.dirty = true;
}

void loadout_select(Profile& profile, const Match& match, int index) {
    const Loadout& loadout = profile.loadouts[index];
    if (loadout_empty(loadout)) return;
    profile.pending_loadout = index;
    profile.equip_attempts = 0;
    // In the sandbox the slot counts are the player's own settings, so the loadout's replace them;
    // elsewhere the settings stay as they are.
    if (match.phase != MatchPhase::sandbox) return;
    profile.weapon_slots = loadout.weapons.count;
    profile.trinket_slots = loadout.trinkets.count;
    profile.dirty = true;
}

bool loadout_equip(Profile& profile, Input& input, const World& world, const Seats& seats) {
    hotkey_take(profile, input, world.match, seats);

    // The fighter is compared again only when the last attempt's commands have all reached it.
    const int device = local_device(seats);
    if (!profile.pending_loadout || device == no_device ||
        input.device_slots[device].command_count > 0) {
        return false;
    }

    const Commands commands = commands_needed(profile.loadouts[*profile.pending_loadout],
                                              local_fighter(seats, world), world.match);
    // Attempts 1 to 6 may queue commands and the seventh gives up. If nothing differs at the first
    // attempt the result is false, so no equip sound is played.
    if (++profile.equip_attempts > max_equip_attempts || commands.empty()) {
        profile.pending_loadout.reset();
        return false;
    }
    for (const Command& command : commands) command_push(input, device, command);
    return profile.equip_attempts == 1;
}
