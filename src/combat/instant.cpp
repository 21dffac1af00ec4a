/*
 * Resolves attacks that strike along a line within a single call. `instant_attack_setup` steps the
 * start out of any wall, then treats the shot as a hook or as a beam. Either is cast to a `tail`
 * and bends there while that point is solid and ricochets remain. A hook bends in place and ends
 * with its head at the last tail, whereas each bend of a beam adds a separate piece to the list,
 * and an exploding beam goes off at the end of the last piece.
 */
#include "combat/instant.hpp"

#include "base/det_math.hpp"
#include "combat/bursts.hpp"
#include "combat/explosion.hpp"
#include "combat/formulas.hpp"
#include "combat/hits.hpp"
#include "combat/rays.hpp"
#include "combat/targets.hpp"
#include "world/stage/query.hpp"

namespace {

bool point_in_target(const World& world, int attacker, Vec2 point) {
    for (int target = 0; target < target_count(world); ++target) {
        // Overlap is not enough: a target that the attacker cannot hit lets the hook through.
        if (box_contains(target_box(world, target), point) &&
            target_hittable(world, attacker, target)) {
            return true;
        }
    }
    return false;
}

/// Unlike other rays, a hook's stops at the first body too.
Vec2 hook_cast(const World& world, const Projectile& hook, Vec2 start) {
    return ray_walk(start, vec2_from_angle(hook.angle), hook.range, [&](Vec2 point) {
        return point_in_target(world, hook.owner, point) || stage_point_solid(world.stage, point);
    });
}

bool ray_can_bend(const Stage& stage, const Projectile& ray) {
    // A solid tail means that a wall stopped the ray, not its range or a body.
    return ray.ricochets_left > 0 && stage_point_solid(stage, ray.tail);
}

void hook_setup(World& world, Projectile& hook, Vec2 start) {
    hook.tail = hook_cast(world, hook, start);
    // Each turn spends a ricochet, so the loop ends: with two left it bends at most twice.
    while (ray_can_bend(world.stage, hook)) {
        const Reflection bend = ray_reflect(world.stage, hook.tail, vec2_from_angle(hook.angle));
        hook.head = bend.point;
        hook.angle = bend.angle;
        hook.tail = hook_cast(world, hook, hook.head);
        projectile_ricochet(world, hook, hook.head);
    }

    // On a body it is the hit that latches it.
    hook.head = hook.tail;
    // The head must be in place first, as `hook_latch` measures the rope from it.
    if (stage_point_solid(world.stage, hook.head)) hook_latch(world, hook);
}

void ray_end_spray(World& world, const Projectile& ray) {
    world.cues->burst_trigger(ray.owner, ray.tail, ray.angle + pi, spray_burst);
}

void beam_setup(World& world, Projectile& beam, Vec2 start) {
    beam.tail = ray_cast(world.stage, start, vec2_from_angle(beam.angle), beam.range);
    ray_end_spray(world, beam);

    const Projectile last = beam_bounce_chain(world, beam, world.projectiles.live);
    if (!projectile_attack(beam).explodes) return;

    // The bonus comes from the last piece, which has counted the ricochets; `beam` itself stays
    // unbent.
    const float bonus = ricochet_bonus(last);
    explosion_spawn(world, {.centre = last.tail,
                            .radius = projectile_blast_radius(beam),
                            .power = beam.power * bonus,
                            .damage = beam.damage * bonus,
                            .owner = beam.owner,
                            .weapon = beam.weapon,
                            .secondary = beam.secondary});
}

}  // namespace

void instant_attack_setup(World& world, Projectile& shot) {
    const AttackDef& attack = projectile_attack(shot);
    const Vec2 muzzle = attack.kind == AttackKind::lash ? shot.base : shot.head;
    // The angle plus pi steps back against the line of fire.
    const Vec2 start = step_out_of_wall(world.stage, muzzle, shot.angle + pi);

    shot.velocity = {};
    if (attack.wall == WallStyle::latch) {
        hook_setup(world, shot, start);
    } else {
        beam_setup(world, shot, start);
    }
}

Projectile beam_bounce_chain(World& world, const Projectile& ray, std::vector<Projectile>& pieces) {
    // Copied before the loop, because `push_back` may move the list's elements and `ray` could be
    // one of them.
    Projectile piece = ray;
    while (ray_can_bend(world.stage, piece)) {
        beam_reflect(world.stage, piece, piece.range);
        projectile_ricochet(world, piece, piece.head);
        pieces.push_back(piece);
        ray_end_spray(world, piece);
    }
    return piece;
}
