// Affine maps of the plane, which place a sprite's own pixels on the canvas.
#pragma once

#include "base/det_math.hpp"
#include "base/vec2.hpp"

struct Transform {
    Vec2 x_axis = {1.0f, 0.0f};  ///< where the unit x vector goes
    Vec2 y_axis = {0.0f, 1.0f};  ///< where the unit y vector goes
    Vec2 translation;            ///< where the origin goes
};

constexpr Vec2 transform_direction(const Transform& transform, Vec2 direction) {
    return transform.x_axis * direction.x + transform.y_axis * direction.y;
}

constexpr Vec2 transform_point(const Transform& transform, Vec2 point) {
    return transform_direction(transform, point) + transform.translation;
}

/// Applies `inner` first.
constexpr Transform operator*(const Transform& outer, const Transform& inner) {
    return {transform_direction(outer, inner.x_axis), transform_direction(outer, inner.y_axis),
            transform_point(outer, inner.translation)};
}

/// Scales and turns (clockwise on screen) about the pivot, which lands on the position.
inline Transform transform_make(Vec2 position, float angle, Vec2 scale, Vec2 pivot = {}) {
    // Most of what is drawn is upright, and is spared the trigonometry.
    const Vec2 right = angle == 0.0f ? Vec2{1.0f, 0.0f} : vec2_from_angle(angle);
    const Vec2 x_axis = right * scale.x;
    const Vec2 y_axis = Vec2{-right.y, right.x} * scale.y;
    return {x_axis, y_axis, position - x_axis * pivot.x - y_axis * pivot.y};
}
