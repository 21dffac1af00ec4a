// What the stage does to a fighter that has just moved: hard landings, walls met in a tumble, pits
// and being buried.
#pragma once

#include "base/vec2.hpp"
#include "world/world.hpp"

/// Bounces a tumbling fighter off what it met at `velocity`, and hurts it if that was hard. The
/// tumble ends once it is slow.
void fighter_tumble_impact(Fighter& fighter, World& world, Vec2 velocity);

/// Remembers safe ground, and puts a fighter that touches a pit back there.
void fighter_ground_check(Fighter& fighter, World& world);

/// Hurts a fighter for as long as its centre is inside a wall.
void fighter_crush(Fighter& fighter, World& world);

/// The dust of a landing at that speed, and the slam of Iron Weights.
void fighter_land(Fighter& fighter, World& world, float fall_speed);
