#include "world/stage/collision.hpp"

#include <algorithm>
#include <cmath>

#include "base/scalar.hpp"
#include "world/stage/query.hpp"

namespace {

// Half a cell, so that no body passes through one.
constexpr float max_step_length = 8.0f;  // px

// Enough to cross any stage several times in one tick. It bounds the work for an absurd speed.
constexpr int max_steps = 4096;

// The highest ledge that a walking body steps onto.
constexpr float max_step_up = 11.5f;  // px

// A body deeper in a slope than its own move explains, by this much, did not come from above.
constexpr float slope_entry_slack = 1.0f;  // px

// A walking body keeps to ground that falls away: by this much for each px that it advances, which
// covers a slope of 60 degrees, and by a little more at any speed.
constexpr float stick_gradient = 1.75f;
constexpr float stick_slack = 1.0f;  // px

// A body that rises this much faster than its ground has left it.
constexpr float lift_off_speed = 60.0f;  // px/s

/// One part of a tick's move, and the body as it was before it.
struct Step {
    float time = 0.0f;  ///< s
    float bottom = 0.0f;
    float ground_slope = 0.0f;
    bool on_ground = false;
};

float bottom_of(const Body& body) {
    return body.y + body.h;
}

void body_land(Body& body, float ground_y) {
    body.y = ground_y - body.h;
    body.vy = 0.0f;
    body.on_ground = true;
}

void body_land_on_slope(Body& body, const Slope& slope, float x) {
    body.y = slope_surface(slope, x) - body.h;
    body.ground_slope = slope_inclined_at(slope, x) ? slope.slope : 0.0f;
    body.vy = body.vx * body.ground_slope;
    body.on_ground = true;
}

/// Stops the body against the side of an obstacle that lies between `left` and `right`.
void body_stop_beside(Body& body, float left, float right) {
    body.x = body.vx > 0.0f ? left - body.w : right;
    body.vx = 0.0f;
}

/// Lands the body on an obstacle that lies between `top` and `bottom`, or stops its rise under it.
void body_stop_above_or_below(Body& body, float top, float bottom) {
    if (body.vy > 0.0f) {
        body_land(body, top);
    } else {
        body.y = bottom;
        body.vy = 0.0f;
    }
}

/// Whether anything in that row stops the body on its way up or down.
bool row_blocks(const Stage& stage, const Body& body, int row, bool platforms_block) {
    const int last = cell_before(body.x + body.w);
    for (int column = cell_of(body.x); column <= last; ++column) {
        const TileKind kind = stage_tile(stage, column, row);
        if (tile_blocks(kind) || (platforms_block && kind == TileKind::platform)) return true;
    }
    return false;
}

/// Whether anything in that column stops the body on its way sideways.
bool column_blocks(const Stage& stage, const Body& body, int column, const Step& step) {
    const int last = cell_before(step.bottom);
    for (int row = cell_of(body.y); row <= last; ++row) {
        if (!tile_blocks(stage_tile(stage, column, row))) continue;
        const bool steps_up = step.on_ground && step.bottom - cell_start(row) <= max_step_up &&
                              stage_cell_open_above(stage, column, row);
        if (!steps_up) return true;
    }
    return false;
}

/// A one-way surface holds only a body that started above it and does not ask to drop through.
bool oneway_holds(const Body& body, float surface_y, const Step& step) {
    return !body.down_held && step.bottom <= surface_y + edge_margin;
}

void move_horizontally(const Stage& stage, Body& body, const Step& step) {
    body.x = step.time * body.vx + body.x;
    if (body.vx == 0.0f) return;

    const int column = body.vx > 0.0f ? cell_before(body.x + body.w) : cell_of(body.x);
    if (column_blocks(stage, body, column, step)) {
        body_stop_beside(body, cell_start(column), cell_start(column + 1));
        return;
    }

    // A box that the body was already inside lets it out.
    const Box before{body.x - step.time * body.vx, body.y, body.w, body.h};
    for (const StageBox& box : stage.solid_boxes) {
        if (boxes_overlap(body, box) && !boxes_overlap(before, box)) {
            body_stop_beside(body, box.x, box.x + box.w);
            return;
        }
    }
}

void collide_vertically(const Stage& stage, Body& body, const Step& step) {
    const bool falling = body.vy > 0.0f;
    const int row = falling ? cell_before(bottom_of(body)) : cell_of(body.y);
    if (row_blocks(stage, body, row, falling && oneway_holds(body, cell_start(row), step))) {
        body_stop_above_or_below(body, cell_start(row), cell_start(row + 1));
        return;
    }

    const Box before{body.x, body.y - step.time * body.vy, body.w, body.h};
    for (const StageBox& box : stage.solid_boxes) {
        if (boxes_overlap(body, box) && !boxes_overlap(before, box)) {
            body_stop_above_or_below(body, box.y, box.y + box.h);
            return;
        }
    }
}

/// Every box is tried, even after a landing, so that the body ends on the highest.
void land_on_oneway_boxes(const Stage& stage, Body& body, const Step& step) {
    for (const StageBox& box : stage.oneway_boxes) {
        const bool in_line = body.x < box.x + box.w && body.x + body.w > box.x;
        if (in_line && box.y < bottom_of(body) && oneway_holds(body, box.y, step)) {
            body_land(body, box.y);
        }
    }
}

void move_vertically(const Stage& stage, Body& body, const Step& step) {
    const bool falling = body.vy > 0.0f;
    body.on_ground = false;
    body.y = step.time * body.vy + body.y;
    if (body.vy != 0.0f) collide_vertically(stage, body, step);
    if (falling) land_on_oneway_boxes(stage, body, step);
}

/// A steep slope is a leaning wall: it pushes the body's lower corner out sideways.
void push_off_steep_slope(const Slope& slope, Body& body) {
    const bool rises_right = slope.slope < 0.0f;
    const float corner_x = rises_right ? body.x + body.w : body.x;
    if (!slope_spans(slope, corner_x) || bottom_of(body) <= slope_surface(slope, corner_x)) return;

    const float corner_y = std::min(slope.bottom, bottom_of(body));
    const float contact_x = (corner_y - slope.bottom) / slope.slope + slope.anchor_x;
    body.x = rises_right ? contact_x - body.w : contact_x;
    if (rises_right ? body.vx > 0.0f : body.vx < 0.0f) body.vx = 0.0f;
    body.contact_normal = slope_normal(slope, contact_x);
}

const Slope* walkable_slope_at(const Stage& stage, Vec2 point) {
    const Slope* slope = stage_slope_at(stage, point);
    return slope != nullptr && slope->steep == 0 ? slope : nullptr;
}

/// A body whose feet are in a slope stands on it, unless it ran into the slope's upright back.
void stand_on_slope(const Stage& stage, Body& body, const Step& step) {
    const Vec2 feet = box_bottom_centre(body);
    const Slope* slope = walkable_slope_at(stage, feet);
    if (slope == nullptr) return;
    const float depth = feet.y - slope_surface(*slope, feet.x);
    if (depth < 0.0f) return;
    body.contact_normal = slope_normal(*slope, feet.x);

    const bool rises_right = slope->slope < 0.0f;
    const float depth_from_back =
        std::abs(rises_right ? slope->right - body.x : slope->left - (body.x + body.w));
    const float sink_speed = std::max(body.vy, 0.0f) + std::abs(body.vx * slope->slope);
    if (depth > sink_speed * step.time + slope_entry_slack && depth > depth_from_back) {
        body.x = rises_right ? slope->right : slope->left - body.w;
        body.vx = 0.0f;
    } else {
        body_land_on_slope(body, *slope, feet.x);
    }
}

/// Keeps a body that walks downhill on the ground, where it would otherwise hop.
void stick_to_ground(const Stage& stage, Body& body, const Step& step) {
    const float reach = std::abs(body.vx) * step.time * stick_gradient + stick_slack;
    const Vec2 feet = box_bottom_centre(body);
    const Vec2 probe{feet.x, feet.y + reach};

    const Slope* slope = walkable_slope_at(stage, probe);
    if (slope != nullptr && reach >= slope_surface(*slope, probe.x) - feet.y) {
        body_land_on_slope(body, *slope, probe.x);
        return;
    }
    const int row = cell_of(probe.y);
    if (feet.y < cell_start(row) && row_blocks(stage, body, row, !body.down_held)) {
        body_land(body, cell_start(row));
    }
}

void body_step(const Stage& stage, Body& body, float time) {
    const Step step{.time = time,
                    .bottom = bottom_of(body),
                    .ground_slope = body.ground_slope,
                    .on_ground = body.on_ground};
    move_horizontally(stage, body, step);
    move_vertically(stage, body, step);

    body.ground_slope = 0.0f;
    for (const Slope& slope : stage.slopes) {
        if (slope.steep != 0) push_off_steep_slope(slope, body);
    }
    stand_on_slope(stage, body, step);

    const bool left_ground = step.on_ground && !body.on_ground;
    if (left_ground && body.vy >= step.ground_slope * body.vx - lift_off_speed) {
        stick_to_ground(stage, body, step);
    }
}

int step_count(const Body& body) {
    const float travel = std::max(std::abs(body.vy), std::abs(body.vx)) * tick_time;
    return std::min(float_to_int(travel * (1.0f / max_step_length) + 1.0f), max_steps);
}

}  // namespace

void stage_move_body(const Stage& stage, Body& body) {
    body.contact_normal = {};
    const int steps = step_count(body);
    const float step_time = tick_time / to_float(steps);
    bool touched_ground = false;
    for (int i = 0; i < steps; ++i) {
        body_step(stage, body, step_time);
        touched_ground = touched_ground || body.on_ground;
    }
    body.on_ground = touched_ground;
}
