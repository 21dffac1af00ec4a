// What a hit does to a fighter: damage, stun, knockback and death.
#pragma once

#include "base/vec2.hpp"
#include "world/hit.hpp"
#include "world/world.hpp"

/// Costs health only in a deathmatch. A killing hit is credited to its attacker.
void fighter_take_hit(Fighter& fighter, World& world, const Hit& hit);

/// The impulse, in px/s, that the hit gives to something at `target`.
Vec2 hit_knockback(const Hit& hit, Vec2 target);

/// Drops the charge that it is building or has queued.
void fighter_charge_reset(Fighter& fighter, World& world);

/// Takes it out of play, along with its projectiles.
void fighter_die(Fighter& fighter, World& world);
