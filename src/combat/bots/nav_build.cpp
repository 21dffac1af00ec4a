// Finds the stage's walkable surfaces, then every move that leads from one to another.

#include <algorithm>
#include <cmath>

#include "combat/bots/nav.hpp"
#include "world/stage/query.hpp"

namespace {

constexpr float edge_inset = 6.0f;  // px, half a fighter: a surface ends where its centre must
constexpr int headroom_rows = 2;

constexpr float drop_lookout = 12.0f;  // px past an end, where a fighter has left the surface
// Two runs that meet at x = 100 end at 94 and start at 106 after the insets, 12 px apart, so this
// limit leaves 1 px of slack.
constexpr float seam_width = 13.0f;    // px; neighbouring surfaces are two insets apart
constexpr float seam_step = 2.0f;      // px of height that can be walked over
constexpr float seam_overshoot = 16.0f;

constexpr float max_jump_rise = 64.0f;      // px
constexpr float max_grapple_rise = 200.0f;  // px
constexpr float jump_run_up = 16.0f;        // px before the edge, and after it on landing
constexpr float jump_margin = 0.8f;         // share of the best jump that a bot relies on
constexpr float jump_cost = 40.0f;          // px of walking that a jump is worth
constexpr float grapple_cost = 20.0f;

// Steep slopes give no surface, so no link ever starts or ends on one. `y_left` is sampled at the
// inset `x_left`, not at the slope's corner, so that the two name the same point.
void slope_surfaces_add(NavGraph& nav, const Stage& stage) {
    for (const Slope& slope : stage.slopes) {
        if (slope.steep != 0) continue;
        const float x_left = slope.left + edge_inset;
        nav.surfaces.push_back({.x_left = x_left,
                                .x_right = slope.right - edge_inset,
                                .slope = slope.slope,
                                .y_left = slope_line(slope, x_left),
                                .y_max = slope.bottom,
                                .y_min = slope.top});
    }
}

/// The kind of a cell that can be stood on, else `TileKind::empty`.
TileKind floor_kind(const Stage& stage, int column, int row) {
    const TileKind kind = stage_tile(stage, column, row);
    if (kind != TileKind::solid && kind != TileKind::platform) return TileKind::empty;
    for (int above = 1; above <= headroom_rows; ++above) {
        const TileKind cover = stage_tile(stage, column, row - above);
        // A block is no obstacle: bots break it.
        if (cover != TileKind::empty && cover != TileKind::block && cover != TileKind::finish) {
            return TileKind::empty;
        }
    }
    return kind;
}

// Cuts a row into runs of one floor kind and makes a surface of each run that can be stood on.
// Solid columns 3 to 5 give start 3 and end 6, hence a surface from 3 tiles plus the inset to 6
// tiles less the inset. Solid floor that turns into platform becomes two surfaces, which a walk
// link joins later.
void row_surfaces_add(NavGraph& nav, const Stage& stage, int row) {
    const float y = to_float(row) * tile_size;
    for (int start = 0, end = 0; start < stage.columns; start = end) {
        const TileKind kind = floor_kind(stage, start, row);
        while (end < stage.columns && floor_kind(stage, end, row) == kind) ++end;
        // Skipping here is enough: `end` has moved at least one column past `start`, and the loop
        // header carries on from it.
        if (kind == TileKind::empty) continue;
        nav.surfaces.push_back({.x_left = to_float(start) * tile_size + edge_inset,
                                .x_right = to_float(end) * tile_size - edge_inset,
                                .y_left = y,
                                .y_max = y,
                                .y_min = y,
                                .platform = kind == TileKind::platform});
    }
}

// Links an end of a surface to whatever lies first below a point just past that end. Over a pit
// nothing is found and no link is made. The cost is the height of the fall.
void drop_link_add(NavGraph& nav, int from, float edge_x, float land_x) {
    const float edge_y = nav_surface_height(nav.surfaces[from], edge_x);
    const int to = nav_surface_at(nav, {land_x, edge_y}, 0.0f);
    if (to == no_surface) return;
    const float fall = std::fabs(nav_surface_height(nav.surfaces[to], land_x) - edge_y);
    nav.links.push_back({NavLinkKind::drop, fall, land_x, edge_x, from, to});
}

/// Two surfaces, for the moves from the first to the second.
struct Crossing {
    int from;
    int to;
    // References into `nav.surfaces`, so nothing may be added to that vector while a Crossing
    // lives. The link functions only append to `nav.links`.
    const NavSurface& source;
    const NavSurface& target;

    // Anything not wholly to the right counts as leftward, overlapping surfaces too, so the two
    // edges below face each other only when the surfaces are apart in x.
    bool rightward() const { return target.x_left > source.x_right; }
    float source_edge() const { return rightward() ? source.x_right : source.x_left; }
    float target_edge() const { return rightward() ? target.x_left : target.x_right; }

