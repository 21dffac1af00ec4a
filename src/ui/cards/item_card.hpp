// The card that tells what a weapon or a trinket does. Hints, colour swatches and fashion items
// use the same record, with most of it left empty: `{.name = "Red", .tint = red}`.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "present/render/color.hpp"
#include "ui/cards/stat_texts.hpp"
#include "world/fighter/fighter.hpp"
#include "world/items/items.hpp"

/// "\n" separates the lines of a text.
struct ItemCard {
    std::string_view name;  ///< not copied: it must outlive the card
    std::string level_line;
    std::vector<ItemCardRow> rows;
    std::string description;  ///< see `description_text`
    std::string flavour;      ///< see `flavour_text`
    ItemKind kind = ItemKind::weapon;
    ItemId id = no_item;
    int hotkey_slot = no_slot;  ///< whose digit is shown on the icon
    int fashion = 0;            ///< a fashion item to show in place of the icon
    std::optional<Color> tint;  ///< of the title and the frame, in place of the bright colour
};

/// The card of an item as that fighter would use it. `level` counts from 0. `preview` adds what
/// the next level changes, if there is one.
ItemCard item_card_build(const Fighter& fighter, ItemKind kind, ItemId id, int level,
                         bool preview = false);

/// "(Level 1)" for level 0.
std::string level_text(int level);

/// A blank line and what the item does.
std::string description_text(ItemKind kind, ItemId id);

/// A blank line and the quote in quotation marks; nothing for an empty quote.
std::string flavour_text(std::string_view quote);
