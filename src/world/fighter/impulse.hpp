// What throws a fighter about: pushes, recoil, knockback, stun and bounces. Impulses are in px/s,
// and a crouching fighter takes half of each.
#pragma once

#include "base/vec2.hpp"
#include "world/body.hpp"
#include "world/fighter/fighter.hpp"

/// Adds the impulse to its velocity.
void fighter_push(Fighter& fighter, Vec2 impulse);

/// A push that it cannot steer against for a moment: a lunge, a weapon's recoil or a dash.
void fighter_recoil(Fighter& fighter, Vec2 impulse);

/// Raises its speed along the impulse to at least the impulse's. A hard one makes it tumble.
/// A zero impulse, such as that of a hit without knockback, leaves its motion alone.
void fighter_apply_knockback(Fighter& fighter, int attacker, Vec2 impulse);

/// Stuns it for that long, as far as the limit on one unbroken stun allows.
void fighter_add_stun(Fighter& fighter, float seconds);

/// After a move, bounces the body off what stopped it. `velocity` is the one before the move.
/// Returns the speed of the impact, or 0 when there was none hard enough.
float body_bounce(Body& body, Vec2 velocity, float restitution);
