/*
 * Makes explosions, either on request or from a projectile that detonates. The push on fighters
 * and dummies is applied at once, while the damage travels on a motionless projectile that is
 * queued in the world with the blast radius as its range. Sound, shake and debris are triggered in
 * the same call. A detonating projectile is marked dead first and hands its owner, weapon and
 * faded strength to the explosion.
 */
#include "combat/explosion.hpp"

#include "base/scalar.hpp"
#include "combat/formulas.hpp"
#include "world/fighter/impulse.hpp"
#include "world/items/trinkets.hpp"

namespace {

constexpr float push_speed = 550.0f;  // px/s at the centre, falling to 0 at the edge of its reach
// The push reaches further than the blast: a radius of 40 pushes out to 60.
constexpr float push_reach = 1.5f;    // blast radii

constexpr BurstParams debris_burst{
    .gravity = 200.0f, .life = 0.5f, .size = 4.0f, .speed = 220.0f, .spread = pi, .count = 20};

void fighters_push(World& world, const ExplosionRequest& request, float knockback) {
    const float reach = push_reach * request.radius;
    for (int slot = 0; slot < world.count; ++slot) {
        Fighter& fighter = world.fighters[slot];
        const Vec2 offset = box_centre(fighter) - request.centre;
        const float distance = vec2_length(offset);
        // The strict comparison keeps the falloff above 0 and also means that a radius of 0 pushes
        // nobody, so there is no division by a reach of 0.
        if (!fighter.in_play || !(distance < reach)) continue;

        // A rocket jump is movement, not knockback.
        const float factor = slot == request.owner
                                 ? fighter_stat(fighter, StatId::weapon_movement)
                                 : knockback * fighter_stat(fighter, StatId::knockback_taken);
        // A fighter exactly at the centre has no direction to be pushed in and goes straight up,
        // as y grows downward.
        const Vec2 direction = distance > 0.0f ? offset / distance : Vec2{0.0f, -1.0f};
        // With a radius of 40 the reach is 60, so at 30 px the push is 550 * 0.5 = 275 px/s before
        // the factor.
        fighter_push(fighter, direction * push_speed * (1.0f - distance / reach) * factor);
    }
}

void dummy_push(Stage& stage, const ExplosionRequest& request, float knockback) {
    const float reach = push_reach * request.radius;
    for (StageObject& object : stage.objects) {
        // Objects that occupy a cell of the stage do not sway and are passed over.
        if (object.cell >= 0) continue;
        const Vec2 offset = box_centre(object) - request.centre;
        const float distance = vec2_length(offset);
        if (!(distance < reach)) continue;

        // Only the horizontal share of the push counts. An offset of (18, 24) is 30 px away and
        // gives 0.6 * 550 = 330, halved by a reach of 60 to 165. At the exact centre the full
        // speed goes to the right.
        const float sideways = distance > 0.0f ? offset.x / distance * push_speed : push_speed;
        object.sway_speed += sideways * (1.0f - distance / reach) * knockback * sway_per_impulse;
    }
}

// Each position and its previous value are the same point, so the projectile has no path behind
// it. `slot` and `fired_weapon` are left unset because no weapon slot fired it, though `weapon`
// still names the source.
Projectile explosion_make(const ExplosionRequest& request) {
    return {.damage = request.damage,
            .range = request.radius,
            .size = 1.0f,
            .shots = 1,
            .base = request.centre,
            .base_prev = request.centre,
            .head = request.centre,
            .head_prev = request.centre,
            .tail = request.centre,
            .tail_prev = request.centre,
            .power = request.power,
            .event_time = default_attack.event_time,
            .boost_age = -1.0f,
            .rest_age = infinity,
            .size_scale = 1.0f,
            .spread_factor = 1.0f,
            .hits_left = default_attack.hits,
            .owner = request.owner,
            .previous_owner = no_slot,
            .weapon = request.weapon,
            .slot = no_slot,
            .fired_weapon = no_item,
            .non_weapon = true,
            .no_knockback = request.no_knockback,
            .secondary = request.secondary};
}

}  // namespace

void explosion_spawn(World& world, const ExplosionRequest& request) {
    if (request.pushes) {
        // A negative owner is no fighter and must not be used as an index, so such a blast pushes
        // with a plain factor of 1.
        const float knockback = request.owner >= 0 ? fighter_stat(world.fighters[request.owner],
                                                                  StatId::knockback_dealt)
                                                   : 1.0f;
        fighters_push(world, request, knockback);
        dummy_push(world.stage, request, knockback);
    }
    world.projectiles.pending.push_back(explosion_make(request));

    world.cues->sound_trigger(request.sound);
    world.cues->shake_trigger(default_attack.shake);
    world.cues->burst_trigger(request.owner, request.centre, 0.0f, debris_burst);
}

void projectile_detonate(World& world, Projectile& projectile) {
    projectile.dead = true;
    projectile.hits_left = 0;

    // Scales damage and power alike but neither the radius nor the push. A fade of 0.5 and a bonus
    // of 1.2 make 0.6, so 20 damage becomes 12.
    const float strength = damage_fade(projectile, projectile.head) * ricochet_bonus(projectile);
    explosion_spawn(world, {.centre = projectile.head,
                            .radius = projectile_blast_radius(projectile),
                            .power = strength * projectile.power,
                            .damage = strength * projectile.damage,
                            .owner = projectile.owner,
                            .sound = SoundId::explosion,
                            .weapon = projectile.weapon,
                            .pushes = true,
                            .secondary = projectile.secondary});
}
