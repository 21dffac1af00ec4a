// Attacks that stay attached to their fighter: punches, swings, pokes, the lash, the spin and the
// Vacuum's cone.
#pragma once

#include "world/world.hpp"

/// How far ahead of the hand the Vacuum's cone begins.
constexpr float cone_mouth_offset = 18.0f;  // px

/// Moves a held attack with its fighter: along the aim, out and back, or through an arc.
void held_step(World& world, Projectile& projectile);

/// Lets a held attack that has a ricochet left glance off a wall: a swing reverses from
/// `previous_tail`, anything else is knocked loose.
void held_wall_check(World& world, Projectile& projectile, Vec2 previous_tail);

/// Whether the owner still holds Attack, with the slot that fired it in the same hand.
bool attack_sustained(const Fighter& owner, const Projectile& projectile);

/// Bounces a fighter that met a surface at `velocity` off it, at the cost of one ricochet of its
/// uppercut. False when it has none, or did not bounce.
bool attack_rebound(World& world, Fighter& fighter, Vec2 velocity);
