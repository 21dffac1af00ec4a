// The Grimoire's teleport: primed for a moment, then a jump that ends in an explosion.
#pragma once

#include "world/world.hpp"

void teleport_step(World& world, Projectile& teleport);

/// The farthest point on the way to `target`, within `max_distance`, at which the fighter's box
/// fits; its own centre when there is none.
Vec2 teleport_target(const Stage& stage, const Fighter& fighter, Vec2 target, float max_distance);
