// Gamepads join and leave the offline sandbox. A gamepad is claimed exactly while it has a seat,
// and has a seat exactly while it has a fighter.
#pragma once

#include "ui/context.hpp"

/// Every tick: frees the gamepads whose fighters are gone, and lets Back join or leave.
void sandbox_pads_join(const UiContext& context);

/// For a frame that showed the Single Player page: Y joins while the match has room, Back leaves,
/// and so do the players beyond its count.
void rules_pads_claim(const UiContext& context);
