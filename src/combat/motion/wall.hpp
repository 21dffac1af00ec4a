// What a wall does to a flying projectile, and the behaviours that outlast the contact: a bolt's
// crawl, a bouncing body's roll and a hook's hold.
#pragma once

#include "world/world.hpp"

/// What feels its way along a wall moves in steps of this length.
constexpr float creep_step = 2.0f;  // px

/// Far more than any loadout's speed asks for in a tick; it bounds the work for an absurd one.
constexpr int max_creep_steps = 1024;

/// The projectile's `head` is the last free point of its path, and `blocked` the first in a wall.
void wall_hit(World& world, Projectile& projectile, Vec2 blocked);

/// Spends a ricochet on the wall at `blocked`: the projectile is reflected and starts a new life.
void wall_ricochet(World& world, Projectile& projectile, Vec2 blocked);

/// One tick of a latched bolt along the surface that it clings to.
void bolt_crawl(const Stage& stage, Projectile& projectile);

/// One tick of a grenade or a flail's ball, which collide with the stage as fighters do.
void rolling_step(World& world, Projectile& projectile);
