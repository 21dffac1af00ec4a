// The small picture on which the game is drawn and the pointer moves, and its place in the window.
#pragma once

#include <algorithm>
#include <cmath>

#include "base/box.hpp"
#include "base/vec2.hpp"

constexpr int canvas_width = 640;   // px
constexpr int canvas_height = 360;  // px
constexpr Vec2 canvas_size = {canvas_width, canvas_height};

/// Where the canvas shows in a window of that size in pixels, measured from its top left.
inline Box letterbox_compute(Vec2 window_size) {
    const float scale = std::min(window_size.x / canvas_size.x, window_size.y / canvas_size.y);
    const Vec2 size = canvas_size * scale;
    const Vec2 border = (window_size - size) * 0.5f;
    // Rounding can make the size a hair larger than the window, which must not cost a whole pixel.
    return {std::floor(std::max(border.x, 0.0f)), std::floor(std::max(border.y, 0.0f)), size.x,
            size.y};
}
