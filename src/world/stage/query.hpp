// Questions about space: what a cell holds, where a slope's surface is, what lies inside a wall.
// Every cell outside the grid reads as solid.
#pragma once

#include <algorithm>

#include "base/box.hpp"
#include "base/scalar.hpp"
#include "base/vec2.hpp"
#include "world/stage/stage.hpp"

/// Taken off a box's right and bottom edges, so that a box flush with a cell is not in it.
constexpr float edge_margin = 0.01f;  // px

/// The column of an x, or the row of a y. NaN lies outside every grid.
constexpr int cell_of(float coordinate) {
    const float cells = coordinate * (1.0f / tile_size);
    const int whole = float_to_int(cells);
    return to_float(whole) > cells ? whole - 1 : whole;
}

/// The last column or row of a box whose right or bottom edge is there.
constexpr int cell_before(float edge) {
    return cell_of(edge - edge_margin);
}

/// The x of a column's left edge, or the y of a row's top.
constexpr float cell_start(int cell) {
    return to_float(cell) * tile_size;
}

/// Whether the cell stops a body from every side.
constexpr bool tile_blocks(TileKind kind) {
    return kind == TileKind::solid || kind == TileKind::block;
}

inline bool stage_cell_inside(const Stage& stage, int column, int row) {
    return index_valid(column, stage.columns) && index_valid(row, stage.rows);
}

inline TileKind stage_tile(const Stage& stage, int column, int row) {
    if (!stage_cell_inside(stage, column, row)) return TileKind::solid;
    return stage.tiles[row * stage.columns + column];
}

inline TileKind stage_tile_at(const Stage& stage, Vec2 point) {
    return stage_tile(stage, cell_of(point.x), cell_of(point.y));
}

/// Whether the cell above this one is inside the grid and does not block.
inline bool stage_cell_open_above(const Stage& stage, int column, int row) {
    return !tile_blocks(stage_tile(stage, column, row - 1));
}

/// Width and height in pixels.
inline Vec2 stage_size(const Stage& stage) {
    return {cell_start(stage.columns), cell_start(stage.rows)};
}

/// The y of the slope's line at `x`, as if it went on past its top and bottom.
constexpr float slope_line(const Slope& slope, float x) {
    return (x - slope.anchor_x) * slope.slope + slope.bottom;
}

/// The y of the surface at `x`: the line, levelled off at the top and the bottom.
constexpr float slope_surface(const Slope& slope, float x) {
    return std::min(slope.bottom, std::max(slope.top, slope_line(slope, x)));
}

/// Whether `x` is on the incline, and not on one of its level ends.
constexpr bool slope_inclined_at(const Slope& slope, float x) {
    const float y = slope_line(slope, x);
    return slope.top < y && y < slope.bottom;
}

constexpr bool slope_spans(const Slope& slope, float x) {
    return slope.left <= x && x < slope.right;
}

/// The unit normal of the surface at `x`.
Vec2 slope_normal(const Slope& slope, float x);

/// Of the slopes above or below the point, the one whose surface is nearest; null without one.
const Slope* stage_slope_at(const Stage& stage, Vec2 point);

/// Inside a blocking cell or under a slope's surface. Platforms are not walls.
bool stage_point_wall(const Stage& stage, Vec2 point);

/// Inside a wall, or in the upper half of a platform's cell.
bool stage_point_solid(const Stage& stage, Vec2 point);

/// Whether any cell that the box overlaps is of that kind.
bool stage_box_touches(const Stage& stage, TileKind kind, const Box& box);

/// The slope's normal in a slope cell, else (0, 0).
Vec2 stage_normal_at(const Stage& stage, Vec2 point);
