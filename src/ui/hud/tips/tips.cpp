/*
 * Picks, times and draws one line of advice. The HUD state holds the row on show and the seconds
 * it has been up; the update replaces the row by a weighted random draw when the time runs out,
 * and the drawing derives the fade from the same timer. The weights depend on the current tip, on
 * what is going on and on what the local fighter carries.
 */
#include "ui/hud/tips/tips.hpp"

#include <SDL3/SDL_stdinc.h>

#include <algorithm>

#include "online/session.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/hud/style.hpp"
#include "ui/menu/menu_state.hpp"
#include "world/items/loadout.hpp"

namespace {

constexpr float relevant_weight = 1.5f;
constexpr float fade_time = 0.4f;  // s, in and out
constexpr float line_y = 335.0f;

bool occasion_holds(const UiContext& context, TipOccasion occasion) {
    switch (occasion) {
        case TipOccasion::online: return context.online.session.active;
        case TipOccasion::offline: return !context.online.session.active;
        case TipOccasion::menu_open: return context.menu.open;
        case TipOccasion::none: break;
    }
    return false;
}

bool item_carried(const Fighter& fighter, ItemKind kind, ItemId id) {
    // Tips without an item hold `no_item`, and a search for that would find an empty slot, so it
    // is ruled out first.
    return id != no_item && fighter_slot_find(fighter, kind, id) != no_slot;
}

// Takes a random point along the weights laid end to end. With weights 1, 1.5 and 1 the total is
// 3.5; a draw of 0.5 gives 1.75, which falls to 0.75 and then to -0.75, so the second row is
// picked.
int tip_pick(const UiContext& context) {
    float total = 0.0f;
    for (int row = 0; row < tip_count; ++row) total += tip_weight(context, row);

    float left = SDL_randf() * total;
    for (int row = 0; row < tip_count; ++row) {
        left -= tip_weight(context, row);
        // The test is strict, so that a row of weight 0 is passed over even when `left` is exactly
        // 0.
        if (left < 0.0f) return row;
    }
    // Reached when rounding leaves a little over after the last row.
    return tip_count - 1;
}

}  // namespace

float tip_weight(const UiContext& context, int row) {
    // The tip on show has no weight, so that it does not follow itself.
    if (row == context.hud.tip_index) return 0.0f;
    const TipRow& tip = tip_table[row];
    const Fighter& fighter = local_fighter(context);
    const bool relevant = occasion_holds(context, tip.occasion) ||
                          item_carried(fighter, ItemKind::weapon, tip.weapon) ||
                          item_carried(fighter, ItemKind::trinket, tip.trinket);
    // Several matches count no more than one.
    return relevant ? relevant_weight : 1.0f;
}

void tip_update(const UiContext& context) {
    Hud& hud = context.hud;
    hud.tip_timer += tick_time;
    if (hud.tip_timer < tip_duration) return;
    hud.tip_index = tip_pick(context);
    hud.tip_timer = 0.0f;
}

float tip_line_y(const Ui& ui) {
    // The menu then lists the gamepad's buttons where the tip would be.
    return ui.pad_navigation ? line_y + hud_row : line_y;
}

void tip_draw(const UiContext& context, float y) {
    if (!context.profile.tips) return;
    const Hud& hud = context.hud;
    // The nearer end of the tip's time sets the opacity: 0.1 s after the start or before the end
    // it is 0.25.
    const float alpha = clamp01(std::min(hud.tip_timer, tip_duration - hud.tip_timer) / fade_time);
    centered_text_draw(context, "Tip: " + std::string(tip_table[hud.tip_index].text), y, 1.0f,
                       color_scale_alpha(context.ui.bright_color, alpha));
}
