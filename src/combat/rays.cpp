/*
 * Walks straight lines through the stage in steps of `ray_step` and turns them where they meet a
 * wall. The ray cast and the search for a way out of a wall are one walk with different stop
 * conditions. A reflection goes back one step from the blocked point and mirrors the direction
 * with `bounce_velocity`, and both the single beam and the bent polyline are built on that.
 */
#include "combat/rays.hpp"

#include <algorithm>

#include "base/det_math.hpp"
#include "base/scalar.hpp"
#include "world/stage/query.hpp"

namespace {

/// How far a weapon held inside a wall is pulled back: the length of a muzzle.
constexpr float max_wall_depth = 18.0f;  // px

/// More than that depth takes. Far outside the stage a step is too small to change a float, and
/// only this count ends the search.
constexpr int max_steps_out_of_wall = 32;

/// The angle between neighbouring copies: wide attacks need more room.
float copy_angle_step(AttackKind kind) {
    switch (kind) {
        case AttackKind::poke:
        case AttackKind::punch:
        case AttackKind::slash:
        case AttackKind::swing:
        case AttackKind::uppercut: return 0.5f;
        case AttackKind::boomerang:
        case AttackKind::ball_throw:
        case AttackKind::mine: return 0.3f;
        default: return 0.06f;
    }
}

}  // namespace

Vec2 ray_cast(const Stage& stage, Vec2 start, Vec2 direction, float length) {
    return ray_walk(start, direction, length,
                    [&](Vec2 point) { return stage_point_solid(stage, point); });
}

Vec2 step_out_of_wall(const Stage& stage, Vec2 start, float angle) {
    // The full 18 px take 9 steps of 2 px, so a limit of 32 cannot cut an ordinary search short.
    int steps = 0;
    return ray_walk(start, vec2_from_angle(angle), max_wall_depth, [&](Vec2 point) {
        return !stage_point_solid(stage, point) || ++steps > max_steps_out_of_wall;
    });
}

Vec2 bounce_velocity(const Stage& stage, Vec2 free, Vec2 blocked, Vec2 velocity) {
    const Vec2 normal = stage_normal_at(stage, blocked);
    // With a normal of (0, -1), a velocity of (3, 4) has a dot product of -4 and becomes (3, -4):
    // only the part that runs into the wall flips.
    if (normal != Vec2{}) return velocity - normal * (2.0f * vec2_dot(velocity, normal));

    // Without a normal, each axis is tried on its own from the free point, and an axis that runs
    // into the wall alone is the one to flip.
    const bool blocked_x = stage_point_solid(stage, {blocked.x, free.y});
    const bool blocked_y = stage_point_solid(stage, {free.x, blocked.y});
    if (!blocked_x && !blocked_y) return -velocity;  // straight onto a corner
    return {blocked_x ? -velocity.x : velocity.x, blocked_y ? -velocity.y : velocity.y};
}

Reflection ray_reflect(const Stage& stage, Vec2 blocked, Vec2 direction) {
    const Vec2 free = blocked - direction * ray_step;
    return {free, vec2_angle(bounce_velocity(stage, free, blocked, direction))};
}

void beam_reflect(const Stage& stage, Projectile& beam, float length) {
    // The tail serves as the blocked point. The angle and head must be replaced before the cast
    // below, which starts from both.
    const Reflection reflection = ray_reflect(stage, beam.tail, vec2_from_angle(beam.angle));
    beam.angle = reflection.angle;
    beam.head = reflection.point;
    beam.tail = ray_cast(stage, beam.head, vec2_from_angle(beam.angle), length);
}

BentLine polyline_bounce(const Stage& stage, Vec2 start, Vec2 end, int bounces) {
    BentLine line{.storage = {start, end}, .count = 2};
    if (bounces <= 0) return line;

    // The start is pulled back against the segment's direction while the end stays, so the length
    // measured below includes the pull. A free start does not move.
    line.storage[0] = step_out_of_wall(stage, start, vec2_angle(end - start) + pi);
    // Two points at first and one more for each of at most 7 bends fill the 9 places of `storage`.
    for (int bend = 0; bend < std::min(bounces, max_polyline_bends); ++bend) {
        const Vec2 from = line.storage[line.count - 2];
        Vec2& to = line.storage[line.count - 1];
        const float length = vec2_distance(from, to);
        const Vec2 direction = vec2_from_angle(vec2_angle(to - from));

        const Vec2 reached = ray_cast(stage, from, direction, length);
        // An unhindered walk ends at `length` or just past it, so a shorter one met a wall.
        // Otherwise `to` keeps its exact end.
        const bool stopped_short = vec2_distance(from, reached) < length;
        if (!stopped_short) break;

        const Reflection reflection = ray_reflect(stage, reached, direction);
        // For a length of 100 blocked at 62, the bend lies at 60 and 40 are left for the next
        // piece.
        const float rest = length - vec2_distance(from, reflection.point);
        to = reflection.point;
        line.storage[line.count++] = reflection.point + vec2_from_angle(reflection.angle, rest);
    }
    return line;
}

float copy_angle_offset(AttackKind kind, int copy, int copies, float spread) {
    // Spinning copies share out the full circle and ignore `spread`: four stand a quarter turn
    // apart.
    if (kind == AttackKind::spin) return to_float(copy) * two_pi / to_float(copies);
    // Centred on the aim: three pokes at a spread of 1 get -0.5, 0 and 0.5, and two get -0.25 and
    // 0.25.
    return (to_float(copy) - to_float(copies - 1) * 0.5f) * copy_angle_step(kind) * spread;
}
