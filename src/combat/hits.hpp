// What a touch does: its damage, and its effect on attacker and target.
#pragma once

#include "world/world.hpp"

/// Damage is dealt in whole points, and never less than one.
int whole_damage(float damage);

/// The stun, in seconds, of a hit of that damage.
float hit_stun(int damage);

/// The light or the heavy sound of the class, by the damage.
SoundId hit_sound(HitSoundClass sound_class, int damage);

/// The projectile has touched the target at `point`.
void projectile_hit(World& world, Projectile& projectile, int target, Vec2 point);

/// Applies a hit of any origin: a projectile, a bump, a shock, a wall.
void hit_apply(World& world, Hit hit);

/// Plays the sound that attacks of this kind make when they strike something, if they have one.
void impact_sound(World& world, AttackKind kind);

/// Spends one ricochet, which raises the projectile's damage and lets it hit again.
void projectile_ricochet(World& world, Projectile& projectile, Vec2 point);

/// Fixes a hook where its `head` is, until its owner lets go: what a hook does to a wall or a body.
void hook_latch(World& world, Projectile& projectile);
