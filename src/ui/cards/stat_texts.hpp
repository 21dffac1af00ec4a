// An item's numbers as the rows of short texts that its card lists.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/fighter/fighter.hpp"
#include "world/items/items.hpp"
#include "world/items/trinkets.hpp"

struct ItemCardCell {
    std::string text;
    bool changed = false;  ///< the fighter's trinkets have altered this number
};

struct ItemCardRow {
    std::string_view row_label;
    ItemCardCell value;          ///< of a trinket's stat, or of a weapon's basic attack
    ItemCardCell charged_value;  ///< weapons only
};

constexpr std::size_t max_card_rows = 10;

/// The value in the stat's display style.
std::string stat_value_text(StatId stat, float value);

// Levels count from 0. With `preview`, which needs a next level, a text that would change there is
// followed by an arrow and the new one.

/// One row for each stat that the trinket changes.
std::vector<ItemCardRow> trinket_stat_lines(TrinketId trinket, int level, bool preview);

/// One row for each property that either attack has in that fighter's hands.
std::vector<ItemCardRow> weapon_stat_lines(const Fighter& fighter, WeaponId weapon, int level,
                                           bool preview);

/// Takes the arrows and what follows them out of the row, and gives them as a row without a label.
std::optional<ItemCardRow> row_comparison_split(ItemCardRow& row);

/// The weapon's damage, rate and range in one line.
std::string weapon_damage_line(const Fighter& fighter, WeaponId weapon, int level);
