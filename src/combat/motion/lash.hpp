// The Whip's lash: it drags its owner toward a wall that it reaches, and cracks on round one.
#pragma once

#include "world/world.hpp"

/// For a lash that is being fired: pulls the owner toward a wall within its reach.
void lash_setup(World& world, const Projectile& lash);

/// One tick of a basic lash whose `base` is at the hand. `progress` runs from 0 to 1.
void lash_step(World& world, Projectile& lash, float progress);
