/*
 * Advances one projectile by a tick. Its hit radius and remaining hits are settled first, then the
 * motion shared by its family runs, then the step for its kind, which may rework what the motion
 * set. An attack tied to a weapon that has left its slot is marked dead before that last step.
 * Head, tail, base and angle are the state that these stages share, so their order in
 * projectile_step matters.
 */
#include "combat/motion/step.hpp"

#include <algorithm>
#include <cmath>

#include "base/det_math.hpp"
#include "combat/bursts.hpp"
#include "combat/motion/flight.hpp"
#include "combat/motion/held.hpp"
#include "combat/motion/lash.hpp"
#include "combat/motion/vacuum.hpp"
#include "combat/shapes.hpp"
#include "combat/teleport.hpp"
#include "world/fighter/impulse.hpp"
#include "world/fighter/queries.hpp"
#include "world/items/trinkets.hpp"
#include "world/projectile_list.hpp"
#include "world/stage/query.hpp"

namespace {

constexpr float rocket_length = 7.0f;  // px from the head to the exhaust
constexpr float lance_length = 40.0f;  // px

constexpr float hammer_bounce_speed = 380.0f;  // px/s
constexpr float slam_bounce_factor = 1.5f;
constexpr float slam_radius_factor = 1.05f;  // of its range

constexpr BurstParams lunge_burst{
    .life = 0.25f, .size = 2.0f, .speed = 120.0f, .spread = 0.2f, .count = 2};
constexpr BurstParams slam_burst{.angle_offset = -half_pi,
                                 .gravity = 600.0f,
                                 .life = 0.6f,
                                 .size = 4.0f,
                                 .speed = 260.0f,
                                 .spread = 1.2566371f,
                                 .count = 24};

/// A beam's or a crack's far end stays where it struck, while its near end follows the hand.
void struck_ray_step(const Fighter& owner, Projectile& ray, float progress) {
    // Set before the early return, so that reflected pieces expire as well.
    ray.dead = progress >= 1.0f;
    if (ray.ricochet_count != 0) return;  // a reflected piece does not start at the hand

    ray.base = fighter_hand_position(owner, ray.hand);
    ray.angle = vec2_angle(ray.tail - ray.base);
    ray.head = ray.base + vec2_from_angle(ray.angle, grip_length);
}

void airblast_step(World& world, Projectile& airblast) {
    airblast.dead = projectile_life_over(airblast);
    // The blast acts at age zero; on later ticks it just lives out its time.
    if (airblast.age <= 0.0f) airblast_burst(world, airblast);
}

/// An armed mine blinks, faster and with a beep as its time runs out.
void mine_step(World& world, Projectile& mine) {
    if (!mine_armed(mine)) return;
    mine.blink -= tick_time;
    if (mine.blink > 0.0f) return;

    mine.blink = stuck_fade(mine);
    if (projectile_time(mine) > mine.life - mine_warning_time) {
        world.cues->sound_trigger(SoundId::beep);
    }
}

/// The lance is a capsule of fixed length that ends at the thrust's tip.
void poke_step(World& world, Projectile& poke, float progress) {
    const float length = lance_length * poke.size_scale;
    // Here head is still the thrust's tip. The tail is kept at least a lance's length from the
    // base, so the rear end cannot fall behind the hand: at scale 1, a thrust of 25 px puts the
    // tail at 40 and the head at 0, one of 60 px puts them at 60 and 20.
    const float reach = std::max(vec2_distance(poke.base, poke.head), length);
    const Vec2 direction = vec2_from_angle(poke.angle);
    poke.tail = poke.base + direction * reach;
    poke.head = poke.tail - direction * length;

    if (poke.charged == 1 && progress < outward_share) {
        world.cues->burst_trigger(poke.owner, poke.tail, poke.angle + pi, lunge_burst);
    }
}

void rocket_smoke(World& world, const Projectile& rocket) {
    const Vec2 exhaust = rocket.head - vec2_from_angle(rocket.angle, rocket_length);
    world.cues->burst_trigger(rocket.owner, exhaust, rocket.angle + pi, puff_burst);
}

/// The ball circles for as long as Attack is held, and always finishes its turn.
void spin_step(World& world, Projectile& spin) {
    // One turn is a circumference travelled at the ball's speed: a range of 50 px at 314 px/s
    // takes about 1 s.
    const float turn_time = spin.range * two_pi / spin.speed;
    const float time = projectile_time(spin);
    const float turns = std::floor(time / turn_time);

    if (!attack_sustained(world.fighters[spin.owner], spin)) {
        // Ends the life with the current turn: let go at 1.2 s with turns of 0.5 s, it ends at 1.5
        // s. The minimum holds that end in place when the count reaches the next turn, and
        // pressing Attack again does not lengthen it.
        spin.life = std::min((turns + 1.0f) * turn_time, spin.life);
    } else if (turns > std::floor((time - tick_time) / turn_time)) {
        world.cues->sound_trigger(projectile_attack(spin).fire_sound);
    }
}

/// A hammer that strikes a wall throws its owner the other way.
void swing_bounce(World& world, Projectile& swing) {
    Fighter& owner = world.fighters[swing.owner];
    const Vec2 away = vec2_from_angle(swing.aim_angle + pi);
    const Vec2 velocity = body_velocity(owner);
    // Removes the part of the velocity that runs against the throw and keeps the rest. With away
    // at (-1, 0), a velocity of (200, 50) becomes (0, 50), while one of (-80, 50) is left as it
    // is.
    body_set_velocity(owner, velocity - away * std::min(0.0f, vec2_dot(away, velocity)));

    const float strength = swing.charged == 1 ? slam_bounce_factor : 1.0f;
    const float movement = fighter_stat(owner, StatId::weapon_movement);
    fighter_push(owner, away * hammer_bounce_speed * strength * movement);

    swing.swing_hit = true;
    world.cues->sound_trigger(SoundId::bounce);
    world.cues->burst_trigger(swing.owner, swing.head, 0.0f, fizzle_burst);
}

void swing_step(World& world, Projectile& swing) {
    if (!swing.swing_hit && stage_point_solid(world.stage, swing.head)) swing_bounce(world, swing);

    // On its last tick a slam hits everything around the hammer's head.
    if (swing.dead && swing.charged == 1) {
        // Replaces the radius that projectile_step set earlier in this tick: a range of 40 px
        // gives 42 px.
        swing.hit_radius = swing.range * slam_radius_factor;
        world.cues->sound_trigger(SoundId::slam);
        world.cues->shake_trigger(projectile_attack(swing).shake);
        world.cues->burst_trigger(swing.owner, swing.head, 0.0f, slam_burst);
    }
}

void kind_step(World& world, Projectile& projectile, AttackKind kind, float progress) {
    const Fighter& owner = world.fighters[projectile.owner];
    switch (kind) {
        case AttackKind::airblast: airblast_step(world, projectile); break;
        case AttackKind::beam: struck_ray_step(owner, projectile, progress); break;
        case AttackKind::explosion: projectile.dead = progress >= 1.0f; break;
        case AttackKind::mine: mine_step(world, projectile); break;
        case AttackKind::poke: poke_step(world, projectile, progress); break;
        case AttackKind::rocket: rocket_smoke(world, projectile); break;
        case AttackKind::spin: spin_step(world, projectile); break;
        case AttackKind::suck: suction_step(world, projectile); break;
        case AttackKind::swing: swing_step(world, projectile); break;
        case AttackKind::teleport: teleport_step(world, projectile); break;
        case AttackKind::lash:
            // Pieces made by lash_split are charged too, so they take this path instead of
            // swinging with the hand.
            if (projectile.charged == 1) {
                struck_ray_step(owner, projectile, progress);
            } else {
                lash_step(world, projectile, progress);
            }
            break;
        default: break;  // its motion is all that it does
    }
}

/// A mine, a thrown ball or a hook lasts only while its slot holds the weapon that it came from.
bool weapon_gone(const Fighter& owner, const Projectile& projectile, const AttackDef& attack) {
    if (!attack.mine_rest && !attack.tethered) return false;
    // An invalid slot counts as gone, and testing it first keeps it from indexing the array.
    return !index_valid(projectile.slot, max_item_slots) ||
           owner.weapon_ids[projectile.slot] != projectile.fired_weapon;
}

// These kinds manage their own tail; copying the head over it would lose, for instance, the point
// that a beam struck.
bool kind_places_tail(AttackKind kind) {
    return kind == AttackKind::beam || kind == AttackKind::poke || kind == AttackKind::lash;
}

}  // namespace

