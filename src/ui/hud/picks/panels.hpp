// On a shared screen everyone picks at once, each in a panel that only their own device drives.
#pragma once

#include "ui/context.hpp"

/// While several players have something to pick, and the menu is closed.
bool pick_panels_shown(const UiContext& context);

/// Fills the canvas from `top` down, and queues what the players choose as commands.
void pick_panels_draw(const UiContext& context, float top);
