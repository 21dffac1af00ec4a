// A fighter's weapons and trinkets: which slots hold what, and at which level.
#pragma once

#include <cstdint>
#include <span>

#include "world/fighter/fighter.hpp"
#include "world/items/items.hpp"
#include "world/items/weapons.hpp"
#include "world/rules.hpp"

/// A fighter's items of one kind, for code that treats both kinds alike.
template <typename Int>
struct ItemSlotsView {
    std::span<Int, max_item_slots> ids;
    std::span<Int, max_item_slots> slot_levels;
    std::span<Int> owned_levels;  ///< by item id
    int count;                    ///< slots in use
};

using ItemSlots = ItemSlotsView<std::int32_t>;
using ConstItemSlots = ItemSlotsView<const std::int32_t>;

ItemSlots fighter_items(Fighter& fighter, ItemKind kind);
ConstItemSlots fighter_items(const Fighter& fighter, ItemKind kind);

/// Keeps both counts within 1..9 and empties the slots beyond them.
void fighter_set_slot_counts(Fighter& fighter, int weapon_count, int trinket_count);

/// Puts an item into a slot at its owned level. `no_item` empties the slot and keeps its level.
void fighter_set_slot(Fighter& fighter, ItemKind kind, int slot, ItemId id);

/// Sets every owned level and every slot level.
void fighter_set_levels(Fighter& fighter, int weapon_level, int trinket_level);

/// Deals a random item into each empty slot in use. True when there was one.
bool fighter_random_fill(std::uint32_t& rng, Fighter& fighter, ItemKind kind, const PickRule& rule);

inline WeaponId fighter_current_weapon(const Fighter& fighter) {
    return fighter.weapon_ids[fighter.current_slot];
}

/// The slot itself when it holds a weapon, else `no_slot`.
inline int fighter_weapon_slot(const Fighter& fighter, int slot) {
    return fighter.weapon_ids[slot] >= 0 ? slot : no_slot;
}

/// The numbers of the weapon in a slot, which must hold one.
inline const WeaponLevel& fighter_weapon_stats(const Fighter& fighter, int slot) {
    return weapon_table[fighter.weapon_ids[slot]].levels[fighter.weapon_slot_levels[slot]];
}

/// The first slot in use that holds the item, or for `no_item` the first empty one; else `no_slot`.
int fighter_slot_find(const Fighter& fighter, ItemKind kind, ItemId id);

/// How many of the slots in use hold that trinket.
int fighter_trinket_count(const Fighter& fighter, TrinketId id);

bool fighter_has_trinket(const Fighter& fighter, TrinketId id);
