/*
 * Decides what a projectile does when its path meets the stage, and moves those that stay in
 * contact with it. wall_hit works from the free position in head and the blocked point it is
 * given, and turns to the attack's wall style once suction and ricochets are ruled out. A bolt
 * that starts to crawl is latched, and bolt_crawl feels its way along the surface in short steps.
 * rolling_step instead builds a Body for the tick, lets the stage move it, bounces it and copies
 * the result back.
 */
#include "combat/motion/wall.hpp"

#include <algorithm>
#include <cmath>

#include "base/det_math.hpp"
#include "combat/bursts.hpp"
#include "combat/explosion.hpp"
#include "combat/hits.hpp"
#include "combat/rays.hpp"
#include "world/stage/collision.hpp"
#include "world/stage/query.hpp"

namespace {

constexpr float stuck_arrow_time = 2.5f;  // s

constexpr int max_snap_distance = 10;  // px from the last free sample to the surface
constexpr int crawl_turns = 12;        // steps in the half circle of headings that a bolt tries

/// A body without ricochets needs this speed to bounce; one with them leaves at no less.
constexpr float lively_bounce_speed = 60.0f;  // px/s
constexpr float roll_spin_factor = 3.0f;      // rad for each circumference rolled

void shatter(World& world, Projectile& projectile) {
    projectile.dead = true;
    impact_sound(world, projectile_kind(projectile));
    projectile_fizzle(world, projectile, projectile.head);
}

void halt(World& world, Projectile& projectile) {
    projectile.velocity = {};
    impact_sound(world, projectile_kind(projectile));
}

void arrow_stick(World& world, Projectile& arrow, Vec2 blocked) {
    arrow.latched = true;
    // The stay is added to the time already used: an arrow that sticks at 1.2 s gets a life of 3.7
    // s.
    arrow.life = projectile_time(arrow) + stuck_arrow_time;
    arrow.hits_left = 0;
    halt(world, arrow);
    projectile_fizzle(world, arrow, blocked);
}

// Crawling.

/// Points out of the surface between a free point and a blocked one.
Vec2 surface_normal(const Stage& stage, Vec2 free, Vec2 blocked) {
    const Vec2 slope_normal = stage_normal_at(stage, blocked);
    if (slope_normal != Vec2{}) return vec2_normalize(slope_normal);
    // Tries the vertical part of the move alone: if that is blocked, the surface is a floor or a
    // ceiling, otherwise a side wall. From (10, 10) to (12, 14) it tests (10, 14), and solid there
    // gives the normal (0, -1).
    if (stage_point_solid(stage, {free.x, blocked.y})) {
        return {0.0f, blocked.y > free.y ? -1.0f : 1.0f};
    }
    return {blocked.x > free.x ? -1.0f : 1.0f, 0.0f};
}

void crawl_start(const Stage& stage, Projectile& bolt, Vec2 blocked) {
    const Vec2 normal = surface_normal(stage, bolt.head, blocked);
    // Closes the gap a pixel at a time and stops while the head is still free, since bolt_crawl
    // kills a bolt whose head is in solid ground.
    for (int i = 0; i < max_snap_distance && !stage_point_solid(stage, bolt.head - normal); ++i) {
        bolt.head -= normal;
    }

    const Vec2 clockwise{-normal.y, normal.x};
    // Picks the way along the surface that agrees with the flight. For a normal of (0, -1),
    // clockwise is (1, 0), so a velocity of (300, 200) gives side 1 and one of (-300, 200) gives
    // -1; a dead-on hit gives 1.
    bolt.crawl_side = vec2_dot(bolt.velocity, clockwise) >= 0.0f ? 1.0f : -1.0f;
    bolt.velocity = bolt.speed * (clockwise * bolt.crawl_side);
    bolt.latched = true;
}

/// Takes the free heading nearest to the surface, so the bolt hugs it round corners of both kinds.
void crawl_advance(const Stage& stage, Projectile& bolt) {
    const float heading = vec2_angle(bolt.velocity);
    for (int turn = 0; turn <= crawl_turns; ++turn) {
        // Sweeps from straight into the surface, 90 degrees, to straight away from it, -90, in
        // steps of 15. Early headings round an outer corner and late ones climb out of an inner
        // one.
        const float toward_surface = half_pi - to_float(turn) * pi / to_float(crawl_turns);
        const Vec2 direction = vec2_from_angle(toward_surface * bolt.crawl_side + heading);
        const Vec2 next = bolt.head + direction * creep_step;
        if (stage_point_solid(stage, next)) continue;

        bolt.head = next;
        bolt.velocity = direction * bolt.speed;
        return;
    }
    bolt.velocity = -bolt.velocity;  // a dead end
}

// Rolling.

struct BounceRule {
    float threshold = 0.0f;  ///< px/s into a surface, above which a contact is a bounce
    float least_speed = 0.0f;
    float restitution = 0.0f;

