/*
 * Draws a row of equal cards for the local players, each with a name and health bar on top and one
 * row of item slots per kind below. player_cards_draw divides the width and card_draw fills each
 * card in its player's colour. screen_shared is the test for several local players in a match,
 * which the pick panels rely on as well.
 */
#include "ui/hud/players/cards.hpp"

#include <algorithm>
#include <cmath>

#include "ui/cards/item_slot.hpp"
#include "ui/hud/players/names.hpp"
#include "ui/hud/style.hpp"
#include "world/items/loadout.hpp"

namespace {

constexpr float health_bar_drop = 2.0f;  // px below the top of the name
constexpr float min_bar_width = 16.0f;   // px that a long name must leave
constexpr float item_size = 16.0f;       // px
constexpr float item_gap = 2.0f;         // px
constexpr float item_pitch = item_size + item_gap;
constexpr float icon_scale = 0.5f;

/// As many slots as fit the row.
void item_row_draw(const UiContext& context, const Fighter& fighter, ItemKind kind, Vec2 corner,
                   float width, Color color) {
    const ConstItemSlots items = fighter_items(fighter, kind);
    // The last slot needs no gap after it, so one gap is added to the width before dividing: 100
    // px hold 102 / 18 = 5 slots, which take up 88 px, while a sixth would need 106.
    const int shown = std::min(items.count, float_to_int((width + item_gap) / item_pitch));
    for (int slot = 0; slot < shown; ++slot) {
        const ItemId item = items.ids[slot];
        // Of the weapons only the current slot is lit, even if it is empty; of the trinkets, each
        // slot that holds one.
        const bool lit = kind == ItemKind::weapon ? slot == fighter.current_slot : item != no_item;
        const Color tint = lit ? color : color_half(color);
        const Box box = {corner.x + item_pitch * to_float(slot), corner.y, item_size, item_size};
        framed_box_draw(context.renderer, box, tint);
        if (item == no_item) continue;
        item_icon_draw(
            context, kind, item, SlotSize::normal,
            {.color = tint, .position = box_centre(box), .scale = {icon_scale, icon_scale}});
    }
}

void card_draw(const UiContext& context, int slot, const Box& box) {
    const Fighter& fighter = context.world.fighters[slot];
    const Color color = hud_player_color(context, slot);
    const Box inner = box_inset(box, hud_gap);
    // The name is cut early enough to leave a gap and the shortest useful bar beside it. In a race
    // there is no bar, but the name keeps the same limit.
    const std::string name =
        name_shorten(context.fonts, FontId::small, player_display_name(context, slot),
                     inner.w - hud_gap - min_bar_width);
    framed_box_draw(context.renderer, box, color);
    ui_text_draw(context, name, {inner.x, inner.y}, color);

    if (!match_race_running(context.world.match)) {
        // The bar starts where the shortened name ends, so a short name gives a longer bar.
        const float indent = ui_text_width(context, name) + hud_gap;
        const Box bar = {inner.x + indent, inner.y + health_bar_drop, inner.w - indent,
                         health_bar_height};
        health_bar_draw(context, fighter, bar, color);
    }

    float y = inner.y + hud_row;
    for (const ItemKind kind : item_kinds) {
        item_row_draw(context, fighter, kind, {inner.x, y}, inner.w, color);
        y += item_pitch;
    }
}

}  // namespace

bool screen_shared(const UiContext& context) {
    return context.world.match.phase != MatchPhase::sandbox &&
           local_human_count(context.seats, context.world) > 1;
}

void player_cards_draw(const UiContext& context) {
    const std::vector<int> humans = local_humans(context.seats, context.world);
    const int count = static_cast<int>(humans.size());
    for (int index = 0; index < count; ++index) {
        // Computed inside the loop, so it is never asked to share the width among zero players.
        const float width = card_share(hud_area.w, count);
        const float x = std::round(hud_area.x + to_float(index) * (width + hud_gap));
        card_draw(context, humans[index],
                  {x, hud_bottom - player_card_height, std::floor(width), player_card_height});
    }
}
