// Following another fighter, for a player who is out of the round or only watches.
#pragma once

#include "ui/context.hpp"

/// Once a tick: chooses `Hud::spectate_target`.
void spectate_update(const UiContext& context);

void spectating_banner_draw(const UiContext& context);
