/*
 * Works out the colours and the wear that fighters and their attacks show on this machine, from
 * the world's state and the `Viewpoint`. The colours come in layers: a slot's full colour is
 * dimmed for bystanders, blended across a change of owner, and at last faded by the strength that
 * is left. Each layer calls the one before it, so a change to an early one reaches all the later
 * ones.
 */
#include "present/scene/looks.hpp"

#include <algorithm>

#include "base/det_math.hpp"
#include "combat/formulas.hpp"
#include "present/player_colors.hpp"
#include "present/sheets/fashion.hpp"

namespace {

constexpr float bystander_brightness = 0.4f;
constexpr float secondary_brightness = 0.5f;  // of side copies and repeats
constexpr float takeover_time = 0.35f;        // s

constexpr float fade_exponent = 1.5f;
constexpr float spent_brightness = 0.15f;  // at a strength of 0

bool alone_in_sandbox(const World& world) {
    return world.match.phase == MatchPhase::sandbox && world.count == 1;
}

/// Whether that fighter shares the player's sandbox, but the two cannot hurt each other.
bool is_bystander(const Viewpoint& view, int slot) {
    const World& world = view.world;
    if (world.match.phase != MatchPhase::sandbox || world.count == 1) return false;
    if (slot == view.seats.local_slot) return false;
    // Both must have `pvp` on to hurt each other, so one of the two without it is enough to dim.
    return !(world.fighters[slot].pvp && local_fighter(view.seats, world).pvp);
}

}  // namespace

Color fighter_full_color(const Viewpoint& view, int slot) {
    return player_color(alone_in_sandbox(view.world) ? view.own_color
                                                     : view.world.match.colors[slot]);
}

Color fighter_color(const Viewpoint& view, int slot) {
    const Color color = fighter_full_color(view, slot);
    return is_bystander(view, slot) ? color_scale_rgb(color, bystander_brightness) : color;
}

int fighter_fashion(const Viewpoint& view, int slot) {
    return alone_in_sandbox(view.world) ? view.own_fashion : view.world.match.fashion[slot];
}

float head_top_measure(const Viewpoint& view, const SheetSet& sheets, const Fighter& fighter) {
    const float height = fashion_height_measure(sheets, fighter_fashion(view, fighter.slot));
    // The height is measured up from the feet at `y + h`, since y grows downward. Taking the
    // smaller y keeps the result from ever lying below the top of the fighter's box.
    return std::min(fighter.y, fighter.y + fighter.h - height * fighter_drawn_size(fighter));
}

Color entity_color(const Viewpoint& view, const Projectile& projectile) {
    Color color = fighter_color(view, projectile.owner);
    if (projectile.previous_owner >= 0) {
        // Runs from 0 at the change to 1 after 0.35 s, so 0.175 s in, the two colours are mixed
        // half and half.
        const float taken = (projectile.age - projectile.owner_change_age) / takeover_time;
        color =
            color_mix(fighter_color(view, projectile.previous_owner), color, std::min(taken, 1.0f));
    }
    return projectile.secondary ? color_scale_rgb(color, secondary_brightness) : color;
}

Color color_fade(Color color, float strength) {
    if (strength >= 1.0f) return color;
    // A strength of 0.25 gives 0.125: an eighth of the colour stays, at a brightness of 0.15 +
    // 0.85 * 0.125, about 0.26.
    const float saturation = det_powf(strength, fade_exponent);
    const float grey = (color.r + color.g + color.b) / 3.0f;
    return color_scale_rgb(color_mix({grey, grey, grey, color.a}, color, saturation),
                           mix(spent_brightness, 1.0f, saturation));
}

ProjectileLook projectile_look(const Viewpoint& view, const Projectile& projectile) {
    const float strength = projectile_draw_size(projectile, projectile.tail);
    return {color_fade(entity_color(view, projectile), strength), ramp_curve(strength)};
}
