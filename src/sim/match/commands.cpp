/*
 * Takes the packed command out of a fighter's input and carries it out by the rules of the current
 * phase. Sandbox and picks share the check of an equip command but differ in what they write.
 * Level changes go through `item_level_adjust`, which clamps them and reports only a real
 * difference.
 */
#include "sim/match/commands.hpp"

#include <algorithm>
#include <optional>
#include <span>
#include <utility>

#include "base/array.hpp"
#include "sim/match/appearance.hpp"
#include "world/items/loadout.hpp"

namespace {

/// What an equip command puts into its slot; nothing when there is no such slot or item.
std::optional<ItemId> equip_item(const Fighter& fighter, const Command& command) {
    if (command.slot >= fighter_items(fighter, command.kind).count) return std::nullopt;
    // Emptying a slot is a valid request, so it yields `no_item`, which callers can tell from the
    // empty optional of a refusal.
    if (command.value == command_empty_item) return no_item;
    if (command.value >= item_id_count(command.kind)) return std::nullopt;
    return command.value;
}

void level_set(World& world, std::int32_t& level, const Command& command) {
    // The command names a target while the helper takes a step: from level 3 to 5 the delta is 2.
    item_level_adjust(world, level, command.value - level);
}

void command_slot_level(World& world, Fighter& fighter, const Command& command) {
    const ItemSlots items = fighter_items(fighter, command.kind);
    if (command.slot >= items.count || items.ids[command.slot] == no_item) return;
    level_set(world, items.slot_levels[command.slot], command);
}

void command_item_level(World& world, Fighter& fighter, const Command& command) {
    // For this command the slot field carries an item id, hence the check against the number of
    // ids.
    const ItemId item = command.slot;
    if (item >= item_id_count(command.kind)) return;
    const ItemSlots items = fighter_items(fighter, command.kind);
    level_set(world, items.owned_levels[item], command);
    // Covers slots beyond the current count too, so they agree if the count grows later. The level
    // is read back from the owned one because that has been clamped.
    for (int slot = 0; slot < max_item_slots; ++slot) {
        if (items.ids[slot] == item) items.slot_levels[slot] = items.owned_levels[item];
    }
}

void command_in_sandbox(World& world, Fighter& fighter, const Command& command) {
    Match& match = world.match;
    switch (command.op) {
        case CommandOp::equip:
            if (const std::optional<ItemId> item = equip_item(fighter, command)) {
                fighter_set_slot(fighter, command.kind, command.slot, *item);
            }
            break;
        case CommandOp::slot_level: command_slot_level(world, fighter, command); break;
        case CommandOp::item_level: command_item_level(world, fighter, command); break;
        case CommandOp::slot_counts:
            // The two fields carry the weapon count and the trinket count.
            fighter_set_slot_counts(fighter, command.slot, command.value);
            break;
        case CommandOp::pvp: fighter.pvp = command.value != 0; break;
        case CommandOp::color:
            // The fighter's own colour is among the taken ones, so asking for it again changes
            // nothing.
            if (color_available(std::span(match.colors).first(world.count), command.value)) {
                match.colors[fighter.slot] = command.value;
            }
            break;
        case CommandOp::forfeit: break;
        case CommandOp::fashion:
            match.fashion[fighter.slot] = fashion_sanitise(command.value);
            break;
    }
}

/// Unlike in the sandbox, the slot keeps the level that the round gave it.
void command_in_picks(World& world, Fighter& fighter, const Command& command) {
    const Match& match = world.match;
    if (command.op != CommandOp::equip) return;
    // Only a kind being picked at the moment can change, and only until the fighter has readied.
    if (!match.pick_now[index_of(command.kind)] || match.readied[fighter.slot]) return;
    const std::optional<ItemId> item = equip_item(fighter, command);
    if (!item) return;

    const PickRule& rule = rules_pick(match.rules, command.kind);
    const ItemSlots items = fighter_items(fighter, command.kind);
    const std::span<ItemId> ids = items.ids.first(items.count);
    // Clears the item's old slot before the new one is written; the other way round would erase
    // the new entry. With ids 4 and 7, putting 4 into slot 1 leaves slot 0 empty and 4 in slot 1.
    if (!rule.duplicates) std::ranges::replace(ids, *item, no_item);
    ids[command.slot] = *item;

    if (!rule.mirror) return;
    for (Fighter& other : world_fighters(world)) {
        if (&other == &fighter) continue;
        // Copies the whole row, not just the changed slot, so places emptied above are emptied for
        // the others as well.
        std::ranges::copy(ids, fighter_items(other, command.kind).ids.begin());
    }
}

}  // namespace

void match_apply_command(World& world, Fighter& fighter) {
    if (fighter.input.command < 0) return;
    const std::optional<Command> command =
        command_unpack(std::exchange(fighter.input.command, no_command));
    if (!command) return;
    if (world.match.phase == MatchPhase::sandbox) command_in_sandbox(world, fighter, *command);
    if (world.match.phase == MatchPhase::picks) command_in_picks(world, fighter, *command);
}

void item_level_adjust(World& world, std::int32_t& level, int delta) {
    const int adjusted = std::clamp(level + delta, 0, max_item_level);
    if (adjusted == level) return;
    // Reports the step really made, before the old level is overwritten: from level 1 a delta of
    // -3 ends at 0 and reports -1.
    world.cues->level_change(adjusted - level);
    level = adjusted;
}
