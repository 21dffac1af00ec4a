// The Multiplayer page inside a lobby: invites, the queue, and the lobby's players and games.
#pragma once

#include "ui/context.hpp"

/// Outside a lobby it shows the browser.
void lobby_page(const UiContext& context, const Box& area);