    // The fields are filled by position, and NavLink has `land_x` before `take_x`, the reverse of
    // the parameters here.
    NavLink link(NavLinkKind kind, float cost, float take_x, float land_x) const {
        return {kind, cost, land_x, take_x, from, to};
    }
};

// Returns true only when it has added a link, and the caller then tries no jump or drop for that
// pair. With a source that ends at 94 and a target that starts at 106 the seam is at 100 and the
// bot heads for 116, well inside the target.
bool walk_link_add(NavGraph& nav, const Crossing& crossing) {
    const bool adjacent =
        std::fabs(crossing.target.x_left - crossing.source.x_right) <= seam_width ||
        std::fabs(crossing.source.x_left - crossing.target.x_right) <= seam_width;
    if (!adjacent) return false;
    const float seam = (crossing.source_edge() + crossing.target_edge()) * 0.5f;
    // Both heights are taken at the seam, beyond the end of either surface, so a slope that runs
    // into level floor is compared where they meet.
    const float step =
        nav_surface_height(crossing.source, seam) - nav_surface_height(crossing.target, seam);
    if (!(std::fabs(step) < seam_step)) return false;

    const float land_x = crossing.rightward() ? seam + seam_overshoot : seam - seam_overshoot;
    nav.links.push_back(crossing.link(NavLinkKind::walk, 0.0f, seam, land_x));
    return true;
}

/// Straight up or down at x, where one surface lies over the other.
void vertical_links_add(NavGraph& nav, const Crossing& crossing, float x) {
    // y grows downward, so a positive rise means that the target is higher. From y = 300, a
    // platform at 240 is a rise of 60 and gets a jump, one at 180 a rise of 120 and a grapple, and
    // one at 50 a rise of 250 and no link.
    const float source_y = nav_surface_height(crossing.source, x);
    const float rise = source_y - nav_surface_height(crossing.target, x);
    // The target must be the first surface below, since a fighter falling through the platform
    // would land on anything in between.
    if (crossing.source.platform && rise < 0.0f &&
        nav_surface_at(nav, {x, source_y}, 0.0f) == crossing.to) {
        nav.links.push_back(crossing.link(NavLinkKind::drop_through, -rise, x, x));
    }
    if (!crossing.target.platform) return;
    if (rise > max_jump_rise && rise <= max_grapple_rise) {
        nav.links.push_back(crossing.link(NavLinkKind::grapple, grapple_cost, x, x));
    } else if (rise > 0.0f && rise <= max_jump_rise) {
        nav.links.push_back(crossing.link(NavLinkKind::jump, jump_cost, x, x));
    }
}

/// How far a running jump carries that lands `rise` px higher than it starts.
float jump_reach(float rise) {
    // The flight lasts from take-off speed up to the apex and down to the landing speed, (v0 + v1)
    // / gravity, and the run speed turns that time into distance. A negative rise, a lower target,
    // lengthens the reach.
    const float landing_speed =
        std::sqrt(fighter_jump_speed * fighter_jump_speed - 2.0f * fighter_gravity * rise);
    return (landing_speed + fighter_jump_speed) * fighter_run_speed / fighter_gravity;
}

void gap_link_add(NavGraph& nav, const Crossing& crossing) {
    const float source_edge = crossing.source_edge();
    const float target_edge = crossing.target_edge();
    const float rise = nav_surface_height(crossing.source, source_edge) -
                       nav_surface_height(crossing.target, target_edge);
    const float gap = std::fabs(target_edge - source_edge);
    // A rise too high for the jump speed makes `jump_reach` NaN, and the comparison then fails and
    // refuses the link as well.
    if (!(rise <= max_jump_rise && gap <= jump_margin * jump_reach(rise))) return;

    // Signed so that it points along the jump. From an edge at 200 to one at 280 the bot takes off
    // at 184, lands at 296 and pays 80 + 40 = 120. On a surface shorter than the run-up,
    // `nav_surface_point` keeps both points on it.
    const float run_up = crossing.rightward() ? jump_run_up : -jump_run_up;
    const float take_x = nav_surface_point(crossing.source, source_edge - run_up).x;
    const float land_x = nav_surface_point(crossing.target, target_edge + run_up).x;
    nav.links.push_back(crossing.link(NavLinkKind::jump, gap + jump_cost, take_x, land_x));
}

// Adds only the links that leave `from`. The way back is added when the other surface has its
// turn.
void surface_links_add(NavGraph& nav, int from) {
    const NavSurface& source = nav.surfaces[from];
    drop_link_add(nav, from, source.x_left, source.x_left - drop_lookout);
    drop_link_add(nav, from, source.x_right, source.x_right + drop_lookout);

    for (int to = 0; to < std::ssize(nav.surfaces); ++to) {
        const Crossing crossing{from, to, source, nav.surfaces[to]};
        if (to == from || walk_link_add(nav, crossing)) continue;
        const float overlap_start = std::max(source.x_left, crossing.target.x_left);
        const float overlap_end = std::min(source.x_right, crossing.target.x_right);
        if (overlap_start <= overlap_end) {
            vertical_links_add(nav, crossing, (overlap_start + overlap_end) * 0.5f);
        } else {
            gap_link_add(nav, crossing);
        }
    }
}

}  // namespace

void nav_build(World& world) {
    NavGraph& nav = world.nav;
    nav.surfaces.clear();
    slope_surfaces_add(nav, world.stage);
    // Starts below the top rows so that the headroom test never asks for a negative row.
    for (int row = headroom_rows; row < world.stage.rows; ++row) {
        row_surfaces_add(nav, world.stage, row);
    }

    // Links hold surface indices and are found by searching all surfaces, so the surface list must
    // be complete before the first link is made.
    nav.links.clear();
    nav.first_link.assign(1, 0);
    for (int from = 0; from < std::ssize(nav.surfaces); ++from) {
        surface_links_add(nav, from);
        // The links of surface i are those from `first_link[i]` up to, but not including,
        // `first_link[i + 1]`. Surfaces with 3, 0 and 2 links give 0, 3, 3, 5. This holds only
        // because links are appended surface by surface.
        nav.first_link.push_back(static_cast<std::uint32_t>(nav.links.size()));
    }
}
