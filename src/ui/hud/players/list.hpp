// The cards of the other players, in the bottom right corner of a match. The more players and items
// there are, the less each card shows.
#pragma once

#include <vector>

#include "ui/cards/item_slot.hpp"
#include "ui/context.hpp"

struct PlayerListCard {
    int slot = 0;
    Box box;
};

struct PlayerListLayout {
    std::vector<PlayerListCard> cards;  ///< in slot order
    FontId font = FontId::small;
    float line_height = 0.0f;
    SlotSize size_class = SlotSize::normal;
    int weapon_columns = 0;
    int trinket_columns = 0;
    int item_rows = 0;  ///< 0 when there is no room for items
};

// What the layout and the drawing agree on, in px.
constexpr float list_ping_width = 14.0f;
constexpr float list_min_bar_width = 16.0f;
constexpr float list_spacing = 2.0f;  ///< after a row, an icon or the health's number

/// From one icon to the next.
float list_icon_stride(SlotSize size_class);

/// The width of a card's weapon and trinket icons together.
float list_items_width(const PlayerListLayout& layout);

PlayerListLayout player_list_layout(const UiContext& context);

/// The list is not shown before the fight starts.
constexpr bool player_list_shown(const Match& match) {
    return match.phase > MatchPhase::picks;
}

void player_list_draw(const UiContext& context);
