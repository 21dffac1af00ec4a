// The Multiplayer page inside a lobby: invites, the queue, and the lobby's players and games.
#pragma once

#include "ui/context.hpp"

constexpr float lobby_figure_height = 33.0f;  // px, without a tall hat
constexpr float lobby_figure_row_height = lobby_figure_height + 1.0f;

/// Outside a lobby it shows the browser.
void lobby_page(const UiContext& context, const Box& area);

/// The colour for any index that a server may send; `fallback` below 0.
Color lobby_color(int index, Color fallback);
