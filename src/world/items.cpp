/*
 * Reads an item's name from its kind's table, by row.
 */
#include "world/items.hpp"

#include "world/trinkets.hpp"
#include "world/weapons.hpp"

std::string_view item_name(ItemKind kind, ItemId id) {
    return kind == ItemKind::weapon ? weapon_table[id].name : trinket_table[id].name;
}
