/*
 * Moves a basic whip lash through its swing and deals with the walls it meets. At firing, a wall
 * within reach pulls the owner toward it; on later ticks the rope is traced along the aim and cut
 * where it strikes. At full stretch, a lash with a ricochet left hands its unused reach to new
 * pieces in the pending list.
 */
#include "combat/motion/lash.hpp"

#include <algorithm>

#include "base/det_math.hpp"
#include "combat/instant.hpp"
#include "combat/rays.hpp"
#include "combat/shapes.hpp"
#include "world/fighter/impulse.hpp"
#include "world/items/trinkets.hpp"
#include "world/stage/query.hpp"

namespace {

constexpr float wall_pull_speed = 220.0f;  // px/s

// True on a single tick, the one whose step carries progress past the share: with steps of 0.1 and
// a share of 0.45, it holds at 0.5 but not at 0.4 or 0.6.
bool reaches_full_stretch(const Projectile& lash, float progress) {
    return progress >= outward_share && outward_share > progress - tick_time / lash.life;
}

/// The rope that a wall cuts off cracks on from there, as pieces of the charged attack.
void lash_split(World& world, Projectile& lash, Vec2 wall_point) {
    Projectile rest = lash;
    rest.charged = 1;
    rest.active_time = 0.0f;
    rest.range = lash_reach(lash) - vec2_distance(lash.base, wall_point);
    rest.event_time = projectile_attack(rest).event_time;
    rest.hits_left = projectile_attack(lash).hits;
    rest.rehit_cooldown = 0.0f;
    rest.age = rest.age_prev = rest.clock = 0.0f;
    rest.angle = lash.aim_angle;
    rest.tail = wall_point;
    beam_bounce_chain(world, rest, world.projectiles.pending);

    // Cleared after the copy was made, so the pieces keep their ricochets while this lash cannot
    // split again.
    lash.ricochets_left = 0;
}

/// The aim, turned back over the owner's shoulder by the swing.
float handle_angle(const Projectile& lash, Vec2 aim, float progress) {
    Vec2 turn = vec2_from_angle(lash_swing_curve(progress));
    if (!lash.facing_left) turn.y = -turn.y;
    return vec2_angle({aim.x * turn.x - aim.y * turn.y, aim.y * turn.x + aim.x * turn.y});
}

}  // namespace

void lash_setup(World& world, const Projectile& lash) {
    if (lash.uncounted) return;

    const float reach = lash_reach(lash);
    const Vec2 rope =
        ray_cast(world.stage, lash.base, vec2_from_angle(lash.angle), reach) - lash.base;
    // A rope within one ray step of its full reach counts as having met no wall.
    if (vec2_length(rope) < reach - ray_step) {
        Fighter& owner = world.fighters[lash.owner];
        const float movement = fighter_stat(owner, StatId::weapon_movement);
        fighter_push(owner, vec2_normalize(rope) * wall_pull_speed * movement);
    }
}

void lash_step(World& world, Projectile& lash, float progress) {
    const Vec2 aim = vec2_from_angle(lash.aim_angle);
    const Vec2 reached = ray_cast(world.stage, lash.base, aim, lash_reach(lash));
    if (reaches_full_stretch(lash, progress) && lash.ricochets_left > 0 &&
        stage_point_solid(world.stage, reached)) {
        lash_split(world, lash, reached);
    }

    lash.angle = handle_angle(lash, aim, progress);
    lash.head = lash.base + vec2_from_angle(lash.angle, grip_length);
    lash.length = std::max(0.0f, vec2_distance(lash.base, reached) - grip_length);
    lash.tail = whip_polyline(lash).back();

    // It only hurts on its way out.
    if (progress >= outward_share) lash.hits_left = 0;
}
