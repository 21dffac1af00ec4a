// The top right corner: the player's health, and the figures that they have turned on.
#pragma once

#include "ui/context.hpp"

/// Where the health's number begins while it is at its longest.
float stats_health_left(const UiContext& context);

/// It also counts the frame, and sets `Hud::stats_rect`.
void stats_column_draw(const UiContext& context);
