// Equipping items and changing their levels.
#include <algorithm>

#include "ui/menu/loadout_page.hpp"
#include "world/command_word.hpp"
#include "world/items/loadout.hpp"

namespace {

// Stops at the ends of the range: a step down from 0 stays 0.
int level_step(int level, int delta) {
    return std::clamp(level + delta, 0, max_item_level);
}

/// `command.value` is the level as it is now. Nothing is queued when it cannot go further.
void level_step_queue(const UiContext& context, Command command, int delta) {
    const int level = level_step(command.value, delta);
    if (level == command.value) return;
    // The command carries the level to reach, not the step.
    command.value = level;
    command_push(context.input, local_device(context.seats), command);
}

/// The first empty slot after that one, going round; the slot itself when there is none.
int next_empty_slot(const ConstItemSlots& items, int slot) {
    // From slot 2 of 4 it tries 3, 0 and 1. The slot itself is not tested, so getting it back
    // means that no other is empty.
    for (int step = 1; step < items.count; ++step) {
        const int next = (slot + step) % items.count;
        if (items.ids[next] == no_item) return next;
    }
    return slot;
}

/// True when there is an item in a slot at that point.
bool pointed_slot_level_step(const UiContext& context, int delta, Vec2 pointer) {
    for (const ItemKind kind : item_kinds) {
        const ConstItemSlots items = fighter_items(local_fighter(context), kind);
        for (int slot = 0; slot < items.count; ++slot) {
            const Box rect = loadout_bar_slot_rect(context.menu, kind, slot, items.count);
            if (items.ids[slot] == no_item || !box_contains(rect, pointer)) continue;
            loadout_slot_level_step(context, kind, slot, delta);
            // This holds even when the level was already at its limit and nothing was queued, so
            // that the caller does not go on to change the item selected in the grid.
            return true;
        }
    }
    return false;
}

}  // namespace

// Gives `no_slot` unless the menu is open on this kind's tab and the match lets the kind be
// edited, so callers need not check these again.
int loadout_slot_selected(const UiContext& context, ItemKind kind) {
    const Menu& menu = context.menu;
    if (!menu.open || menu.tab != kind_tab(kind) || !kind_editable(context.world.match, kind)) {
        return no_slot;
    }
    const int count = fighter_items(local_fighter(context), kind).count;
    // The remembered selection may lie beyond the slots the fighter has now: 5 with four slots
    // gives 3.
    return std::min(menu.slot_selection[index_of(kind)], count - 1);
}

// Looks for `no_item` to find an empty slot. When all are full, the last one is given and its item
// will be replaced.
int loadout_slot_to_fill(const Fighter& fighter, ItemKind kind) {
    const int empty = fighter_slot_find(fighter, kind, no_item);
    return empty != no_slot ? empty : fighter_items(fighter, kind).count - 1;
}

// An `item` of `no_item` empties the slot. The sound plays as soon as the command is queued,
// without waiting for its effect.
void equip_command_send(const UiContext& context, int device, ItemKind kind, int slot,
                        ItemId item) {
    command_push(context.input, device,
                 Command{.op = CommandOp::equip, .kind = kind, .slot = slot, .value = item});
    sound_play(context.sounds, item == no_item ? SoundId::unequip : SoundId::equip);
}

void loadout_equip(const UiContext& context, ItemKind kind, int slot, ItemId item) {
    equip_command_send(context, local_device(context.seats), kind, slot, item);
}

// Works on the item selected in the grid, whichever slot it is in: a worn item is taken off there,
// another goes to the first empty slot or replaces the last. `loadout_equip_selected` instead
// works on the slot that the player has chosen.
void loadout_equip_toggle(const UiContext& context) {
    const ItemKind kind = tab_kind(context.menu.tab);
    if (!kind_editable(context.world.match, kind)) return;

    const Fighter& fighter = local_fighter(context);
    const ItemId item = context.menu.grid_selection[index_of(kind)];
    if (const int worn = fighter_slot_find(fighter, kind, item); worn != no_slot) {
        loadout_equip(context, kind, worn, no_item);
    } else {
        loadout_equip(context, kind, loadout_slot_to_fill(fighter, kind), item);
    }
}

void loadout_equip_selected(const UiContext& context) {
    Menu& menu = context.menu;
    const ItemKind kind = tab_kind(menu.tab);
    const int slot = loadout_slot_selected(context, kind);
    if (slot == no_slot) return;

    const ConstItemSlots items = fighter_items(local_fighter(context), kind);
    const ItemId item = menu.grid_selection[index_of(kind)];
    // Only the chosen slot is compared, so choosing the item it already holds empties it.
    if (items.ids[slot] == item) {
        loadout_equip(context, kind, slot, no_item);
        return;
    }
    loadout_equip(context, kind, slot, item);
    // Moves the selection on, so that several picks in a row fill the empty slots. `items` was
    // read before the command, but that does not matter: the search leaves out the slot just
    // filled. With no other empty slot the selection stays.
    if (const int next = next_empty_slot(items, slot); next != slot) {
        menu.slot_selection[index_of(kind)] = next;
    }
}

void loadout_slot_level_step(const UiContext& context, ItemKind kind, int slot, int delta) {
    // The slot indexes the levels directly, so it must be one that the fighter has.
    const int level = fighter_items(local_fighter(context), kind).slot_levels[slot];
    level_step_queue(
        context, {.op = CommandOp::slot_level, .kind = kind, .slot = slot, .value = level}, delta);
}

// In the sandbox this changes the fighter through commands: first the slot under the pointer, if
// it holds an item, else the level owned of the item selected in the grid. Outside it, a kind that
// cannot be edited has its level changed in the menu's own copy, and a kind that can be edited is
// left alone.
void loadout_slot_level_change(const UiContext& context, int delta, std::optional<Vec2> pointer) {
    Menu& menu = context.menu;
    const Match& match = context.world.match;
    const ItemKind kind = tab_kind(menu.tab);
    const ItemId item = menu.grid_selection[index_of(kind)];

    if (match.phase == MatchPhase::sandbox) {
        if (pointer && pointed_slot_level_step(context, delta, *pointer)) return;
        // This is the level of the item as owned, not of a slot, so the command's `slot` field
        // carries the item's id.
        const int level = fighter_items(local_fighter(context), kind).owned_levels[item];
        level_step_queue(context,
                         {.op = CommandOp::item_level, .kind = kind, .slot = item, .value = level},
                         delta);
    } else if (!kind_editable(match, kind)) {
        // A reference, so the assignment below changes the menu's copy. The comparison must come
        // before it, or the change would go unnoticed.
        std::int32_t& copy = menu.level_copy[kind][item];
        const int level = level_step(copy, delta);
        if (level != copy) menu.levels_dirty = true;
        copy = level;
    }
}
