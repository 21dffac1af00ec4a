// An explosion is a short-lived projectile of no weapon, and a push away from its centre.
#pragma once

#include "world/world.hpp"

struct ExplosionRequest {
    Vec2 centre;
    float radius = 0.0f;  ///< px
    float power = 1.0f;
    float damage = 0.0f;
    int owner = no_slot;
    SoundId sound = SoundId::none;
    WeaponId weapon = no_item;
    bool no_knockback = false;  ///< its hits only hurt
    bool pushes = false;        ///< it throws fighters outward and sways the dummy
    bool secondary = false;     ///< drawn dimmed
};

/// Pushes at once. The explosion waits in `pending`, and hits in the update after it joins `live`.
void explosion_spawn(World& world, const ExplosionRequest& request);

/// Ends an exploding attack in its explosion.
void projectile_detonate(World& world, Projectile& projectile);
