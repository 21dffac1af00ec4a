/*
 * Answers spatial questions by looking up the cell under a point and, if it is a slope cell,
 * comparing the point with the nearest slope's surface. Box searches turn the box into a span of
 * rows and columns and look at each cell. Nothing here changes the stage. As y grows downwards, a
 * larger y than the surface means below it.
 */
#include "world/stage/query.hpp"

#include <cmath>

namespace {

constexpr float platform_thickness = 8.0f;  // px

/// The columns or rows from `first` to `last`, both included.
struct CellSpan {
    int first = 0;
    int last = 0;
};

/// The cells that a box covers along one axis. All cells beyond an end of the grid are alike, so
/// the nearest stands for them all, and no box is too large to search.
CellSpan cells_covered(float start, float length, int grid_cells) {
    // A box from 16 to 32 covers cell 1 alone, because its end is measured at 31.99.
    const CellSpan cells{cell_of(start), cell_before(start + length)};
    // An empty span must leave before the clamp: -5 to -6 would become -1 to -1, which is one
    // cell.
    if (cells.first > cells.last) return cells;
    return {std::clamp(cells.first, -1, grid_cells), std::clamp(cells.last, -1, grid_cells)};
}

bool wall_in_cell(const Stage& stage, TileKind kind, Vec2 point) {
    if (kind != TileKind::slope) return tile_blocks(kind);
    const Slope* slope = stage_slope_at(stage, point);
    // A slope cell with no slope above or below the point counts as open.
    return slope != nullptr && point.y > slope_surface(*slope, point.x);
}

}  // namespace

Vec2 slope_normal(const Slope& slope, float x) {
    // The level ends point straight up. On an incline with a slope of 1 the result is about (0.71,
    // -0.71).
    if (!slope_inclined_at(slope, x)) return {0.0f, -1.0f};
    return vec2_normalize({slope.slope, -1.0f});
}

const Slope* stage_slope_at(const Stage& stage, Vec2 point) {
    const Slope* nearest = nullptr;
    float nearest_distance = 0.0f;
    for (const Slope& slope : stage.slopes) {
        if (!slope_spans(slope, point.x)) continue;
        // The distance is vertical, not the shortest one to the line. On a tie the slope that
        // comes first in the list stays.
        const float distance = std::abs(slope_surface(slope, point.x) - point.y);
        if (nearest == nullptr || distance < nearest_distance) {
            nearest = &slope;
            nearest_distance = distance;
        }
    }
    return nearest;
}

bool stage_point_wall(const Stage& stage, Vec2 point) {
    return wall_in_cell(stage, stage_tile_at(stage, point), point);
}

bool stage_point_solid(const Stage& stage, Vec2 point) {
    const TileKind kind = stage_tile_at(stage, point);
    if (kind != TileKind::platform) return wall_in_cell(stage, kind, point);
    // In the row that starts at y 48, a point at 55 is solid and one at 56 is not.
    return point.y - cell_start(cell_of(point.y)) < platform_thickness;
}

bool stage_box_touches(const Stage& stage, TileKind kind, const Box& box) {
    const CellSpan rows = cells_covered(box.y, box.h, stage.rows);
    const CellSpan columns = cells_covered(box.x, box.w, stage.columns);
    for (int row = rows.first; row <= rows.last; ++row) {
        for (int column = columns.first; column <= columns.last; ++column) {
            if (stage_tile(stage, column, row) == kind) return true;
        }
    }
    return false;
}

Vec2 stage_normal_at(const Stage& stage, Vec2 point) {
    if (stage_tile_at(stage, point) != TileKind::slope) return {};
    const Slope* slope = stage_slope_at(stage, point);
    return slope != nullptr ? slope_normal(*slope, point.x) : Vec2{};
}
