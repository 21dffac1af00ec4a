/*
 * Moves attacks that start out tied to their owner: cones, swings, thrusts and the like.
 * `held_step` places an attack for the tick, working out its stroke from its time and not from its
 * last position. `held_wall_check` belongs after it, as it may revive an attack that the step has
 * just ended: a blocked swing turns round, another stroke is knocked loose, and both start afresh
 * by setting `clock` to `age`. A loose thrust that goes out and back ends its life by returning to
 * the anchor. `attack_rebound` instead spends a ricochet when the owner's body bounces.
 */
#include "combat/motion/held.hpp"

#include <algorithm>
#include <cmath>

#include "base/det_math.hpp"
#include "base/scalar.hpp"
#include "combat/formulas.hpp"
#include "combat/hits.hpp"
#include "combat/rays.hpp"
#include "combat/shapes.hpp"
#include "world/fighter/impulse.hpp"
#include "world/fighter/queries.hpp"
#include "world/items/loadout.hpp"
#include "world/items/trinkets.hpp"
#include "world/projectile_list.hpp"
#include "world/stage/query.hpp"

namespace {

/// A swing starts this far behind its aim. About 0.85 pi, but not the float nearest to that.
constexpr float backswing_angle = 2.670354f;  // rad

/// The share of the way that a returning blade turns in a tick, to point away from its owner.
constexpr float return_turn_rate = 0.2f;

constexpr float rebound_restitution = 1.0f;

Vec2 anchor_point(const Fighter& owner, const Projectile& projectile, const AttackDef& attack) {
    return attack.anchor == Anchor::hand ? fighter_hand_position(owner, projectile.hand)
                                         : box_centre(owner);
}

/// Keeps a cone at the offset from the aim that it was fired with, which `angle` remembers.
void aim_follow(const Fighter& owner, Projectile& cone, Vec2 anchor) {
    const float aim = vec2_angle(owner.aim_dir);
    // Only at age zero is `aim_angle` still the angle of firing. Fired at 1.2 with the aim at 1.0,
    // the cone stores 0.2; when the aim moves to 1.5, it points at 1.7.
    if (cone.age == 0.0f) cone.angle = cone.aim_angle - aim;
    cone.aim_angle = aim + cone.angle;

    const Vec2 direction = vec2_from_angle(cone.aim_angle);
    cone.base = anchor;
    cone.head = cone.base + direction * cone_mouth_offset;
    cone.tail = cone.head + direction * beam_reach(cone);
}

/// A thrust that a wall knocked loose comes back to its anchor, at the pace of its return stroke.
void fly_home(Projectile& projectile, Vec2 anchor) {
    const Vec2 offset = projectile.base - anchor;
    // The way out takes `outward_share` of the life and the way back `return_share`, so the same
    // path needs this speed. Shares of 0.25 and 0.75 would give a third of the outward speed.
    const float speed = outward_share * projectile.speed / return_share;
    // What will be left after this tick. Zero or less means that it arrives now, so the position
    // below is clamped to the anchor and the projectile dies.
    const float distance = vec2_length(offset) - speed * tick_time;

    // The remainder picks the shorter way round: from 3.0 to -3.0 it turns by about 0.28, not by
    // -6.
    const float turn = std::remainder(vec2_angle(offset) - projectile.angle, two_pi);
    projectile.angle += return_turn_rate * turn;
    projectile.aim_angle = projectile.angle;
    projectile.base = anchor + vec2_normalize(offset) * std::max(distance, 0.0f);
    projectile.head = projectile.base;
    projectile.dead = distance <= 0.0f;
}

/// How far the attack has moved along its path, px.
float stroke_travel(const Projectile& projectile, const AttackDef& attack) {
    const float time = projectile_time(projectile);
    const float life = projectile.life;
    // Easing in starts slowly but meets the plain stroke at the end of life: with a life of 0.4 s,
    // a time of 0.2 s counts as 0.1 s.
    float stroke = attack.ease_in ? time * time / life : time;

    const float turning_time = outward_share * life;
    if (attack.motion == Motion::out_and_back && time > turning_time) {
        // Falls evenly from `turning_time` to zero at the end of life. With a life of 1 s and a
        // turn at 0.25 s, a time of 0.625 s gives 0.125, half the peak. The maximum holds it at
        // zero once life is over.
        stroke = std::max(0.0f, (life - time) * turning_time / (life - turning_time));
    }
    return stroke * projectile.speed;
}

/// Copies are smaller, but are held as far out as the whole attack would be.
float hold_offset(const Fighter& owner, const Projectile& projectile, const AttackDef& attack) {
    const float offset = attack.hold_offset * projectile.size_scale;
    return fighter_stat(owner, StatId::copies) > 1.0f ? offset / copy_size_factor : offset;
}

// For an arc the travel is a length along the circle, so dividing by the range gives radians. With
// a range of 100 px the swing crosses its aim after about 267 px. The reach then becomes the full
// range, which keeps the tip on the circle.
void stroke_step(const Fighter& owner, Projectile& projectile, const AttackDef& attack,
                 Vec2 anchor) {
    float reach = stroke_travel(projectile, attack);
    if (attack.motion == Motion::arc) {
        const float sense = projectile.facing_left ? -1.0f : 1.0f;
        projectile.angle =
            (reach / projectile.range - backswing_angle) * sense + projectile.aim_angle;
        reach = projectile.range;
    }

    // A loose attack keeps the base where the wall left it, and no longer follows its owner.
    if (projectile.anchor_state == AnchorState::anchored) projectile.base = anchor;
    projectile.head =
        projectile.base +
        vec2_from_angle(projectile.aim_angle, hold_offset(owner, projectile, attack)) +
        vec2_from_angle(projectile.angle, reach);
    projectile.dead = projectile_life_over(projectile);
}

// Says whether a wall may turn the attack. A swing is exempt at age zero, since `swing_reverse`
// needs the place of an earlier tip.
bool can_glance(const Projectile& projectile, const AttackDef& attack) {
    // The uppercut, the cone and the lash each spend their ricochets in a way of their own.
    if (attack.rebound || attack.area == Area::cone || attack.kind == AttackKind::lash)
        return false;
    const bool swing_starting = attack.motion == Motion::arc && projectile.age == 0.0f;
    return attack.ricochets && projectile.ricochets_left > 0 && !swing_starting;
}

/// Starts the swing again, the other way round, from where its tip was last free.
void swing_reverse(Projectile& swing, Vec2 tip) {
    swing.facing_left = !swing.facing_left;
    swing.angle = vec2_angle(tip - swing.base);
    // Solves the arc formula of `stroke_step` for the aim, so that a stroke with no travel yet
    // begins exactly at `angle`. The side must be flipped first, as it decides the sign.
    swing.aim_angle = swing.angle + (swing.facing_left ? -backswing_angle : backswing_angle);
    swing.head = swing.tail = tip;
}

void knock_loose(Projectile& projectile, const Reflection& reflection) {
    projectile.anchor_state = AnchorState::loose;
    projectile.aim_angle = projectile.angle = reflection.angle;
    // All three points meet at the wall, so the new stroke grows from there along the reflected
    // angle.
    projectile.base = projectile.head = projectile.tail = reflection.point;
}

}  // namespace

