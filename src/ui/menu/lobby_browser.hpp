// The Multiplayer page outside a lobby: the public lobbies, joining by code, and creating one.
#pragma once

#include <string>
#include <string_view>

#include "ui/context.hpp"

void lobby_browser(const UiContext& context, const Box& area);

/// What the player typed, as a lobby's code: cut to length, and in upper case.
std::string lobby_code_of(std::string_view typed);
