// The particle bursts that more than one kind of attack raises.
#pragma once

#include "base/scalar.hpp"
#include "world/cues.hpp"
#include "world/world.hpp"

/// A projectile meets a wall, or ends in the air.
constexpr BurstParams fizzle_burst{
    .life = 0.4f, .size = 3.0f, .speed = 80.0f, .spread = pi, .count = 5};

/// One slow speck of smoke.
constexpr BurstParams puff_burst{
    .life = 0.3f, .size = 2.0f, .speed = 40.0f, .spread = 0.4f, .count = 1};

/// A half circle of sparks: the end of a ray, a projectile that changes hands.
constexpr BurstParams spray_burst{
    .life = 0.4f, .size = 3.0f, .speed = 200.0f, .spread = half_pi, .count = 12};

/// The small puff of a projectile that meets a wall or ends in the air.
inline void projectile_fizzle(World& world, const Projectile& projectile, Vec2 point) {
    world.cues->burst_trigger(projectile.owner, point, 0.0f, fizzle_burst);
}
