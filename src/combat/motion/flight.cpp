#include "combat/motion/flight.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/det_math.hpp"
#include "base/scalar.hpp"
#include "combat/bursts.hpp"
#include "combat/explosion.hpp"
#include "combat/motion/wall.hpp"
#include "world/fighter/queries.hpp"
#include "world/stage/query.hpp"

namespace {

constexpr float samples_per_pixel = 0.125f;  // no platform is thinner than the gap between two
constexpr float rest_speed = 40.0f;          // px/s
constexpr float homing_dead_zone = 10.0f;    // px round the aim point

/// The share of the way to its place on the ring that a wisp covers in a tick.
constexpr float orbit_easing = 14.0f * tick_time;

constexpr float return_speed_factor = 0.5f;  // without a rope to pull it
constexpr float catch_distance = 10.0f;      // px from the hand

/// Moves the head from `start` along `move` for as long as the way is free. Returns the first
/// point in a wall, if it met one.
std::optional<Vec2> head_advance(const Stage& stage, Projectile& projectile, Vec2 start, Vec2 move,
                                 bool walls_only) {
    const int samples = float_to_int(vec2_length(move) * samples_per_pixel + 1.0f);
    for (int sample = 1; sample <= samples; ++sample) {
        const Vec2 point = start + move * (to_float(sample) / to_float(samples));
        if (walls_only ? stage_point_wall(stage, point) : stage_point_solid(stage, point)) {
            return point;
        }
        projectile.head = point;
    }
    return std::nullopt;
}

// Wisps.

void orbit_step(const Fighter& owner, Projectile& wisp) {
    const Vec2 place = vec2_from_angle(wisp.orbit_angle, wisp.orbit_radius);
    wisp.orbit_offset = vec2_mix(wisp.orbit_offset, place, orbit_easing);
    wisp.head = wisp.base = wisp.tail = box_centre(owner) + wisp.orbit_offset;
    wisp.clock = wisp.age;
}

/// Until now its `angle` was its offset from the aim.
void orbit_leave(World& world, const Fighter& owner, Projectile& wisp) {
    wisp.angle = vec2_angle(input_aim(owner.input) - wisp.head) + wisp.angle;
    wisp.velocity = vec2_from_angle(wisp.angle, wisp.speed);
    world.cues->sound_trigger(SoundId::wisp);
}

// The way home.

/// A recalled projectile with a ricochet left bounces off a wall in its way, and is free again.
void return_bounce(World& world, Projectile& projectile, const AttackDef& attack) {
    const Vec2 start = projectile.head;
    const Vec2 hand = fighter_hand_position(world.fighters[projectile.owner], projectile.hand);
    const float speed = projectile.speed * (attack.tethered ? 1.0f : return_speed_factor);
    const Vec2 velocity = vec2_normalize(hand - start) * speed;

    const auto blocked = head_advance(world.stage, projectile, start, velocity * tick_time, false);
    if (!blocked) {
        projectile.head = start;
        return;
    }
    projectile.recalled = false;
    projectile.rest_age = infinity;
    projectile.velocity = velocity;
    wall_ricochet(world, projectile, *blocked);
}

/// A rope pulls straight to the main hand, through walls.
void reel_in(const Fighter& owner, Projectile& projectile) {
    const Vec2 way = fighter_hand_position(owner, 0) - projectile.head;
    const float distance = vec2_length(way);
    projectile.head += vec2_normalize(way) * std::min(projectile.speed * tick_time, distance);
    projectile.dead = distance < catch_distance;
}

/// Takes the move, or else whichever of its two parts is free.
bool head_slide(const Stage& stage, Projectile& projectile, Vec2 move) {
    for (const Vec2 attempt : {move, Vec2{move.x, 0.0f}, Vec2{0.0f, move.y}}) {
        if (attempt == Vec2{} || stage_point_solid(stage, projectile.head + attempt)) continue;
        projectile.head += attempt;
        return true;
    }
    return false;
}

/// Without a rope it slides along the walls in its way, and is lost when it gets stuck.
void glide_home(World& world, Projectile& projectile) {
    const Vec2 hand = fighter_hand_position(world.fighters[projectile.owner], projectile.hand);
    const Vec2 way = hand - projectile.head;
    const float distance = vec2_length(way);
    projectile.dead = distance < catch_distance;
    if (projectile.dead) return;

    const float travel = std::min(projectile.speed * return_speed_factor * tick_time, distance);
    const int steps = std::min(float_to_int(travel / creep_step + 1.0f), max_creep_steps);
    const Vec2 move = vec2_normalize(way) * (travel / to_float(steps));
    for (int step = 0; step < steps; ++step) {
        if (head_slide(world.stage, projectile, move)) continue;
        projectile_fizzle(world, projectile, projectile.head);
        projectile.dead = true;
        return;
    }
}

// Free flight.

void steer_to_aim(Projectile& projectile, const AttackDef& attack, Vec2 aim, float speed) {
    const Vec2 way = aim - projectile.head;
    if (!(vec2_length(way) > homing_dead_zone)) return;

    const float heading = vec2_angle(projectile.velocity);
    const float max_turn = attack.homing * tick_time;
    const float turn = std::remainder(vec2_angle(way) - heading, two_pi);
    projectile.velocity = vec2_from_angle(heading + std::clamp(turn, -max_turn, max_turn), speed);
}

void velocity_update(const Fighter& owner, Projectile& projectile, const AttackDef& attack) {
    const float speed = vec2_length(projectile.velocity);
    if (attack.homing > 0.0f && speed > 0.0f) {
        steer_to_aim(projectile, attack, input_aim(owner.input), speed);
    }
    if (attack.accel > 0.0f && speed > 0.0f) {
        const float faster =
            std::min(speed + attack.accel * tick_time, projectile.speed * attack.top_speed);
        projectile.velocity = vec2_normalize(projectile.velocity) * faster;
    }
    projectile.velocity *= attack.drag;
    projectile.velocity.y += projectile.sucked ? 0.0f : attack.gravity * tick_time;
}

void rest_check(Projectile& projectile, const AttackDef& attack) {
    const bool may_rest = attack.mine_rest || attack.motion == Motion::out_and_back;
    if (may_rest && std::isinf(projectile.rest_age) &&
        vec2_length(projectile.velocity) < rest_speed) {
        projectile.velocity = {};
        projectile.rest_age = projectile.age;
    }
}

/// Takes away the speed that would carry it beyond the end of its rope.
void tether_hold(const Fighter& owner, Projectile& projectile) {
    const Vec2 hand = fighter_hand_position(owner, projectile.hand);
    const Vec2 rope = projectile.head + projectile.velocity * tick_time - hand;
    if (vec2_length(rope) > projectile.range) {
        const Vec2 rope_end = hand + vec2_normalize(rope) * projectile.range;
        projectile.velocity = (rope_end - projectile.head) * (1.0f / tick_time);
    }
}

/// `start` is where the head was when the tick began.
void fly(World& world, Projectile& projectile, const AttackDef& attack, Vec2 start) {
    const Fighter& owner = world.fighters[projectile.owner];
    velocity_update(owner, projectile, attack);
    rest_check(projectile, attack);
    if (attack.face_velocity && projectile.velocity != Vec2{}) {
        projectile.angle = vec2_angle(projectile.velocity);
    }
    if (attack.tethered) tether_hold(owner, projectile);

    const Vec2 next = projectile.head + projectile.velocity * tick_time;
    if (attack.wall == WallStyle::bounce) {
        rolling_step(world, projectile);
    } else if (attack.wall == WallStyle::pass && projectile.ricochets_left <= 0) {
        projectile.head = next;
    } else if (const auto blocked =
                   head_advance(world.stage, projectile, start, next - start, attack.walls_only)) {
        wall_hit(world, projectile, *blocked);
    }
}

void life_end(World& world, Projectile& projectile, const AttackDef& attack) {
    if (attack.tethered) {
        projectile.recalled = true;
    } else if (attack.explodes) {
        projectile_detonate(world, projectile);
    } else {
        projectile.dead = true;
        if (attack.wall == WallStyle::die) projectile_fizzle(world, projectile, projectile.head);
    }
}

}  // namespace

