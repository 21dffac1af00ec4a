// One tick in the life of a projectile: the motion of its family, then whatever only its kind does.
#pragma once

#include "world/world.hpp"

/// Never removes the projectile, only marks it `dead`. What it creates goes to the list's
/// `pending`, so it may be called while `live` is walked.
void projectile_step(World& world, Projectile& projectile);
