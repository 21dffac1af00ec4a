// Axis-aligned rectangles, with y growing downwards.
#pragma once

#include <algorithm>

#include "base/vec2.hpp"

struct Box {
    float x = 0.0f;  ///< left edge
    float y = 0.0f;  ///< top edge
    float w = 0.0f;
    float h = 0.0f;
};

constexpr Vec2 box_centre(const Box& box) {
    return {box.x + box.w * 0.5f, box.y + box.h * 0.5f};
}

constexpr Vec2 box_bottom_centre(const Box& box) {
    return {box.x + box.w * 0.5f, box.y + box.h};
}

/// The point of the box, edges included, that is nearest to `point`.
constexpr Vec2 box_nearest_point(const Box& box, Vec2 point) {
    return {std::min(std::max(point.x, box.x), box.x + box.w),
            std::min(std::max(point.y, box.y), box.y + box.h)};
}

/// The left and top edges belong to the box, the right and bottom edges do not.
constexpr bool box_contains(const Box& box, Vec2 point) {
    return point.x >= box.x && point.x < box.x + box.w && point.y >= box.y &&
           point.y < box.y + box.h;
}

/// Boxes that only touch do not overlap.
constexpr bool boxes_overlap(const Box& a, const Box& b) {
    return a.x < b.x + b.w && a.x + a.w > b.x && a.y < b.y + b.h && a.y + a.h > b.y;
}

/// Moves every edge inward; a negative margin grows the box.
constexpr Box box_inset(const Box& box, float margin) {
    return {box.x + margin, box.y + margin, box.w - 2.0f * margin, box.h - 2.0f * margin};
}
