// The Weapons and Trinkets tabs: a grid of every item, the card of one of them, and the equipped
// slots below the panel. Every edit is a command queued on the local fighter's device.
#pragma once

#include <optional>

#include "ui/cards/item_slot.hpp"
#include "ui/context.hpp"
#include "ui/menu/menu_state.hpp"

/// Once a frame, while the menu shows a loadout tab.
void loadout_page(const UiContext& context);

inline bool loadout_tab_open(const Menu& menu) {
    return menu.open && is_loadout_tab(menu.tab);
}

// Where things lie. `count` is how many slots of that kind the fighter has.

/// The item's cell in the grid, unless it is scrolled out of view.
std::optional<Box> loadout_grid_cell(const Menu& menu, ItemKind kind, ItemId item);

/// A slot of the item bar in its corner of the screen. The more slots, the smaller they are.
Box loadout_slot_rect(ItemKind kind, int slot, int count);

/// Where that slot is now: while a loadout tab is open, the bar lies below the menu's panel.
Box loadout_bar_slot_rect(const Menu& menu, ItemKind kind, int slot, int count);

SlotSize loadout_slot_size_class(const Menu& menu, int count);

/// The slot that a click in the grid would fill, or `no_slot` unless that kind is being edited.
int loadout_slot_selected(const UiContext& context, ItemKind kind);

// Edits.

/// The first empty slot of that kind, or else the last.
int loadout_slot_to_fill(const Fighter& fighter, ItemKind kind);

/// Queues the command on that device, with its sound. `no_item` empties the slot.
void equip_command_send(const UiContext& context, int device, ItemKind kind, int slot, ItemId item);

/// The same for the local fighter.
void loadout_equip(const UiContext& context, ItemKind kind, int slot, ItemId item);

/// Takes the selected grid item off if it is equipped, or else puts it on.
void loadout_equip_toggle(const UiContext& context);

/// Puts the selected grid item into the selected slot and selects the next empty one, or empties
/// the slot if it holds that item already.
void loadout_equip_selected(const UiContext& context);

void loadout_slot_level_step(const UiContext& context, ItemKind kind, int slot, int delta);

/// Changes the level of the equipped slot under `pointer`, or else of the selected grid item.
/// During a match only the sandbox level changes, and that only in the menu's copy.
void loadout_slot_level_change(const UiContext& context, int delta,
                               std::optional<Vec2> pointer = std::nullopt);
