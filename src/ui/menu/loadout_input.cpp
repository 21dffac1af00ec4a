/*
 * Turns one tick of mouse, key and pad input into changes of the menu's state and into loadout
 * edits. loadout_input_update runs its handlers for the kind of the open tab; they keep the grid
 * selection, the slot selection and the choice of card in the Menu, and leave the edits themselves
 * to the loadout functions. sandbox_levels_sync works apart from them: while levels_dirty is set
 * it sends the menu's copy of the levels out as commands, and otherwise it refreshes that copy
 * from the fighter.
 */
#include "ui/menu/loadout_input.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "input/queries.hpp"
#include "ui/menu/loadout_page.hpp"
#include "ui/menu/menu_state.hpp"
#include "world/items/loadout.hpp"

namespace {

constexpr float stick_scroll_threshold = 0.3f;
constexpr float stick_scroll_speed = 240.0f;  // px/s at full lean

ConstItemSlots own_items(const UiContext& context, ItemKind kind) {
    return fighter_items(local_fighter(context), kind);
}

/// The first edit that the world has not received.
std::optional<Command> level_edit_next(const UiContext& context) {
    for (const ItemKind kind : item_kinds) {
        for (ItemId id = 0; id < item_id_count(kind); ++id) {
            const int level = context.menu.level_copy[kind][id];
            // Equality with the fighter's own level is what marks an edit as received. No list of
            // sent edits is kept, so the same edit comes back on each call until the world has
            // applied it.
            if (level == own_items(context, kind).owned_levels[id]) continue;
            return Command{.op = CommandOp::item_level, .kind = kind, .slot = id, .value = level};
        }
    }
    return std::nullopt;
}

/// The first click selects an item, and the second equips it.
void grid_click(const UiContext& context, ItemKind kind) {
    Menu& menu = context.menu;
    if (!mouse_pressed(context.input, MouseButton::left)) return;
    for (ItemId id = 0; id < item_id_count(kind); ++id) {
        const std::optional<Box> cell = loadout_grid_cell(menu, kind, id);
        if (!cell || !mouse_over(context, *cell)) continue;
        // The exchange stores the new selection and yields the old one, which tells a first click
        // from a second. No time limit applies: a click on the item that is already selected
        // equips it at once.
        const ItemId previous = std::exchange(menu.grid_selection[index_of(kind)], id);
        // A chosen slot card takes precedence over the grid in the info panel, so it is dropped to
        // let the clicked item show.
        menu.card_slot = no_slot;
        if (previous == id && kind_editable(context.world.match, kind)) {
            loadout_equip_selected(context);
        } else {
            select_sound(context);
        }
    }
}

void info_stick_scroll(const UiContext& context) {
    float lean = 0.0f;
    for (int device = first_pad_device; device < device_count; ++device) {
        const InputDevice& pad = context.input.device_slots[device];
        // The leans of all unclaimed pads add up, so two sticks pushed opposite ways cancel out.
        if (pad.gamepad != 0 && !pad.claimed) lean += pad.axes[SDL_GAMEPAD_AXIS_RIGHTY];
    }
    // The threshold is a gate and is not subtracted from the lean: 0.3 does nothing, while 0.5
    // scrolls at 120 px/s.
    if (std::fabs(lean) <= stick_scroll_threshold) return;
    float& offset = context.menu.info_scroll.offset;
    offset = std::max(offset + lean * stick_scroll_speed * tick_time, 0.0f);
}

/// A digit puts the selected item into that slot, or takes it out again.
void digit_equip(const UiContext& context, ItemKind kind) {
    const int slot = context.input.digit_slot;
    const ConstItemSlots items = own_items(context, kind);
    // The range check has to stay ahead of the read of ids[slot] below, since a digit can lie
    // beyond the slots that the fighter has.
    if (!index_valid(slot, items.count) || !kind_editable(context.world.match, kind)) return;
    const ItemId selected = context.menu.grid_selection[index_of(kind)];
    // With item 7 selected, the digit of a slot that holds 7 empties it; a slot with another item,
    // or with none, receives 7.
    loadout_equip(context, kind, slot, items.ids[slot] == selected ? no_item : selected);
    context.menu.card_slot = no_slot;
}

void slot_click(const UiContext& context, ItemKind kind, int slot) {
    Menu& menu = context.menu;
    const bool filled = own_items(context, kind).ids[slot] != no_item;
    const bool editable = kind_editable(context.world.match, kind);
    // Only slots of the open tab's kind can become the target for equipping, as the grid shows no
    // other kind. A filled slot of another kind still reacts to a click, but just to show its
    // card.
    const bool selectable = editable && kind == tab_kind(menu.tab);

    if (mouse_pressed(context.input, MouseButton::left) && (selectable || filled)) {
        if (selectable) menu.slot_selection[index_of(kind)] = slot;
        // An empty slot has no card, so clicking one sends the info panel back to the grid's item.
        menu.card_slot = filled ? slot : no_slot;
        menu.card_kind = kind;
        menu.card_tab = menu.tab;
        select_sound(context);
    }
    if (mouse_pressed(context.input, MouseButton::right) && editable && filled) {
        loadout_equip(context, kind, slot, no_item);
    }
}

void slot_bar_click(const UiContext& context) {
    for (const ItemKind kind : item_kinds) {
        const int count = own_items(context, kind).count;
        for (int slot = 0; slot < count; ++slot) {
            if (mouse_over(context, loadout_bar_slot_rect(context.menu, kind, slot, count))) {
                slot_click(context, kind, slot);
            }
        }
    }
}

void level_keys(const UiContext& context) {
    const Input& input = context.input;
    // Both keys in the same tick cancel out to 0, and nothing is changed.
    const int delta = int{action_key_pressed(input, Action::level_up)} -
                      int{action_key_pressed(input, Action::level_down)};
    if (delta != 0) loadout_slot_level_change(context, delta, input.mouse_canvas);
}

}  // namespace

void loadout_input_update(const UiContext& context) {
    const ItemKind kind = tab_kind(context.menu.tab);
    grid_click(context, kind);
    if (context.input.wheel_tick != 0.0f && !mouse_over(context, menu_layout.info_panel)) {
        context.menu.grid_scroll[index_of(kind)] = 0;
    }
    info_stick_scroll(context);
    digit_equip(context, kind);
    slot_bar_click(context);
    level_keys(context);
}

void loadout_empty_slots_select(const UiContext& context) {
    for (const ItemKind kind : item_kinds) {
        // Searching for no_item finds an empty slot. When every slot is filled, slot 0 becomes the
        // target.
        const int slot = fighter_slot_find(local_fighter(context), kind, no_item);
        context.menu.slot_selection[index_of(kind)] = slot != no_slot ? slot : 0;
    }
}

void sandbox_levels_sync(const UiContext& context) {
    Menu& menu = context.menu;
    // The flag clears itself in the tick in which no difference is left, and that same tick goes
    // on to the copying below.
    const std::optional<Command> edit = menu.levels_dirty ? level_edit_next(context) : std::nullopt;
    menu.levels_dirty = edit.has_value();
    if (edit) {
        const int device = local_device(context.seats);
        // The queue has to be empty first. Since level_edit_next repeats an edit until the world
        // has applied it, pushing without this test would pile up copies of one command.
        if (device != no_device && context.input.device_slots[device].command_count == 0) {
            command_push(context.input, device, *edit);
        }
        // Copying while an edit is still pending would overwrite the player's new levels with the
        // world's old ones.
        return;
    }
    for (const ItemKind kind : item_kinds) {
        std::ranges::copy(own_items(context, kind).owned_levels, menu.level_copy[kind].begin());
    }
}