void held_step(World& world, Projectile& projectile) {
    const AttackDef& attack = projectile_attack(projectile);
    const Fighter& owner = world.fighters[projectile.owner];
    const Vec2 anchor = anchor_point(owner, projectile, attack);
    // A still attack returns early, so its life is not checked here.
    if (attack.motion == Motion::still) {
        aim_follow(owner, projectile, anchor);
        return;
    }

    // Must be settled before `stroke_step`, which would mark the projectile dead at the end of its
    // life. Loose attacks with another motion do die there.
    if (projectile.anchor_state == AnchorState::loose && attack.motion == Motion::out_and_back &&
        projectile_life_over(projectile)) {
        projectile.anchor_state = AnchorState::returning;
    }
    if (projectile.anchor_state == AnchorState::returning) {
        fly_home(projectile, anchor);
    } else {
        stroke_step(owner, projectile, attack, anchor);
    }
}

void held_wall_check(World& world, Projectile& projectile, Vec2 previous_tail) {
    const AttackDef& attack = projectile_attack(projectile);
    const Stage& stage = world.stage;
    // With its base inside a wall, an attack has no free point to cast from.
    if (!can_glance(projectile, attack) || stage_point_solid(stage, projectile.base)) return;

    const Vec2 arm = projectile.tail - projectile.base;
    const Vec2 direction = vec2_from_angle(vec2_angle(arm));
    // Looks one step beyond the tip, so a wall just ahead of it counts too.
    const Vec2 reached = ray_cast(stage, projectile.base, direction, vec2_length(arm) + ray_step);
    if (!stage_point_solid(stage, reached)) return;

    // A swing uses only the point of this reflection, for the ricochet's effect; a thrust also
    // takes its angle.
    const Reflection reflection = ray_reflect(stage, reached, direction);
    if (attack.motion == Motion::arc) {
        swing_reverse(projectile, previous_tail);
    } else {
        knock_loose(projectile, reflection);
    }
    // The step may have ended the stroke in this same tick, but the ricochet gives it a new one.
    projectile.dead = false;
    projectile.clock = projectile.age;
    projectile_ricochet(world, projectile, reflection.point);
}

// Holding the button is not enough: the hand must still hold the weapon slot that the attack came
// from. A negative slot means that the hand has none.
bool attack_sustained(const Fighter& owner, const Projectile& projectile) {
    if (!fighter_button_held(owner, Action::attack)) return false;
    const int slot = fighter_hand_slot(owner, projectile.hand);
    return slot >= 0 && fighter_weapon_slot(owner, slot) == projectile.slot;
}

// Tries the first of the fighter's live attacks that can rebound and has a ricochet left. If the
// body does not bounce, it gives up without trying another.
bool attack_rebound(World& world, Fighter& fighter, Vec2 velocity) {
    for (Projectile& projectile : world.projectiles.live) {
        if (!projectile_owned(projectile, fighter) || projectile.ricochets_left <= 0 ||
            !projectile_attack(projectile).rebound) {
            continue;
        }
        // The bounce comes first, so a failed one costs no ricochet.
        if (body_bounce(fighter, velocity, rebound_restitution) <= 0.0f) return false;
        projectile.clock = projectile.age;
        projectile_ricochet(world, projectile, projectile.head);
        return true;
    }
    return false;
}
