/*
 * Runs the combat part of a tick on the projectile list: contact damage and queued repeats first,
 * then places for the orbiting wisps, a step and a hit test for the live projectiles, shocks and
 * the cap. A dead projectile stays in the list, marked, until the last step erases it and appends
 * those in `pending`, when the loops over `live` are done. A fighter's hitstun freezes its repeats
 * and its projectiles.
 */
#include "combat/update.hpp"

#include <algorithm>
#include <cmath>

#include "base/scalar.hpp"
#include "combat/bursts.hpp"
#include "combat/firing.hpp"
#include "combat/hit_test.hpp"
#include "combat/motion/step.hpp"
#include "combat/tesla.hpp"
#include "world/projectile_list.hpp"

namespace {

constexpr float orbit_turn_rate = 2.5f;     // rad/s
// Must stay equal to two_pi / `orbit_turn_rate`: the phase wraps here, and only after a whole turn
// does the wrap leave the rings where they were.
constexpr float orbit_period = 2.5132742f;  // s for one turn

// The rings of a fighter of size 1.
constexpr float inner_ring_radius = 18.0f;  // px
constexpr float ring_gap = 10.0f;           // px
constexpr float wisp_spacing = 12.0f;       // px along a ring

template <typename Matches>
PerFighter<int> count_by_owner(const ProjectileList& list, Matches matches) {
    PerFighter<int> counts{};
    for (const Projectile& projectile : list.live) {
        if (!projectile.dead && matches(projectile)) ++counts[projectile.owner];
    }
    return counts;
}

// A wisp that has been let go still circles until its age reaches the `event_time` that
// `projectiles_release_held` gave it.
bool in_orbit(const Projectile& projectile) {
    return projectile_attack(projectile).orbits &&
           (projectile.held || projectile.event_time > projectile.age);
}

struct OrbitRing {
    float radius = 0.0f;
    float first_angle = 0.0f;
    int places = 0;
};

/// Rings count outward from 0, and neighbours turn opposite ways.
OrbitRing orbit_ring(int number, float fighter_size, float phase, int wisps_left) {
    const float radius = (ring_gap * to_float(number) + inner_ring_radius) * fighter_size;
    // The fighter's size cancels out, so the inner ring has 18 * two_pi / 12 = 9.4, that is 9
    // places, at any size.
    const int capacity = float_to_int(radius * two_pi / (wisp_spacing * fighter_size));
    const float turn_rate = number % 2 == 0 ? orbit_turn_rate : -orbit_turn_rate;
    return {.radius = radius,
            .first_angle = phase * turn_rate - half_pi,
            .places = std::clamp(capacity, 1, wisps_left)};
}

// `ring` starts with no places, so the first wisp opens ring 0. Of 12 wisps, 9 fill that ring and
// the other 3 are spread evenly round the next, because a ring gets no more places than there are
// wisps left.
void orbits_place(ProjectileList& list, const Fighter& fighter, int wisps_left) {
    OrbitRing ring;
    int rings = 0;
    int place = 0;
    for (Projectile& wisp : list.live) {
        if (!projectile_owned(wisp, fighter) || !in_orbit(wisp)) continue;
        if (place == ring.places) {
            ring = orbit_ring(rings++, fighter.size, list.orbit_phase, wisps_left);
            wisps_left -= ring.places;
            place = 0;
        }
        wisp.orbit_angle = to_float(place++) * two_pi / to_float(ring.places) + ring.first_angle;
        wisp.orbit_radius = ring.radius;
    }
}

bool leaves_afterimage(const Projectile& projectile) {
    switch (projectile_kind(projectile)) {
        case AttackKind::explosion:
        case AttackKind::lash:
        case AttackKind::beam:
        case AttackKind::flame: return false;
        default: return projectile.velocity != Vec2{};
    }
}

void projectile_trail(Cues& cues, const Projectile& projectile) {
    if (projectile.latched) return;
    if (leaves_afterimage(projectile)) {
        // A moving cone gets neither afterimage nor sparks, while the kinds without an afterimage
        // still get sparks.
        if (projectile_attack(projectile).area == Area::cone) return;
        cues.projectile_afterimage(projectile);
    }
    cues.projectile_sparks(projectile);
}

void projectile_update(World& world, Projectile& projectile) {
    // Comes before the hitstun test so that a frozen projectile has equal old and new positions
    // and is drawn standing still.
    projectile_save_prev(projectile);
    // A fighter's attacks freeze with it.
    if (world.fighters[projectile.owner].hitstun > 0.0f) return;

    // Age grows only at the end of the update, so a projectile created while its owner is frozen
    // is still new when the freeze ends.
    const bool is_new = projectile.age == 0.0f;
    projectile_step(world, projectile);
    // Otherwise it would be drawn as a streak from where it was created.
    if (is_new) projectile_save_prev(projectile);
    projectile.rehit_cooldown -= tick_time;
    projectile_trail(*world.cues, projectile);
    projectile_test_hits(world, projectile);
    projectile.age += tick_time;
}

/// The cap spares what a fighter holds or waits for, and explosions.
bool expendable(const Projectile& projectile) {
    const AttackDef& attack = projectile_attack(projectile);
    return attack.anchor == Anchor::free && !attack.counted && attack.kind != AttackKind::explosion;
}

// Erasing keeps the order and new projectiles go to the end, so older ones come first in `live`,
// which `projectiles_cap` relies on.
void projectiles_compact(ProjectileList& list) {
    std::erase_if(list.live, [](const Projectile& projectile) { return projectile.dead; });
    list.live.insert(list.live.end(), list.pending.begin(), list.pending.end());
    list.pending.clear();
}

}  // namespace

void projectiles_update(World& world) {
    for (Fighter& fighter : world_fighters(world)) contact_damage(world, fighter);
    for (Fighter& fighter : world_fighters(world)) {
        if (fighter.hitstun > 0.0f) continue;
        if (fighter.in_play) world.cues->fighter_sparks(fighter);
        repeats_update(world, fighter);
    }
    orbits_arrange(world);
    // Those that died earlier in this tick take their step too.
    for (Projectile& projectile : world.projectiles.live) projectile_update(world, projectile);
    tesla_damage(world);
    // Comes before the compaction, so that what it marks dead is gone within the same tick.
    projectiles_cap(world);
    projectiles_compact(world.projectiles);
}

void orbits_arrange(World& world) {
    ProjectileList& list = world.projectiles;
    list.orbit_phase = std::fmod(list.orbit_phase + tick_time, orbit_period);
    // Counted with the same `in_orbit` test that `orbits_place` uses, since the rings there are
    // sized from this number.
    const PerFighter<int> wisps = count_by_owner(list, in_orbit);
    for (const Fighter& fighter : world_fighters(world)) {
        if (wisps[fighter.slot] > 0) orbits_place(list, fighter, wisps[fighter.slot]);
    }
}

// A fighter with 258 projectiles has an excess of 3, taken from its oldest expendable ones. Those
// the cap spares still count, so a fighter with too few expendable shots stays above the limit.
void projectiles_cap(World& world) {
    ProjectileList& list = world.projectiles;
    const PerFighter<int> counts = count_by_owner(list, [](const Projectile&) { return true; });
    for (const Fighter& fighter : world_fighters(world)) {
        int excess = counts[fighter.slot] - max_projectiles_per_fighter;
        for (Projectile& projectile : list.live) {
            if (excess <= 0) break;
            if (!projectile_owned(projectile, fighter) || !expendable(projectile)) continue;
            projectile.dead = true;
            --excess;
            world.cues->projectile_burst(projectile, projectile.head, 0.0f, puff_burst);
        }
    }
}
