// The numbers that a weapon's item card shows for one attack, with a fighter's trinkets applied.
#pragma once

#include "world/fighter/fighter.hpp"
#include "world/items/items.hpp"

struct WeaponSheet {
    float damage = 0.0f;        ///< of one hit
    float interval = 0.0f;      ///< s between basic attacks, or to charge the charged one
    float range = 0.0f;         ///< px
    float blast_radius = 0.0f;  ///< px
    float speed = 0.0f;         ///< px/s; 0 where the Projectile Speed stat does not apply
    float spread = 0.0f;        ///< degrees either way
    float push = 0.0f;          ///< px/s: a lunge above 0, recoil below
    int shots = 1;              ///< copies included
    int out_at_once = 0;        ///< 0 when there is no limit to show
    bool shows_damage = false;

    // Which numbers the trinkets have altered.
    bool damage_changed = false;
    bool interval_changed = false;
    bool range_changed = false;
    bool blast_changed = false;
    bool speed_changed = false;
    bool spread_changed = false;
    bool push_changed = false;
    bool shots_changed = false;
};

/// `level` counts from 0.
WeaponSheet weapon_stats(const Fighter& fighter, WeaponId weapon, int level, bool charged);
