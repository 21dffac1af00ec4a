/*
 * Runs the loadout page inside a whole game rig, with real clicks on grid cells, bar slots and
 * level buttons as well as direct calls to the page's functions. Those calls ask for a change, and
 * the fighter shows it after the next rig frame, which is why most of them are followed by one.
 * Levels exist twice: one per owned item, used for the grid, and one per slot. The tests check
 * which of the two a change reaches.
 */
#include "ui/menu/loadout_page.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "support/game.hpp"
#include "ui/widgets/draw.hpp"
#include "world/items/loadout.hpp"

namespace {

using Items = std::vector<ItemId>;

constexpr ItemKind weapon = ItemKind::weapon;
constexpr ItemKind trinket = ItemKind::trinket;

/// The Weapons tab in the sandbox, with a sword in the second of three slots.
class LoadoutPage : public testing::Test {
protected:
    LoadoutPage() {
        // The counts come first, so that the slots filled below exist.
        fighter_set_slot_counts(fighter, 3, 1);
        fighter_set_levels(fighter, 0, 0);
        fighter_set_slot(fighter, weapon, 0, no_item);
        fighter_set_slot(fighter, weapon, 1, weapon_sword);
        fighter_set_slot(fighter, weapon, 2, no_item);
        fighter_set_slot(fighter, trinket, 0, trinket_boots);
        rig.key_tap(SDL_SCANCODE_TAB);
    }

    // The cell is dereferenced unchecked, so the item must be in the grid that is showing.
    void grid_click(ItemId item) { rig.click(box_centre(*loadout_grid_cell(menu, weapon, item))); }

    /// As A does on a focused cell.
    void toggle(ItemId item) {
        menu.grid_selection[index_of(weapon)] = item;
        loadout_equip_toggle(context);
        rig.frame();
    }

    // The 3 matches the number of weapon slots set in the constructor.
    Items weapons() const { return {fighter.weapon_ids.begin(), fighter.weapon_ids.begin() + 3}; }
    int sandbox_level(ItemId item) { return fighter_items(fighter, weapon).owned_levels[item]; }

    // Has to stay the first member, since the references below are bound to parts of it.
    GameRig rig;
    const UiContext& context = rig.game.ui_context;
    Menu& menu = rig.game.menu;
    Fighter& fighter = rig.game.world.fighters[0];
};

}  // namespace

TEST_F(LoadoutPage, SecondClickEquipsAndMovesOnToTheNextEmptySlot) {
    grid_click(weapon_bow);
    // The first click only selects. The second puts the bow into slot 0, and the target moves past
    // the sword to slot 2, where the mine goes. A further click on the worn mine takes it off.
    EXPECT_EQ(weapons(), (Items{no_item, weapon_sword, no_item}));
    grid_click(weapon_bow);
    grid_click(weapon_mine);
    grid_click(weapon_mine);
    EXPECT_EQ(weapons(), (Items{weapon_bow, weapon_sword, weapon_mine}));
    grid_click(weapon_mine);
    EXPECT_EQ(weapons(), (Items{weapon_bow, weapon_sword, no_item}));
}

TEST_F(LoadoutPage, ConfirmFillsEmptySlotsThenReplacesTheLastAndTakesOffWhatIsWorn) {
    // The bow fills slot 0 and the mine slot 2. With no slot empty, the whip replaces the mine in
    // the last one. The sword is worn already, so it comes off.
    for (const ItemId item : {weapon_bow, weapon_mine, weapon_whip, weapon_sword}) toggle(item);
    EXPECT_EQ(weapons(), (Items{weapon_bow, no_item, weapon_whip}));
}

TEST_F(LoadoutPage, LevelKeysChangeTheSlotUnderThePointerOrElseTheGridItem) {
    loadout_slot_level_change(context, 1, box_centre(loadout_bar_slot_rect(menu, trinket, 0, 1)));
    rig.frame();
    EXPECT_EQ(fighter_items(fighter, trinket).slot_levels[0], 1);
    EXPECT_EQ(sandbox_level(weapon_fist), 0);

    // Vec2{} lies over no slot, so the selected grid item, the fist, is changed. Levels start at
    // 0, which makes this one press more than the steps to the top, and the level must hold there.
    for (int press = 0; press < item_level_count; ++press) {
        loadout_slot_level_change(context, 1, Vec2{});
        rig.frame();
    }
    EXPECT_EQ(sandbox_level(weapon_fist), max_item_level);
}

TEST_F(LoadoutPage, LevelButtonsChangeWhatTheCardShowsAndStopAtTheEnds) {
    const Box& panel = menu_layout.info_panel;
    const auto press = [&](float side) {
        // The buttons stand on either side of the level text, so their distance from the middle
        // follows from its width; -1 is the lower button and 1 the raise button.
        const float from_middle = ui_text_width(context, "Level 1") / 2.0f + 11.0f;
        rig.click({box_centre(panel).x + side * from_middle, panel.y + panel.h - 7.0f});
    };
    grid_click(weapon_bow);
    // From 0 the first press cannot go lower, the next two reach 2, the fourth is stopped there
    // and the last goes back to 1.
    for (const float side : {-1.0f, 1.0f, 1.0f, 1.0f, -1.0f}) press(side);
    EXPECT_EQ(sandbox_level(weapon_bow), 1);

    // Clicking the bar makes the card show that slot's trinket, so the button now changes the
    // slot's level and leaves the bow's alone.
    rig.click(box_centre(loadout_bar_slot_rect(menu, trinket, 0, 1)));
    press(1.0f);
    EXPECT_EQ(fighter.trinket_slot_levels[0], 1);
    EXPECT_EQ(sandbox_level(weapon_bow), 1);
}

TEST_F(LoadoutPage, MatchKeepsItsItemsAndSandboxLevelsWaitForTheSandbox) {
    Match& match = rig.game.world.match;
    match.phase = MatchPhase::picks;
    match.pick_now[index_of(weapon)] = true;
    loadout_slot_level_change(context, 1);
    EXPECT_FALSE(menu.levels_dirty);

    match.phase = MatchPhase::fight;
    // This request is kept for the sandbox, while the one made during the picks was dropped. That
    // is why the fist ends at level 1 and not 2.
    loadout_slot_level_change(context, 1);
    loadout_equip_toggle(context);
    loadout_equip_selected(context);
    // None of the three calls may send a command to the game during a fight.
    EXPECT_EQ(rig.game.input.device_slots[keyboard_device].command_count, 0);

    match.phase = MatchPhase::sandbox;
    rig.frame();
    EXPECT_EQ(sandbox_level(weapon_fist), 1);
}

TEST(ItemBar, SlotsShrinkToFitExceptBelowTheMenu) {
    Menu menu;
    // Pairs of slot count and slot width. The bottom edge stays at 352 as the slots shrink.
    const std::pair<int, float> sides[] = {{5, 28.0f}, {6, 20.0f}, {7, 20.0f}, {8, 12.0f}};
    for (const auto& side : sides) {
        const Box last = loadout_bar_slot_rect(menu, trinket, side.first - 1, side.first);
        EXPECT_EQ(last.w, side.second);
        EXPECT_EQ(last.y + last.h, 352.0f);
    }
    menu.open = true;
    // With the menu open, nine slots keep the normal size, and the trinkets start 36 to the right
    // of where the last weapon slot does.
    EXPECT_EQ(loadout_slot_size_class(menu, 9), SlotSize::normal);
    EXPECT_EQ(loadout_bar_slot_rect(menu, weapon, 8, 9).x, 288.0f);
    EXPECT_EQ(loadout_bar_slot_rect(menu, trinket, 0, 9).x, 324.0f);
}
