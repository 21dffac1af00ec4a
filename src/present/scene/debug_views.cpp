/*
 * Draws two separate overlays on top of the world, which they read and don't change. The
 * navigation overlay goes from surfaces to links to bots, so the white plans lie over the grey
 * graph. The collision overlay turns each projectile into capsules, adds a sector for cones, and
 * hands both to one scan routine that asks a covering test about pixel centres. Fighters and stage
 * objects are plain boxes and skip that scan. The scan depends on the renderer's view offset,
 * which must be set before the call.
 */
#include "present/scene/debug_views.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "base/det_math.hpp"
#include "combat/bots/nav.hpp"
#include "combat/hit_test.hpp"
#include "combat/shapes.hpp"
#include "present/render/primitives.hpp"
#include "present/scene/cones.hpp"

namespace {

constexpr float thin_line = 1.0f;           // px
constexpr float thick_line = 2.0f;          // px
constexpr float destination_radius = 4.0f;  // px
constexpr float link_opacity = 0.5f;
constexpr float shape_opacity = 0.25f;

// Links store just the x of their two ends, so the height has to come from the surface at each
// end.
Vec2 surface_point(const NavSurface& surface, float x) {
    return {x, nav_surface_height(surface, x)};
}

void link_draw(Renderer& renderer, const NavGraph& nav, const NavLink& link, float width,
               Color color) {
    line_draw(renderer, surface_point(nav.surfaces[link.from], link.take_x),
              surface_point(nav.surfaces[link.to], link.land_x), width, color);
}

// The path holds indices into the graph's links, and the walk starts at the step now under way:
// with path_step 3 and path_length 5, entries 3 and 4 are drawn. The destination gets its disc
// even when no steps are left.
void bot_plan_draw(Renderer& renderer, const NavGraph& nav, const BotBrain& brain) {
    for (int step = brain.path_step; step < brain.path_length; ++step) {
        // A plan can outlive the stage that it was made on.
        if (!index_valid(brain.path[step], static_cast<int>(nav.links.size()))) continue;
        link_draw(renderer, nav, nav.links[brain.path[step]], thick_line, color_white);
    }
    disc_draw(renderer, brain.destination, destination_radius, color_white);
}

/// Fills the pixels in view whose centres the shape covers, one rectangle for each run.
template <typename Covers>
void shape_fill(Renderer& renderer, const HitBounds& bounds, Color color, Covers covers) {
    // The same rounded offset takes the bounds into canvas pixels and takes the corners back into
    // the world. With different offsets, the tested points and the drawn rectangles would drift
    // apart.
    const Vec2 view = vec2_round(renderer.view_offset);
    const PixelRun columns =
        canvas_run(bounds.low.x - view.x, bounds.high.x - view.x, canvas_width);
    const PixelRun rows = canvas_run(bounds.low.y - view.y, bounds.high.y - view.y, canvas_height);
    const auto corner = [&](int x, int y) { return view + Vec2{to_float(x), to_float(y)}; };
    for (int y = rows.first; y < rows.end; ++y) {
        for (int x = columns.first; x < columns.end; ++x) {
            // Say columns 12 to 15 are covered: the inner loop moves x from 12 to 16, and one
            // rectangle of width 4 is drawn at 12. The outer step then goes on to 17, skipping 16,
            // which has just failed the test. An uncovered pixel leaves x at start, so nothing is
            // drawn.
            const int start = x;
            while (x < columns.end && covers(corner(x, y) + Vec2{0.5f, 0.5f})) ++x;
            if (x > start)
                rect_draw(renderer, corner(start, y), {to_float(x - start), 1.0f}, color);
        }
    }
}

// Finds the point on the axis nearest to the given one and compares the distance with the radius.
// For an axis from (0, 0) to (10, 0) and radius 3, the point (12, 2) lies at 1.2 along, which is
// clamped to 1. Its distance from (10, 0) is about 2.83, so it is covered.
bool capsule_covers(const HitSegment& capsule, Vec2 point) {
    const Vec2 axis = capsule.end - capsule.start;
    const float length_squared = vec2_length_squared(axis);
    // A capsule whose ends coincide has no direction to divide by. Taking 0 makes it a circle
    // round its start.
    const float along =
        length_squared > 0.0f ? vec2_dot(point - capsule.start, axis) / length_squared : 0.0f;
    return vec2_distance(capsule.start + axis * clamp01(along), point) <= capsule.radius;
}

void capsules_fill(Renderer& renderer, const World& world, const Projectile& projectile,
                   Color color) {
    HitSegments storage;
    // The storage may be larger than what is filled, so the span ends at the count that
    // hit_segments returns. At least one segment is required, because front() is read below.
    const std::span<const HitSegment> capsules(storage.data(),
                                               hit_segments(world, projectile, storage));
    HitBounds bounds = segment_bounds(capsules.front());
    for (const HitSegment& capsule : capsules) {
        bounds = bounds_join(bounds, segment_bounds(capsule));
    }
    // All capsules are tested in a single fill, so a pixel under several of them is painted once.
    // Filling them one by one would make the overlaps look denser.
    shape_fill(renderer, bounds, color, [&](Vec2 point) {
        return std::ranges::any_of(
            capsules, [&](const HitSegment& capsule) { return capsule_covers(capsule, point); });
    });
}

void cone_fill(Renderer& renderer, const Stage& stage, const Projectile& cone, Color color) {
    const float opening = cone_opening(cone);
    // Written as a negation so that a NaN opening is turned away along with zero and negative
    // ones.
    if (!(opening > 0.0f)) return;
    BeamPieceStorage storage;
    for (const Projectile& piece : beam_pieces(stage, cone, storage)) {
        const float reach = beam_reach(piece);
        // A segment of no length with the reach as its radius bounds the full circle round the
        // head. The test below cuts the sector out of it.
        shape_fill(
            renderer, segment_bounds({piece.head, piece.head, reach}), color, [&](Vec2 point) {
                const Vec2 offset = point - piece.head;
                // The remainder brings the difference into the range from -pi to pi. For an aim of
                // 3.1 and a point at -3.1, the plain difference of -6.2 looks like almost a full
                // turn, but it wraps to about 0.08.
                return vec2_length(offset) < reach &&
                       std::abs(std::remainder(vec2_angle(offset) - piece.aim_angle, two_pi)) <=
                           opening;
            });
    }
}

}  // namespace

