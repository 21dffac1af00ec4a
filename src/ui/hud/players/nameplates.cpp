/*
 * Draws what tells the fighters apart: a stack of parts over the head of each one in play, and an
 * arrow with a name for each one off the canvas. The stack grows upwards from a point just above
 * the head. Each part is drawn standing on that point, and the point then moves up by the part's
 * height and a gap. The arrows' geometry is worked out apart from the drawing, from a point and a
 * text size alone, and the drawing supplies canvas coordinates by taking the camera off the
 * fighter's centre.
 */
#include "ui/hud/players/nameplates.hpp"

#include <algorithm>
#include <cmath>

#include "online/members.hpp"
#include "present/scene/weapon_feel.hpp"
#include "ui/hud/players/names.hpp"
#include "ui/hud/style.hpp"
#include "ui/widgets/ping.hpp"

namespace {

constexpr float plate_gap = 2.0f;  // px above the head, and between the plate's parts
constexpr Vec2 health_bar_size = {28.0f, health_bar_height};
constexpr Vec2 charge_bar_size = {20.0f, 8.0f};
constexpr float ping_gap = 3.0f;           // px
constexpr float min_shown_charge = 0.15f;  // less is a mere tap

constexpr float arrow_scale = 2.0f;
constexpr float arrow_name_gap = 10.0f;  // px

/// A box that stands on the middle of its bottom edge.
Box bar_box(Vec2 base, Vec2 size) {
    // Only x is rounded, because halving the width can leave half a pixel; y is as whole as the
    // caller's base and the size make it.
    return {std::round(base.x - size.x * 0.5f), base.y - size.y, size.x, size.y};
}

/// Gives its height.
float name_draw(const UiContext& context, int slot, Vec2 base, Color color) {
    const std::string name = player_display_name(context, slot);
    const Vec2 size = ui_text_size(context, name);
    const float ping = player_shown_ping(context, slot);
    // Name and ping are centred as one unit. With a name 40 px wide and a ping of 12, the room is
    // 15 and the name starts 27.5 px left of the base, before rounding. Without a ping the name
    // alone is centred.
    const float ping_room = ping == ping_absent ? 0.0f : ping_gap + ping_width(context, ping);
    const Vec2 corner = {std::round(base.x - (size.x + ping_room) * 0.5f), base.y - size.y};
    ui_text_draw(context, name, corner, color);
    if (ping != ping_absent) {
        ping_indicator(context, {corner.x + size.x + ping_gap, corner.y}, ping, color.a);
    }
    return size.y;
}

void charge_bar_draw(const UiContext& context, const Fighter& fighter, Vec2 base, Color color) {
    if (fighter.charge < min_shown_charge) return;
    // A full charge blinks by switching between a full and an empty bar, so the bar's frame stays
    // in place.
    const bool blinked_off = fighter.charge >= 1.0f && !charge_blink_check(fighter);
    // Stretches the shown range over the whole bar, so that it starts empty and not at 15%: a
    // charge of 0.575 gives 0.425 / 0.85, which is half.
    const float fill = (fighter.charge - min_shown_charge) / (1.0f - min_shown_charge);
    progress_bar_draw(context.renderer, bar_box(base, charge_bar_size), blinked_off ? 0.0f : fill,
                      color);
}

void nameplate_draw(const UiContext& context, int slot) {
    const World& world = context.world;
    const Fighter& fighter = world.fighters[slot];
    const bool in_match = world.match.phase != MatchPhase::sandbox;
    const Color color = hud_player_color(context, slot);
    const float head_top = head_top_measure(viewpoint(context), context.sheets, fighter);

    // From here on base is the bottom middle of the next part. It must move only when a part is
    // really drawn, or a hole would stay in the stack.
    Vec2 base = {box_centre(fighter).x, std::round(head_top - plate_gap)};
    if (in_match && !match_race_running(world.match)) {
        health_bar_draw(context, fighter, bar_box(base, health_bar_size), color);
        base.y -= health_bar_size.y + plate_gap;
    }
    // In the sandbox a name is needed only when a session has brought in more than one fighter.
    if (in_match || (context.online.session.active && world.count > 1)) {
        base.y -= name_draw(context, slot, base, color) + plate_gap;
    }
    // The charge comes last, on top of the stack, so its coming and going never shifts the health
    // or the name.
    if (slot == context.seats.local_slot && !local_spectating(context.online)) {
        charge_bar_draw(context, fighter, base, color);
    }
}

}  // namespace

void nameplates_draw(const UiContext& context) {
    for (int slot = 0; slot < context.world.count; ++slot) {
        if (context.world.fighters[slot].in_play) nameplate_draw(context, slot);
    }
}

std::optional<OffscreenMarker> offscreen_marker_place(Vec2 point, Vec2 name_size) {
    constexpr Vec2 centre = canvas_size * 0.5f;
    const Vec2 offset = point - centre;
    // A point exactly on the edge already counts as outside. Whatever passes this test is at least
    // half a canvas from the centre on one axis, so the division by the offset's length below
    // cannot be by zero.
    if (std::abs(offset.x) < centre.x && std::abs(offset.y) < centre.y) return std::nullopt;

    // Gives the factor that brings one axis to the edge of its room: a distance of -400 with 200
    // px of room gives 0.5. An axis within a pixel of the centre sets no limit, which avoids
    // dividing by nearly nothing.
    const auto shrink_limit = [](float distance, float room) {
        return std::abs(distance) > 1.0f ? room / std::abs(distance) : infinity;
    };
    // The smaller factor keeps both axes inside the margin, and one factor for both keeps the
    // arrow on the line from the centre to the point.
    const float shrink = std::min(shrink_limit(offset.x, centre.x - hud_margin),
                                  shrink_limit(offset.y, centre.y - hud_margin));
    const Vec2 arrow = centre + offset * shrink;

    // The name sits further in along the same line. Half its width is added to the gap, so a 40 px
    // name has its middle 30 px from the arrow.
    const float name_distance = arrow_name_gap + name_size.x * 0.5f;
    const Vec2 name = arrow - offset / vec2_length(offset) * name_distance - name_size * 0.5f;
    // The limit is for the name's top-left corner, so its own size comes off the canvas to keep
    // the far end in view too.
    const Vec2 furthest = canvas_size - name_size;
    // The quarter turn makes rotation 0 mean up: a point straight above has an angle of -pi/2,
    // which becomes 0, and one to the right becomes pi/2.
    return OffscreenMarker{
        .arrow = arrow,
        .rotation = std::atan2(offset.y, offset.x) + half_pi,
        .name = vec2_round(box_nearest_point({0.0f, 0.0f, furthest.x, furthest.y}, name)),
    };
}

void offscreen_markers_draw(const UiContext& context, Vec2 camera) {
    // One who spectates has no fighter to leave out, so no slot is skipped for them.
    const int own_slot = local_spectating(context.online) ? no_slot : context.seats.local_slot;
    for (int slot = 0; slot < context.world.count; ++slot) {
        const Fighter& fighter = context.world.fighters[slot];
        if (slot == own_slot || !fighter.in_play) continue;
        const std::string name = player_display_name(context, slot);
        const auto marker =
            offscreen_marker_place(box_centre(fighter) - camera, ui_text_size(context, name));
        if (!marker) continue;

        const Color color = hud_player_color(context, slot);
        animation_draw(context.sheets[SheetId::ui], context.renderer, "Arrow", 0.0f,
                       {.color = color,
                        .position = marker->arrow,
                        .scale = {arrow_scale, arrow_scale},
                        .rotation = marker->rotation});
        ui_text_draw(context, name, marker->name, color);
    }
}
