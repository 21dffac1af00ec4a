/*
 * Turns rows of text into a stage in two passes. The first sets a tile for each cell and adds the
 * blocks and named spawn points; the second finds runs of slope letters, adds a slope for each and
 * marks the cells it fills. The race joins its chunks into one text before parsing, while the
 * sandbox adds its dummy and remaining spawn points afterwards, because both are placed by looking
 * at finished tiles.
 */
#include "world/stage/build.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/det_math.hpp"
#include "base/scalar.hpp"
#include "base/text.hpp"
#include "world/rng.hpp"
#include "world/stage/maps.hpp"
#include "world/stage/objects.hpp"
#include "world/stage/query.hpp"

namespace {

// Each letter is one step steeper than the one before it. The last is too steep to stand on.
constexpr std::string_view slope_letters = "uvwxyUVWXY";
constexpr int slope_grades = 5;
constexpr float slope_grade_angle = 0.2617994f;  // rad, 15 degrees

// A tangent that rounds just below a whole number must not cost the slope a cell of height.
constexpr float slope_height_slack = 0.001f;  // cells

constexpr int mapped_spawn_count = 8;  // those that a map can name
constexpr int race_middle_chunks = 8;

constexpr float dummy_width = 20.0f;   // px
constexpr float dummy_height = 28.0f;  // px

TileKind tile_of(char symbol) {
    switch (symbol) {
        case '#': return TileKind::solid;
        case '=': return TileKind::platform;
        case 'B': return TileKind::block;
        case '~': return TileKind::pit;
        case 'F': return TileKind::finish;
        // Digits and slope letters land here too. A digit's cell stays empty, and the slope pass
        // later overwrites a letter's cell.
        default: return TileKind::empty;
    }
}

Vec2 cell_top_centre(int column, int row) {
    return {tile_size * (to_float(column) + 0.5f), cell_start(row)};
}

void block_add(Stage& stage, int column, int row) {
    StageObject block{Box{cell_start(column), cell_start(row), tile_size, tile_size}};
    block.health = block_health;
    // The same index as the block's tile, so it holds only while the stage keeps its column count:
    // row 2, column 5 of 40 columns is 85.
    block.cell = row * stage.columns + column;
    stage.objects.push_back(block);
}

void cell_parse(Stage& stage, int column, int row, char symbol) {
    const TileKind kind = tile_of(symbol);
    stage.tiles[row * stage.columns + column] = kind;
    if (kind == TileKind::block) block_add(stage, column, row);

    // '1' gives 0 and '8' gives 7. Other symbols fall outside the range and name no spawn point.
    const int spawn = symbol - '1';
    if (index_valid(spawn, mapped_spawn_count)) {
        // The digit marks the cell that the feet are in, so the point is the top of the row below.
        stage.spawns[spawn] = cell_top_centre(column, row + 1);
    }
}

/// The columns from `first` up to `end` of one row, which all hold one slope letter.
struct SlopeRun {
    int row = 0;
    int first = 0;
    int end = 0;
    int grade = 0;  ///< from 1
    bool rises_right = false;
};

void slope_add(Stage& stage, const SlopeRun& run) {
    const auto angle = static_cast<double>(to_float(run.grade) * slope_grade_angle);
    const auto tangent = static_cast<float>(det_sin(angle) / det_cos(angle));
    const float rise = to_float(run.end - run.first) * tangent;
    // The height is cut to whole cells but is at least one: three cells at 15 degrees rise 0.80
    // and get 1, four at 30 degrees rise 2.31 and get 2.
    const int height = std::max(float_to_int(rise + slope_height_slack), 1);

    const float bottom = cell_start(run.row + 1);
    // The anchor is the low end of the slope. As y grows downward, a slope that rises to the right
    // has a negative gradient.
    stage.slopes.push_back({.anchor_x = cell_start(run.rises_right ? run.first : run.end),
                            .bottom = bottom,
                            .left = cell_start(run.first),
                            .right = cell_start(run.end),
                            .slope = run.rises_right ? -tangent : tangent,
                            .top = bottom - cell_start(height),
                            .steep = run.grade == slope_grades ? 1 : 0});

    // Marks the whole rectangle, even cells above the surface, and replaces what the text put
    // there. A height of 3 on row 10 marks rows 8 to 10; the limit of 0 cuts off what would pass
    // the top of the stage.
    for (int row = std::max(run.row - height + 1, 0); row <= run.row; ++row) {
        for (int column = run.first; column < run.end; ++column) {
            stage.tiles[row * stage.columns + column] = TileKind::slope;
        }
    }
}

void stage_build_slopes(Stage& stage, StageRows rows) {
    stage.slopes.clear();
    for (int row = 0; row < stage.rows; ++row) {
        const std::string_view text = rows[row];
        std::size_t first = text.find_first_of(slope_letters);
        while (first != std::string_view::npos) {
            // A run that reaches the end of the row finds no other character, and the minimum
            // turns that npos into the row's length. A change of letter ends a run, so "uuvv"
            // makes two slopes.
            const std::size_t end =
                std::min(text.find_first_not_of(text[first], first), text.size());
            // The place in the list gives both properties: 'w' is 2, so grade 3 rising right; 'X'
            // is 8, so grade 4 rising left.
            const auto letter = static_cast<int>(slope_letters.find(text[first]));
            slope_add(stage, {.row = row,
                              .first = static_cast<int>(first),
                              .end = static_cast<int>(end),
                              .grade = letter % slope_grades + 1,
                              .rises_right = letter < slope_grades});
            first = text.find_first_of(slope_letters, end);
        }
    }
}

/// A number that names no chunk forces nothing.
std::optional<int> forced_chunk() {
    const std::optional<std::string_view> text = environment_text("MOX_FORCE_CHUNK");
    if (!text) return std::nullopt;
    const int chunk = text_to_int(*text);
    if (!index_valid(chunk, race_chunk_count)) return std::nullopt;
    return chunk;
}

// Draws again until the chunk differs from the one before, so the number of draws varies. There
// must be at least two chunks, or the loop could not end.
int chunk_draw(std::uint32_t& rng, int previous) {
    int chunk = rng_pick(rng, race_chunk_count);
    while (chunk == previous) chunk = rng_pick(rng, race_chunk_count);
    return chunk;
}

using CourseRows = std::array<std::string, race_row_count>;

void course_append(CourseRows& course, const RaceChunk& chunk) {
    for (int row = 0; row < race_row_count; ++row) course[row] += chunk[row];
}

/// The dummy stands on the first thing below the middle of the stage.
void dummy_add(Stage& stage) {
    // The search begins at the middle row itself and stops only at a tile that is not empty, so
    // the centre column needs one from there down.
    int floor_row = stage.rows / 2;
    while (stage_tile(stage, stage.columns / 2, floor_row) == TileKind::empty) ++floor_row;
    stage.objects.push_back({Box{stage_size(stage).x * 0.5f - dummy_width * 0.5f,
                                 cell_start(floor_row) - dummy_height, dummy_width, dummy_height}});
}

/// Whether a fighter can stand on the cell, with room for its whole height.
bool cell_fits_spawn(const Stage& stage, int column, int row) {
    const TileKind ground = stage_tile(stage, column, row);
    // Slopes and breakable blocks do not count as ground.
    return (ground == TileKind::solid || ground == TileKind::platform) &&
           stage_tile(stage, column, row - 1) == TileKind::empty &&
           stage_tile(stage, column, row - 2) == TileKind::empty;
}

std::vector<Vec2> spawn_candidates(const Stage& stage) {
    std::vector<Vec2> points;
    for (int row = 0; row < stage.rows; ++row) {
        for (int column = 0; column < stage.columns; ++column) {
            if (cell_fits_spawn(stage, column, row)) points.push_back(cell_top_centre(column, row));
        }
    }
    return points;
}

float nearest_distance_squared(Vec2 point, std::span<const Vec2> others) {
    // With no other points the distance stays infinite, so all candidates tie.
    float nearest = infinity;
    for (const Vec2 other : others) nearest = std::min(nearest, vec2_length_squared(point - other));
    return nearest;
}

}  // namespace

