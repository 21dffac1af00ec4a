#include <gmock/gmock.h>

#include <chrono>
#include <cstdio>

#include "play/brawl.hpp"
#include "play/menus.hpp"
#include "world/items/items.hpp"

namespace {

using Clock = std::chrono::steady_clock;

/// For each of two gamepads to press Y and be seen to, on a busy machine: ten taps each.
constexpr double join_time = 5.0;  // s

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string pick_panel_title(int player_number, ItemId weapon) {
    return "Player " + std::to_string(player_number) +
           " - Weapons (Bumpers): " + std::string(item_name(ItemKind::weapon, weapon));
}

TEST(LocalMatch, FromFirstLaunchThroughABotMatchAndBack) {
    // The seed deals the bot weapons that can hit somebody who stands still. Not all do.
    Player player("Fighter", {.settings = std::nullopt,
                              .environment = {{"MOX_ROLLBACK_TEST", "1"}, {"MOX_SEED", "1"}}});
    play_page_open(player, "Single Player");
    rules_make_short(player);
    rules_confirm(player, "Play");

    // The menu opens for the picks, and the bot has made its own.
    player.wait_for("1/2 Ready");
    fist_pick(player);
    player.click_on("Ready", menu_layout.top_bar);

    player.wait_for("Bot 2 Won the Match!");
    player.wait_for("Tab: Sandbox");
    player.press("Tab");
    player.wait_for("S: Crouch / Drop");

    quit_by_menu(player);
    EXPECT_EQ(player.setting("rules_best_of"), "1");
    EXPECT_EQ(player.setting("rules_health"), "10");
    EXPECT_THAT(player.setting("stats_weapon_times"), testing::HasSubstr("Fist:"));
}

TEST(LocalMatch, TwoGamepadsJoinAndFightOnTheSharedScreen) {
    // The game's clock starts after this.
    const Clock::time_point before_launch = Clock::now();
    Player player("Ann", {.settings = "rules_players=3\nrules_best_of=1\nrules_health=10\n"
                                      "weapons_slots=1\nweapons_mirror=1\n",
                          .environment = {{"MOX_ROLLBACK_TEST", "1"}}});
    play_page_open(player, "Single Player");
    player.scroll_down(4);
    player.wait_for("Bot (Y on a Gamepad Joins)");

    // Y joins here, and readies in the picks. The first pad charges; the second drops into its way.
    // A pad that has not joined yet moves through the menu with its stick, as the keyboard's arrows
    // do, so the sticks lean only once both have had time to join.
    const double plugged = seconds_since(before_launch);  // or later, on the game's clock
    const double leaning = plugged + join_time;
    player.gamepads_plug({{0, SDL_GAMEPAD_BUTTON_NORTH}, {1, SDL_GAMEPAD_BUTTON_NORTH}},
                         {{0, SDL_GAMEPAD_AXIS_LEFTX, -1, leaning},
                          {0, SDL_GAMEPAD_AXIS_RIGHTX, -1, leaning},
                          {0, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 1, leaning},
                          {1, SDL_GAMEPAD_AXIS_LEFTX, -1, leaning},
                          {1, SDL_GAMEPAD_AXIS_LEFTY, 1, leaning}});
    std::printf("The pads were plugged %.1f s after the start, and their sticks lean from %.1f s\n",
                plugged, leaning);
    player.wait_for("Gamepad 1 (Back Leaves)");
    std::printf("The first pad was seen to join by %.1f s\n", seconds_since(before_launch));
    player.wait_for("Gamepad 2 (Back Leaves)");
    std::printf("The second pad was seen to join by %.1f s\n", seconds_since(before_launch));
    rules_confirm(player, "Play");

    // Each has a panel, in which only their own stick moves the cursor.
    player.wait_for("2/3 Ready");
    fist_pick(player);
    player.wait_for(pick_panel_title(3, weapon_id_count - 1));
    player.wait_for(pick_panel_title(2, 0));
    ready_and_flee(player);

    player.wait_for(" Won the Match!");
    player.game().terminate();
    player.expect_clean_exit();
}

}  // namespace
