/*
 * Drives the game's menu as a player would, by keys, clicks and text read off the screen. The
 * helpers build on each other: quit_by_menu and play_page_open start with menu_open, and
 * rules_make_short goes through rule_change. They wait for a visible sign between inputs, so a
 * call returns once the screen shows its effect.
 */
#include "play/menus.hpp"

#include "base/scalar.hpp"

namespace {

// Where the controls of a rules page stand, in px.
constexpr int spinner_middle_x = 286;
constexpr Point spinner_reach = {20, 6};  // from its middle
constexpr Box confirm_button = {108.0f, 262.0f, 424.0f, 22.0f};

// Meant to be more than a page needs.
constexpr int notches_to_the_end = 40;

/// The hint of the row under the pointer would cover other rows.
void pointer_put_away(Player& player) {
    player.point_at({canvas_width - 1, 0});
}

}  // namespace

void menu_open(Player& player) {
    player.press("Tab");
    player.wait_for("Trinkets", menu_layout.top_bar);
}

void menu_close(Player& player) {
    player.press("Tab");
    player.wait_for_no("Trinkets", menu_layout.top_bar);
}

void play_page_open(Player& player, const std::string& page) {
    player.wait_for("Tab: Menu");
    menu_open(player);
    player.click_on("Play", menu_layout.top_bar);
    player.click_on(page, menu_layout.content);
    player.wait_for(page == "Multiplayer" ? "Browser" : "Game: Deathmatch");
}

void rule_change(Player& player, const std::string& label, const std::string& from,
                 const std::string& to) {
    const int y = player.wait_for(label, menu_layout.content).y;
    // For a label at y = 100 this box starts at (266, 94) and is 40 by 12 px.
    const Box number = {spinner_middle_x - spinner_reach.x, to_float(y - spinner_reach.y),
                        2 * spinner_reach.x, 2 * spinner_reach.y};
    player.wait_for(from, number);
    player.click({spinner_middle_x + spinner_reach.x, y});  // the crosshair would hide the number
    // The old number goes once the click has been taken; text entered earlier could be lost.
    player.wait_for_no(from, number);
    player.enter(to);
    player.wait_for(to, number);
    pointer_put_away(player);
}

void rules_make_short(Player& player) {
    player.scroll_down(notches_to_the_end);
    player.wait_for("Round Health Multiplier");
    pointer_put_away(player);
    // The old values have to match the page, as rule_change waits for them.
    rule_change(player, "Best Of", "3", "1");
    rule_change(player, "Base Health", "250", "10");
}

void rules_confirm(Player& player, const std::string& caption) {
    player.click_on(caption, confirm_button);
    player.wait_for_no(caption, confirm_button);
}

void quit_by_menu(Player& player) {
    menu_open(player);
    player.click_on("Quit", menu_layout.top_bar);
    player.click_on("Are you sure?");
    player.expect_clean_exit();
}
