/*
 * Keeps a fighter's item slots, treating weapons and trinkets alike through a view of spans onto
 * the fighter's own arrays. Writing through a view's spans changes the fighter, but its `count` is
 * a copy, so a view taken before the slot counts change is out of date. Each slot keeps its own
 * copy of the item's owned level.
 */
#include "world/items/loadout.hpp"

#include <algorithm>

#include "world/rng.hpp"

namespace {

// One body serves both the mutable and the const view.
template <typename View, typename AnyFighter>
View items_view(AnyFighter& fighter, ItemKind kind) {
    if (kind == ItemKind::weapon) {
        return {fighter.weapon_ids, fighter.weapon_slot_levels, fighter.weapon_levels,
                fighter.weapon_count};
    }
    return {fighter.trinket_ids, fighter.trinket_slot_levels, fighter.trinket_levels,
            fighter.trinket_count};
}

bool slots_hold(std::span<const ItemId> ids, ItemId id) {
    return std::ranges::find(ids, id) != ids.end();
}

}  // namespace

ItemSlots fighter_items(Fighter& fighter, ItemKind kind) {
    return items_view<ItemSlots>(fighter, kind);
}

ConstItemSlots fighter_items(const Fighter& fighter, ItemKind kind) {
    return items_view<ConstItemSlots>(fighter, kind);
}

void fighter_set_slot_counts(Fighter& fighter, int weapon_count, int trinket_count) {
    fighter.weapon_count = std::clamp(weapon_count, 1, max_item_slots);
    fighter.trinket_count = std::clamp(trinket_count, 1, max_item_slots);
    // The views are taken after the clamping, so that `items.count` is the new count.
    for (const ItemKind kind : item_kinds) {
        const ItemSlots items = fighter_items(fighter, kind);
        std::ranges::fill(items.ids.subspan(items.count), no_item);
    }
    // Keeps the main hand on a slot in use: with slot 4 in hand, a cut to 3 weapons leaves slot 2.
    fighter.current_slot = std::min(fighter.current_slot, fighter.weapon_count - 1);
}

void fighter_set_slot(Fighter& fighter, ItemKind kind, int slot, ItemId id) {
    const ItemSlots items = fighter_items(fighter, kind);
    items.ids[slot] = id;
    // An empty slot has no row in `owned_levels`.
    if (id >= 0) items.slot_levels[slot] = items.owned_levels[id];
}

void fighter_set_levels(Fighter& fighter, int weapon_level, int trinket_level) {
    fighter.weapon_levels.fill(weapon_level);
    // Slots hold copies, so items already worn would otherwise stay at their old level.
    fighter.weapon_slot_levels.fill(weapon_level);
    fighter.trinket_levels.fill(trinket_level);
    fighter.trinket_slot_levels.fill(trinket_level);
}

bool fighter_random_fill(std::uint32_t& rng, Fighter& fighter, ItemKind kind,
                         const PickRule& rule) {
    const ItemSlots items = fighter_items(fighter, kind);
    const std::span<ItemId> ids = items.ids.first(items.count);
    bool filled = false;
    for (ItemId& id : ids) {
        if (id != no_item) continue;
        ItemId dealt = rng_pick(rng, item_id_count(kind));
        // `ids` includes what this call has already dealt. The redraw can end because at most 9
        // slots face 19 weapons or 24 trinkets, so some id is always unheld.
        while (!rule.duplicates && slots_hold(ids, dealt)) {
            dealt = rng_pick(rng, item_id_count(kind));
        }
        id = dealt;
        filled = true;
    }
    return filled;
}

int fighter_slot_find(const Fighter& fighter, ItemKind kind, ItemId id) {
    const ConstItemSlots items = fighter_items(fighter, kind);
    for (int slot = 0; slot < items.count; ++slot) {
        if (items.ids[slot] == id) return slot;
    }
    return no_slot;
}

int fighter_trinket_count(const Fighter& fighter, TrinketId id) {
    const auto in_use = std::span(fighter.trinket_ids).first(fighter.trinket_count);
    return static_cast<int>(std::ranges::count(in_use, id));
}

// Searches the slots beyond the count too, unlike `fighter_trinket_count`;
// `fighter_set_slot_counts` empties those.
bool fighter_has_trinket(const Fighter& fighter, TrinketId id) {
    return slots_hold(fighter.trinket_ids, id);
}
