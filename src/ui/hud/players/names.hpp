// What the interface says of the player in a slot.
#pragma once

#include <string>

#include "ui/context.hpp"

/// Online the member's name, numbered among namesakes. Offline the profile's name for the player,
/// and "Player 2" or "Bot 3" for the others.
std::string player_display_name(const UiContext& context, int slot);

/// The ping to show beside the name; `ping_absent` offline, for a bot, or with the setting off.
float player_shown_ping(const UiContext& context, int slot);

/// As much of the name as fits before "...", which may be none of it.
std::string name_shorten(const Fonts& fonts, FontId font, std::string name, float width);
