/*
 * Turns an item id into its name by table row, and a name back into an id by comparing the rows in
 * order.
 */
#include "world/items/items.hpp"

#include "world/items/trinkets.hpp"
#include "world/items/weapons.hpp"

// `no_item` is no row, so callers must rule it out first.
std::string_view item_name(ItemKind kind, ItemId id) {
    return kind == ItemKind::weapon ? weapon_table[id].name : trinket_table[id].name;
}

ItemId item_find(ItemKind kind, std::string_view name) {
    for (ItemId id = 0; id < item_id_count(kind); ++id) {
        if (item_name(kind, id) == name) return id;
    }
    return no_item;
}
