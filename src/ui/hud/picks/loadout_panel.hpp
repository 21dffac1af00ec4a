// The player's whole loadout on the ready screen: a card for each item, with as much detail as
// there is room for.
#pragma once

#include <array>

#include "ui/cards/item_card.hpp"
#include "ui/context.hpp"

/// From the most room to the least.
enum class PanelMode { detailed, detailed_tiny, titles, titles_tiny, icons };

struct LoadoutPanel {
    struct Slot {
        Box rect;
        ItemCard card;  ///< of no item in an empty slot, and in the `icons` mode
    };

    Box bounds;
    Box separator;  ///< between weapons and trinkets; zero unless there are both
    PanelMode mode = PanelMode::detailed;
    std::array<std::array<Slot, max_item_slots>, item_kinds.size()> slots;  ///< by kind and slot
};

/// In the first mode that fits between `top` and `bottom`, or else the last.
LoadoutPanel loadout_panel_build(const Fonts& fonts, const Fighter& fighter, float top,
                                 float bottom);

void loadout_panel_draw(const UiContext& context, float alpha, float top);
