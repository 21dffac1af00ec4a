// The Vacuum's two attacks. Each acts on everything inside a cone, which bends off walls.
#pragma once

#include "world/world.hpp"

/// One tick of the suction: it grows while Attack is held, and pulls and hurts what is inside.
void suction_step(World& world, Projectile& suction);

/// The one tick on which an airblast acts: it hurts and flings what is inside, and takes over
/// enemy projectiles.
void airblast_burst(World& world, Projectile& airblast);
