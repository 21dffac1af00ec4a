// Cards and panels measured in the game's own fonts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/canvas.hpp"
#include "present/render/text.hpp"
#include "present/resources.hpp"
#include "ui/cards/item_card_draw.hpp"
#include "ui/hud/picks/loadout_panel.hpp"
#include "ui/menu/layout.hpp"
#include "world/items/loadout.hpp"

namespace {

constexpr Box canvas_box = {0.0f, 0.0f, canvas_size.x, canvas_size.y};
// The lowest edge a panel may reach. The overlap test wants the panel inside the canvas with an
// inset of 8 all round, so this line and that inset have to agree.
constexpr float panel_bottom = 352.0f;

// Edges that touch count as within, so a box is within itself. A NaN in any coordinate makes the
// answer false.
bool box_within(const Box& inner, const Box& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

/// Every slot is full, with the items from `first` on.
Fighter fighter_with_slots(int weapons, int trinkets, ItemId first = 0) {
    Fighter fighter;
    fighter_set_slot_counts(fighter, weapons, trinkets);
    for (const ItemKind kind : item_kinds) {
        // The count is read back from the fighter, so one loop serves both kinds though their
        // numbers of slots differ.
        for (int slot = 0; slot < fighter_items(fighter, kind).count; ++slot) {
            // Ids are consecutive and wrap at the number of items of the kind, so any `first` from
            // 0 up gives valid ids. With 20 items and a `first` of 18, the slots would hold 18,
            // 19, 0 and so on.
            fighter_set_slot(fighter, kind, slot, (first + slot) % item_id_count(kind));
        }
    }
    return fighter;
}

/// Of every item at every level, for fighters who between them wear every trinket.
std::vector<ItemCard> every_card(bool preview) {
    std::vector<ItemCard> cards;
    // Each start covers max_item_slots trinkets in a row. The widest step, from 8 to 16, needs at
    // least eight slots to leave no gap, and trinkets added past the reach of the last start need
    // another one.
    for (const ItemId first_trinket : {0, 4, 8, 16}) {
        // A weapon's rows depend on the trinkets worn, so each set of trinkets gives the weapon
        // cards other texts to measure.
        const Fighter fighter = fighter_with_slots(1, max_item_slots, first_trinket);
        for (const ItemKind kind : item_kinds) {
            for (ItemId id = 0; id < item_id_count(kind); ++id) {
                for (int level = 0; level < item_level_count; ++level) {
                    cards.push_back(item_card_build(fighter, kind, id, level, preview));
                }
            }
        }
    }
    return cards;
}

class CardLayout : public testing::Test {
protected:
    // Runs for every test, since each gets a fixture of its own. Both members below are already
    // constructed when this body fills them.
    CardLayout() { fonts_load(fonts, atlas, resources_folder()); }

    Atlas atlas;
    Fonts fonts;
};

}  // namespace

TEST_F(CardLayout, EveryCardFitsTheInfoPanelBesideItsScrollBar) {
    const float room = menu_layout.info_panel.w - scroll_bar_width;
    for (ItemCard& card : every_card(true)) {
        SCOPED_TRACE(std::string(card.name) + " " + card.level_line);
        // A card without rows would pass the width check below without testing anything.
        EXPECT_FALSE(card.rows.empty());
        const FontId font = legend_fit(fonts, card, room);
        EXPECT_LE(legend_width_measure(fonts, card, font).size.x, room);
        // The table has been measured by now. With its rows gone, the rest of the card is measured
        // alone, in the small font.
        card.rows.clear();
        EXPECT_LE(item_card_measure(fonts, card, FontId::small).x, room);
    }
}

TEST_F(CardLayout, EveryTooltipStaysOnTheCanvas) {
    for (const ItemCard& card : every_card(false)) {
        const Vec2 size = item_card_frame_measure(fonts, card, FontId::small);
        EXPECT_TRUE(box_within(tooltip_place(canvas_size, size), canvas_box)) << card.name;
    }
}

TEST_F(CardLayout, SmallLoadoutStandsInOneRowWithALineBetweenTheKinds) {
    const LoadoutPanel panel =
        loadout_panel_build(fonts, fighter_with_slots(1, 1), 100.0f, panel_bottom);
    const Box& weapon = panel.slots[0][0].rect;
    EXPECT_EQ(panel.mode, PanelMode::detailed);
    // The line stands 4 past the weapon and the trinket 10 past it, which leaves 6 between the
    // line and the trinket.
    EXPECT_EQ(panel.separator.x, weapon.x + weapon.w + 4.0f);
    EXPECT_EQ(panel.slots[1][0].rect.x, weapon.x + weapon.w + 10.0f);
    // Levels count from 0 in the code and from 1 in the text.
    EXPECT_EQ(panel.slots[1][0].card.level_line, "(Level 1)\nAttack Rate 1.15x");
}

TEST_F(CardLayout, ReadyScreenShowsLessAsRoomRunsOut) {
    const Fighter fighter = fighter_with_slots(max_item_slots, max_item_slots);
    EXPECT_EQ(loadout_panel_build(fonts, fighter, 100.0f, panel_bottom).mode, PanelMode::titles);

    // From 340 down to panel_bottom there are 12 units of height, against 252 from 100.
    const LoadoutPanel cramped = loadout_panel_build(fonts, fighter, 340.0f, panel_bottom);
    EXPECT_EQ(cramped.mode, PanelMode::icons);
    EXPECT_EQ(cramped.bounds.w, 578.0f);
}

TEST_F(CardLayout, ReadyScreenCardsNeverOverlapOrLeaveTheScreen) {
    for (int weapons = 1; weapons <= max_item_slots; ++weapons) {
        for (int trinkets = 1; trinkets <= max_item_slots; ++trinkets) {
            SCOPED_TRACE(testing::Message() << weapons << " and " << trinkets);
            // The product varies which items are shown along with their number: 2 weapons and 3
            // trinkets start at item 6 of both kinds.
            const Fighter fighter = fighter_with_slots(weapons, trinkets, weapons * trinkets);
            const LoadoutPanel panel = loadout_panel_build(fonts, fighter, 110.0f, panel_bottom);
            EXPECT_TRUE(box_within(panel.bounds, box_inset(canvas_box, 8.0f)));

            // Starting with the separator means no card may cover it either. Each card is compared
            // with those placed before it, so every pair is checked once.
            std::vector<Box> placed = {panel.separator};
            for (const ItemKind kind : item_kinds) {
                for (int slot = 0; slot < fighter_items(fighter, kind).count; ++slot) {
                    const Box& rect = panel.slots[index_of(kind)][slot].rect;
                    EXPECT_TRUE(box_within(rect, panel.bounds));
                    for (const Box& other : placed) EXPECT_FALSE(boxes_overlap(rect, other));
                    placed.push_back(rect);
                }
            }
        }
    }
}
