/*
 * Fills an ItemCard from the weapon or trinket tables and the fighter's loadout, ready to be
 * measured and drawn. The kind decides which table an id indexes, so the two must belong together.
 */
#include "ui/cards/item_card.hpp"

#include "base/text.hpp"
#include "world/items/loadout.hpp"
#include "world/items/trinkets.hpp"
#include "world/items/weapons.hpp"

namespace {

// Levels count from 0 but are shown from 1, so level 0 gives "(Level 1 → Level 2)".
std::string level_preview_text(int level) {
    return text_format("(Level %d → Level %d)", level + 1, level + 2);
}

std::string equipped_text(int copies) {
    if (copies > 1) return text_format("%d Copies Equipped", copies);
    return copies == 1 ? "Equipped" : "Not Equipped";
}

}  // namespace

ItemCard item_card_build(const Fighter& fighter, ItemKind kind, ItemId id, int level,
                         bool preview) {
    // From max_item_level on there is no next level. Clearing the flag here keeps the level line
    // and the stat rows in agreement.
    preview = preview && level < max_item_level;
    ItemCard card = {.name = item_name(kind, id),
                     .level_line = preview ? level_preview_text(level) : level_text(level),
                     .description = description_text(kind, id),
                     .kind = kind,
                     .id = id,
                     .hotkey_slot = fighter_slot_find(fighter, kind, id)};
    if (kind == ItemKind::weapon) {
        card.flavour = flavour_text(weapon_table[id].quote);
        card.rows = weapon_stat_lines(fighter, id, level, preview);
    } else {
        card.flavour = flavour_text(trinket_table[id].quote);
        card.rows = trinket_stat_lines(id, level, preview);
        // Trinkets can be equipped in several copies, so their count goes on a second line below
        // the level.
        card.level_line += "\n" + equipped_text(fighter_trinket_count(fighter, id));
    }
    return card;
}

std::string level_text(int level) {
    return text_format("(Level %d)", level + 1);
}

std::string description_text(ItemKind kind, ItemId id) {
    const bool weapon = kind == ItemKind::weapon;
    return "\n" +
           std::string(weapon ? weapon_table[id].description : trinket_table[id].description);
}

std::string flavour_text(std::string_view quote) {
    return quote.empty() ? "" : "\n\"" + std::string(quote) + "\"";
}
