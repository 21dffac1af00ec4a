/*
 * Draws one fighter from back to front: a glow at its return point, the body with clothes and
 * weapons, the slam ring, and last the aim guide. The glow and the guide are for the local player,
 * and all other fighters get just the body and the ring. The body's layers share a view offset
 * that is shaken for a moment and then put back, so what is drawn after them holds still.
 */
#include "present/scene/fighter_draw.hpp"

#include <algorithm>

#include "combat/aim_preview.hpp"
#include "combat/formulas.hpp"
#include "present/jitter.hpp"
#include "present/scene/body.hpp"
#include "present/scene/held_weapons.hpp"
#include "present/sheets/fashion.hpp"
#include "world/fighter/queries.hpp"

namespace {

constexpr float race_column_opacity = 0.3f;  // at the ground
constexpr float slam_ring_opacity = 0.25f;

constexpr float guide_opacity = 0.12f;
constexpr float guide_blast_opacity = 0.2f;
constexpr float guide_fade_share = 0.25f;  // of its segments, at the far end

/// A fighter-sized glow where a pit would put the fighter back.
void race_column_draw(Renderer& renderer, Vec2 ground, Color color) {
    const Vec2 corner = vec2_round({ground.x - fighter_width / 2.0f, ground.y});
    // Rows are one pixel high and climb from the ground. The first has the full 0.3 opacity, and
    // one halfway up has 0.15.
    for (int row = 0; to_float(row) < fighter_height; ++row) {
        const float opacity = (1.0f - to_float(row) / fighter_height) * race_column_opacity;
        rect_draw(renderer, {corner.x, corner.y - to_float(row + 1), fighter_width, 1.0f},
                  color_scale_alpha(color, opacity));
    }
}

/// The body, what it wears and what it holds, which a speed bonus shakes as one.
void layers_draw(const SceneContext& context, const Fighter& fighter) {
    Renderer& renderer = context.renderer;
    const float boost = speed_bonus_fraction(fighter);
    // The jitter is added to the offset that the whole renderer uses, so it must be undone at the
    // end. Otherwise it would shift everything drawn later and add up from fighter to fighter.
    const Vec2 steady_offset = renderer.view_offset;
    renderer.view_offset += random_jitter(boost_jitter * boost);

    AnimPose body = body_pose_make(context.view, context.sheets, fighter);
    // Taking the larger value lets a speed bonus light up the body without dimming a stronger
    // flash that the pose already has.
    body.params.flash = std::max(body.params.flash, boost);
    // The order sets the depth: weapons in the off hands lie behind the body, and the main weapon
    // lies over body and clothes.
    off_hand_weapons_draw(context, fighter);
    pose_draw(body, renderer);
    fashion_draw(context.sheets, renderer, body, fighter_fashion(context.view, fighter.slot));
    held_weapon_draw(context, fighter);

    renderer.view_offset = steady_offset;
}

void aim_path_draw(Renderer& renderer, const AimPath& path, Color color) {
    const std::vector<Vec2>& points = path.points;
    if (points.empty()) return;
    const Color faint = color_scale_alpha(color, guide_opacity);
    // A cone is shown by its outline alone, for which the first point is the tip and the last
    // gives direction and reach. Points in between, the line and the circle are passed over.
    if (path.cone_half_angle > 0.0f) {
        wedge_outline_draw(renderer, points.front(), points.back(), path.cone_half_angle, faint);
        return;
    }
    // A path of a single point has no segments, so the loop with its division is skipped and just
    // the circle is drawn.
    const int segments = static_cast<int>(points.size()) - 1;
    for (int i = 0; i < segments; ++i) {
        // This is the share of the path still ahead. With 8 segments, the seventh has 0.25 left
        // and is drawn in full, while the last has 0.125 left and gets half the opacity.
        const float left = to_float(segments - i) / to_float(segments);
        line_draw(renderer, points[i], points[i + 1], 1.0f,
                  color_scale_alpha(faint, clamp01(left / guide_fade_share)));
    }
    circle_draw(renderer, points.back(), path.circle_radius,
                color_scale_alpha(color, guide_blast_opacity));
}

void aim_guide_draw(Renderer& renderer, const World& world, const Fighter& fighter, Color color) {
    for (const AimPath& path : aim_preview(world, fighter)) aim_path_draw(renderer, path, color);
}

}  // namespace

void fighter_draw(const SceneContext& context, const Fighter& fighter) {
    Renderer& renderer = context.renderer;
    const World& world = context.view.world;
    const Seats& seats = context.view.seats;
    const Color color = fighter_color(context.view, fighter.slot);
    // Both conditions are needed: without an input device at the seat, the fighter in the local
    // slot gets no guides either.
    const bool local = fighter.slot == seats.local_slot && local_device(seats) != no_device;

    if (local && match_race_running(world.match)) {
        race_column_draw(renderer, fighter.safe_point, color);
    }
    layers_draw(context, fighter);
    // The slam power is used directly as the ring's radius, centred at the fighter's feet.
    circle_draw(renderer, box_bottom_centre(fighter), fighter_slam_power(fighter),
                color_scale_alpha(color, slam_ring_opacity));
    if (local && !context.menu_open && context.switches.aim_guide) {
        aim_guide_draw(renderer, world, fighter, color);
    }
}
