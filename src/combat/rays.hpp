// Straight lines through the stage and their reflections off walls. Pure geometry, shared by the
// attacks and by the aim guide.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "world/projectile.hpp"
#include "world/stage/stage.hpp"

/// Rays advance in steps of this length.
constexpr float ray_step = 2.0f;  // px

/// The first point along `direction` (a unit vector) at which `stops` holds, or `length` away.
/// `stops` must hold outside the stage, for an infinite ray to end.
template <typename Stops>
Vec2 ray_walk(Vec2 start, Vec2 direction, float length, Stops stops) {
    const Vec2 step = direction * ray_step;
    Vec2 point = start;
    // Asked this way round, a NaN ends the walk.
    while (vec2_distance(start, point) < length && !stops(point)) point += step;
    return point;
}

/// Walks a ray up to the first wall.
Vec2 ray_cast(const Stage& stage, Vec2 start, Vec2 direction, float length);

/// The first free point from `start` along `angle`, or the point 18 px on when there is none.
Vec2 step_out_of_wall(const Stage& stage, Vec2 start, float angle);

/// `velocity`, reflected at the wall between a free point and a blocked one.
Vec2 bounce_velocity(const Stage& stage, Vec2 free, Vec2 blocked, Vec2 velocity);

/// Where a reflected ray starts, and its way from there.
struct Reflection {
    Vec2 point;
    float angle = 0.0f;
};

/// Reflects a ray whose last step along `direction` ended in a wall, at `blocked`.
Reflection ray_reflect(const Stage& stage, Vec2 blocked, Vec2 direction);

/// Turns a ray whose `tail` lies in a wall into its reflection, again up to `length` long.
void beam_reflect(const Stage& stage, Projectile& beam, float length);

constexpr int max_polyline_bends = 7;

/// A segment and its bends, in fixed storage.
struct BentLine {
    std::array<Vec2, max_polyline_bends + 2> storage{};
    std::size_t count = 0;

    std::span<const Vec2> points() const { return {storage.data(), count}; }
};

/// Bends the segment off at most `bounces` walls, keeping its length.
BentLine polyline_bounce(const Stage& stage, Vec2 start, Vec2 end, int bounces);

/// The angle by which one of a shot's copies is turned away from the aim.
float copy_angle_offset(AttackKind kind, int copy, int copies, float spread);
