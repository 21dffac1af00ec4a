// How gravity, steering and a grapple's rope change a fighter's velocity.
#pragma once

#include "world/fighter/fighter.hpp"
#include "world/projectile.hpp"

/// One tick of falling, and of running, rolling or steering in the air. `hooked` says that it
/// hangs on a latched hook.
void fighter_move(Fighter& fighter, bool hooked);

/// Reels the rope in or out, then bends the velocity so that the next move ends within its length.
void fighter_hook_swing(Fighter& fighter, Projectile& hook);
