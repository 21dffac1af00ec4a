// On a shared screen everyone picks at once, each in a panel that only their own device drives.
#pragma once

#include "ui/context.hpp"

/// Fills the canvas from `top` down, and queues what the players choose as commands.
void pick_panels_draw(const UiContext& context, float top);
