// Questions about a fighter's projectiles, and what is done to the list as a whole. A query skips
// dead projectiles and gives the oldest match, or null.
#pragma once

#include <span>

#include "world/fighter/fighter.hpp"
#include "world/projectile.hpp"
#include "world/stage/stage.hpp"

/// Whether it is the fighter's and not dead.
inline bool projectile_owned(const Projectile& projectile, const Fighter& fighter) {
    return projectile.owner == fighter.slot && !projectile.dead;
}

/// The lash or hook that hangs from that hand.
const Projectile* tether_find(const ProjectileList& list, const Fighter& fighter, int slot,
                              int hand);

const Projectile* suction_find(const ProjectileList& list, const Fighter& fighter, int slot,
                               int hand);

/// The fighter's latched hook.
const Projectile* hook_attached(const ProjectileList& list, const Fighter& fighter);
Projectile* hook_attached(ProjectileList& list, const Fighter& fighter);

bool spin_active(const ProjectileList& list, const Fighter& fighter);

/// How many of the slot's projectiles match, side copies and repeats aside.
template <typename Matches>
int slot_count_if(const ProjectileList& list, const Fighter& fighter, int slot, Matches matches) {
    int count = 0;
    for (const Projectile& projectile : list.live) {
        if (projectile_owned(projectile, fighter) && projectile.slot == slot &&
            !projectile.uncounted && matches(projectile)) {
            ++count;
        }
    }
    return count;
}

/// Whether the slot, which must hold a weapon, has as many attacks out as its level allows.
bool slot_full(const ProjectileList& list, const Fighter& fighter, int slot);

void projectiles_kill_kind(ProjectileList& list, const Fighter& fighter, AttackKind kind);

/// Marks the live projectiles of the fighter in that slot dead. Safe during the update.
void projectiles_kill_owner(ProjectileList& list, int owner);

/// Removes the live projectiles of the fighter in that slot at once. Not for use during the update.
void projectiles_erase_owner(ProjectileList& list, int owner);

/// In its last seconds a mine beeps, and blinks ever faster.
constexpr float mine_warning_time = 3.0f;  // s

/// Falls from 0.6 to 0.1 through its last seconds: for a resting mine, the length of one blink.
float stuck_fade(const Projectile& projectile);

/// Adds what the fighter can stand on: its big boomerangs and its stuck arrows.
void stage_boxes_collect(const ProjectileList& list, const Fighter& fighter, Stage& stage);

/// Remembers where it is, for drawing between this tick and the next.
inline void projectile_save_prev(Projectile& projectile) {
    projectile.base_prev = projectile.base;
    projectile.head_prev = projectile.head;
    projectile.tail_prev = projectile.tail;
    projectile.angle_prev = projectile.angle;
    projectile.age_prev = projectile.age;
}

/// Moves each to where it was `alpha` of the way through the last tick. For drawing only: the
/// caller puts the true values back before the next tick.
void projectiles_interpolate(std::span<Projectile> projectiles, float alpha);
