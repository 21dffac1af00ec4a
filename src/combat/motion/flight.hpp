// Projectiles that fly by themselves: their orbit, steering, rest, rope and way home.
#pragma once

#include "world/world.hpp"

void flight_step(World& world, Projectile& projectile);
