// What local players and online members have in common as they come and go.
#pragma once

#include <algorithm>

#include "world/world.hpp"

/// Moves the entries after `slot`, up to `count`, down by one. The last keeps its stale value.
template <typename T>
void slots_close_gap(PerFighter<T>& entries, int slot, int count) {
    std::copy(entries.begin() + slot + 1, entries.begin() + count, entries.begin() + slot);
}

/// Takes a fighter and its projectiles out of the world, and renumbers those after it.
void world_remove_fighter(World& world, int slot);

/// Copies the ids and levels of all items between a `Fighter` and a `FighterSetup`, or two of one.
template <typename To, typename From>
void items_copy(To& to, const From& from) {
    to.weapon_ids = from.weapon_ids;
    to.trinket_ids = from.trinket_ids;
    to.weapon_slot_levels = from.weapon_slot_levels;
    to.trinket_slot_levels = from.trinket_slot_levels;
    to.weapon_levels = from.weapon_levels;
    to.trinket_levels = from.trinket_levels;
}
