// The combat phase of a tick.
#pragma once

#include "world/world.hpp"

/// Beyond this, a fighter's oldest loose shots are removed.
constexpr int max_projectiles_per_fighter = 255;

/// Deals contact damage, fires repeats, moves and hit-tests every projectile, deals shocks and
/// clears away the dead.
void projectiles_update(World& world);

/// Gives each waiting wisp its place on a ring round its owner.
void orbits_arrange(World& world);

/// Holds each fighter to `max_projectiles_per_fighter`.
void projectiles_cap(World& world);
