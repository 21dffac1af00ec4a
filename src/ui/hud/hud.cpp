/*
 * Steps the interface's fades and timers in `hud_update`, and draws it all in layers in
 * `hud_draw`. Drawing begins in world space, for pads, nameplates and bubbles, then zeroes the
 * view offset for everything on the canvas. The two halves meet in the shared `Hud` state: drawing
 * reads the fades, and the next update tests the mouse against the statistics box.
 */
#include "ui/hud/hud.hpp"

#include "online/members.hpp"
#include "ui/hud/chat/box.hpp"
#include "ui/hud/crosshairs.hpp"
#include "ui/hud/item_bar.hpp"
#include "ui/hud/match_overlay.hpp"
#include "ui/hud/pad_rules.hpp"
#include "ui/hud/picks/panels.hpp"
#include "ui/hud/picks/screen.hpp"
#include "ui/hud/players/cards.hpp"
#include "ui/hud/players/list.hpp"
#include "ui/hud/players/nameplates.hpp"
#include "ui/hud/ready_pads.hpp"
#include "ui/hud/side_meters.hpp"
#include "ui/hud/spectate.hpp"
#include "ui/hud/stats_column.hpp"
#include "ui/hud/style.hpp"
#include "ui/hud/tips/control_hints.hpp"
#include "ui/hud/tips/tips.hpp"
#include "ui/menu/loadout_page.hpp"
#include "ui/menu/menu.hpp"
#include "world/items/loadout.hpp"

namespace {

void slot_fades_update(const UiContext& context) {
    for (const ItemKind kind : item_kinds) {
        const int count = fighter_items(local_fighter(context), kind).count;
        for (int slot = 0; slot < max_item_slots; ++slot) {
            // Slots beyond the fighter's count are stepped too, as not hovered, so a slot that
            // goes away does not keep its fade.
            const bool hovered =
                slot < count &&
                mouse_over(context, loadout_bar_slot_rect(context.menu, kind, slot, count));
            hover_fade_step(context.hud.slot_fades[index_of(kind)][slot], hovered);
        }
    }
}

void card_fades_update(const UiContext& context) {
    // Starts all false, so a fighter whose card is no longer listed counts as not hovered and
    // still gets its step below.
    PerFighter<bool> hovered{};
    for (const PlayerListCard& card : player_list_layout(context).cards) {
        hovered[card.slot] = mouse_over(context, card.box);
    }
    for (int slot = 0; slot < max_fighters; ++slot) {
        hover_fade_step(context.hud.card_fades[slot], hovered[slot]);
    }
}

/// The whole interface wears the player's colour.
void colors_set(const UiContext& context) {
    const Color color = local_spectating(context.online)
                            ? color_white
                            : fighter_full_color(viewpoint(context), context.seats.local_slot);
    context.ui.bright_color = color;
    context.ui.dim_color = color_half(color);
}

void shared_screen_draw(const UiContext& context) {
    if (!pick_panels_shown(context)) player_cards_draw(context);
    match_overlay_draw(context);
    chat_box_draw(context);
    menu_draw(context);
}

void single_screen_draw(const UiContext& context) {
    if (!local_spectating(context.online)) {
        if (!context.menu.open) {
            side_meters_draw(context);
            item_bar_draw(context);
        }
        // Comes before the match overlay, which reads `stats_rect` to keep the scores clear of the
        // health.
        stats_column_draw(context);
    }
    match_overlay_draw(context);
    player_list_draw(context);
    spectating_banner_draw(context);
    chat_box_draw(context);
    menu_draw(context);
    if (context.menu.open && context.world.match.phase == MatchPhase::picks) {
        ready_screen_draw(context);
    }
}

}  // namespace

void hud_update(const UiContext& context) {
    control_hints_learn(context);
    tip_update(context);
    spectate_update(context);
    slot_fades_update(context);
    card_fades_update(context);
    hover_fade_step(context.hud.stats_fade, mouse_over(context, context.hud.stats_rect));
    side_meters_update(context);
}

void hud_draw(const UiContext& context) {
    // Must come first, since what is drawn below takes its colours from `context.ui`.
    colors_set(context);
    // A frame that draws no statistics column must leave a width of zero, which `scores_draw`
    // takes to mean that the right side is free.
    context.hud.stats_rect = {};

    ready_pads_draw(context);
    nameplates_draw(context);
    bubbles_draw(context);

    // From here on, positions are on the canvas.
    const Vec2 camera = context.renderer.view_offset;
    context.renderer.view_offset = {};
    offscreen_markers_draw(context, camera);

    // Asked first, because a click may change the menu while it is drawn.
    const bool tab_was_open = loadout_tab_open(context.menu);
    if (screen_shared(context)) {
        shared_screen_draw(context);
    } else {
        single_screen_draw(context);
    }
    if (context.menu.open) tip_draw(context, tip_line_y(context.ui));
    // The bar was left out of `single_screen_draw` while the menu was open, so the loadout tab
    // gets it here, on top of the menu.
    if (tab_was_open) item_bar_draw(context);

    // Drawn after the menu because the cursor is also its pointer. It gets the saved camera, as
    // the renderer's offset is now zero.
    crosshairs_draw(context, camera);
    pad_rules_draw(context);
    widgets_frame_end(context);
}
