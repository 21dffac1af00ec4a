/*
 * Holds a primed teleport until its event time, then moves its owner and sets off an explosion at
 * the landing point. `teleport_step` drives this and kills the projectile once it has gone off.
 * The landing comes from `teleport_target`, which tries the far end first and retreats toward the
 * fighter until the whole box fits, so walls in between do not stop the jump.
 */
#include "combat/teleport.hpp"

#include <algorithm>

#include "base/scalar.hpp"
#include "combat/explosion.hpp"
#include "world/fighter/placement.hpp"
#include "world/stage/query.hpp"

namespace {

constexpr float probes_per_pixel = 0.25f;  // close enough for no platform to slip between two
constexpr float retreat_step = 2.0f;       // px back toward the fighter, each time it does not fit

/// Longer than any stage. From much farther away, retreating would never arrive.
constexpr float longest_jump = 65536.0f;  // px

constexpr BurstParams priming_burst{
    .gravity = -60.0f, .life = 0.4f, .size = 2.0f, .speed = 50.0f, .spread = pi, .count = 1};
constexpr BurstParams leaving_burst{
    .life = 0.4f, .size = 3.0f, .speed = 140.0f, .spread = pi, .count = 14};

// Probes a grid that includes all four edges of the box. A box of 20 by 40 px gets 6 by 11
// intervals, thus 7 by 12 points less than 4 px apart. The added 1 also keeps the divisions below
// from dividing by zero.
bool box_fits(const Stage& stage, const Box& box, Vec2 centre) {
    const int columns = float_to_int(probes_per_pixel * box.w) + 1;
    const int rows = float_to_int(probes_per_pixel * box.h) + 1;
    const Vec2 corner = centre - Vec2{box.w, box.h} * 0.5f;
    for (int row = 0; row <= rows; ++row) {
        for (int column = 0; column <= columns; ++column) {
            const Vec2 offset{to_float(column) * box.w / to_float(columns),
                              to_float(row) * box.h / to_float(rows)};
            if (stage_point_solid(stage, corner + offset)) return false;
        }
    }
    return true;
}

/// Moves the owner as near to the primed point as it fits, and returns where that is.
Vec2 owner_jump(World& world, const Projectile& teleport, Fighter& owner) {
    // Taken before the move, so that the burst appears where the fighter leaves from.
    const Vec2 centre = box_centre(owner);
    world.cues->burst_trigger(teleport.owner, centre, 0.0f, leaving_burst);

    const Vec2 landing =
        teleport_target(world.stage, owner, teleport.head, vec2_distance(centre, teleport.head));
    fighter_set_centre(owner, landing);
    world.cues->shake_trigger(projectile_attack(teleport).shake);
    return landing;
}

}  // namespace

void teleport_step(World& world, Projectile& teleport) {
    Fighter& owner = world.fighters[teleport.owner];
    const bool main_hand = teleport.hand == 0;
    // The projectile gets no reach or hits of its own; the damage is handed to the explosion
    // below.
    teleport.hit_radius = 0.0f;
    teleport.hits_left = 0;

    if (teleport.event_time > teleport.age) {
        if (main_hand) {
            world.cues->burst_trigger(teleport.owner, box_centre(owner), 0.0f, priming_burst);
        }
        return;
    }

    teleport.dead = true;
    // Only the main hand carries the fighter along. For the other hand, or an owner out of play,
    // the blast goes off at the primed point and nobody moves.
    const Vec2 landing =
        main_hand && owner.in_play ? owner_jump(world, teleport, owner) : teleport.head;
    explosion_spawn(world, {.centre = landing,
                            .radius = teleport.blast * teleport.size_scale,
                            .damage = teleport.damage,
                            .owner = teleport.owner,
                            .sound = SoundId::teleport,
                            .weapon = teleport.weapon,
                            .no_knockback = true,
                            .secondary = teleport.secondary});
}

Vec2 teleport_target(const Stage& stage, const Fighter& fighter, Vec2 target, float max_distance) {
    const Vec2 centre = box_centre(fighter);
    const float full_distance = vec2_distance(centre, target);
    // A target on the centre has no direction to divide out, and a NaN distance also ends here.
    if (!(full_distance > 0.0f)) return centre;

    const Vec2 direction = (target - centre) / full_distance;
    float distance = std::min({max_distance, full_distance, longest_jump});
    // From 7 px the tries are at 7, 5, 3 and 1. The centre itself is returned untested, which
    // leaves the fighter in place.
    while (distance > 0.0f) {
        const Vec2 point = centre + direction * distance;
        if (box_fits(stage, fighter, point)) return point;
        distance -= retreat_step;
    }
    return centre;
}