void flight_step(World& world, Projectile& projectile) {
    const AttackDef& attack = projectile_attack(projectile);
    const Fighter& owner = world.fighters[projectile.owner];
    const Vec2 start = projectile.head;

    if (attack.orbits) {
        if (projectile.held || projectile.event_time > projectile.age) {
            orbit_step(owner, projectile);
            return;
        }
        if (projectile.velocity == Vec2{}) orbit_leave(world, owner, projectile);
    }

    if (attack.motion == Motion::out_and_back &&
        projectile.age >= projectile.rest_age + attack.hover_time) {
        projectile.recalled = true;
    }
    if (projectile.recalled && projectile.ricochets_left > 0) {
        return_bounce(world, projectile, attack);
    }

    if (projectile.recalled && attack.tethered) {
        reel_in(owner, projectile);
    } else if (projectile.recalled) {
        glide_home(world, projectile);
    } else if (!projectile.latched) {
        fly(world, projectile, attack, start);
    } else if (attack.wall == WallStyle::crawl) {
        bolt_crawl(world.stage, projectile);
    }

    // Its hit capsule spans this tick's travel.
    projectile.tail = start;
    if (!projectile.dead && !projectile.recalled && projectile_life_over(projectile)) {
        life_end(world, projectile, attack);
    }
}
