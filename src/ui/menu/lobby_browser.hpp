// The Multiplayer page outside a lobby: the public lobbies, joining by code, and creating one.
#pragma once

#include <string>
#include <string_view>

#include "ui/context.hpp"

constexpr float lobby_figure_height = 33.0f;  // px, without a tall hat
constexpr float lobby_figure_row_height = lobby_figure_height + 1.0f;

void lobby_browser(const UiContext& context, const Box& area);

/// What the player typed, as a lobby's code: cut to length, and in upper case.
std::string lobby_code_of(std::string_view typed);

/// The colour for any index that a server may send; `fallback` below 0.
Color lobby_color(int index, Color fallback);
