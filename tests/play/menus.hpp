// Ways through the menu that several tests take. Each waits until the game has taken its last
// click: the game reads the pointer once a frame, so a click would follow the next move.
#pragma once

#include <string>

#include "play/player.hpp"
#include "ui/menu/layout.hpp"

void menu_open(Player& player);
void menu_close(Player& player);

/// From a game that has just been started, to "Single Player" or "Multiplayer".
void play_page_open(Player& player, const std::string& page);

/// From the sandbox, with the menu closed.
void quit_by_menu(Player& player);

// On a rules page.

/// Types over the value of the spinner with that label.
void rule_change(Player& player, const std::string& label, const std::string& from,
                 const std::string& to);

/// One round, which the first good hit decides.
void rules_make_short(Player& player);

/// Clicks on the button under the rules: "Play" or "Host".
void rules_confirm(Player& player, const std::string& caption);
