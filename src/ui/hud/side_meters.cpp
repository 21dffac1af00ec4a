/*
 * Keeps and draws a cooldown meter for each item slot, for weapons and trinkets alike. The update
 * turns each item's recovery into a value and a fade, then gives the visible meters their rows.
 * Drawing reads that state and writes back each meter's box, which the next update needs for the
 * hover test. So the two share the meters in the HUD state, and what the mouse is over is judged
 * by where a meter was last drawn.
 */
#include "ui/hud/side_meters.hpp"

#include <algorithm>
#include <cmath>

#include "ui/cards/item_slot.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/hud/style.hpp"
#include "ui/menu/loadout_page.hpp"
#include "world/fighter/queries.hpp"
#include "world/items/loadout.hpp"
#include "world/items/trinkets.hpp"

namespace {

constexpr float min_shown_cooldown = 0.25f;  // s; a quicker weapon's meter would only flicker
constexpr float fade_in_per_tick = 1.0f / 6.0f;
constexpr float fade_out_per_tick = 1.0f / 15.0f;
constexpr float slide_per_tick = 0.2f;  // of the way left to its row
constexpr float row_gap = 2.0f;         // px

/// In px. A bar is as long as two of the item bar's slots.
struct MeterStyle {
    float bar_height;
    float slot_size;
    float slot_gap;
    float border;
};

/// By `SlotSize`.
constexpr std::array<MeterStyle, 3> meter_styles = {{
    {.bar_height = 7, .slot_size = 28, .slot_gap = 4, .border = 2},
    {.bar_height = 6, .slot_size = 20, .slot_gap = 3, .border = 2},
    {.bar_height = 6, .slot_size = 12, .slot_gap = 2, .border = 1},
}};

// The attack rate shortens the wait: a cooldown of 1 s at a rate of 2 is a period of 0.5 s, and
// 0.2 s left gives 0.4. A period below the minimum reports 0, which keeps the meter hidden.
float weapon_recovery_left(const Fighter& fighter, int slot) {
    const float period =
        fighter_weapon_stats(fighter, slot).cooldown / fighter_stat(fighter, StatId::attack_rate);
    return period >= min_shown_cooldown ? fighter.cooldowns[slot] / period : 0.0f;
}

/// Several of one trinket each show their own charge.
float trinket_recovery_left(const Fighter& fighter, int slot) {
    const TrinketId id = fighter.trinket_ids[slot];
    // Counts the same trinket in the slots before this one, to tell which copy it is. With A, B, A
    // the last slot finds one earlier A and so asks for the second one's charge.
    const auto earlier = std::ranges::count(std::span(fighter.trinket_ids).first(slot), id);
    return fighter_trinket_cooldown(fighter, id, static_cast<int>(earlier));
}

/// 1 just used, 0 ready.
float recovery_left(const Fighter& fighter, ItemKind kind, int slot) {
    const ConstItemSlots items = fighter_items(fighter, kind);
    if (slot >= items.count || items.ids[slot] == no_item) return 0.0f;
    return kind == ItemKind::weapon ? weapon_recovery_left(fighter, slot)
                                    : trinket_recovery_left(fighter, slot);
}

// When recovery ends, the last item and value are kept while the meter fades out, so the icon does
// not vanish or change. This also covers an item taken out halfway through. The value is cleared
// only on a tick that starts fully faded.
void meter_fill(SideMeter& meter, ItemId item, float left) {
    if (left > 0.0f) {
        meter.item = item;
        meter.value = left;
        meter.fade = clamp01(meter.fade + fade_in_per_tick);
    } else {
        if (meter.fade <= 0.0f) meter.value = 0.0f;
        meter.fade = clamp01(meter.fade - fade_out_per_tick);
    }
}

/// The visible meters close ranks. One that has just appeared takes its row at once.
void meters_stack(PerItemSlot<SideMeter>& meters) {
    float row = 0.0f;
    for (SideMeter& meter : meters) {
        if (meter.fade <= 0.0f) {
            // A negative position marks a meter without a row, so that it jumps to its place when
            // it next appears instead of sliding from an old one.
            meter.position = -1.0f;
            continue;
        }
        // Each tick covers a fifth of what is left: from row 2 towards row 1 it goes 1.8, then
        // 1.64. A meter that is fading out still holds its row until it is gone.
        meter.position = meter.position < 0.0f ? row : mix(meter.position, row, slide_per_tick);
        row += 1.0f;
    }
}

void meter_draw(const UiContext& context, SideMeter& meter, ItemKind kind, SlotSize size_class) {
    const MeterStyle& style = meter_styles[index_of(size_class)];
    const float icon = item_icon_size(size_class);
    const float pitch = std::max(style.bar_height, icon) + row_gap;
    // An icon taller than the bar sticks out on both sides. A 16 px icon on a 6 px bar needs 5 px
    // more to stay clear of the item slots.
    const float overhang = std::ceil(std::max(0.0f, (icon - style.bar_height) * 0.5f));
    // Measured inwards from the top for weapons and from the bottom for trinkets. For the latter
    // the bar's height comes off too, as y is its upper side.
    const float from_edge =
        hud_margin + style.slot_size + hud_gap + overhang + std::round(meter.position * pitch);
    const float y =
        kind == ItemKind::weapon ? from_edge : canvas_size.y - from_edge - style.bar_height;
    const Box bar = {hud_margin, y, 2.0f * style.slot_size + style.slot_gap, style.bar_height};
    const Vec2 icon_centre = {std::round(bar.x + bar.w + hud_gap + icon * 0.5f), box_centre(bar).y};
    // The box is a whole pitch high, so settled neighbours touch and the mouse finds no gap
    // between them.
    meter.box = {bar.x, icon_centre.y - pitch * 0.5f, bar.w + hud_gap + icon, pitch};

    const Color color = context.ui.bright_color;
    overlay_begin(context.renderer);
    // A cooldown can outlast its weapon's when a quicker one is put into the slot.
    progress_bar_draw(context.renderer, bar, clamp01(meter.value), color, style.border);
    item_icon_draw(context, kind, meter.item, size_class,
                   {.color = color, .position = icon_centre});
    overlay_end(context.renderer, hover_alpha(meter.hover_fade) * meter.fade);
}

}  // namespace

void side_meters_update(const UiContext& context) {
    const Fighter& fighter = local_fighter(context);
    for (const ItemKind kind : item_kinds) {
        PerItemSlot<SideMeter>& meters = context.hud.meters[index_of(kind)];
        for (int slot = 0; slot < max_item_slots; ++slot) {
            SideMeter& meter = meters[slot];
            // The fade is checked as well, because a hidden meter keeps the box of its last
            // drawing.
            hover_fade_step(meter.hover_fade, meter.fade > 0.0f && mouse_over(context, meter.box));
            meter_fill(meter, fighter_items(fighter, kind).ids[slot],
                       recovery_left(fighter, kind, slot));
        }
        // Rows depend on which meters are visible, so this waits until the whole kind has its new
        // fades.
        meters_stack(meters);
    }
}

void side_meters_draw(const UiContext& context) {
    for (const ItemKind kind : item_kinds) {
        const int count = fighter_items(local_fighter(context), kind).count;
        const SlotSize size_class = loadout_slot_size_class(context.menu, count);
        for (SideMeter& meter : context.hud.meters[index_of(kind)]) {
            if (meter.fade > 0.0f) meter_draw(context, meter, kind, size_class);
        }
    }
}