void stage_parse(Stage& stage, StageRows rows) {
    // There must be at least one row. The size is set before any cell is parsed, because
    // cell_parse uses the column count to find its tile.
    stage.rows = static_cast<int>(rows.size());
    stage.columns = static_cast<int>(rows.front().size());
    stage.tiles.assign(rows.size() * rows.front().size(), TileKind::empty);
    stage.objects.clear();
    for (int row = 0; row < stage.rows; ++row) {
        for (int column = 0; column < stage.columns; ++column) {
            cell_parse(stage, column, row, rows[row][column]);
        }
    }
    // Must follow the loop above, which would otherwise write over the slope tiles.
    stage_build_slopes(stage, rows);
}

void stage_build_arena(Stage& stage) {
    stage_parse(stage, arena_rows);
}

void stage_build_race(Stage& stage, std::uint32_t& rng) {
    const std::optional<int> forced = forced_chunk();
    CourseRows course;
    course_append(course, race_start_chunk);
    // Matches no chunk, so the first draw is accepted whatever it is.
    int drawn = -1;
    for (int i = 0; i < race_middle_chunks; ++i) {
        // Drawn even when forced, so that the rest of the match sees the same random numbers.
        drawn = chunk_draw(rng, drawn);
        course_append(course, race_chunks[forced.value_or(drawn)]);
    }
    course_append(course, race_finish_chunk);

    // These views point into the strings of the course, so they are taken only after the last
    // append, which could move the text.
    std::array<std::string_view, race_row_count> rows;
    std::ranges::copy(course, rows.begin());
    stage_parse(stage, rows);
}

void stage_build_sandbox(Stage& stage) {
    stage_build_arena(stage);
    dummy_add(stage);
    stage_fill_spawns(stage, mapped_spawn_count);
}

void stage_fill_spawns(Stage& stage, int first) {
    const std::vector<Vec2> candidates = spawn_candidates(stage);
    if (candidates.empty()) return;
    for (int slot = first; slot < max_fighters; ++slot) {
        // Includes the slots filled earlier in this loop, which spreads the new points from each
        // other too. Slots before `first` must already hold real points.
        const std::span<const Vec2> placed = std::span(stage.spawns).first(slot);
        // Of equal candidates the first wins, which is the topmost and then the leftmost. When
        // candidates run out, points are shared.
        stage.spawns[slot] = std::ranges::max(candidates, {}, [placed](Vec2 point) {
            return nearest_distance_squared(point, placed);
        });
    }
}
