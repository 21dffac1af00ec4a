/*
 * Compares the words and numbers of item cards, stat tables and rules summaries with exact
 * strings, without fonts or a running game. Stat rows are flattened by table_text into one string
 * per row, so that a whole table can be checked at once, including its empty cells and the marks
 * for changed ones. Weapon stats and worn counts depend on the fighter, whom fighter_wearing
 * dresses in the trinkets a test names. Rules summaries need just a Rules value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/cards/item_card.hpp"
#include "ui/cards/rules_card.hpp"
#include "world/items/loadout.hpp"

namespace {

using Lines = std::vector<std::string>;

/// "label|value|charged value" for each row, with a star after a cell that trinkets changed.
Lines table_text(const std::vector<ItemCardRow>& rows) {
    // An empty cell still gives its bar, so "Range|34u → 40u|" is a row with no charged value and
    // "Lunge||420 → 500" one with no plain value.
    const auto cell_text = [](const ItemCardCell& cell) {
        return "|" + cell.text + (cell.changed ? "*" : "");
    };
    Lines lines;
    for (const ItemCardRow& row : rows) {
        lines.push_back(std::string(row.row_label) + cell_text(row.value) +
                        cell_text(row.charged_value));
    }
    return lines;
}

// Trinkets go into the slots from 0 in the order given, which the hotkey check relies on. The list
// may not be longer than max_item_slots.
Fighter fighter_wearing(const std::vector<TrinketId>& trinkets) {
    Fighter fighter;
    fighter_set_slot_counts(fighter, max_item_slots, max_item_slots);
    for (int slot = 0; slot < std::ssize(trinkets); ++slot) {
        fighter_set_slot(fighter, ItemKind::trinket, slot, trinkets[slot]);
    }
    return fighter;
}

}  // namespace

TEST(StatTexts, EachStatIsWrittenInItsStyle) {
    // 1.154 is cut to two decimals and 3.0 loses its zeros. Climbing is a step, not an amount: 1.9
    // still counts as 1, below 0 reads "None", and 7 gives the same as the highest step.
    const struct {
        StatId stat;
        float value;
        const char* text;
    } cases[] = {
        {StatId::attack_rate, 1.154f, "1.15x"}, {StatId::attack_rate, 3.0f, "3x"},
        {StatId::speed_damage, 0.5f, "+0.5x"},  {StatId::dashes, 2.0f, "2"},
        {StatId::arc_range, 48.0f, "48u"},      {StatId::climbing, -1.0f, "None"},
        {StatId::climbing, 1.9f, "Cling"},      {StatId::climbing, 7.0f, "Cling, Kick, Jump"},
    };
    for (const auto& each : cases) EXPECT_EQ(stat_value_text(each.stat, each.value), each.text);
}

TEST(StatTexts, TrinketPreviewShowsAllOfTheNextLevel) {
    EXPECT_EQ(table_text(trinket_stat_lines(trinket_gloves, 0, false)),
              Lines{"Attack Rate|1.15x|"});
    EXPECT_EQ(table_text(trinket_stat_lines(trinket_climb_claw, 1, true)),
              Lines{"Climbing|Cling, Kick → Cling, Kick, Jump|"});
}

TEST(StatTexts, WeaponPreviewMarksOnlyWhatChanges) {
    // The extra parentheses keep the preprocessor from taking the commas inside the braces for the
    // ends of macro arguments. Cells that stay the same, such as "1s charge", have no arrow.
    EXPECT_EQ(
        table_text(weapon_stat_lines(fighter_wearing({}), weapon_fist, 0, true)),
        (Lines{"Fires|punch|uppercut", "Damage|16 → 18|58 → 80", "Every|0.1s → 0.07s|1s charge",
               "Range|34u → 40u|", "Speed|283u/s → 333u/s|", "Spread|18°|5°", "Lunge||420 → 500"}));
}

TEST(StatTexts, WeaponRowsShowWhatTrinketsChange) {
    // The stars show how far trinkets reach: the time between slashes is marked as changed, while
    // the charge time beside it is not.
    const Fighter fighter = fighter_wearing({trinket_splitter, trinket_gloves});
    EXPECT_EQ(table_text(weapon_stat_lines(fighter, weapon_sword, 0, false)),
              (Lines{"Fires|2 slashes*|2 flying slashes*", "Damage|5 each*|11 each*",
                     "Every|0.26s*|1s charge", "Range|18u|90u", "Speed|60u/s|150u/s",
                     "Spread|7°|5°", "Lunge|70|140"}));
}

TEST(StatTexts, ComparisonMovesToARowOfItsOwnWithNothingLost) {
    // Row 0 is "Fires", whose cells hold "arrow → 2 arrows" and its charged counterpart before the
    // split.
    ItemCardRow fires = weapon_stat_lines(fighter_wearing({}), weapon_bow, 0, true).at(0);
    // The split shortens `fires` in place and returns the part from the arrow on as a row without
    // a label. It must come before the table is written below.
    const ItemCardRow next = row_comparison_split(fires).value();
    EXPECT_EQ(table_text({fires, next}),
              (Lines{"Fires|arrow|drawn arrow", "|→ 2 arrows|→ 2 drawn arrows"}));
    // The first split left no comparison in the row, so a second one returns nothing.
    EXPECT_FALSE(row_comparison_split(fires));
}

TEST(StatTexts, DamageLineTellsOnlyARangeThatEnds) {
    const Fighter fighter = fighter_wearing({});
    EXPECT_EQ(weapon_damage_line(fighter, weapon_shotgun, 0), "6 dmg each, every 1.1s, 115u");
    EXPECT_EQ(weapon_damage_line(fighter, weapon_blaster, 0), "10 dmg, every 0.2s");
}

TEST(ItemCard, TellsLevelAndWhereTheItemIsWorn) {
    // Boots are in slot 0 and gloves in slots 1 and 2, hence the two copies and the hotkey slot 1,
    // the first that holds them.
    const Fighter fighter = fighter_wearing({trinket_boots, trinket_gloves, trinket_gloves});
    const auto card = [&](TrinketId id, int level) {
        return item_card_build(fighter, ItemKind::trinket, id, level, true);
    };
    EXPECT_EQ(card(trinket_gloves, 0).level_line, "(Level 1 → Level 2)\n2 Copies Equipped");
    EXPECT_EQ(card(trinket_boots, 1).level_line, "(Level 2 → Level 3)\nEquipped");
    // Level 2 is the highest, so even with the preview on there is no next level to show. The same
    // holds for the value "1.45x" below.
    EXPECT_EQ(card(trinket_wings, 2).level_line, "(Level 3)\nNot Equipped");
    EXPECT_EQ(card(trinket_gloves, 2).rows.at(0).value.text, "1.45x");
    EXPECT_EQ(card(trinket_gloves, 0).hotkey_slot, 1);
    EXPECT_EQ(card(trinket_wings, 0).hotkey_slot, no_slot);
}

TEST(RulesSummary, KindsHandedOutAlikeShareALine) {
    Rules rules;
    rules.weapons = {.period = 4, .slots = 1, .timing = PickTiming::every_round};
    rules.trinkets = {.period = 5, .slots = 3, .timing = PickTiming::every_round};
    // The periods 4 and 5 differ, yet the kinds share a line, because a period has no effect on
    // the text while the timing is every round.
    EXPECT_EQ(rules_summary(rules),
              (Lines{"- Fight to the death!", "- 2 players", "- 1 weapon, 3 trinkets",
                     "- Choose weapon and trinkets every round", "- Best of 3"}));

    rules.weapons.timing = rules.trinkets.timing = PickTiming::periodic;
    EXPECT_EQ(rules_summary(rules).at(3), "- Choose weapon every 4 rounds");
    EXPECT_EQ(rules_summary(rules).at(4), "- Choose trinkets every 5 rounds");
}

TEST(RulesSummary, RaceTellsItsTimeLimitInPlaceOfRounds) {
    // The fields left out keep the defaults of Rules, and the expected "2 weapons" and "on the
    // first round" rest on those.
    Rules rules = {.trinkets = {.slots = 1, .choice = false}, .mode = GameMode::race, .players = 4};
    EXPECT_EQ(rules_summary(rules),
              (Lines{"- First to the finish wins!", "- 4 players", "- 2 weapons, 1 trinket",
                     "- Choose weapons on the first round", "- Random trinket on the first round",
                     "- No time limit"}));
    // The limit is in minutes, and 0 stands for none, as in the summary above.
    rules.timer = 3;
    EXPECT_EQ(rules_summary(rules).back(), "- 3 minute time limit");
}