    float speed_out(float speed_in) const { return std::max(least_speed, speed_in * restitution); }
};

/// Bounces one component of a velocity, if the move stopped it.
bool axis_bounce(float& velocity, float before, const BounceRule& rule) {
    // A component that is still moving was not stopped. The strict comparison also keeps one that
    // was zero before the move from bouncing when the threshold is 0.
    if (velocity != 0.0f || !(std::abs(before) > rule.threshold)) return false;
    velocity = std::copysign(rule.speed_out(std::abs(before)), -before);
    return true;
}

/// `before` is the body's velocity before its move. True when it bounced.
bool body_rebound(Body& body, Vec2 before, const BounceRule& rule) {
    const Vec2 normal = body.contact_normal;
    if (normal == Vec2{}) {
        const bool bounced_x = axis_bounce(body.vx, before.x, rule);
        const bool bounced_y = axis_bounce(body.vy, before.y, rule);
        if (bounced_y) body.on_ground = false;
        return bounced_x || bounced_y;
    }

    const float outward = vec2_dot(normal, before);
    if (!(outward < -rule.threshold)) return false;
    body.on_ground = false;
    // Swaps the inward part for the outgoing speed and keeps the slide along the slope. With a
    // normal of (0.6, -0.8), a velocity of (0, 100) and an outgoing speed of 40, outward is -80
    // and the result is (72, 4).
    body_set_velocity(body, before - normal * outward + normal * rule.speed_out(-outward));
    return true;
}

Body rolling_body(const Projectile& projectile, float size) {
    Body body;
    body.x = projectile.head.x - 0.5f * size;
    body.y = projectile.head.y - 0.5f * size;
    body.w = body.h = size;
    body_set_velocity(body, projectile.velocity);
    body.ground_slope = projectile.ground_slope;
    body.on_ground = projectile.grounded;
    return body;
}

void rolling_bounce(World& world, Projectile& projectile, Body& body, Vec2 before) {
    const AttackDef& attack = projectile_attack(projectile);
    const bool ricochets = projectile.ricochets_left > 0;
    // Without ricochets, a contact at 60 px/s or less does not bounce, so the body can settle and
    // roll; with one left, any speed into the surface is enough.
    const BounceRule rule{.threshold = ricochets ? 0.0f : lively_bounce_speed,
                          .least_speed = ricochets ? lively_bounce_speed : 0.0f,
                          .restitution = attack.restitution};
    if (!body_rebound(body, before, rule)) return;

    if (ricochets) {
        projectile_ricochet(world, projectile, projectile.head);
        projectile.clock = projectile.age;
    } else {
        impact_sound(world, attack.kind);
    }
}

/// How far the drawn body turns in a tick, rad.
float rolling_turn(const Body& body) {
    const float turn = body.vx * roll_spin_factor * tick_time;
    const float circumference = body.w * pi;
    return circumference > 1.0f ? turn / circumference : turn;
}

}  // namespace

void wall_hit(World& world, Projectile& projectile, Vec2 blocked) {
    // What a Vacuum drags into a wall only glances off it, at no cost.
    if (projectile.sucked) {
        projectile.velocity =
            bounce_velocity(world.stage, projectile.head, blocked, projectile.velocity);
        return;
    }
    // Comes before the wall style, so a projectile that would die, detonate or stick does so once
    // its ricochets are spent.
    if (projectile.ricochets_left > 0) {
        wall_ricochet(world, projectile, blocked);
        return;
    }

    switch (projectile_attack(projectile).wall) {
        case WallStyle::die: shatter(world, projectile); break;
        case WallStyle::detonate:
            projectile.head = blocked;
            projectile_detonate(world, projectile);
            break;
        case WallStyle::stick:
            if (stage_tile_at(world.stage, blocked) == TileKind::block) {
                shatter(world, projectile);
            } else {
                arrow_stick(world, projectile, blocked);
            }
            break;
        case WallStyle::crawl: crawl_start(world.stage, projectile, blocked); break;
        case WallStyle::bounce:
        case WallStyle::stop:
        case WallStyle::pass: halt(world, projectile); break;
        case WallStyle::turn_back:
            projectile.recalled = true;
            projectile_fizzle(world, projectile, projectile.head);
            halt(world, projectile);
            break;
        case WallStyle::latch:
            projectile.head = blocked;
            hook_latch(world, projectile);
            break;
    }
}

void wall_ricochet(World& world, Projectile& projectile, Vec2 blocked) {
    projectile.velocity =
        bounce_velocity(world.stage, projectile.head, blocked, projectile.velocity);
    projectile.angle = vec2_angle(projectile.velocity);
    // Distance from base and time used both start afresh at the bounce.
    projectile.base = projectile.head;
    projectile.clock = projectile.age;
    projectile_ricochet(world, projectile, projectile.head);
}

void bolt_crawl(const Stage& stage, Projectile& projectile) {
    // At least one step, so a slow bolt still moves, and capped to bound the work of a fast one.
    const int steps =
        std::clamp(float_to_int(projectile.speed * tick_time / creep_step), 1, max_creep_steps);
    for (int step = 0; step < steps; ++step) crawl_advance(stage, projectile);

    projectile.angle = vec2_angle(projectile.velocity);
    if (stage_point_solid(stage, projectile.head)) projectile.dead = true;  // buried
}

void rolling_step(World& world, Projectile& projectile) {
    const AttackDef& attack = projectile_attack(projectile);
    Body body = rolling_body(projectile, attack.body_size * projectile.size_scale);
    if (body.on_ground) {
        const float slope = body.ground_slope;
        // The horizontal part of gravity's pull along a slope: none on the flat, half of gravity
        // at a slope of 1.
        body.vx += attack.gravity * slope / (slope * slope + 1.0f) * tick_time;
    }

    // Taken before the move, which zeroes the components it stops; axis_bounce needs the speed
    // they had.
    const Vec2 before = body_velocity(body);
    stage_move_body(world.stage, body);
    rolling_bounce(world, projectile, body, before);

    if (body.on_ground && body.ground_slope == 0.0f) {
        const float slowing = attack.friction * tick_time;
        // Brings the speed toward zero without passing it: with a slowing of 2, 5 becomes 3, -5
        // becomes -3 and 1 becomes 0.
        body.vx = std::min(body.vx + slowing, std::max(body.vx - slowing, 0.0f));
    }

    projectile.grounded = body.on_ground;
    projectile.ground_slope = body.ground_slope;
    projectile.velocity = body_velocity(body);
    projectile.head = box_centre(body);
    projectile.angle += rolling_turn(body);
}