void nav_debug_draw(Renderer& renderer, const World& world) {
    const NavGraph& nav = world.nav;
    for (const NavSurface& surface : nav.surfaces) {
        line_draw(renderer, surface_point(surface, surface.x_left),
                  surface_point(surface, surface.x_right), thick_line, color_grey);
    }
    for (const NavLink& link : nav.links) {
        link_draw(renderer, nav, link, thin_line, color_with_alpha(color_grey, link_opacity));
    }
    for (const Fighter& fighter : world_fighters(world)) {
        // Brains are looked up by the fighter's slot, not by a running count of bots.
        if (fighter.is_bot) bot_plan_draw(renderer, nav, world.bot_brains[fighter.slot]);
    }
}

void collision_view_draw(Renderer& renderer, const Viewpoint& view) {
    const World& world = view.world;
    for (const Projectile& projectile : world.projectiles.live) {
        const Color color = color_scale_alpha(entity_color(view, projectile), shape_opacity);
        capsules_fill(renderer, world, projectile, color);
        // The sector comes in addition to the capsules that the cone has like every other
        // projectile.
        if (projectile_attack(projectile).area == Area::cone) {
            cone_fill(renderer, world.stage, projectile, color);
        }
    }
    for (const Fighter& fighter : world_fighters(world)) {
        if (!fighter.in_play) continue;
        rect_draw(renderer, fighter,
                  color_scale_alpha(fighter_color(view, fighter.slot), shape_opacity));
    }
    for (const StageObject& object : world.stage.objects) {
        if (object.cell >= 0) continue;
        rect_draw(renderer, object, color_with_alpha(color_white, shape_opacity));
    }
}
