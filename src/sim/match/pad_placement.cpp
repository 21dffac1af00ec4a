/*
 * Finds the box for a pad by trying columns of the stage, first at the fighter's feet, then to the
 * right and left at growing distances. In a column it drops to the first surface, checks that a
 * pad could stand there, and follows the usable floor to both sides. The first column with a long
 * enough run of floor gives the place. `PadSearch` carries the fixed inputs through these steps,
 * and the world is read but never changed.
 */
#include "sim/match/pad_placement.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/scalar.hpp"
#include "world/stage/query.hpp"

namespace {

constexpr float pad_height = 40.0f;          // px
constexpr float pad_rim = 12.0f;             // px of width besides its players'
constexpr float pad_player_width = 24.0f;    // px for each player
constexpr float pad_player_squeeze = 14.0f;  // px for each player on a narrow floor
constexpr int probe_step = 4;                // px between the points that are tried
constexpr float floor_search_rise = 16.0f;   // px above the feet where the search starts

struct PadSearch {
    const World& world;
    int owner;
    float width;
    float min_width;
    float top;  ///< floors are looked for from here downward
};

// Tests points 4, 8 and so on up to 40 px above the floor. The last is level with the pad's top
// edge, because the height is a multiple of the step.
bool headroom_clear(const Stage& stage, Vec2 floor) {
    for (int rise = probe_step; to_float(rise) <= pad_height; rise += probe_step) {
        if (stage_point_wall(stage, {floor.x, floor.y - to_float(rise)})) return false;
    }
    return true;
}

bool other_pad_covers(const PadSearch& search, Vec2 floor) {
    for (int slot = 0; slot < search.world.count; ++slot) {
        const ReadyPad& pad = search.world.match.pads[slot];
        // The owner's entry is skipped because `pad_open` marks it active before the search, while
        // its box is not placed yet.
        if (slot == search.owner || !pad.active) continue;
        const Box& box = pad.box;
        // Sideways, touching edges count as covered. Vertically they do not, so a pad may stand
        // exactly on top of another's height range.
        if (box.x <= floor.x && floor.x <= box.x + box.w && box.y < floor.y &&
            floor.y - pad_height < box.y + box.h) {
            return true;
        }
    }
    return false;
}

/// Whether a slice of the pad can stand on this point.
bool floor_usable(const PadSearch& search, Vec2 floor) {
    const Stage& stage = search.world.stage;
    // The surface must lie at this very height, give or take a pixel: for a floor at 300, 301 is
    // solid and 299 is open. A step in the ground therefore ends the run.
    return floor.x >= 0.0f && floor.x <= stage_size(stage).x &&
           stage_point_solid(stage, {floor.x, floor.y + 1.0f}) &&
           !stage_point_solid(stage, {floor.x, floor.y - 1.0f}) && headroom_clear(stage, floor) &&
           !other_pad_covers(search, floor);
}

/// The first surface on the way down a column.
std::optional<Vec2> floor_below(const Stage& stage, Vec2 point) {
    while (point.y < stage_size(stage).y) {
        const Vec2 above = {point.x, point.y - 1.0f};
        // A search that starts inside solid ground passes through it, since a point counts only
        // with open space right above.
        if (stage_point_solid(stage, point) && !stage_point_solid(stage, above)) return point;
        point.y += 1.0f;
    }
    return std::nullopt;
}

/// How far the usable floor runs to one side, up to about a pad's width.
float floor_end(const PadSearch& search, Vec2 floor, int step) {
    // The starting point must be usable already. The result is the last usable point, not the
    // first bad one.
    float end = floor.x;
    while (std::abs(end - floor.x) < search.width &&
           floor_usable(search, {end + to_float(step), floor.y})) {
        end += to_float(step);
    }
    return end;
}

std::optional<Box> place_at_column(const PadSearch& search, float x) {
    const std::optional<Vec2> floor = floor_below(search.world.stage, {x, search.top});
    // A floor higher than this would push the pad's top above the stage.
    if (!floor || floor->y < pad_height || !floor_usable(search, *floor)) return std::nullopt;

    const float left = floor_end(search, *floor, -probe_step);
    const float right = floor_end(search, *floor, probe_step);
    // Two players want 24 * 2 + 12 = 60 px and accept 14 * 2 + 12 = 40. A run of 52 px gives a pad
    // of 52, a run of 36 gives none.
    const float width = std::min(right - left, search.width);
    if (width < search.min_width) return std::nullopt;

    const float half = width * 0.5f;
    // Keeps the pad on the run while staying close to the column. With a run from 100 to 164, a
    // width of 60 and x at 104, the centre moves to 130 and the pad starts at 100.
    const float centre = std::min(right - half, std::max(left + half, x));
    return Box{std::round(centre - half), floor->y - pad_height, std::round(width), pad_height};
}

}  // namespace

Box pad_find_place(const World& world, int slot, int players) {
    const Vec2 feet = box_bottom_centre(world.fighters[slot]);
    const PadSearch search = {.world = world,
                              .owner = slot,
                              .width = pad_player_width * to_float(players) + pad_rim,
                              .min_width = pad_player_squeeze * to_float(players) + pad_rim,
                              .top = std::max(1.0f, std::round(feet.y - floor_search_rise))};

    if (const std::optional<Box> place = place_at_column(search, feet.x)) return *place;
    // Offsets up to the stage's width reach both edges from wherever the feet are on it. Columns
    // beyond an edge are turned down by `floor_usable`. At equal distance the right side wins.
    for (int offset = probe_step; to_float(offset) < stage_size(world.stage).x;
         offset += probe_step) {
        for (const float x : {feet.x + to_float(offset), feet.x - to_float(offset)}) {
            if (const std::optional<Box> place = place_at_column(search, x)) return *place;
        }
    }
    // This last resort passes none of the checks, so it may overlap walls or other pads.
    return {std::round(feet.x - search.width * 0.5f), feet.y - pad_height, search.width,
            pad_height};
}
