/*
 * Draws the stage from back to front: the tiles in view, then the slopes, the blocks and the
 * dummies. Walls and platforms pick their frame from their neighbours, so that rims appear only
 * where a surface is open. Slopes and blocks have tiles too, but the pass over the cells skips
 * them, and they are drawn from the stage's own lists. Nothing is kept between calls, so a changed
 * tile shows at the next draw.
 */
#include "present/scene/stage_draw.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "world/stage/objects.hpp"
#include "world/stage/query.hpp"

namespace {

/// Of the white line round walls and along slopes.
constexpr float rim_width = 2.0f;  // px

constexpr int block_frame_count = 3;      // from whole to nearly broken
constexpr float block_ghost_time = 1.0f;  // s before a broken block returns

struct CellStep {
    int columns = 0;
    int rows = 0;
};

/// In the order of their bits in a wall's frame number: up, right, down, left.
constexpr std::array<CellStep, 4> wall_sides = {{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};
constexpr std::array<CellStep, 4> wall_corners = {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};

/// Whether a wall goes on into that cell without a rim between them.
bool joins_walls(const Stage& stage, int column, int row) {
    // Only these two kinds count as a continued wall. Next to a platform or a block, a wall still
    // shows its rim.
    const TileKind kind = stage_tile(stage, column, row);
    return kind == TileKind::solid || kind == TileKind::slope;
}

/// A bit for each side that needs a rim.
int wall_frame(const Stage& stage, int column, int row) {
    // A wall that is open above and on its left gets 1 + 8 = 9, and one that is closed in on all
    // sides gets 0. At the stage's edge this looks up cells one step outside it.
    int frame = 0;
    for (std::size_t bit = 0; bit < wall_sides.size(); ++bit) {
        const CellStep side = wall_sides[bit];
        if (!joins_walls(stage, column + side.columns, row + side.rows)) frame |= 1 << bit;
    }
    return frame;
}

/// A bit for each end that hangs free.
int platform_frame(const Stage& stage, int column, int row) {
    // The left end is worth 2 and the right end 1, so a platform of a single cell in the open has
    // frame 3. Any neighbour that is not empty counts as a support.
    return (stage_tile(stage, column - 1, row) == TileKind::empty ? 2 : 0) |
           (stage_tile(stage, column + 1, row) == TileKind::empty ? 1 : 0);
}

/// Closes the gap where the rims of two neighbours meet at this cell's corner.
void inner_corners_draw(Renderer& renderer, const Stage& stage, int column, int row) {
    constexpr float far_side = tile_size - rim_width;
    for (const CellStep corner : wall_corners) {
        // Needed only where both sides are joined but the cell between them is open. With walls
        // above and to the right but none diagonally up right, the rims of those two stop at this
        // cell's top right corner, and a square of 2 px fills the gap there.
        if (!joins_walls(stage, column + corner.columns, row + corner.rows) &&
            joins_walls(stage, column + corner.columns, row) &&
            joins_walls(stage, column, row + corner.rows)) {
            rect_draw(renderer,
                      {cell_start(column) + (corner.columns > 0 ? far_side : 0.0f),
                       cell_start(row) + (corner.rows > 0 ? far_side : 0.0f), rim_width, rim_width},
                      color_white);
        }
    }
}

void cell_draw(Renderer& renderer, const Sheet& tiles, const Stage& stage, int column, int row) {
    const auto tile_draw = [&](std::string_view name, int frame) {
        // The frame number is passed as the animation's time, which is counted in frames.
        animation_draw(tiles, renderer, name, to_float(frame),
                       {.position = {cell_start(column), cell_start(row)}});
    };
    switch (stage_tile(stage, column, row)) {
        case TileKind::solid:
            tile_draw("Wall", wall_frame(stage, column, row));
            inner_corners_draw(renderer, stage, column, row);
            break;
        case TileKind::platform: tile_draw("Platform", platform_frame(stage, column, row)); break;
        case TileKind::pit: tile_draw("Pit", 0); break;
        case TileKind::finish: tile_draw("Finish", 0); break;
        // Nothing to paint here. The kinds are listed without a default, so that a compiler can
        // warn when a new one is not handled.
        case TileKind::empty:
        case TileKind::block:
        case TileKind::slope: break;
    }
}

void visible_cells_draw(Renderer& renderer, const Sheet& tiles, const Stage& stage) {
    const Vec2 first = renderer.view_offset;
    const Vec2 last = first + canvas_size;
    // The bounds are clamped to the stage, so a view that reaches past its edge visits only real
    // cells, and one that lies wholly outside visits none.
    const int last_column = std::min(cell_of(last.x), stage.columns - 1);
    const int last_row = std::min(cell_of(last.y), stage.rows - 1);
    for (int row = std::max(cell_of(first.y), 0); row <= last_row; ++row) {
        for (int column = std::max(cell_of(first.x), 0); column <= last_column; ++column) {
            cell_draw(renderer, tiles, stage, column, row);
        }
    }
}

/// The rim lies just inside the slope: up its incline, along its top, and down an open end.
void slope_draw(Renderer& renderer, const Stage& stage, const Slope& slope) {
    constexpr float inset = rim_width / 2.0f;
    // The slope is the change of y for each step of x, and y grows downward, so a negative one
    // climbs to the right.
    const bool rises_right = slope.slope < 0.0f;
    const float outward = rises_right ? 1.0f : -1.0f;
    const Vec2 foot = {slope.anchor_x, slope.bottom};
    // Where the incline reaches its top: from an anchor at 0, with a bottom of 32, a top of 0 and
    // a slope of -1, the crest is at x = 32. The slope must not be 0.
    const Vec2 crest = {slope.anchor_x + (slope.top - slope.bottom) / slope.slope, slope.top};
    const Vec2 end = {rises_right ? slope.right : slope.left, slope.top};
    const auto rim_draw = [&](Vec2 from, Vec2 to, Vec2 inward) {
        // Moves the line inward by half its width, so that its outer edge lies on the surface
        // itself.
        line_draw(renderer, from + inward * inset, to + inward * inset, rim_width, color_white);
    };

    // This normal points down into the slope whichever way it climbs: to the lower right at a
    // slope of -1, and to the lower left at 1.
    rim_draw(foot, crest, vec2_normalize({-slope.slope, 1.0f}));
    rim_draw(crest, end, {0.0f, 1.0f});
    // A point half a tile outward and half a tile below the top corner, so it falls inside the
    // neighbouring cell and not on a border. A solid tile there hides the side, which then needs
    // no rim.
    const Vec2 beyond = end + Vec2{outward, 1.0f} * (tile_size / 2.0f);
    if (stage_tile_at(stage, beyond) != TileKind::solid) {
        rim_draw(end, {end.x, slope.bottom}, {-outward, 0.0f});
    }
}

void block_draw(Renderer& renderer, const Sheet& tiles, const Stage& stage,
                const StageObject& block) {
    const Vec2 corner = {block.x, block.y};
    // The tile tells whether the block stands. While it is broken, its cell holds something else
    // and only the timer counts.
    if (stage.tiles[block.cell] == TileKind::block) {
        // Multiplied first, so that a third of its health is exactly one frame.
        const float wear = (block_health - block.health) * block_frame_count / block_health;
        // Whole health gives frame 0, and a loss of two thirds gives frame 2. The cap keeps a
        // block with no health left on the last frame, where the wear would reach 3.
        const int frame = std::min(float_to_int(wear), block_frame_count - 1);
        animation_draw(tiles, renderer, "Block", to_float(frame),
                       {.position = corner, .flash = block.flash});
    } else if (block.respawn_timer < block_ghost_time) {
        // The ghost fades in as the timer runs down: with 0.25 s to go it is at three quarters.
        const float opacity = 1.0f - block.respawn_timer / block_ghost_time;
        animation_draw(tiles, renderer, "Block", 0.0f,
                       {.color = color_with_alpha(color_grey, opacity), .position = corner});
    }
}

void dummy_draw(Renderer& renderer, const Sheet& sheet, const StageObject& dummy) {
    animation_draw(
        sheet, renderer, "Idle", 0.0f,
        {.position = box_bottom_centre(dummy), .rotation = dummy.sway, .flash = dummy.flash});
}

}  // namespace

void stage_draw(Renderer& renderer, const SheetSet& sheets, const Stage& stage) {
    const Sheet& tiles = sheets[SheetId::tiles];
    visible_cells_draw(renderer, tiles, stage);

    const float view_left = renderer.view_offset.x;
    for (const Slope& slope : stage.slopes) {
        // Skips slopes that lie wholly to the left or right of the view. Their height is not
        // tested.
        if (slope.right >= view_left && slope.left <= view_left + canvas_size.x) {
            slope_draw(renderer, stage, slope);
        }
    }
    for (const StageObject& object : stage.objects) {
        // A block has the index of its tile in `cell`, and `block_draw` reads the tile through it.
        // Dummies have a negative one and must not get there.
        if (object.cell >= 0) block_draw(renderer, tiles, stage, object);
    }
    // A second pass over the same list, so that dummies are painted over the blocks whatever their
    // order in it.
    for (const StageObject& object : stage.objects) {
        if (object.cell < 0) dummy_draw(renderer, sheets[SheetId::dummy], object);
    }
}
