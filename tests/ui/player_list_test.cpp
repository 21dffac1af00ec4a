/*
 * Checks where the player list puts its cards and how it shortens names, using the returned layout
 * and strings rather than drawn output. The first test sweeps fighter and slot counts against
 * fixed screen limits, and the others pin single cases.
 */
#include "hud_fixture.hpp"
#include "present/render/text.hpp"
#include "ui/hud/chat/box.hpp"
#include "ui/hud/players/list.hpp"
#include "ui/hud/players/names.hpp"
#include "world/items/loadout.hpp"

using PlayerList = HudFixture;

TEST_F(PlayerList, CardsKeepToTheirCornerAndClearOfTheChat) {
    for (int fighters = 2; fighters <= max_fighters; ++fighters) {
        for (int slots = 1; slots <= max_item_slots; ++slots) {
            SCOPED_TRACE(testing::Message() << fighters << " fighters, " << slots << " slots");
            match_set(fighters);
            fighter_set_slot_counts(world.fighters[1], slots, slots);
            const std::vector<PlayerListCard> cards = player_list_layout(context).cards;
            ASSERT_EQ(std::ssize(cards), fighters - 1);
            for (const PlayerListCard& card : cards) {
                EXPECT_GE(card.box.x, 472.0f);
                EXPECT_LE(card.box.x + card.box.w, 632.0f);
                EXPECT_GE(card.box.y, chat_box_bottom(context) + 4.0f);
                EXPECT_LE(card.box.y + card.box.h, 352.0f);
                for (const PlayerListCard& other : cards) {
                    // A card overlaps itself, so comparing the slots lets the inner loop run over
                    // the whole list without skipping the card at hand.
                    EXPECT_EQ(boxes_overlap(card.box, other.box), card.slot == other.slot);
                }
            }
        }
    }
}

TEST_F(PlayerList, DetailGivesWayToNumbers) {
    match_set(2);
    PlayerListLayout layout = player_list_layout(context);
    EXPECT_EQ(layout.size_class, SlotSize::normal);
    EXPECT_EQ(layout.item_rows, 1);

    match_set(10);
    members_set(std::vector<std::string>(10, "A rather long name"), 0);
    layout = player_list_layout(context);
    EXPECT_EQ(layout.font, FontId::tiny);
    EXPECT_EQ(layout.item_rows, 0);
    EXPECT_EQ(layout.cards[0].box.w, 28.0f);
    // Ten fighters give nine cards. Cards 0 and 4 share a row and card 5 sits higher, so rows hold
    // five cards and stack upward from the bottom.
    EXPECT_EQ(layout.cards[4].box.y, layout.cards[0].box.y);
    EXPECT_LT(layout.cards[5].box.y, layout.cards[0].box.y);
}

TEST_F(PlayerList, NameIsCutDownToTheDotsAtWorst) {
    const auto shortened = [&](float width) {
        return name_shorten(game.fonts, FontId::small, "Annabel", width);
    };
    const auto width_of = [&](const char* text) {
        return text_measure(game.fonts, text, FontId::small, 1.0f).x;
    };
    // The limit is inclusive: a name exactly as wide as the space stays whole. In the width of
    // "Ann..." four letters give way to the dots, and with no width at all the dots still remain.
    EXPECT_EQ(shortened(width_of("Annabel")), "Annabel");
    EXPECT_EQ(shortened(width_of("Ann...")), "Ann...");
    EXPECT_EQ(shortened(0.0f), "...");
}