void projectile_step(World& world, Projectile& projectile) {
    const AttackDef& attack = projectile_attack(projectile);
    const bool held = attack.anchor != Anchor::free;
    const bool flies = !held && attack.motion != Motion::still;
    // Saved before the motion can move the tail, since held_wall_check needs to know where it was.
    const Vec2 previous_tail = projectile.tail;
    const float progress = projectile_progress(projectile);

    projectile.hit_radius =
        attack.area == Area::blast ? projectile.range : attack.hit_radius * projectile.size_scale;
    // An instant attack loses its remaining hits once its first tick is past.
    if (attack.instant && projectile.age > 0.0f) projectile.hits_left = 0;

    if (held) held_step(world, projectile);
    if (flies) flight_step(world, projectile);

    if (weapon_gone(world.fighters[projectile.owner], projectile, attack)) {
        projectile.dead = true;
        if (attack.mine_rest) {
            world.cues->projectile_burst(projectile, projectile.head, 0.0f, puff_burst);
        }
        return;
    }

    kind_step(world, projectile, attack.kind, progress);

    if (!flies && !kind_places_tail(attack.kind)) projectile.tail = projectile.head;
    // A suction sets this flag and wall_hit reads it, so it is cleared once this tick's motion is
    // over.
    projectile.sucked = false;
    if (held) held_wall_check(world, projectile, previous_tail);
}
