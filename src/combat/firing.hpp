// Turning the use of a weapon slot into projectiles.
#pragma once

#include "world/world.hpp"

/// The time between two wisps leaving their orbit.
constexpr float wisp_launch_gap = 0.06f;  // s

struct FireRequest {
    float charge = 0.0f;  ///< 0..1; a full charge fires the charged attack
    float damage_factor = 1.0f;
    int slot = 0;            ///< must hold a weapon
    int hand = 0;            ///< 0 the main hand, then the off-hands
    bool repeat = false;     ///< from the repeat queue
    bool secondary = false;  ///< neither kicks the weapon nor counts toward `max_held`
};

/// Fires one attack. False when a limit refuses it, and then nothing has changed.
bool attack_fire(World& world, Fighter& fighter, FireRequest request);

/// The trigger: fires the main hand and every off-hand that is ready, and queues the repeats.
void firing_update(World& world, Fighter& fighter, float charge);

/// Counts the fighter's queued repeats down, and fires those that are due.
void repeats_update(World& world, Fighter& fighter);

/// Lets the fighter's held wisps go, one after the other.
void projectiles_release_held(ProjectileList& list, const Fighter& fighter);

/// True when this tick's press was spent on calling a thrown ball or boomerangs back.
bool projectiles_recall(World& world, const Fighter& fighter);
