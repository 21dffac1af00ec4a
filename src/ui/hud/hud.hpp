// The heads-up display: all that is drawn over the world, menu and chat included.
#pragma once

#include "ui/context.hpp"
#include "ui/hud/hud_state.hpp"

/// Once a tick.
void hud_update(const UiContext& context);

/// Once a frame, with the frame's view offset still set. It draws the menu too, and leaves the
/// offset at zero.
void hud_draw(const UiContext& context);
