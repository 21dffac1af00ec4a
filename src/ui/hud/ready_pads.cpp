/*
 * Draws the ready pads while an online session is in the sandbox. For each active pad it shades
 * the area, lays a row of segments for the places, puts a bobbing sign over the owner and writes
 * the captions below. The same pass finds the pad under the mouse, since the sign's area is known
 * only once it is drawn. The result is left in the shared HUD state, and is cleared at the start
 * of each call.
 */
#include "ui/hud/ready_pads.hpp"

#include <SDL3/SDL_timer.h>

#include <cmath>

#include "base/text.hpp"
#include "online/session.hpp"
#include "sim/match/pads.hpp"
#include "ui/cards/rules_card.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/hud/style.hpp"

namespace {

constexpr float fill_alpha = 0.12f;
constexpr float edge_alpha = 0.6f;

// Along the floor, one segment for each place in the match.
constexpr float segments_inset = 6.0f;  // px at either end
constexpr float segment_gap = 4.0f;     // px
constexpr float segment_height = 2.0f;  // px

constexpr float sign_lift = 44.0f;       // px above the owner's head
constexpr float sign_icon_half = 12.0f;  // px
constexpr double bob_height = 2.0;       // px
constexpr double bob_speed = 3.0;        // rad/s
constexpr float caption_gap = 3.0f;      // px below the pad

// The bottom edge gets no line, since the segments for the places lie there.
void area_draw(Renderer& renderer, const Box& box, Color color) {
    const Color edge = color_scale_alpha(color, edge_alpha);
    rect_draw(renderer, box, color_scale_alpha(color, fill_alpha));
    rect_draw(renderer, {box.x, box.y, 1.0f, box.h}, edge);
    rect_draw(renderer, {box.x + box.w - 1.0f, box.y, 1.0f, box.h}, edge);
    rect_draw(renderer, {box.x, box.y, box.w, 1.0f}, edge);
}

void places_draw(Renderer& renderer, const ReadyPad& pad, int taken, Color color) {
    // The gap is part of the pitch. A pad 112 px wide for 4 players has a pitch of 25: segments 21
    // px wide start at 8, 33, 58 and 83, and the last ends 8 px from the right side.
    const float pitch = (pad.box.w - 2.0f * segments_inset) / to_float(pad.rules.players);
    const float inset = segments_inset + segment_gap * 0.5f;
    const float top = pad.box.y + pad.box.h - segment_height;
    // Segments fill from the left by the number taken, so a segment does not stand for a
    // particular slot.
    for (int place = 0; place < pad.rules.players; ++place) {
        const float x = std::round(to_float(place) * pitch + pad.box.x + inset);
        rect_draw(renderer, {x, top, std::round(pitch) - segment_gap, segment_height},
                  place < taken ? color : color_half(color));
    }
}

/// Gives the area that it covers.
Box sign_draw(const UiContext& context, const Fighter& owner, Color color) {
    constexpr TextStyle mark_style = {.size = 2.0f};
    // The bob follows the clock and not the tick. At 3 rad/s a full swing takes about 2.1 s, and
    // rounding keeps the sign on whole pixels from 2 above to 2 below.
    const double seconds = static_cast<double>(SDL_GetTicks()) / 1000.0;
    const auto bob = static_cast<float>(std::round(bob_height * std::sin(bob_speed * seconds)));
    const float head_top = head_top_measure(viewpoint(context), context.sheets, owner);
    const float mark_width = ui_text_width(context, "!", mark_style);
    // The icon is shifted left by half the width of the "!", so that the two together are centred
    // over the owner.
    const Vec2 icon = {std::round(box_centre(owner).x) - std::round(mark_width * 0.5f),
                       std::round(head_top - sign_lift + bob)};

    mode_sign_draw(context, GameMode::deathmatch, icon, color);
    ui_text_draw(context, "!", icon + Vec2{sign_icon_half, -sign_icon_half}, color, mark_style);
    // The area takes in the "!" to the right of the icon, and moves with the bob.
    return {icon.x - sign_icon_half, icon.y - sign_icon_half, 2.0f * sign_icon_half + mark_width,
            2.0f * sign_icon_half};
}

void captions_draw(const UiContext& context, const ReadyPad& pad, const PadGroup& group,
                   Color color) {
    const Match& match = context.world.match;
    const int own_slot = context.seats.local_slot;
    int ready_count = 0;
    bool joined = false;
    // One pass over the group gives both the count of those ready and whether the local player is
    // among them.
    for (const int slot : group.members()) {
        if (match.pad_readied[slot]) ++ready_count;
        if (slot == own_slot) joined = true;
    }

    const Vec2 top = box_bottom_centre(pad.box) + Vec2{0.0f, caption_gap};
    // Once the pad's own countdown runs, the count gives way to the notice.
    const std::string status = pad.ready_ticks > 0
                                   ? "Starting!"
                                   : text_format("%d/%d Ready", ready_count, pad.rules.players);
    caption_draw(context, status, top, color);
    // The key hint is of use only to a member of this group.
    if (!joined) return;

    // The hint names what the key will do next, so it is the opposite of the present state.
    const std::string hint = binding_name(context.input, Action::ready) +
                             (match.pad_readied[own_slot] ? ": Unready" : ": Ready");
    caption_draw(context, hint, top + Vec2{0.0f, hud_row}, color_white);
}

}  // namespace

void ready_pads_draw(const UiContext& context) {
    const World& world = context.world;
    // This must come before the early return, or a pad would stay hovered after the match has left
    // the sandbox.
    context.hud.hovered_pad = no_slot;
    if (!context.online.session.active || world.match.phase != MatchPhase::sandbox) return;

    // Pads, owners and signs are in world space, so the view offset is added to the mouse's canvas
    // position before they are compared.
    const Vec2 mouse = context.input.mouse_canvas + context.renderer.view_offset;
    for (int slot = 0; slot < world.count; ++slot) {
        const ReadyPad& pad = world.match.pads[slot];
        if (!pad.active) continue;
        const Fighter& owner = world.fighters[slot];
        const Color color = fighter_full_color(viewpoint(context), slot);
        const PadGroup group = pad_members(world, slot);

        area_draw(context.renderer, pad.box, color);
        places_draw(context.renderer, pad, group.size, color);
        const Box sign = sign_draw(context, owner, color);
        captions_draw(context, pad, group, color);
        // Where areas overlap the highest slot wins, which is also the one drawn last.
        if (box_contains(owner, mouse) || box_contains(sign, mouse)) context.hud.hovered_pad = slot;
    }
}
